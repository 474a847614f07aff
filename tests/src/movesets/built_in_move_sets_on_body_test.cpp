#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/combat/equipment_templates.h"
#include "content/composition_root.h"
#include "content/fighter/fighter_template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/core/validation_helpers.h"
#include "src/fighter/hand.h"
#include "src/fighter/handle.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/equipped_equipment.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "tests/src/movesets/built_in_body_fixture.h"

namespace bw {
namespace {

class BuiltInOnTheBody : public BuiltInBodyTest {
protected:
    BuiltInOnTheBody() : BuiltInBodyTest(80.0f) {}

    /// The blade tips of the items the fighter's hands hold.
    static std::vector<engine::Transform*> Tips(PlayerHealth& f) {
        std::vector<engine::Transform*> tips;
        for (Hand* hand : {f.leftHand.get(), f.rightHand.get()}) {
            auto* handle = hand ? dynamic_cast<Handle*>(hand->currentlyGrabbedItem.get()) : nullptr;
            if (!handle) continue;
            engine::GameObject* item =
                Generic::GetParentWithComponent<engine::Rigidbody>(handle->gameObject());
            if (!item) continue;
            item->VisitHierarchy(true, [&](const engine::GameObject* g) {
                if (g->name() == "BladeTip") tips.push_back(const_cast<engine::GameObject*>(g)->transform());
                return true;
            });
        }
        return tips;
    }
};

// Standing 2 s with its default equipment: every hand holds what it was given, from a start hold on the
// handle and pointing within 45 degrees of where the stance points it (a grip that flings the item leaves
// it far off), the free hand of a two-handed item has taken the handle, and the fighter is still up.
TEST_P(BuiltInOnTheBody, StandingFighterHoldsItsWeaponsAsPosed) {
    PlayerHealth* f = Spawn();
    Step(400);
    for (const EquippedEquipment& e : set->defaultEquipment) {
        const bool left = e.position() == EquipmentPosition::HandLeft;
        if (!left && e.position() != EquipmentPosition::HandRight) continue;
        SCOPED_TRACE(left ? "left hand" : "right hand");
        Hand* hand = left ? f->leftHand.get() : f->rightHand.get();
        Hand* other = left ? f->rightHand.get() : f->leftHand.get();
        auto* handle = dynamic_cast<Handle*>(hand->currentlyGrabbedItem.get());
        ASSERT_NE(handle, nullptr) << "lost its item";
        EXPECT_TRUE(ValidationHelpers::ValidateEquipmentStartHoldPosition(
            e.equipmentStartHoldPosition, handle->StartHoldPositionLimit(true),
            handle->StartHoldPositionLimit(false)))
            << "the start hold " << e.equipmentStartHoldPosition << " is off the handle";
        // The item lies along the animated grip frame's -Y when it sits in the fist as placed.
        engine::Transform* grip = Generic::FindChildObject(f->playerAnimator->transform(),
                                                           left ? "GripPosition_Left" : "GripPosition_Right")
                                      ->transform();
        EXPECT_LT(engine::Vector3::Angle(handle->transform()->TransformDirection(engine::Vector3::forward),
                                         grip->TransformDirection(engine::Vector3::down)),
                  45.0f);
        if (handle->IsTwoHanded()) {
            EXPECT_EQ(other->currentlyGrabbedItem.get(), handle) << "the other hand has not taken the handle";
        }
    }
    EXPECT_GE(Hip(*f).y, 0.9f);
}

// Holding a walk for 5 s must carry the hips at least 1 m its way, the fighter on its feet (hips above 0.6
// m).
TEST_P(BuiltInOnTheBody, WalksCarryTheBodyAndItStaysUp) {
    const std::pair<const char*, engine::Vector3> walks[] = {{"Move_Forward", {0, 0, 1}},
                                                             {"Move_Back", {0, 0, -1}},
                                                             {"Move_Left", {-1, 0, 0}},
                                                             {"Move_Right", {1, 0, 0}}};
    for (const auto& [action, dir] : walks) {
        PlayerHealth* f = Spawn();
        Step(200);
        const engine::Vector3 start = Hip(*f);
        float lowest = start.y;
        f->playerAnimator->ActivatePlayerAction({action, ActionType::Start, 0.0f});
        for (int i = 0; i < 1000; ++i) {
            Step(1);
            lowest = std::min(lowest, Hip(*f).y);
        }
        const engine::Vector3 moved = Hip(*f) - start;
        std::printf("%-34s %-13s %5.2f m along, %5.2f m across, hip lowest %4.2f m\n", set->name.c_str(),
                    action, engine::Vector3::Dot(moved, dir),
                    (moved - dir * engine::Vector3::Dot(moved, dir)).magnitude(), lowest);
        EXPECT_GE(engine::Vector3::Dot(moved, dir), 1.0f) << action;
        EXPECT_GE(lowest, 0.6f) << action;
        engine::DestroyImmediate(f->gameObject());
    }
}

// Each attack takes a tip of a held weapon at least 0.5 m from where it started, the fighter on its feet;
// prints the peak tip speeds.
TEST_P(BuiltInOnTheBody, AttacksSwingTheRealWeapons) {
    for (const char* name :
         {"moveset_action_attack_left", "moveset_action_stab", "moveset_action_attack_right",
          "moveset_action_attack_special{1}", "moveset_action_attack_high",
          "moveset_action_attack_special{2}", "moveset_action_attack_low"}) {
        const Move* move = MoveNamed(*set, name);
        ASSERT_NE(move, nullptr);
        PlayerHealth* f = Spawn();
        Step(200);
        std::vector<engine::Transform*> tips = Tips(*f);
        ASSERT_FALSE(tips.empty()) << name << ": no bladed weapon in hand";
        std::vector<engine::Vector3> start, last;
        for (auto* t : tips) start.push_back(t->position());
        last = start;
        float travel = 0.0f, peak = 0.0f, lowest = Hip(*f).y;
        f->playerAnimator->ActivatePlayerAction({move->playerInput, ActionType::Start, 0.0f});
        for (int i = 0; i < int(std::lround(move->duration / kStep)); ++i) {
            Step(1);
            for (size_t t = 0; t < tips.size(); ++t) {
                const engine::Vector3 p = tips[t]->position();
                travel = std::max(travel, (p - start[t]).magnitude());
                peak = std::max(peak, (p - last[t]).magnitude() / kStep);
                last[t] = p;
            }
            lowest = std::min(lowest, Hip(*f).y);
        }
        std::printf("%-34s %-34s tip %4.2f m from its start, peak %5.1f m/s, hip lowest %4.2f m\n",
                    set->name.c_str(), name, travel, peak, lowest);
        EXPECT_GE(travel, 0.5f) << name;
        EXPECT_GE(lowest, 0.6f) << name;
        engine::DestroyImmediate(f->gameObject());
    }
}

INSTANTIATE_TEST_SUITE_P(AllSixteen, BuiltInOnTheBody,
                         ::testing::Range<size_t>(0, MoveSetHelpers::kBuiltInMoveSetCount),
                         BuiltInBodyTest::SetName);

}  // namespace
}  // namespace bw
