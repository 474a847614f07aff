/*
 * Sorts mesh vertices against a cutting plane, decides per triangle whether and where it is cut,
 * and maps world points to 2D plane coordinates. Classify must succeed first, since Sort, Crossing
 * and the accessors read the sides and distances it stores. Sort takes the same positions again,
 * because a triangle lying in the plane is decided by its facing. PlaneFrame works independently
 * of that state.
 */
#include "src/combat/plane_classification.h"

#include <cmath>

#include "src/combat/plane_math.h"
#include "src/combat/splitter_helper.h"

namespace bw {

using engine::Vector3;

bool PlaneClassification::Classify(const PlaneMath& plane, const std::vector<Vector3>& worldPositions) {
    side_.clear();
    distance_.clear();
    up_ = down_ = 0;
    if (!plane.IsUsable()) return false;
    const double n[3] = {plane.Normal.x, plane.Normal.y, plane.Normal.z};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (!(length > 0) || !std::isfinite(length)) return false;
    // With a unit normal the dot products below are real distances, so the threshold means the
    // same for a normal of any length.
    for (int i = 0; i < 3; ++i) normal_[i] = n[i] / length;
    side_.resize(worldPositions.size());
    distance_.resize(worldPositions.size());
    for (size_t v = 0; v < worldPositions.size(); ++v) {
        const Vector3& p = worldPositions[v];
        double d = 0;
        for (int i = 0; i < 3; ++i) d += normal_[i] * (double(p[i]) - double(plane.Point[i]));
        // The arrays and counts are only partly filled at this point, so results may be used only
        // after a true return.
        if (!std::isfinite(d)) return false;
        distance_[v] = d;
        if (d > SplitterHelper::Threshold) {
            side_[v] = PlaneSide::Up;
            ++up_;
        } else if (d < -SplitterHelper::Threshold) {
            side_[v] = PlaneSide::Down;
            ++down_;
        } else {
            side_[v] = PlaneSide::On;
        }
    }
    return true;
}

// Up distances are positive and Down ones negative, so the divisor cannot be zero. Distances 3 and
// -1 give 3 / 4 = 0.75, measured from the Up vertex.
float PlaneClassification::Crossing(int upVertex, int downVertex) const {
    const double du = distance_[size_t(upVertex)], dd = distance_[size_t(downVertex)];
    return float(du / (du - dd));
}

PlaneClassification::Triangle PlaneClassification::Sort(int a, int b, int c,
                                                        const std::vector<Vector3>& worldPositions) const {
    const int idx[3] = {a, b, c};
    PlaneSide s[3];
    int ups = 0, downs = 0;
    for (int k = 0; k < 3; ++k) {
        s[k] = side_[size_t(idx[k])];
        ups += s[k] == PlaneSide::Up;
        downs += s[k] == PlaneSide::Down;
    }
    Triangle t;
    if (ups > 0 && downs > 0) {
        // No vertex is On, so the split is 2 to 1 and exactly one vertex is alone. Otherwise it is
        // one Up, one Down and one On.
        if (ups + downs == 3) {
            t.cut = Cut::TwoEdges;
            const PlaneSide lonely = ups == 1 ? PlaneSide::Up : PlaneSide::Down;
            for (int k = 0; k < 3; ++k)
                if (s[k] == lonely) t.lone = k;
        } else {
            t.cut = Cut::ThroughVertex;
            for (int k = 0; k < 3; ++k)
                if (s[k] == PlaneSide::On) t.edge = (k + 1) % 3;
        }
        return t;
    }
    if (ups > 0) {
        t.half = PlaneSide::Up;
    } else if (downs > 0) {
        t.half = PlaneSide::Down;
    } else {
        // Wholly in the plane: facing along the normal it is the top of what lies below.
        double e1[3], e2[3];
        const Vector3& p0 = worldPositions[size_t(a)];
        const Vector3& p1 = worldPositions[size_t(b)];
        const Vector3& p2 = worldPositions[size_t(c)];
        for (int i = 0; i < 3; ++i) {
            e1[i] = double(p1[i]) - p0[i];
            e2[i] = double(p2[i]) - p0[i];
        }
        const double f[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        const double along = f[0] * normal_[0] + f[1] * normal_[1] + f[2] * normal_[2];
        // A triangle without area has a zero cross product and goes to the lower half.
        t.half = along < 0 ? PlaneSide::Up : PlaneSide::Down;
    }
    return t;
}

PlaneFrame::PlaneFrame(const PlaneMath& plane, const engine::Quaternion& splitRotation) : point(plane.Point) {
    engine::Quaternion q = splitRotation;
    const Vector3 n = plane.Normal.normalized();
    float along = Vector3::Dot(q * Vector3::up, n);
    // Accepts an up axis within 60 degrees of the normal or of its opposite. The negated test also
    // sends a NaN to the fallback.
    if (!(std::fabs(along) >= 0.5f)) {
        q = engine::Quaternion::FromToRotation(Vector3::up, n);
        along = 1;
    }
    facing = along >= 0 ? 1 : -1;
    inverse = engine::Quaternion::Inverse(q);
}

engine::Vector2 PlaneFrame::ToPlane(const Vector3& world) const {
    // Undoing the rotation turns the plane's up axis into y, so x and z remain as the in-plane
    // coordinates and y is dropped.
    const Vector3 r = inverse * (world - point);
    return {r.x, r.z};
}

}  // namespace bw
