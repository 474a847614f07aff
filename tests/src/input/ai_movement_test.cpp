#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "src/fighter/ball_movement.h"
#include "src/fighter/rotate_player.h"
#include "tests/src/input/ai_fixture.h"

namespace bw {
namespace {

using engine::Vector3;

class AiMovement : public bwtest::AiFightTest {};

// The walk band from the weapon's reach: 1.8/1.4 gives 2.0 and 1.7; an asset that does not override leaves
// it; with no weapon the band stays sound (minimum below maximum).
TEST_F(AiMovement, WalkBandFromReach) {
    PlayerInputAIManager ai;
    ai.weaponMaxDistance = 1.8f;
    ai.weaponMinDistance = 1.4f;
    EXPECT_FLOAT_EQ(ai.GetMaxWalkDistance(), 2.0f);
    EXPECT_FLOAT_EQ(ai.GetMinWalkDistance(), 1.7f);
    CustomAiObject off;
    off.overrideMaxWalkDistance = 5.0f;
    off.overrideMinWalkDistance = 4.0f;
    ai.SetParameters(off);
    EXPECT_FLOAT_EQ(ai.GetMaxWalkDistance(), 2.0f);
    off.useOverrideWalkDistance = true;
    ai.SetParameters(off);
    EXPECT_FLOAT_EQ(ai.GetMaxWalkDistance(), 5.0f);
    EXPECT_FLOAT_EQ(ai.GetMinWalkDistance(), 4.0f);

    PlayerInputAIManager unarmed;
    unarmed.weaponMaxDistance = unarmed.weaponMinDistance = 0.0f;
    EXPECT_FLOAT_EQ(unarmed.GetMaxWalkDistance(), 0.2f);
    EXPECT_LT(unarmed.GetMinWalkDistance(), unarmed.GetMaxWalkDistance());
}

// Against a longer weapon the AI waits outside the opponent's reach (its reach + 0.4, the margin attacks
// start from) while its attack gate is shut, and walks in to its own reach when the gate opens or an attack
// runs; against one as long or shorter, or with no target, its own band holds.
TEST_F(AiMovement, WaitsOutsideALongerReachUntilItCommits) {
    PlayerInputAIManager ai;
    ai.weaponMaxDistance = 0.55f;
    ai.weaponMinDistance = 0.05f;
    EXPECT_FLOAT_EQ(ai.GetMaxWalkDistance(), 0.75f) << "no target: its own band";
    Weapon* zweihander = engine::GameObject::Create("Zweihander")->AddComponent<Weapon>();
    zweihander->weaponMaxDistance = 1.5f;
    ai.enemyBlades.emplace_back();
    ai.enemyBlades.back().weapon = zweihander;
    EXPECT_FLOAT_EQ(ai.OpponentReach(), 1.5f);

    ai.nextAttackAllowedTime = float(engine::Time::time()) + 10.0f;
    EXPECT_FLOAT_EQ(ai.GetMinWalkDistance(), 1.9f);
    EXPECT_FLOAT_EQ(ai.GetMaxWalkDistance(), 1.9f + PlayerInputAIManager::kKeepOutBand);
    ai.attacking = true;
    EXPECT_FLOAT_EQ(ai.GetMaxWalkDistance(), 0.75f) << "an attack runs";
    ai.attacking = false;
    ai.nextAttackAllowedTime = float(engine::Time::time()) - 10.0f;
    EXPECT_FLOAT_EQ(ai.GetMaxWalkDistance(), 0.75f) << "the gate is open";

    ai.nextAttackAllowedTime = float(engine::Time::time()) + 10.0f;
    zweihander->weaponMaxDistance = 0.3f;
    EXPECT_FLOAT_EQ(ai.GetMaxWalkDistance(), 0.75f) << "a shorter weapon is no reason to wait";
    zweihander->weaponMaxDistance = 0.55f;
    EXPECT_FLOAT_EQ(ai.GetMaxWalkDistance(), 0.75f) << "nor one as long";
}

// A standing human behind a wall that only line tests see (a pillar): the AI finds it on the navigation mesh,
// walks round the wall, stops inside its walk band and faces it.
TEST_F(AiMovement, WalksRoundAWallToItsTargetAndStopsAtReach) {
    BuildNavMesh();
    RaycastOnlyWall({0.0f, 1.0f, 0.0f}, {1.0f, 2.0f, 0.3f});
    auto set = BuiltIn("moveset_basic_longsword");
    ASSERT_TRUE(set);
    PlayerHealth* target = Spawn(*set, {0.0f, 0.0f, 3.0f}, 180.0f);
    PlayerInputAIManager* ai = SpawnAi(*set, {0.0f, 0.0f, -3.0f});
    float closest = 99.0f, crossedAt = 0.0f;
    for (int i = 0; i < 60 * 20; ++i) {
        RunFrames(1, 1.0 / 60.0);
        const Vector3 p = At(*ai->playerHealth);
        if (std::fabs(p.z) < 0.15f && crossedAt == 0.0f) crossedAt = p.x;
        closest = std::min(closest, FlatDistance(*ai->playerHealth, *target));
        // Keep the target out of the fight: it only stands there.
        ai->nextAttackAllowedTime = float(engine::Time::time()) + 10.0f;
    }
    EXPECT_GT(std::fabs(crossedAt), 0.5f) << "went through the wall";
    const float d = FlatDistance(*ai->playerHealth, *target);
    EXPECT_LT(d, ai->GetMaxWalkDistance() + 0.35f);
    EXPECT_GT(d, ai->GetMinWalkDistance() - 0.5f);
    EXPECT_GT(ai->GetIsLookingAtEnemyDotProduct(), 0.9f);
}

// Spacing from friends, in list order: beside (90) then behind (170) cancels it; the other order steps right;
// exactly 45 counts as ahead. The survey stops at a friend straight ahead within reach; only living AI
// fighters are friends.
TEST_F(AiMovement, SpacingAndSurvey) {
    auto set = BuiltIn("moveset_basic_longsword");
    PlayerInputAIManager* ai = SpawnAi(*set, {0.0f, 0.0f, 0.0f});
    RunFrames(1);
    ai->SetEnabled(false);
    auto spacing = [&](std::vector<float> angles) {
        ai->friendlyPositions.clear();
        for (float a : angles)
            ai->friendlyPositions.push_back(std::make_shared<FriendlyPosition>(FriendlyPosition{a, 1.0f}));
        ai->elapsedFromLastForcedMovementUpdate = ai->forcedMovementUpdateFrequency;
        return ai->GetObstacleAvoidanceMovement();
    };
    EXPECT_FALSE(spacing({90.0f, 170.0f}));
    EXPECT_FLOAT_EQ(ai->forcedMovement.y, 1.0f);
    EXPECT_TRUE(spacing({170.0f, 90.0f}));
    EXPECT_FLOAT_EQ(ai->forcedMovement.y, 1.0f);
    EXPECT_TRUE(spacing({45.0f}));
    EXPECT_FLOAT_EQ(ai->forcedMovement.x, -1.0f);

    // Survey: AI friends ahead (within reach) then to the left; the first stops it.
    PlayerInputAIManager* ahead = SpawnAi(*set, {0.0f, 0.0f, 1.0f});
    PlayerInputAIManager* left = SpawnAi(*set, {-1.0f, 0.0f, 0.0f});
    ahead->SetEnabled(false);
    left->SetEnabled(false);
    ai->otherPlayers = {ahead->playerHealth, left->playerHealth};
    ai->targetEnemy = nullptr;
    ai->weaponMaxDistance = 1.8f;
    ai->elapsedFromLastFriendlyPositionsUpdate = ai->friendlyPositionsUpdateFrequency;
    ai->UpdateFriendlyPositions();
    EXPECT_TRUE(ai->friendInFront);
    EXPECT_FALSE(ai->friendOnLeft);
    EXPECT_EQ(ai->friendlyPositions.size(), 1u);
    ai->otherPlayers = {left->playerHealth, ahead->playerHealth};
    ai->elapsedFromLastFriendlyPositionsUpdate = ai->friendlyPositionsUpdateFrequency;
    ai->UpdateFriendlyPositions();
    EXPECT_TRUE(ai->friendOnLeft);
    EXPECT_TRUE(ai->friendInFront);
    // The fighter it targets is never a friend.
    ai->targetEnemy = ahead->playerHealth;
    ai->otherPlayers = {ahead->playerHealth};
    ai->elapsedFromLastFriendlyPositionsUpdate = ai->friendlyPositionsUpdateFrequency;
    ai->UpdateFriendlyPositions();
    EXPECT_FALSE(ai->friendInFront);
    // A fallen AI ally lying ahead is no friend: it would hold back every attack.
    ahead->playerHealth->Die(DeathReason::Heart);
    ai->targetEnemy = left->playerHealth;
    ai->otherPlayers = {ahead->playerHealth};
    ai->elapsedFromLastFriendlyPositionsUpdate = ai->friendlyPositionsUpdateFrequency;
    ai->UpdateFriendlyPositions();
    EXPECT_FALSE(ai->friendInFront);
    EXPECT_TRUE(ai->friendlyPositions.empty());
}

// The turn value is exactly -1, 0 or +1, and +1 turns the body towards a target on the right.
TEST_F(AiMovement, TurnValueAndItsSign) {
    BuildNavMesh();
    auto set = BuiltIn("moveset_basic_longsword");
    PlayerInputAIManager* ai = SpawnAi(*set, {0.0f, 0.0f, 0.0f});
    RunFrames(1);
    ai->SetEnabled(false);
    engine::GameObject* mark = engine::GameObject::Create("Mark");
    ai->moveTarget = mark->transform();
    const Vector3 own = At(*ai->playerHealth);
    mark->transform()->SetPosition(own + Vector3(0.0f, 0.0f, 3.0f));
    EXPECT_EQ(ai->GetTurnValue(), 0.0f);
    mark->transform()->SetPosition(own + Vector3(-2.0f, 0.5f, 3.0f));
    EXPECT_EQ(ai->GetTurnValue(), -1.0f);
    mark->transform()->SetPosition(own + Vector3(2.0f, 0.0f, 0.5f));
    EXPECT_EQ(ai->GetTurnValue(), 1.0f);
    ai->rotatePlayer->rotationInputLeft = 1.0f;
    const float before = ai->GetIsLookingAtEnemyDotProduct();
    RunFrames(30);
    ai->lastLookingAtEnemyDotProduct = -1;
    EXPECT_GT(ai->GetIsLookingAtEnemyDotProduct(), before + 0.3f);
}

// With no human seat an AI fights the nearest living other AI: a nearer corpse is passed over. A human seat
// that joins is seen at the next choice (every 4 s), and from then on only humans are targets.
TEST_F(AiMovement, TargetChoice) {
    BuildNavMesh();
    auto set = BuiltIn("moveset_basic_longsword");
    PlayerInputAIManager* a = SpawnAi(*set, {0.0f, 0.0f, 0.0f});
    PlayerInputAIManager* near = SpawnAi(*set, {0.0f, 0.0f, 2.0f}, 180.0f);
    PlayerInputAIManager* far = SpawnAi(*set, {0.0f, 0.0f, 5.0f}, 180.0f);
    RunFrames(2);
    EXPECT_EQ(a->targetEnemy.get(), near->playerHealth.get());
    // The others only stand there and the chooser strikes at nobody: the choice alone is watched.
    near->SetEnabled(false);
    far->SetEnabled(false);
    auto frames = [&](float seconds) {
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            a->nextAttackAllowedTime = float(engine::Time::time()) + 10.0f;
            RunFrames(1, 1.0 / 60.0);
        }
    };
    near->playerHealth->Die(DeathReason::Heart);
    frames(0.05f);
    EXPECT_EQ(a->targetEnemy.get(), far->playerHealth.get()) << "chose the corpse";
    PlayerHealth* human = Spawn(*set, {6.0f, 0.0f, 0.0f});
    frames(3.5f);
    EXPECT_EQ(a->targetEnemy.get(), far->playerHealth.get()) << "chose again before its time";
    frames(1.0f);
    EXPECT_EQ(a->targetEnemy.get(), human);
}

// Pressed closer than its walk band, an AI backs away only where there is ground behind it: with the mesh
// ending at its heels it holds its place, on open ground beside it another walks back.
TEST_F(AiMovement, BacksOffOnlyOntoWalkableGround) {
    // Open ground for x < 0; for x > 0 the walkable ground ends 0.6 m behind the fighters (z = -0.6).
    engine::NavMeshBuildSettings settings;
    settings.agentRadius = 0.3f;
    engine::NavMesh::SetData(engine::NavMeshBuilder::Build(
        settings, {engine::NavMeshBuilder::Box({-10.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 40.0f}),
                   engine::NavMeshBuilder::Box({10.0f, -0.5f, 9.4f}, {20.0f, 1.0f, 20.0f})}));
    auto set = BuiltIn("moveset_basic_longsword");
    PlayerInputAIManager* open = SpawnAi(*set, {-5.0f, 0.0f, 0.0f});
    PlayerInputAIManager* edge = SpawnAi(*set, {5.0f, 0.0f, 0.0f});
    open->MeasureReach();  // the walk band from the fighter's weapon
    const float close = open->GetMinWalkDistance() - 0.3f;
    Spawn(*set, {-5.0f, 0.0f, close}, 180.0f);
    Spawn(*set, {5.0f, 0.0f, close}, 180.0f);
    RunFrames(2);
    PlayerInputAIManager* const ais[2] = {open, edge};
    for (PlayerInputAIManager* ai : ais) {
        ASSERT_TRUE(ai->targetEnemy);
        ASSERT_LT(FlatDistance(*ai->playerHealth, *ai->targetEnemy), ai->GetMinWalkDistance());
    }
    // Over 1.5 s of frames: whether it walked back (body sway alone moves a fighter a hand's width).
    bool walkedBack[2] = {false, false};
    for (int i = 0; i < 90; ++i) {
        for (PlayerInputAIManager* ai : ais) ai->nextAttackAllowedTime = float(engine::Time::time()) + 10.0f;
        RunFrames(1, 1.0 / 60.0);
        for (int k = 0; k < 2; ++k) walkedBack[k] = walkedBack[k] || ais[k]->forwardMoveValue < 0.0f;
    }
    EXPECT_TRUE(walkedBack[0]) << "did not back off on open ground";
    EXPECT_FALSE(walkedBack[1]) << "backed off the edge";
}

// Without rolling feet each change sends the End of the old direction, then the Start of the new, both
// carrying the new value; an unchanged value sends nothing. With rolling feet the balls get the values.
TEST_F(AiMovement, MovementActionsOnlyOnChange) {
    auto set = BuiltIn("moveset_basic_longsword");
    PlayerHealth* f = Spawn(*set, {0.0f, 0.0f, 0.0f});
    f->ai = true;
    auto* ai = f->gameObject()->AddComponent<bwtest::RecordingAi>();
    ai->SetEnabled(false);
    engine::GameObject* mark = engine::GameObject::Create("Mark");
    ai->moveTarget = mark->transform();
    BuildNavMesh();
    ai->weaponMaxDistance = 1.8f;
    ai->weaponMinDistance = 1.4f;
    ai->currentPath = AIPath{};
    auto frame = [&](float distance) {
        mark->transform()->SetPosition(At(*f) + Vector3(0.0f, 0.0f, distance));
        ai->DoPlayerMovement();
        ai->oldForwardMoveValue = ai->forwardMoveValue;
        ai->oldSideMoveValue = ai->sideMoveValue;
        ai->oldTurnValue = ai->turnValue;
    };
    frame(3.0f);
    frame(3.0f);
    frame(1.0f);
    frame(1.8f);
    EXPECT_EQ(ai->log, (std::vector<std::string>{"+Move_Forward 1", "-Move_Forward -1", "+Move_Back -1",
                                                 "-Move_Back 0"}));
    ai->log.clear();
    ai->rollingFeet = true;
    frame(3.0f);
    EXPECT_TRUE(ai->log.empty());
    for (const auto& b : ai->ballMovements) EXPECT_EQ(b->verticalSpeed, 1.0f);
}

// A pillar straight between the fighter and its target: the two detours are equally long and the left one
// (-90 degrees from the blocked direction, here -X) is taken; a pillar off the line is passed on the
// shorter side. A pillar 3.5 m or farther away is no detour.
TEST_F(AiMovement, DetoursRoundAPillar) {
    BuildNavMesh();
    auto set = BuiltIn("moveset_basic_longsword");
    PlayerInputAIManager* ai = SpawnAi(*set, {0.0f, 0.0f, -3.0f});
    ai->SetEnabled(false);
    engine::GameObject* goal = engine::GameObject::Create("Goal");
    ai->moveTarget = goal->transform();
    // The reference point exactly on the line, so that both detours come out equally long.
    engine::GameObject* reference = engine::GameObject::Create("Reference");
    reference->transform()->SetPosition({0.0f, 1.5f, -3.0f});
    ai->playerHealth->cameraPositionPoint = reference;
    goal->transform()->SetPosition({0.0f, 1.5f, 4.0f});
    engine::GameObject* pillar = RaycastOnlyWall({0.0f, 1.0f, 0.0f}, {0.6f, 2.0f, 0.6f});
    struct Case {
        Vector3 pillarAt;
        int side;  ///< the side of the detour's first corner: -1 (-X), +1 (+X), 0 no detour
        const char* what;
    };
    const Case cases[] = {
        {{0.0f, 1.0f, 0.0f}, -1, "on the line: equal detours, the left one"},
        {{-0.2f, 1.0f, 0.0f}, 1, "0.2 m to -X, still in the way: the +X detour is the shorter"},
        {{0.0f, 1.0f, 0.8f}, 0, "struck 3.5 m or more from the fighter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pillar->transform()->SetPosition(c.pillarAt);
        engine::Physics::SyncTransforms();
        ai->elapsedFromLastPathUpdate = ai->pathUpdateFrequency;
        ai->UpdatePath();
        ASSERT_TRUE(ai->currentPath.has_value());
        ASSERT_EQ(ai->currentPath->pathStartPart.has_value(), c.side != 0);
        if (c.side == 0) continue;
        ASSERT_GE(ai->currentPath->fullPath.size(), 2u);
        EXPECT_GT(ai->currentPath->fullPath[1].x * float(c.side), 0.9f);
    }
}

}  // namespace
}  // namespace bw
