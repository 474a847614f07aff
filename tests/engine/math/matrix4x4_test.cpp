/*
 * Checks matrix storage, composition, inversion and projection, mostly by comparing a matrix's
 * effect on a point with the same result worked out from vectors and quaternions. One table of
 * position, rotation and scale feeds both the composition and the inverse test, so a new row has
 * to suit both. Tolerances are wider where large scales or positions magnify float error.
 */
#include "engine/math/matrix4x4.h"

#include <gtest/gtest.h>

#include "tests/engine/math/math_expect.h"

namespace engine {
namespace {

using test::SameRotation;
using test::VecNear;

::testing::AssertionResult MatNear(const Matrix4x4& a, const Matrix4x4& b, float tol) {
    // Reports the first element out of tolerance by its column-major index, so element 13 is row
    // 1, column 3.
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > tol)
            return ::testing::AssertionFailure() << "element " << i << ": " << a.m[i] << " vs " << b.m[i];
    return ::testing::AssertionSuccess();
}

struct TrsCase {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

// Scales must stay positive. A zero would leave no inverse, and a negative one could be read back
// as part of the rotation, failing the checks on rotation() and lossyScale().
const TrsCase kTrsCases[] = {
    {{0, 0, 0}, Quaternion::identity, {1, 1, 1}},
    {{1, 2, 3}, Quaternion::Euler(0, 90, 0), {1, 1, 1}},
    {{-4, 0.5f, 10}, Quaternion::Euler(30, -60, 170), {2, 0.5f, 3}},
    {{100, -50, 7}, Quaternion::Euler(89, 10, -20), {0.01f, 1, 40}},
};

// The index is column * 4 + row, which puts the translation in elements 12 to 14, whereas
// operator() takes the row first.
TEST(Matrix4x4, StoresColumnMajor) {
    Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
    EXPECT_EQ(t.m[12], 1);
    EXPECT_EQ(t.m[13], 2);
    EXPECT_EQ(t.m[14], 3);
    EXPECT_EQ(t(0, 3), 1);
    EXPECT_EQ(t.GetColumn(3).xyz(), (Vector3{1, 2, 3}));
    EXPECT_EQ(t.GetRow(1).w, 2);
    EXPECT_EQ(t.transpose()(3, 0), 1);
}

TEST(Matrix4x4, TrsScalesThenRotatesThenTranslates) {
    const Vector3 p{0.5f, -1, 2};
    for (const TrsCase& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        Vector3 expected = c.position + c.rotation * Vector3::Scale(c.scale, p);
        EXPECT_TRUE(VecNear(m.MultiplyPoint3x4(p), expected, 1e-4f));
        EXPECT_TRUE(VecNear(m.MultiplyPoint(p), expected, 1e-4f));
        // A direction takes the rotation and scale but not the translation, hence the subtraction.
        EXPECT_TRUE(VecNear(m.MultiplyVector(p), expected - c.position, 1e-4f));
        // The rightmost factor acts on the point first, so this product reads right to left:
        // scale, rotate, translate.
        Matrix4x4 composed =
            Matrix4x4::Translate(c.position) * Matrix4x4::Rotate(c.rotation) * Matrix4x4::Scale(c.scale);
        EXPECT_TRUE(MatNear(m, composed, 1e-5f));
        EXPECT_TRUE(SameRotation(m.rotation(), c.rotation, 1e-4f));
        EXPECT_TRUE(VecNear(m.lossyScale(), c.scale, 1e-4f));
        EXPECT_TRUE(VecNear(m.GetPosition(), c.position));
    }
}

TEST(Matrix4x4, InverseUndoesTheTransform) {
    const Vector3 p{3, -2, 7};
    for (const TrsCase& c : kTrsCases) {
        Matrix4x4 m = Matrix4x4::TRS(c.position, c.rotation, c.scale);
        Matrix4x4 inv = m.inverse();
        EXPECT_TRUE(MatNear(inv * m, Matrix4x4::identity, 1e-4f));
        EXPECT_TRUE(MatNear(m * inv, Matrix4x4::identity, 1e-4f));
        EXPECT_TRUE(VecNear(inv.MultiplyPoint3x4(m.MultiplyPoint3x4(p)), p, 1e-3f));
    }
    // A projective matrix, where the bottom row matters.
    Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.1f, 100);
    EXPECT_TRUE(MatNear(proj * proj.inverse(), Matrix4x4::identity, 1e-4f));
    // A flattened axis makes the determinant 0, and the zero matrix is returned where no inverse
    // exists.
    EXPECT_EQ(Matrix4x4::Scale({1, 0, 1}).inverse(), Matrix4x4::zero);
    EXPECT_FLOAT_EQ(Matrix4x4::Scale({2, 3, 4}).determinant(), 24);
}

// View space looks along +z, so the near plane lands on -1 and the far plane on 1 for positive
// depths.
TEST(Matrix4x4, ProjectionsMapForwardViewSpaceToGlClipSpace) {
    const float fov = 60, aspect = 2, zNear = 0.5f, zFar = 50;
    Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, zNear, zFar);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, zNear}).z, -1, 1e-5f);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, zFar}).z, 1, 1e-4f);
    // At depth 10 the view reaches tan(30 degrees) * 10, about 5.77, above the axis, and twice
    // that sideways for an aspect of 2. That point is the top right corner and must land on (1,
    // 1).
    float halfHeight = std::tan(fov * 0.5f * Mathf::Deg2Rad) * 10;
    Vector3 corner = p.MultiplyPoint({halfHeight * aspect, halfHeight, 10});
    EXPECT_NEAR(corner.x, 1, 1e-5f);
    EXPECT_NEAR(corner.y, 1, 1e-5f);
    // Points behind the eye end with negative w, so GL clips them.
    EXPECT_LT((p * Vector4(Vector3{0, 0, -1}, 1)).w, 0);

    // The box spans depths 1 to 11, so its middle at depth 6 maps to 0.
    Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 1, 11);
    EXPECT_TRUE(VecNear(o.MultiplyPoint({-4, -2, 1}), {-1, -1, -1}));
    EXPECT_TRUE(VecNear(o.MultiplyPoint({4, 2, 11}), {1, 1, 1}));
    EXPECT_TRUE(VecNear(o.MultiplyPoint({0, 0, 6}), {0, 0, 0}));
}

}  // namespace
}  // namespace engine
