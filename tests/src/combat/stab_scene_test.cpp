/*
 * Plays one exchange through the fighter simulation: a fighter with a hand-built rapier move set
 * thrusts at an unarmed one, and the test checks that the thrust kills, how soon, and through
 * which parts. StabMoveSet puts the moves together from Key entries, the fixture spawns and steps
 * the fighters, and the outcome is read from the victim's health and damageable parts. The move
 * sets go on before the settling steps, and the attack starts only after them.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "content/fighter/fighter_demo_move_set.h"
#include "src/combat/weapon_damageable_part.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "tests/src/combat/combat_fixture.h"

namespace bwtest {
namespace {

using bw::JointType;
using engine::Vector3;
using J = JointType;

std::shared_ptr<bw::JointMove> Key(J joint, double time, Vector3 euler) {
    auto k = std::make_shared<bw::JointMove>();
    k->joint = joint;
    k->executionTime = time;
    // The key {} used for the elbow and spine below is a real target of zero rotation, which
    // straightens the joint.
    k->targetRotation = bw::NullableVector3(euler.x, euler.y, euler.z);
    return k;
}

/// A rapier fencer: the stance holds the sword arm chambered (elbow bent, point forward at chest height);
/// "Action5" thrusts it straight out in 0.05 s, the back straightening, and holds it there.
std::shared_ptr<bw::MoveSet> StabMoveSet() {
    auto stance = std::make_shared<bw::Move>();
    stance->name = "fencer_stance";
    stance->inputType = bw::inputType::Passive;
    stance->duration = 1.0f;
    // Each joint gets a key at time 0 with the demo stance's angles; just the three sword arm
    // joints are replaced, so the rest of the body stands as in the demo set.
    for (int j = 0; j < bw::kJointTypeCount; ++j) {
        Vector3 angles = bw::FighterDemoMoveSet::StanceAngles(J(j));
        if (J(j) == J::SHOULDER_RIGHT) angles = {0.0f, -30.0f, 12.0f};
        if (J(j) == J::ELBOW_RIGHT) angles = {0.0f, -90.0f, 0.0f};
        if (J(j) == J::WRIST_RIGHT) angles = {0.0f, 120.0f, 0.0f};
        stance->jointMoveList.push_back(Key(J(j), 0.0, angles));
    }
    auto stab = std::make_shared<bw::Move>();
    stab->name = "fencer_stab";
    stab->playerInput = "Action5";
    stab->inputType = bw::inputType::OnClick;
    stab->layer = 1;
    // The keys are all reached at 0.05 s, so for the remaining 0.55 s of the move no new target
    // comes and the arm stays out.
    stab->duration = 0.6f;
    // The back straightens as the arm goes out.
    stab->jointMoveList = {Key(J::SHOULDER_RIGHT, 0.05, {0.0f, -90.0f, 0.0f}), Key(J::ELBOW_RIGHT, 0.05, {}),
                           Key(J::WRIST_RIGHT, 0.05, {0.0f, 90.0f, 0.0f}), Key(J::SPINE1, 0.05, {}),
                           Key(J::SPINE2, 0.05, {})};
    auto only = std::make_shared<bw::Stance>();
    only->name = "fencer";
    only->isDefault = true;
    only->moveList = {stance, stab};
    auto set = std::make_shared<bw::MoveSet>();
    set->name = "fencer";
    set->stanceList = {only};
    bw::EquippedEquipment rapier;
    rapier.positionInt = int(bw::EquipmentPosition::HandRight);
    rapier.equipmentTypeInt = int(bw::EquipmentType::Rapier);
    set->defaultEquipment = {rapier};
    return set;
}

class StabSceneTest : public FighterCombatTest {};

TEST_F(StabSceneTest, AStabKillsAStandingFighter) {
    bw::PlayerHealth* a = Spawn({0.0f, 0.0f, 0.0f}, 0.0f);
    a->playerAnimator->SetMoveSet(StabMoveSet(), false, true);
    a->playerAnimator->SetEquipment();
    // B stands unarmed an arm's length and a blade away, facing A.
    bw::PlayerHealth* b = Spawn({0.33f, 0.0f, 1.5f}, 180.0f);
    b->playerAnimator->SetMoveSet(bw::FighterDemoMoveSet::Build(), false, true);
    // Both fighters settle first. The checks that B is alive and its hip above 0.9 make sure that
    // a later death comes from the stab and not from a fall at the start.
    Steps(200);
    ASSERT_TRUE(b->alive);
    const float hip =
        bw::Generic::FindChildObject(b->physicalPlayer->transform(), "HIP")->transform()->position().y;
    EXPECT_GT(hip, 0.9f);  // standing

    const double start = engine::Time::time();
    a->playerAnimator->ActivatePlayerAction({"Action5", bw::ActionType::Start, 1.0f});
    // The loop ends at B's death or after 400 steps, so a thrust that misses fails the assertion
    // below instead of running forever.
    for (int i = 0; i < 400 && b->alive; ++i) Steps();
    ASSERT_FALSE(b->alive);
    const double after = engine::Time::time() - start;
    std::string destroyed;
    for (auto* p : b->gameObject()->GetComponentsInChildren<bw::WeaponDamageablePart>(true))
        if (p->destroyed) destroyed += " " + p->name();
    std::printf("fighter B died of %s %.3f s into the stab (game time %.3f s); destroyed:%s\n",
                std::string(bw::EnumName(b->deathReason)).c_str(), after, engine::Time::time(),
                destroyed.c_str());
    // Through the ribs into the chest.
    EXPECT_TRUE(b->deathReason == bw::DeathReason::Heart || b->deathReason == bw::DeathReason::Lung ||
                b->deathReason == bw::DeathReason::Aorta)
        << bw::EnumName(b->deathReason);
    auto* ribs = bw::Generic::FindChildObject(b->physicalPlayer->transform(), "Ribs")
                     ->GetComponent<bw::WeaponDamageablePart>();
    // The blade has to break the ribs on its way in, and a broken part moves to the broken bone
    // layer.
    EXPECT_TRUE(ribs->destroyed);
    EXPECT_EQ(ribs->gameObject()->layer(), bw::CombatLayers::kBrokenBone);
    EXPECT_LT(after, 0.5);
    EXPECT_TRUE(a->alive);
}

}  // namespace
}  // namespace bwtest
