#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/fighter/hand.h"
#include "src/movesets/equipped_equipment.h"
#include "src/movesets/move_set_enums.h"

namespace bw {

class PlayerAnimator;

/// The root component of one fighter, on its top object above the physical and the animated body. Every other
/// part of a fighter finds its fighter as the first PlayerHealth among its parents. This is the part the move
/// animator reads; health, bleeding, death and equipment placement complete it with the fighter body.
class PlayerHealth : public engine::Cloneable<PlayerHealth> {
public:
    /// A training dummy (tutorial).
    bool dummyTarget = false;
    /// Computer-controlled; set by the fight set-up. Such fighters keep the stored bindings of built-in move
    /// sets.
    bool ai = false;
    /// True again when the component starts; false from death on, never true again. A dead fighter ignores
    /// actions.
    bool alive = true;
    /// Seat number, 1-based.
    int playerNum = 1;
    /// Current blood in abstract units; the authored value is the full pool.
    double bloodAmount = 2.0;
    /// The full pool, taken from bloodAmount when the component wakes.
    double maxBloodAmount = 2.0;
    DeathReason deathReason = DeathReason::Unknown;

    /// Root of the physical body (authored).
    engine::Ref<engine::GameObject> physicalPlayer;
    engine::Ref<Hand> leftHand;
    engine::Ref<Hand> rightHand;
    /// The move animator on the animated body (authored).
    engine::Ref<PlayerAnimator> playerAnimator;

    /// The equipment records last applied.
    std::vector<EquippedEquipment> currentlyEquippedEquipment;

    /// Places equipment on the body; the body mounts install it. Without one a request is only recorded.
    std::function<void(const std::vector<EquippedEquipment>& equipment, bool multiplayerSpawn)>
        equipmentPlacer;

    /// Puts the given equipment on the fighter (the move animator passes its move set's default equipment).
    void SetEquipment(const std::vector<EquippedEquipment>& equipment, bool multiplayerSpawn);

    void Awake() override;
    void Start() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
