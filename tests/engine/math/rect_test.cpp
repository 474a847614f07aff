/*
 * Fixes the edge rules of the two box types, which differ: Rect leaves out its maximum edges,
 * while Bounds counts its whole surface as inside.
 */
#include "engine/math/rect.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The rectangle spans 10 to 40 in x and 20 to 60 in y.
TEST(Rect, ContainsMinEdgesButNotMaxEdges) {
    Rect r{10, 20, 30, 40};
    EXPECT_TRUE(r.Contains({10, 20}));
    EXPECT_TRUE(r.Contains({39.9f, 59.9f}));
    EXPECT_FALSE(r.Contains({40, 30}));
    EXPECT_FALSE(r.Contains({20, 60}));
    EXPECT_EQ(r.center(), (Vector2{25, 40}));
    // A negative width is not turned round, so nothing is inside.
    EXPECT_FALSE(Rect(40, 0, -30, 10).Contains({15, 5}));
}

TEST(Rect, OverlapsNeedsSharedInterior) {
    Rect r{0, 0, 10, 10};
    EXPECT_TRUE(r.Overlaps({5, 5, 10, 10}));
    // Sharing only the edge x = 10 is no overlap.
    EXPECT_FALSE(r.Overlaps({10, 0, 5, 5}));
    EXPECT_TRUE(r.Overlaps({2, 2, 1, 1}));
    EXPECT_FALSE(r.Overlaps({-5, 11, 30, 2}));
}

// Bounds takes a centre and a full size, so this box runs from -1 to 1.
TEST(Bounds, EncapsulateContainsAndIntersectIncludeBoundaries) {
    Bounds b{{0, 0, 0}, {2, 2, 2}};
    EXPECT_TRUE(b.Contains({1, 1, 1}));
    EXPECT_FALSE(b.Contains({1.01f, 0, 0}));
    b.Encapsulate(Vector3{3, -2, 0});
    EXPECT_EQ(b.min(), (Vector3{-1, -2, -1}));
    EXPECT_EQ(b.max(), (Vector3{3, 1, 1}));
    EXPECT_EQ(b.center, (Vector3{1, -0.5f, 0}));
    // This box starts at x = 3 and just touches; the next starts at 3.1 and misses.
    EXPECT_TRUE(b.Intersects(Bounds{{4, 0, 0}, {2, 2, 2}}));
    EXPECT_FALSE(b.Intersects(Bounds{{4.1f, 0, 0}, {2, 2, 2}}));
    EXPECT_EQ(b.ClosestPoint({10, 0, -5}), (Vector3{3, 0, -1}));
}

}  // namespace
}  // namespace engine
