#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/input_device.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/movesets/equipped_equipment.h"

namespace bw {

class CustomAiObject;
class MoveSet;

/// One seat of a fight: who plays it and what its fighter carries. A fight reads its seats only as these
/// (a lobby's LobbyPlayer becomes one through FightSeatOf, lobby_player.h).
struct FightSeat {
    enum class Kind {
        /// Nobody sits here; the seat keeps its place in the seat order and gets no fighter.
        Empty,
        /// A player on this machine: input manager, follow camera, HUD.
        Human,
        /// Computer-controlled: the AI controller aiData selects.
        Ai,
    };

    Kind kind = Kind::Empty;
    /// The chosen move set (shared: each fighter takes its own copy); none gives a fighter in its rest pose.
    std::shared_ptr<const MoveSet> moveSet;
    /// What the fighter holds and wears, with each item's start hold.
    std::vector<EquippedEquipment> equipment;
    /// The device that joined the seat, 0 for none; paired with the seat only when two or more humans play.
    engine::InputDevice::Id deviceId = 0;
    /// AI data of a computer-controlled seat; null means the standard AI.
    std::shared_ptr<const CustomAiObject> aiData;
    /// The name a computer-controlled fighter shows when not blank (the single-player run names its
    /// opponents); a human's fighter is named after its number.
    std::string playerName;

    /// A human seat with the move set and a copy of its default equipment.
    static FightSeat Human(std::shared_ptr<const MoveSet> moveSet, engine::InputDevice::Id deviceId = 0);
    /// A computer-controlled seat with the move set and a copy of its default equipment.
    static FightSeat Ai(std::shared_ptr<const MoveSet> moveSet,
                        std::shared_ptr<const CustomAiObject> aiData = {});

    bool human() const { return kind == Kind::Human; }
    bool ai() const { return kind == Kind::Ai; }
};

/// Everything that starts a fight, for LocalFight::Start (local_fight.h). The lobbies, the single-player run,
/// the move-set editor's test fight and the quick fight fill one; the map's fight set-up (PlayersManager)
/// spawns the seats in seat order.
struct FightSetup {
    /// Who started the fight; named in the log lines of a fight that could not start.
    enum class Origin { QuickFight, Lobby, SinglePlayer, Tutorial, MoveEditor };

    /// A fight map ("map_ArenaOfBlades"): written into the match settings holder and loaded. Empty: the
    /// holder's own selected map is loaded, as after a lobby chose it.
    std::string map;
    /// A scene loaded in place of the map (the editor's "MoveEditorTestMoveSet"); the holder's map is left.
    std::string scene;
    /// In seat order, empty seats included (they keep the numbering of the seats after them).
    std::vector<FightSeat> seats;
    /// Seeds the game's random numbers: the same seed gives the same fight. None leaves them as they are.
    std::optional<uint32_t> seed;
    /// The match time scale written into the holder (0 or less: normal speed); none keeps the holder's.
    std::optional<float> timeScale;
    Origin origin = Origin::QuickFight;
    /// Further scene parameters handed to the scene as they are (the editor's "MoveSet", "SelectedStance",
    /// "SelectedMove": the same objects, not copies). "lobbyPlayers" and "DoLocalMapInit" are set from the
    /// set-up.
    SceneParameters parameters;
};

/// The origin's name for log lines ("quick fight", "lobby", ...).
const char* OriginName(FightSetup::Origin origin);

}  // namespace bw
