#include <gtest/gtest.h>

#include "tests/src/input/ai_fixture.h"

namespace bw {
namespace {

class AiCombat : public bwtest::AiFightTest {};

// Every built-in set: a block stance switched by "Action10", four side/high/low blocks, and its attacks
// classified by direction.
TEST_F(AiCombat, ClassifiesEveryBuiltInSet) {
    for (size_t i = 0; i < MoveSetHelpers::kBuiltInMoveSetCount; ++i) {
        auto read = MoveSetJson::ReadMoveSet(MoveSetHelpers::defaultMoveSetStrings[i]);
        ASSERT_TRUE(read);
        SCOPED_TRACE(read.value->name);
        PlayerInputAIManager* ai = SpawnAi(*read.value, {float(i) * 2.0f, 0.0f, 0.0f});
        EXPECT_EQ(ai->BlockStance, "Action10");
        EXPECT_FALSE(ai->BlockLeft.empty());
        EXPECT_FALSE(ai->BlockRight.empty());
        EXPECT_FALSE(ai->BlockHigh.empty());
        EXPECT_FALSE(ai->BlockLow.empty());
        ASSERT_EQ(ai->attackAnimations.size(), 7u);
        int counts[6] = {0, 0, 0, 0, 0, 0};
        for (const AiAnimation& a : ai->attackAnimations) ++counts[int(a.attackDirection)];
        EXPECT_EQ(counts[int(AttackAnimationDirection::Left)], 1);
        EXPECT_EQ(counts[int(AttackAnimationDirection::Right)], 1);
        EXPECT_EQ(counts[int(AttackAnimationDirection::Low)], 1);
        EXPECT_EQ(counts[int(AttackAnimationDirection::High)], 1);
        EXPECT_EQ(counts[int(AttackAnimationDirection::Stab)], 1);
        EXPECT_EQ(counts[int(AttackAnimationDirection::Default)], 2);
        engine::DestroyImmediate(ai->gameObject());
    }
}

}  // namespace
}  // namespace bw
