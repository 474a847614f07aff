/*
 * Builds, converts, compares and blends rotations stored as quaternions. The conversions compute
 * in double and narrow to float when they return. LookRotation turns its directions into three
 * axes for FromBasis and hands over to FromToRotation when up gives no usable side axis. Slerp and
 * Lerp clamp t and pass it to their unclamped forms, which end in Normalize, while RotateTowards
 * measures the gap with Angle and spends a fraction of it through SlerpUnclamped. Zero-length axes
 * and directions give the identity instead of a division by zero.
 */
#include "engine/math/quaternion.h"

#include <cmath>

namespace engine {

namespace {

constexpr double kDegToRad = 3.14159265358979323846 / 180.0;
constexpr double kRadToDeg = 180.0 / 3.14159265358979323846;

// Euler conversions run in double so that whole-degree angles come back as whole degrees.
struct QuatD {
    double x, y, z, w;
};

// Like the Quaternion product, b acts first and then a, so the argument order in Euler decides the
// order of the turns.
QuatD Mul(const QuatD& a, const QuatD& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Degrees wrapped into [0, 360), with -0 and values that round up to 360 read as 0.
float WrapDegrees(double radians) {
    // fmod keeps the sign of its input, so -90 stays -90 here and the next step lifts it to 270.
    double deg = std::fmod(radians * kRadToDeg, 360.0);
    if (deg < 0.0) deg += 360.0;
    float f = static_cast<float>(deg);
    if (f >= 360.0f) f = 0.0f;
    // Adding +0 turns -0 into +0 and changes no other value.
    return f + 0.0f;
}

// Rotation whose columns are the unit, orthogonal axes x, y, z.
Quaternion FromBasis(Vector3 x, Vector3 y, Vector3 z) {
    double m00 = x.x, m10 = x.y, m20 = x.z;
    double m01 = y.x, m11 = y.y, m21 = y.z;
    double m02 = z.x, m12 = z.y, m22 = z.z;
    double trace = m00 + m11 + m22;
    double qx, qy, qz, qw;
    // Divide by the largest of the four candidates to stay accurate for every rotation.
    if (trace > 0.0) {
        // For a unit quaternion trace + 1 is 4w², so s is 4w and the differences below, each 4w
        // times a component, divide out. The identity has trace 3, giving s = 4 and w = 1.
        double s = std::sqrt(trace + 1.0) * 2.0;
        qw = 0.25 * s;
        qx = (m21 - m12) / s;
        qy = (m02 - m20) / s;
        qz = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        // Here s is 4x. A half turn about +x has a diagonal of 1, -1, -1, so s = 4, x = 1 and w =
        // 0.
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        qw = (m21 - m12) / s;
        qx = 0.25 * s;
        qy = (m01 + m10) / s;
        qz = (m02 + m20) / s;
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        qw = (m02 - m20) / s;
        qx = (m01 + m10) / s;
        qy = 0.25 * s;
        qz = (m12 + m21) / s;
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        qw = (m10 - m01) / s;
        qx = (m02 + m20) / s;
        qy = (m12 + m21) / s;
        qz = 0.25 * s;
    }
    // The axes arrive as rounded floats, so the result is rescaled to unit length before
    // narrowing.
    double n = std::sqrt(qx * qx + qy * qy + qz * qz + qw * qw);
    return Quaternion(static_cast<float>(qx / n), static_cast<float>(qy / n), static_cast<float>(qz / n),
                      static_cast<float>(qw / n));
}

}  // namespace

Quaternion Quaternion::Euler(float x, float y, float z) {
    // A quaternion stores the sine and cosine of half the turn: y = 90 alone gives about (0,
    // 0.7071, 0, 0.7071).
    double hx = x * kDegToRad * 0.5, hy = y * kDegToRad * 0.5, hz = z * kDegToRad * 0.5;
    QuatD qx{std::sin(hx), 0.0, 0.0, std::cos(hx)};
    QuatD qy{0.0, std::sin(hy), 0.0, std::cos(hy)};
    QuatD qz{0.0, 0.0, std::sin(hz), std::cos(hz)};
    QuatD q = Mul(Mul(qy, qx), qz);
    return Quaternion(static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
                      static_cast<float>(q.w));
}

Vector3 Quaternion::eulerAngles() const {
    double qx = x, qy = y, qz = z, qw = w;
    double n = qx * qx + qy * qy + qz * qz + qw * qw;
    if (n == 0.0) return Vector3::zero;
    // Dividing by the squared length makes R a pure rotation even when this quaternion is not
    // exactly unit.
    double s = 2.0 / n;
    // Entries of the rotation matrix R = Ry * Rx * Rz that the angles are read from.
    double r00 = 1.0 - s * (qy * qy + qz * qz);
    double r01 = s * (qx * qy - qw * qz);
    double r02 = s * (qx * qz + qw * qy);
    double r10 = s * (qx * qy + qw * qz);
    double r11 = 1.0 - s * (qx * qx + qz * qz);
    double r12 = s * (qy * qz - qw * qx);
    double r22 = 1.0 - s * (qx * qx + qy * qy);
    double sinX = -r12;
    // At x = +-90 the y and z turns share an axis; all of it goes to y. The band is tight (about 1e-4
    // degrees) because sinX falls off quadratically: round-off of an exact +-90 lands well inside it, and
    // anything outside is read exactly by the general formulas.
    constexpr double kGimbal = 1.0 - 1e-12;
    double ex, ey, ez;
    if (sinX > kGimbal) {
        ex = 0.5 * 3.14159265358979323846;
        // Only y - z can be recovered here: Euler(90, 30, 10) reads back as (90, 20, 0).
        ey = std::atan2(r01, r00);
        ez = 0.0;
    } else if (sinX < -kGimbal) {
        ex = -0.5 * 3.14159265358979323846;
        // Looking the other way the turns add up: Euler(-90, 30, 10) reads back as (270, 40, 0).
        ey = std::atan2(-r01, r00);
        ez = 0.0;
    } else {
        // The band checks above keep sinX inside the domain of asin. They also leave cos x
        // positive, so it cancels as a common factor in both atan2 calls.
        ex = std::asin(sinX);
        ey = std::atan2(r02, r22);
        ez = std::atan2(r10, r11);
    }
    return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quaternion Quaternion::AngleAxis(float angleDegrees, Vector3 axis) {
    double len = std::sqrt(double(axis.x) * axis.x + double(axis.y) * axis.y + double(axis.z) * axis.z);
    if (len < 1e-12) return identity;
    double h = angleDegrees * kDegToRad * 0.5;
    // Dividing by len here normalises the axis, so callers may pass one of any usable length.
    double s = std::sin(h) / len;
    return Quaternion(static_cast<float>(axis.x * s), static_cast<float>(axis.y * s),
                      static_cast<float>(axis.z * s), static_cast<float>(std::cos(h)));
}

void Quaternion::ToAngleAxis(float& angleDegrees, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    double s = std::sqrt(double(q.x) * q.x + double(q.y) * q.y + double(q.z) * q.z);
    // s is never negative, so the half angle spans 0..180 degrees and the full angle 0..360. A
    // negative w gives more than 180 rather than the shorter turn about the opposite axis.
    angleDegrees = static_cast<float>(2.0 * std::atan2(s, double(q.w)) * kRadToDeg);
    if (s < 1e-9) {
        axis = Vector3::right;
    } else {
        axis = Vector3(static_cast<float>(q.x / s), static_cast<float>(q.y / s), static_cast<float>(q.z / s));
    }
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 z = forward.normalized();
    if (z == Vector3::zero) return identity;
    Vector3 x = Vector3::Cross(up, z);
    float xLength = x.magnitude();
    // up is not normalised, so a zero up ends here as well as one parallel to forward.
    if (xLength < 1e-6f) return FromToRotation(Vector3::forward, z);
    x /= xLength;
    // z and x are unit and perpendicular, so y is already unit. It replaces the caller's up, which
    // may lean towards forward.
    Vector3 y = Vector3::Cross(z, x);
    return FromBasis(x, y, z);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    double d = double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
    // Near opposite directions both the cross product and 1 + d approach zero, so normalising them
    // below would only amplify round-off.
    if (d < -1.0 + 1e-6) {
        // Half a turn: any perpendicular axis works; prefer the vertical so a reversed heading yaws.
        Vector3 axis = Vector3::up - a * Vector3::Dot(a, Vector3::up);
        // When a is itself almost vertical, little of up is left after the projection, so +x
        // supplies the axis.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::right - a * Vector3::Dot(a, Vector3::right);
        axis = axis.normalized();
        return Quaternion(axis.x, axis.y, axis.z, 0.0f);
    }
    double cx = double(a.y) * b.z - double(a.z) * b.y;
    double cy = double(a.z) * b.x - double(a.x) * b.z;
    double cz = double(a.x) * b.y - double(a.y) * b.x;
    // The cross product has length sin and this is 1 + cos of the angle, a ratio equal to the
    // tangent of the half angle, so normalising needs no trigonometry. From +z to +x gives (0, 1,
    // 0, 1), then about (0, 0.7071, 0, 0.7071).
    double cw = 1.0 + d;
    double n = std::sqrt(cx * cx + cy * cy + cz * cz + cw * cw);
    return Quaternion(static_cast<float>(cx / n), static_cast<float>(cy / n), static_cast<float>(cz / n),
                      static_cast<float>(cw / n));
}

Quaternion Quaternion::Inverse(Quaternion q) {
    float n = Dot(q, q);
    if (n == 0.0f) return identity;
    // n is the squared length, so this undoes q even when q is not unit.
    return Quaternion(-q.x / n, -q.y / n, -q.z / n, q.w / n);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // Half-angle from the relative rotation; atan2 keeps small angles exact where acos of the dot does not.
    Quaternion r = Quaternion(-a.x, -a.y, -a.z, a.w) * b;
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // The absolute value makes b and -b give the same angle and caps it at 180. Any common scale
    // in s and r.w cancels.
    return 2.0f * std::atan2(s, Mathf::Abs(r.w)) * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    double d = Dot(a, b);
    double sign = 1.0;
    // b and -b are the same rotation, and the one with a positive dot lies on the shorter arc.
    if (d < 0.0) {
        sign = -1.0;
        d = -d;
    }
    double wa, wb;
    // With theta near zero the sine division loses accuracy, and linear weights are almost
    // identical. This branch also keeps a dot rounded above 1 away from acos.
    if (d > 0.9999) {
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(d);
        double sinTheta = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    wb *= sign;
    return Normalize(
        Quaternion(static_cast<float>(wa * a.x + wb * b.x), static_cast<float>(wa * a.y + wb * b.y),
                   static_cast<float>(wa * a.z + wb * b.z), static_cast<float>(wa * a.w + wb * b.w)));
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(Quaternion a, Quaternion b, float t) {
    // Without the flip, the straight line between the two could run the long way round or pass
    // close to zero.
    if (Dot(a, b) < 0.0f) b = Quaternion(-b.x, -b.y, -b.z, -b.w);
    return Normalize(Quaternion(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                                a.w + (b.w - a.w) * t));
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // Only the upper end is capped: with 90 degrees to go, a delta of 30 gives t = 1/3, 120 gives
    // 1 and -30 gives -1/3, which turns away.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

Quaternion Quaternion::Normalize(Quaternion q) {
    float n = std::sqrt(Dot(q, q));
    if (n < 1e-30f) return identity;
    return Quaternion(q.x / n, q.y / n, q.z / n, q.w / n);
}

}  // namespace engine
