#pragma once
#include <vector>

#include "src/fighter/fighter_services.h"
#include "src/movesets/equipment_position_on_player.h"
#include "src/movesets/equipped_equipment.h"

namespace engine {
class GameObject;
}

namespace bw {

class Armour;
class Handle;
class PlayerHealth;

/// The fighter's equipment half: it finds the body mounts by bone name and replaces the fighter's
/// equipment by a list of records, a physical copy on the physical body (gripped by the hands, colliding)
/// and a visual copy on the animated body (kinematic, without colliders). PlayerHealth::SetEquipment places
/// through it once the composition root has installed EquipmentPlacement.
struct EquipmentPlacer {
    /// Replaces the fighter's equipment (PlayerHealth::SetEquipment). multiplayerSpawn: the networked
    /// server creates the fighter, so physical copies with a body are spawned on the network.
    static void SetEquipment(PlayerHealth& player, const std::vector<EquippedEquipment>& equippedEquipment,
                             bool multiplayerSpawn);
    /// Builds the mounts (hands first, then the bone rows) and the collision-ignoring list anew.
    static void FindBodyparts(PlayerHealth& player);
    /// The first physical mount of that position (building the mounts first when needed), or null.
    static const EquipmentPositionOnPlayer* FindEquipmentPositionOnPlayer(PlayerHealth& player,
                                                                          EquipmentPosition position);
    /// Places an item with a handle at a mount: the hold point's angle mirrored by side, the grip offset
    /// along the handle (a valid start hold added), a Reverse start turning it half round its Y axis.
    static void PlaceHold(engine::GameObject& item, Handle& handle, const EquipmentPositionOnPlayer& mount,
                          const EquippedEquipment& record);
    /// Places an armour piece at its wear pose, mirrored for a right mount.
    static void PlaceArmour(engine::GameObject& item, const Armour& armour,
                            const EquipmentPositionOnPlayer& mount);
    /// Authoring aid that nothing calls: continuous collision detection on the bodies of the hierarchy.
    static void HandleChildren(engine::GameObject& object);
    static void SetSettings(engine::GameObject& object);
};

/// EquipmentPlacer as FighterServices::equipmentPlacement.
class EquipmentPlacement final : public IEquipmentPlacement {
public:
    void SetEquipment(PlayerHealth& player, const std::vector<EquippedEquipment>& equipment,
                      bool multiplayerSpawn) override {
        EquipmentPlacer::SetEquipment(player, equipment, multiplayerSpawn);
    }
};

}  // namespace bw
