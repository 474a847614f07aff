#include "src/fighter/player_health.h"

#include "src/fighter/player_animator.h"

namespace bw {

void PlayerHealth::SetEquipment(const std::vector<EquippedEquipment>& equipment, bool multiplayerSpawn) {
    currentlyEquippedEquipment = equipment;
    if (equipmentPlacer) equipmentPlacer(equipment, multiplayerSpawn);
}

void PlayerHealth::Awake() {
    maxBloodAmount = bloodAmount;
}

void PlayerHealth::Start() {
    alive = true;
}

void PlayerHealth::OnCloned(const engine::CloneMap& map) {
    physicalPlayer = map.Remap(physicalPlayer);
    leftHand = map.Remap(leftHand);
    rightHand = map.Remap(rightHand);
    playerAnimator = map.Remap(playerAnimator);
}

}  // namespace bw
