/*
 * Builds transforms and projections, and takes them apart again. Elements are addressed as (row,
 * column), with translation in column 3 and the images of the axes in columns 0 to 2, which is
 * what the rotation and scale readers rely on. The determinant and the inverse share one set of
 * 2x2 minors, computed in double and narrowed to float only at the end.
 */
#include "engine/math/matrix4x4.h"

#include <cmath>

namespace engine {

// The resulting w must not be 0. Under a Perspective matrix w equals the view-space z, so points
// in the camera's own plane have no finite image.
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    Vector4 r = *this * Vector4(p, 1.0f);
    float invW = 1.0f / r.w;
    return {r.x * invW, r.y * invW, r.z * invW};
}

// Only the up and forward columns are read, so a mirrored x axis leaves no trace in the result.
Quaternion Matrix4x4::rotation() const {
    Vector3 c1 = GetColumn(1).xyz().normalized();
    Vector3 c2 = GetColumn(2).xyz().normalized();
    // LookRotation re-orthogonalises, which absorbs the round-off of a long chain of products.
    return Quaternion::LookRotation(c2, c1);
}

// Lengths carry no sign: a scale of -2 reads back as 2.
Vector3 Matrix4x4::lossyScale() const {
    return {GetColumn(0).xyz().magnitude(), GetColumn(1).xyz().magnitude(), GetColumn(2).xyz().magnitude()};
}

namespace {

// 2x2 minors of the top two and bottom two rows, shared by the determinant and the inverse.
struct Minors {
    // Both arrays list the column pairs in the order 01, 02, 03, 12, 13, 23; s takes rows 0 and 1,
    // c takes rows 2 and 3. The formulas below depend on this order.
    double s[6];
    double c[6];
};

Minors ComputeMinors(const Matrix4x4& a) {
    auto e = [&](int r, int c) { return static_cast<double>(a(r, c)); };
    Minors m;
    m.s[0] = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    m.s[1] = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    m.s[2] = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    m.s[3] = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    m.s[4] = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    m.s[5] = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    m.c[5] = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    m.c[4] = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    m.c[3] = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    m.c[2] = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    m.c[1] = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    m.c[0] = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);
    return m;
}

// Laplace expansion over the top two rows: each s[i] multiplies c[5 - i], the minor of the two
// columns it leaves out.
double Determinant(const Minors& m) {
    return m.s[0] * m.c[5] - m.s[1] * m.c[4] + m.s[2] * m.c[3] + m.s[3] * m.c[2] - m.s[4] * m.c[1] +
           m.s[5] * m.c[0];
}

}  // namespace

float Matrix4x4::determinant() const {
    return static_cast<float>(Determinant(ComputeMinors(*this)));
}

Matrix4x4 Matrix4x4::inverse() const {
    Minors mi = ComputeMinors(*this);
    double det = Determinant(mi);
    // Only an exact zero counts as singular, so a nearly singular matrix still gets an inverse,
    // possibly with huge elements. The finite check catches infinite or NaN input.
    if (det == 0.0 || !std::isfinite(det)) return zero;
    const double* s = mi.s;
    const double* c = mi.c;
    auto e = [&](int r, int col) { return static_cast<double>((*this)(r, col)); };
    // This holds the adjugate, which becomes the inverse once divided by det. For Scale(2, 4, 5),
    // det is 40 and inv[0][0] is 4 * 5 = 20, giving 0.5.
    double inv[4][4];
    inv[0][0] = e(1, 1) * c[5] - e(1, 2) * c[4] + e(1, 3) * c[3];
    inv[0][1] = -e(0, 1) * c[5] + e(0, 2) * c[4] - e(0, 3) * c[3];
    inv[0][2] = e(3, 1) * s[5] - e(3, 2) * s[4] + e(3, 3) * s[3];
    inv[0][3] = -e(2, 1) * s[5] + e(2, 2) * s[4] - e(2, 3) * s[3];
    inv[1][0] = -e(1, 0) * c[5] + e(1, 2) * c[2] - e(1, 3) * c[1];
    inv[1][1] = e(0, 0) * c[5] - e(0, 2) * c[2] + e(0, 3) * c[1];
    inv[1][2] = -e(3, 0) * s[5] + e(3, 2) * s[2] - e(3, 3) * s[1];
    inv[1][3] = e(2, 0) * s[5] - e(2, 2) * s[2] + e(2, 3) * s[1];
    inv[2][0] = e(1, 0) * c[4] - e(1, 1) * c[2] + e(1, 3) * c[0];
    inv[2][1] = -e(0, 0) * c[4] + e(0, 1) * c[2] - e(0, 3) * c[0];
    inv[2][2] = e(3, 0) * s[4] - e(3, 1) * s[2] + e(3, 3) * s[0];
    inv[2][3] = -e(2, 0) * s[4] + e(2, 1) * s[2] - e(2, 3) * s[0];
    inv[3][0] = -e(1, 0) * c[3] + e(1, 1) * c[1] - e(1, 2) * c[0];
    inv[3][1] = e(0, 0) * c[3] - e(0, 1) * c[1] + e(0, 2) * c[0];
    inv[3][2] = -e(3, 0) * s[3] + e(3, 1) * s[1] - e(3, 2) * s[0];
    inv[3][3] = e(2, 0) * s[3] - e(2, 1) * s[1] + e(2, 2) * s[0];
    Matrix4x4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) r(row, col) = static_cast<float>(inv[row][col] / det);
    return r;
}

// Expects a unit quaternion, as nothing is normalised here. A quarter turn about z has z = w =
// 0.7071, so zz and wz are 1 and the x axis lands on y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
    float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
    float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
    float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
    float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
    Matrix4x4 r = identity;
    r(0, 0) = 1.0f - (yy + zz);
    r(1, 0) = xy + wz;
    r(2, 0) = xz - wy;
    r(0, 1) = xy - wz;
    r(1, 1) = 1.0f - (xx + zz);
    r(2, 1) = yz + wx;
    r(0, 2) = xz + wy;
    r(1, 2) = yz - wx;
    r(2, 2) = 1.0f - (xx + yy);
    return r;
}

Matrix4x4 Matrix4x4::Translate(Vector3 v) {
    Matrix4x4 r = identity;
    r(0, 3) = v.x;
    r(1, 3) = v.y;
    r(2, 3) = v.z;
    return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 v) {
    Matrix4x4 r = identity;
    r(0, 0) = v.x;
    r(1, 1) = v.y;
    r(2, 2) = v.z;
    return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 position, Quaternion rotation, Vector3 scale) {
    Matrix4x4 r = Rotate(rotation);
    // Scaling the columns equals multiplying by the scale matrix on the right, so scale acts
    // before rotation. The position is written afterwards and stays unscaled.
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= scale.x;
        r(row, 1) *= scale.y;
        r(row, 2) *= scale.z;
    }
    r(0, 3) = position.x;
    r(1, 3) = position.y;
    r(2, 3) = position.z;
    return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float zNear, float zFar) {
    float f = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
    float depth = zFar - zNear;
    Matrix4x4 r;
    r(0, 0) = f / aspect;
    r(1, 1) = f;
    // With near 1 and far 3 these two terms are 2 and -3. After the divide by w, z = 1 gives (2 -
    // 3) / 1 = -1 and z = 3 gives (6 - 3) / 3 = 1.
    r(2, 2) = (zFar + zNear) / depth;
    r(2, 3) = -2.0f * zFar * zNear / depth;
    // Copies view z into w for the perspective divide; r starts as the zero matrix, so (3, 3) is
    // already 0.
    r(3, 2) = 1.0f;
    return r;
}

// Each axis is scaled to a width of 2 and then centred, with w left at 1. For left 0 and right
// 800, x is scaled by 0.0025 and shifted by -1. Opposite bounds must differ.
Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
    Matrix4x4 r = identity;
    r(0, 0) = 2.0f / (right - left);
    r(1, 1) = 2.0f / (top - bottom);
    r(2, 2) = 2.0f / (zFar - zNear);
    r(0, 3) = -(right + left) / (right - left);
    r(1, 3) = -(top + bottom) / (top - bottom);
    r(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return r;
}

}  // namespace engine
