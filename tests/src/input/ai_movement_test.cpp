#include <gtest/gtest.h>

#include <cmath>

#include "src/fighter/rotate_player.h"
#include "tests/src/input/ai_fixture.h"

namespace bw {
namespace {

using engine::Vector3;

class AiMovement : public bwtest::AiFightTest {};

// The walk band from the weapon's reach: 1.8/1.4 gives 2.0 and 1.7; an asset that does not override leaves it;
// with no weapon the band stays sound (minimum below maximum).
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

// A standing human behind a wall that only line tests see (a pillar): the AI finds it on the navigation mesh, walks round
// the wall, stops inside its walk band and faces it.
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

}  // namespace
}  // namespace bw
