#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/math/quaternion.h"
#include "src/movesets/move_set.h"
#include "tests/src/input/ai_fixture.h"

namespace bw {
namespace {

using engine::Vector3;
using D = AttackAnimationDirection;

/// One AI fighter (its frame step switched off; the test drives the decisions) and a target in front.
class AiCombat : public bwtest::AiFightTest {
protected:
    void SetUp() override {
        AiFightTest::SetUp();
        set = BuiltIn("moveset_basic_longsword");
        ASSERT_TRUE(set);
        target = Spawn(*set, {0.0f, 0.0f, 1.5f}, 180.0f);
        ai = SpawnAi(*set, {0.0f, 0.0f, 0.0f});
        RunFrames(1);
        ai->SetEnabled(false);
        ai->StopBlock();
        ai->targetEnemy = target;
        ai->moveTarget = target->cameraPositionPoint->transform();
        ai->weaponMaxDistance = 1.8f;
        ai->weaponMinDistance = 1.4f;
    }
    /// Fixes this frame's distance to the target and the looking dot product.
    void Pretend(float distance, float looking = 1.0f) {
        ai->distanceToEnemy = distance;
        ai->lastDistanceToEnemyCalculated = engine::Time::frameCount();
        ai->lookingAtEnemyDotProduct = looking;
        ai->lastLookingAtEnemyDotProduct = engine::Time::frameCount();
    }
    std::vector<D> Usable() {
        ai->GetUsableAttackList();
        std::vector<D> dirs;
        for (const AiAnimation& a : ai->usableAnimations) dirs.push_back(a.attackDirection);
        return dirs;
    }
    void AllowAttacks(bool allowed) {
        ai->nextAttackAllowedTime = float(engine::Time::time()) + (allowed ? -10.0f : 10.0f);
    }
    /// An enemy blade: one section from a to b, relative to the protected point of the AI (the fixture's
    /// unless another is named).
    EnemyBlade BladeAt(const Vector3& a, const Vector3& b, float reach, PlayerInputAIManager* of = nullptr) {
        const Vector3 p = (of ? of : ai)->selfProtectionTransform1->position();
        engine::GameObject* g0 = engine::GameObject::Create("P0");
        engine::GameObject* g1 = engine::GameObject::Create("P1");
        g0->transform()->SetPosition(p + a);
        g1->transform()->SetPosition(p + b);
        EnemyBlade blade;
        blade.weapon = weaponProbe();
        blade.weapon->weaponMaxDistance = reach;
        blade.weaponSections.push_back({g0->transform(), g1->transform()});
        return blade;
    }
    Weapon* weaponProbe() {
        if (!probe) probe = engine::GameObject::Create("Probe")->AddComponent<Weapon>();
        return probe;
    }

    std::shared_ptr<MoveSet> set;
    PlayerHealth* target = nullptr;
    PlayerInputAIManager* ai = nullptr;
    Weapon* probe = nullptr;
};

// Every built-in set: a block stance switched by "Action10", four side/high/low blocks, and its seven attacks
// classified by direction (left, right, low, high, the stab, two specials of no direction).
TEST_F(AiCombat, ClassifiesEveryBuiltInSet) {
    for (size_t i = 0; i < MoveSetHelpers::kBuiltInMoveSetCount; ++i) {
        auto read = MoveSetJson::ReadMoveSet(MoveSetHelpers::defaultMoveSetStrings[i]);
        ASSERT_TRUE(read);
        SCOPED_TRACE(read.value->name);
        PlayerInputAIManager* other = SpawnAi(*read.value, {float(i) * 2.0f + 4.0f, 0.0f, 0.0f});
        EXPECT_EQ(other->BlockStance, "Action10");
        for (const std::string* block :
             {&other->BlockLeft, &other->BlockRight, &other->BlockHigh, &other->BlockLow})
            EXPECT_FALSE(block->empty());
        EXPECT_TRUE(other->BlockCenter.empty());
        ASSERT_EQ(other->attackAnimations.size(), 7u);
        int counts[6] = {0, 0, 0, 0, 0, 0};
        for (const AiAnimation& a : other->attackAnimations) ++counts[int(a.attackDirection)];
        EXPECT_EQ(std::vector<int>(counts, counts + 6), (std::vector<int>{2, 1, 1, 1, 1, 1}));
        engine::DestroyImmediate(other->gameObject());
    }
}

// A HoldDown attack is held 0.45 s past its last keyframe.
TEST_F(AiCombat, HoldDownAttackHeldPastItsLastKeyframe) {
    MoveSet& copy = *set;
    for (auto& stance : copy.stanceList)
        for (auto& move : stance->moveList)
            if (move->name == "moveset_action_stab") {
                move->inputType = inputType::HoldDown;
                for (auto& k : move->jointMoveList) k->executionTime = std::min(k->executionTime, 0.44);
                move->jointMoveList.front()->executionTime = 0.44;
            }
    ai->playerAnimator->SetMoveSetCopy(copy, false, true);
    ai->FetchAnimations();
    const AiAnimation* stab = nullptr;
    for (const AiAnimation& a : ai->attackAnimations)
        if (a.attackDirection == D::Stab) stab = &a;
    ASSERT_NE(stab, nullptr);
    EXPECT_NEAR(stab->duration, 0.89f, 1e-5f);
}

// Reach 1.8/1.4 with margins 0.4/0.3: which directions are usable at a distance and facing, with friends.
TEST_F(AiCombat, UsableAttacksByDistanceFacingAndFriends) {
    struct Case {
        float distance, looking;
        bool left, right;
        std::vector<D> usable;
    };
    const std::vector<Case> cases = {
        {1.8f, 1.0f, false, false, {D::Left, D::Stab, D::Right, D::Default, D::High, D::Default, D::Low}},
        {2.1f, 1.0f, false, false, {D::Left, D::Stab, D::Right, D::High}},  // beyond max + 0.2
        {2.0f, 1.0f, false, false, {D::Left, D::Stab, D::Right, D::Default, D::High, D::Default}},  // low off
        {1.95f, 0.99f, false, false, {D::Left, D::Right, D::Default, D::Default}},  // not facing closely
        {1.5f, 1.0f, true, false, {D::Stab, D::Right, D::Default, D::High, D::Default, D::Low}},
        {1.5f, 1.0f, false, true, {D::Left, D::Stab, D::Default, D::High, D::Default, D::Low}},
    };
    // The built-in order: left, stab, right, special 1, high, special 2, low.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        Pretend(c.distance, c.looking);
        ai->friendOnLeft = c.left;
        ai->friendOnRight = c.right;
        EXPECT_EQ(Usable(), c.usable);
    }
}

// Attacks start only when facing within 0.96, with no friend ahead; the drawn attack is released after its
// duration and the next waits 0.8 s more.
TEST_F(AiCombat, AttackGatesAndRelease) {
    AllowAttacks(true);
    Pretend(1.8f, 0.95f);
    ai->DoAttack();
    EXPECT_FALSE(ai->attacking);
    Pretend(1.8f, 1.0f);
    ai->friendInFront = true;
    ai->DoAttack();
    EXPECT_FALSE(ai->attacking);
    ai->friendInFront = false;
    ai->DoAttack();
    ASSERT_TRUE(ai->attacking);
    const float until = ai->nextAttackAllowedTime;
    ASSERT_TRUE(ai->performedAttack.has_value());
    const AiAnimation* drawn = ai->GetAiAnimation(*ai->performedAttack);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(until - float(engine::Time::time()), drawn->duration, 1e-4f);
    RunFrames(int(drawn->duration * 60.0f) + 3);
    ai->DoAttack();
    EXPECT_FALSE(ai->attacking);
    EXPECT_FALSE(ai->performedAttack.has_value());
    Pretend(1.8f, 1.0f);
    EXPECT_FALSE(ai->CanAttack(false)) << "the cool-down";
}

// Against a longer weapon the AI starts an attack from where it waits outside that weapon's reach (up to its
// far edge, reach + 0.4 + the keep-out band), so the attack's walk in crosses the opponent's reach with the
// blade already swinging; against one as long or shorter its own range holds.
TEST_F(AiCombat, AnAttackStartsFromWhereItWaitsOutsideALongerReach) {
    AllowAttacks(true);
    struct Case {
        float bladeReach, distance;
        bool canAttack;
    };
    const float own = ai->weaponMaxDistanceWithMargin();  // 2.2
    const float edge = 2.0f + ai->weaponMaxDistanceMargin + PlayerInputAIManager::kKeepOutBand;
    const std::vector<Case> cases = {
        {2.0f, edge - 0.05f, true}, {2.0f, edge + 0.05f, false}, {1.0f, own - 0.05f, true},
        {1.0f, own + 0.05f, false}, {0.0f, own + 0.05f, false},  {1.8f, own + 0.05f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reach " << c.bladeReach << " at " << c.distance);
        ai->enemyBlades.clear();
        if (c.bladeReach > 0.0f)
            ai->enemyBlades = {BladeAt({3.0f, 0.0f, 0.0f}, {3.0f, 0.0f, 0.4f}, c.bladeReach)};
        Pretend(c.distance);
        EXPECT_EQ(ai->CanAttack(false), c.canAttack);
        ai->DoAttack();
        EXPECT_EQ(ai->attacking, c.canAttack);
        ai->attacking = false;
        ai->performedAttack.reset();
        AllowAttacks(true);
    }
}

// While an attack runs within its own reach (+ 0.4) the AI stops walking in, so the swing does not carry its
// body past its blade onto the opponent's; farther off the attack still walks it in.
TEST_F(AiCombat, AnAttackWithinTheOwnReachStandsWhereItStarted) {
    const float d = Vector3::Distance(ai->selfProtectionTransform1->position(), ai->moveTarget->position());
    AllowAttacks(true);  // committed: its own walk band, not the keep-out
    ai->enemyBlades.clear();
    struct Case {
        float reachBelowDistance;  // the own maximum reach, this far below the distance
        bool attacking;
        float forward;
    };
    // Reach d - 0.3: the walk band ends at d - 0.1 (it walks in), the attack range at d + 0.1.
    const std::vector<Case> cases = {
        {0.3f, false, 1.0f}, {0.3f, true, 0.0f}, {0.6f, true, 1.0f}, {0.6f, false, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "reach d - " << c.reachBelowDistance << (c.attacking ? ", attacking" : ""));
        ai->weaponMaxDistance = d - c.reachBelowDistance;
        ai->weaponMinDistance = ai->weaponMaxDistance - 0.5f;
        ai->attacking = c.attacking;
        ai->DoPlayerMovement();
        EXPECT_EQ(ai->forwardMoveValue, c.forward);
        ai->oldForwardMoveValue = ai->forwardMoveValue;
    }
    ai->attacking = false;
}

// The block direction from where the nearest blade point lies (facing +Z, right +X, up +Y).
TEST_F(AiCombat, BlockDirectionTable) {
    struct Case {
        Vector3 v;
        float distance;
        AiBlockDirection previous, expected;
    };
    const std::vector<Case> cases = {
        {{0.1f, 0.0f, 1.0f}, 0.8f, AiBlockDirection::None, AiBlockDirection::Center},
        {{0.1f, 0.0f, 1.0f}, 1.2f, AiBlockDirection::None, AiBlockDirection::Right},  // too far for centre
        {{0.0f, 0.6f, 0.8f}, 1.2f, AiBlockDirection::None, AiBlockDirection::High},
        {{0.8f, 0.6f, 0.0f}, 1.2f, AiBlockDirection::High, AiBlockDirection::High},  // stays high while above
        {{0.8f, 0.6f, 0.0f},
         1.2f,
         AiBlockDirection::None,
         AiBlockDirection::Right},  // above but beside: a side
        {{0.0f, -0.6f, 0.8f}, 1.2f, AiBlockDirection::None, AiBlockDirection::Low},
        {{-1.0f, 0.0f, 0.2f}, 1.2f, AiBlockDirection::None, AiBlockDirection::Left},
        {{1.0f, 0.0f, 0.2f}, 1.2f, AiBlockDirection::None, AiBlockDirection::Right},
        {{1.0f, 0.0f, 0.2f}, 1.6f, AiBlockDirection::None, AiBlockDirection::None},  // beyond blockDistance
    };
    ai->blockDistance = 1.5f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v.x << " " << c.v.y << " " << c.v.z << " at " << c.distance);
        EnemyBlade blade;
        blade.currentBladeDistanceItem.vectorFromProtectedPointToWeaponPoint = c.v;
        blade.currentBladeDistanceItem.distanceBetweenPoints = c.distance;
        ai->previousAiBlockDirection = c.previous;
        const AiBlockDirection got = ai->GetBlockDirection(blade);
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(ai->previousAiBlockDirection, got);
    }
}

// A blade centred in front with no centre block: the block of its side first, the other after 0.3 s, then
// back; dropped once the same block is held over 3 s and an attack is possible.
TEST_F(AiCombat, CentreBlockAlternatesSides) {
    AllowAttacks(false);
    ai->enemyBlades = {BladeAt({0.05f, 0.0f, 0.5f}, {0.05f, 0.0f, 0.9f}, 1.0f)};
    ai->DoBlock();
    const bool right = ai->centerBlockSide == AiBlockDirection::Right;
    const std::string first = right ? ai->BlockRight : ai->BlockLeft,
                      second = right ? ai->BlockLeft : ai->BlockRight;
    EXPECT_EQ(ai->performedBlock, first);
    EXPECT_TRUE(ai->isBlocking);
    RunFrames(12);  // 0.2 s
    ai->DoBlock();
    EXPECT_EQ(ai->performedBlock, first);
    RunFrames(8);
    ai->DoBlock();
    EXPECT_EQ(ai->performedBlock, second);
    RunFrames(20);
    ai->DoBlock();
    EXPECT_EQ(ai->performedBlock, first);
    ai->StopBlock();
    EXPECT_TRUE(ai->performedBlock.empty());
    EXPECT_FALSE(ai->isBlocking);

    // A side block held past 3 s gives way to an attack.
    ai->enemyBlades = {BladeAt({0.8f, 0.0f, 0.2f}, {0.8f, 0.0f, 0.6f}, 1.0f)};
    ai->DoBlock();
    EXPECT_EQ(ai->performedBlock, ai->BlockRight);
    RunFrames(190);
    Pretend(1.5f);
    ai->DoBlock();
    EXPECT_EQ(ai->performedBlock, ai->BlockRight) << "no attack possible yet";
    AllowAttacks(true);
    Pretend(1.5f);
    ai->DoBlock();
    EXPECT_TRUE(ai->performedBlock.empty());
}

bool Holds(const PlayerAnimator& animator, const std::string& action) {
    return std::any_of(animator.cancellablePlayerActions.begin(), animator.cancellablePlayerActions.end(),
                       [&](const CancellablePlayerAction* a) { return a && a->name == action; });
}

// A block holds a tenth of a second once started, so a blade at the edge of blockDistance does not end and
// restart it every frame: a new direction inside the hold changes only the direction (the stance stays and
// the hold is not renewed), a blade gone keeps it to the end of the hold, and then it ends.
TEST_F(AiCombat, ABlockHoldsATenthOfASecondAndChangesOnlyItsDirectionWithinIt) {
    AllowAttacks(false);
    const PlayerAnimator& animator = *ai->playerAnimator;
    ai->enemyBlades = {BladeAt({0.8f, 0.0f, 0.2f}, {0.8f, 0.0f, 0.6f}, 1.0f)};
    ai->DoBlock();
    ASSERT_EQ(ai->performedBlock, ai->BlockRight);
    const float started = ai->blockStarted;
    RunFrames(1);
    EXPECT_TRUE(Holds(animator, ai->BlockStance));

    ai->enemyBlades = {BladeAt({-0.8f, 0.0f, 0.2f}, {-0.8f, 0.0f, 0.6f}, 1.0f)};
    ai->DoBlock();
    EXPECT_EQ(ai->performedBlock, ai->BlockLeft);
    EXPECT_EQ(ai->blockStarted, started) << "the same block, turned";
    RunFrames(1);
    EXPECT_TRUE(Holds(animator, ai->BlockStance));
    EXPECT_TRUE(Holds(animator, ai->BlockLeft));
    EXPECT_FALSE(Holds(animator, ai->BlockRight));

    ai->enemyBlades = {BladeAt({3.0f, 0.0f, 3.0f}, {3.0f, 0.0f, 3.5f}, 1.0f)};
    ai->DoBlock();
    EXPECT_TRUE(ai->isBlocking) << "inside the hold";
    RunFrames(5);  // 7 frames of 1/60 s: past 0.1 s
    ai->DoBlock();
    EXPECT_FALSE(ai->isBlocking);
    RunFrames(1);
    EXPECT_FALSE(Holds(animator, ai->BlockStance));
}

// Counter-attack: a blade that draws back 0.05 past its closest approach, with an attack possible, ends the
// block. Attack first: a longer own reach and the target outside its own reach + 0.4 means no block at all.
TEST_F(AiCombat, CounterAttackAndAttackFirst) {
    AllowAttacks(false);
    ai->enemyBlades = {BladeAt({0.8f, 0.0f, 0.2f}, {0.8f, 0.0f, 0.6f}, 1.0f)};
    ai->DoBlock();
    ASSERT_TRUE(ai->isBlocking);
    ai->enemyBlades = {BladeAt({0.9f, 0.0f, 0.2f}, {0.9f, 0.0f, 0.6f}, 1.0f)};
    AllowAttacks(true);
    // Past the block's hold.
    RunFrames(7);
    Pretend(1.5f);
    ai->DoBlock();
    EXPECT_FALSE(ai->isBlocking) << "counter-attack";

    // Own reach 1.8 against the blade's 1.0: at 1.5 the target is inside the own minimum (1.4 + 0.3), so the
    // AI blocks; at 1.8 it stands beyond the blade's reach + 0.4 and inside the own range, so it does not.
    ai->enemyBlades = {BladeAt({0.8f, 0.0f, 0.2f}, {0.8f, 0.0f, 0.6f}, 1.0f)};
    Pretend(1.5f);
    ai->DoBlock();
    EXPECT_TRUE(ai->isBlocking);
    ai->StopBlock();
    Pretend(1.8f);
    ai->DoBlock();
    EXPECT_FALSE(ai->isBlocking) << "attack first";
}

// The block distance is the blade's reach + 0.4 (at least 1.5), and 0.5 more against a blade at least as
// long as the AI's own: a blade that long is met earlier than one just shorter.
TEST_F(AiCombat, ABladeAsLongAsTheOwnIsBlockedHalfAMetreEarlier) {
    ai->MeasureReach();  // the fighter's own weapon, not the fixture's figures
    const float own = ai->weaponMaxDistance;
    ASSERT_GT(own, 0.0f);
    AllowAttacks(false);
    struct Case {
        float bladeReach, pastBase;  // pastBase: the blade's distance beyond max(1.5, its reach + 0.4)
        bool blocks;
    };
    const std::vector<Case> cases = {
        {own, 0.25f, true},          {own + 0.5f, 0.25f, true},  {own, 0.55f, false},
        {own - 0.05f, 0.25f, false}, {own - 0.05f, -0.1f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "reach " << c.bladeReach << " at +" << c.pastBase);
        const float at = std::max(1.5f, c.bladeReach + ai->weaponMaxDistanceMargin) + c.pastBase;
        ai->StopBlock();
        ai->enemyBlades = {BladeAt({at, 0.0f, -0.2f}, {at, 0.0f, 0.2f}, c.bladeReach)};
        ai->DoBlock();
        EXPECT_NEAR(ai->enemyBlades[0].currentBladeDistanceItem.distanceBetweenPoints, at, 0.02f);
        EXPECT_EQ(ai->isBlocking, c.blocks);
        if (c.blocks) {
            EXPECT_EQ(ai->performedBlock, ai->BlockRight);
        }
    }
}

// Of two enemy blades (daggers, or sword and shield) the block follows the nearer, whichever hand holds it.
TEST_F(AiCombat, BlocksTheNearerOfTwoBlades) {
    ai->MeasureReach();
    AllowAttacks(false);
    const float reach = ai->weaponMaxDistance;
    for (const bool leftNearer : {true, false}) {
        SCOPED_TRACE(leftNearer ? "left nearer" : "right nearer");
        const float left = leftNearer ? 0.9f : 1.2f, right = leftNearer ? 1.2f : 0.9f;
        ai->StopBlock();
        ai->enemyBlades = {BladeAt({-left, 0.0f, -0.2f}, {-left, 0.0f, 0.2f}, reach),
                           BladeAt({right, 0.0f, -0.2f}, {right, 0.0f, 0.2f}, reach)};
        ai->DoBlock();
        EXPECT_EQ(ai->performedBlock, leftNearer ? ai->BlockLeft : ai->BlockRight);
    }
}

// Ending a block lets go of the block move first and of the block stance after it.
TEST_F(AiCombat, EndingABlockEndsTheMoveBeforeTheStance) {
    PlayerHealth* f = Spawn(*set, {4.0f, 0.0f, 0.0f});
    f->ai = true;
    auto* rec = f->gameObject()->AddComponent<bwtest::RecordingAi>();
    RunFrames(1);
    rec->SetEnabled(false);
    rec->log.clear();
    AllowAttacks(false);
    rec->nextAttackAllowedTime = float(engine::Time::time()) + 10.0f;
    rec->enemyBlades = {BladeAt({0.8f, 0.0f, -0.2f}, {0.8f, 0.0f, 0.2f}, rec->weaponMaxDistance, rec)};
    rec->DoBlock();
    ASSERT_TRUE(rec->isBlocking);
    rec->StopBlock();
    const std::string stance = rec->BlockStance, move = rec->BlockRight;
    EXPECT_EQ(rec->log, (std::vector<std::string>{"+" + stance + " 1", "+" + move + " 1", "-" + move + " 0",
                                                  "-" + stance + " 0"}));
}

// The continuous-attack variant holds its attack from one second after it first sees a target: not at
// 0.9 s, and at 1.1 s.
TEST_F(AiCombat, TheContinuousAttackerWaitsASecondBeforeItsFirstAttack) {
    ContinuousAttackAiObject data;
    PlayerInputAIManager* c = SpawnAi(*set, {6.0f, 0.0f, 0.0f}, 0.0f, &data);
    Spawn(*set, {6.0f, 0.0f, 1.5f}, 180.0f);
    auto* continuous = dynamic_cast<PlayerInputAiManagerContinuousAttack*>(c);
    ASSERT_NE(continuous, nullptr);
    RunFrames(1, 1.0 / 60.0);
    ASSERT_TRUE(continuous->targetEnemy);
    ASSERT_TRUE(continuous->firstAttackAttemptTime.has_value());
    const float seen = *continuous->firstAttackAttemptTime;
    while (float(engine::Time::time()) < seen + 0.9f) RunFrames(1, 1.0 / 60.0);
    EXPECT_FALSE(continuous->attacking) << "attacked " << float(engine::Time::time()) - seen << " s after";
    while (float(engine::Time::time()) < seen + 1.1f) RunFrames(1, 1.0 / 60.0);
    EXPECT_TRUE(continuous->attacking);
    EXPECT_EQ(continuous->performedAttack.value_or(""), data.ActionName);
}

}  // namespace
}  // namespace bw
