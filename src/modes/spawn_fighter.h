#pragma once
#include <functional>
#include <string>

namespace engine {
class Transform;
}

namespace bw {

struct FightSeat;
class PlayerHealth;

/// The fighter template every fight spawns unless told otherwise.
inline constexpr const char* kFighterTemplate = "Fighter/Player";

/// Builds the seat's fighter from fighterTemplate under spawnPoint (null: at the world origin): its own copy
/// of the seat's move set (a human seat also gets the basic-move bindings of the settings; no move set gives
/// the rest pose), the seat's equipment, playerNum = number, the name (a computer-controlled seat's own when
/// not blank, else "txt_artificial_intelligence_short"; any other seat "txt_local_playername" with the number
/// when the fighter has none) and only its physical body shown. The fighter registers with the referee as
/// it starts (PlayerHealth::Start).
///
/// No driver is attached unless attachDriver is given: it runs on the fighter as soon as the template is
/// built, before the move set and equipment, so a driver's component comes before the equipment's in the
/// frame's update order (PlayersManager attaches a computer seat's AI controller so; a human's input manager
/// is an object of its own). A fighter left without a driver stands and falls as physics has it, so replay
/// playback and a network client can make its bodies kinematic and pose it part by part. Null (logged) when
/// the template is unknown or has no PlayerHealth on its root.
PlayerHealth* SpawnFighter(const FightSeat& seat, engine::Transform* spawnPoint, int number,
                           const std::string& fighterTemplate = kFighterTemplate,
                           const std::function<void(PlayerHealth&)>& attachDriver = {});

}  // namespace bw
