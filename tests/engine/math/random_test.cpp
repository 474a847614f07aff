/*
 * Checks that the generator is reproducible from its seed and that its derived draws keep their
 * bounds. The expected numbers are exact, so changing how raw bits are drawn or turned into floats
 * breaks them. Seeds are fixed, so a failure repeats on every run.
 */
#include "engine/math/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace engine {
namespace {

TEST(Random, MatchesPublishedPcg32Outputs) {
    // PCG32's sample outputs for seed 42 on stream 54: a change of generator or seeding shows up here.
    Random rng(42);
    const uint32_t expected[] = {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u,
                                 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu};
    for (uint32_t e : expected) EXPECT_EQ(rng.NextUInt(), e);
}

TEST(Random, FirstValuesForASeedAreFixed) {
    Random rng(42);
    // The float is the top 24 bits divided by 2^24 - 1, which makes both 0 and 1 possible results.
    EXPECT_FLOAT_EQ(rng.value(), static_cast<float>((0xa15c02b7u >> 8) / 16777215.0));
    EXPECT_FLOAT_EQ(rng.value(), static_cast<float>((0x7b47f409u >> 8) / 16777215.0));
    Random a(12345), b(12345), c(12346);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t va = a.NextUInt();
        EXPECT_EQ(va, b.NextUInt());
        differs |= va != c.NextUInt();
    }
    EXPECT_TRUE(differs);
    a.SetSeed(42);
    EXPECT_EQ(a.NextUInt(), 0xa15c02b7u);
    Random::InitState(42);
    EXPECT_EQ(Random::Global().NextUInt(), 0xa15c02b7u);
}

// Integer ranges include the first argument and exclude the second, even when reversed: Range(5,
// 2) yields 3 to 5. Float ranges may return either end.
TEST(Random, RangesStayInBounds) {
    Random rng(1);
    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        int v = rng.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        seen.insert(v);
        int reversed = rng.Range(5, 2);
        ASSERT_GE(reversed, 3);
        ASSERT_LE(reversed, 5);
        // The width, 2^32 - 1, does not fit in an int, so a signed subtraction would overflow.
        int wide = rng.Range(INT_MIN, INT_MAX);
        ASSERT_LT(wide, INT_MAX);
        float f = rng.Range(-2.0f, 3.0f);
        ASSERT_GE(f, -2.0f);
        ASSERT_LE(f, 3.0f);
        float fr = rng.Range(3.0f, -2.0f);
        ASSERT_GE(fr, -2.0f);
        ASSERT_LE(fr, 3.0f);
        float u = rng.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    // All of 0, 1 and 2 must have turned up.
    EXPECT_EQ(seen.size(), 3u);
    // An empty range returns its bound.
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(7.5f, 7.5f), 7.5f);
}

TEST(Random, ShapesAreWithinTheirVolumes) {
    Random rng(9);
    for (int i = 0; i < 500; ++i) {
        ASSERT_LE(rng.insideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_LE(rng.insideUnitCircle().sqrMagnitude(), 1.0f);
        ASSERT_NEAR(rng.onUnitSphere().magnitude(), 1.0f, 1e-5f);
        Quaternion q = rng.rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

}  // namespace
}  // namespace engine
