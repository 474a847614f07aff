/*
 * Turns pointer positions and rays into rotations and points for gizmo drags, and applies
 * rotations to bones. The functions keep no state of their own: what must survive between drag
 * steps lives in the passed transforms and in the knee's keyframe. GetRotationAngle yields one
 * step's Euler increment, the form RotateLocal takes, while RotateKnee takes a single x increment.
 */
#include "src/editor/gizmo_math.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "src/core/generic.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"

namespace bw::GizmoMath {

using engine::Vector2;
using engine::Vector3;

Vector3 AxisVector(const engine::Transform& transform, std::string_view axis) {
    if (axis == "X") return transform.right();
    if (axis == "Y") return transform.up();
    if (axis == "Z") return transform.forward();
    return Vector3::zero;
}

// Around a centre at (0, 0), previous (1, 0) and pointer (0, 1) give u = (0, -1) and v = (-1, 0),
// a cross product of -1 and so -90 degrees before the axis check.
Vector3 GetRotationAngle(const engine::Camera& camera, const engine::Transform& gizmo, std::string_view axis,
                         Vector2 pointer, Vector2 previous) {
    const Vector3 s3 = camera.WorldToScreenPoint(gizmo.position());
    const Vector2 s{s3.x, s3.y};
    const Vector2 u = s - pointer, v = s - previous;
    const double lengths = double(u.magnitude()) * double(v.magnitude());
    float a = 0;
    if (lengths >= 1e-15) {
        // Rounding can push the quotient just past 1, where acos would return NaN.
        const double cosine = std::clamp(double(Vector2::Dot(u, v)) / lengths, -1.0, 1.0);
        a = float(std::acos(cosine)) * 57.29578f;
        if (u.x * v.y - u.y * v.x < 0) a = -a;
    }
    const Vector3 toGizmo = gizmo.position() - camera.transform()->position();
    const Vector3 axisVector = AxisVector(gizmo, axis);
    if (Vector3::Angle(toGizmo, axisVector) > 90.0f) a = -a;
    if (axis == "X") return {a, 0, 0};
    if (axis == "Y") return {0, a, 0};
    if (axis == "Z") return {0, 0, a};
    return Vector3::zero;
}

Vector3 GetRotationForHips(Vector3 targetCurrentRotation, Vector3 rotation) {
    const Vector3 c = Generic::ConvertToNegativeAndPositiveRotation(targetCurrentRotation);
    const float m = MoveSetHelpers::hipRotationMax;
    // With a limit of 30, r = 20 on a current 25 is cut to 5. A current angle already outside is
    // pulled back: 40 with r = 0 gives -10.
    const auto cut = [m](float r, float current) {
        if (r + current > m) return r - (r + current - m);
        if (r + current < -m) return r + (-m - (r + current));
        return r;
    };
    return {cut(rotation.x, c.x), rotation.y, cut(rotation.z, c.z)};
}

void RotateLocal(engine::Transform& transform, Vector3 rotation, bool hip) {
    if (hip) rotation = GetRotationForHips(transform.localEulerAngles(), rotation);
    transform.Rotate(rotation, engine::Space::Self);
    // Euler angles do not simply add under a turn in the bone's own frame, so the earlier cut
    // alone cannot guarantee the limit.
    if (hip) {
        const float m = MoveSetHelpers::hipRotationMax;
        transform.SetLocalEulerAngles(
            Generic::ClampRotation(transform.localEulerAngles(), m, std::nullopt, m));
    }
}

void RotateKnee(JointMove& tempMove, engine::Transform& animatedBone, float rotationX) {
    NullableVector3& r = tempMove.targetRotation;
    if (!r.x()) {
        const Vector3 e = animatedBone.localEulerAngles();
        // (80, 180, 180) is the same orientation as (100, 0, 0), so 180 - 80 recovers the bend.
        // Later steps add to the keyframe, not to a new reading of the bone, and so pass 90
        // without a jump.
        r.SetValues(e.y > 179.0f && e.z > 179.0f ? 180.0f - e.x : e.x, 0.0f, 0.0f);
    }
    r.SetX(*r.x() + rotationX);
    animatedBone.SetLocalEulerAngles(r.ConvertToVector3());
}

std::optional<Vector3> ClosestPointOnAxis(const engine::Ray& ray, Vector3 origin, Vector3 direction) {
    Vector3 onAxis, onRay;
    if (!Generic::ClosestPointsOnTwoLines(onAxis, onRay, origin, direction, ray.origin, ray.direction, false))
        return std::nullopt;
    return onAxis;
}

void SetGizmoAxisVisibility(const std::vector<engine::GameObject*>& gizmos, std::string_view axes,
                            std::string_view axis) {
    // The children are collected before any is switched, so a missing axis leaves every gizmo as
    // it was.
    std::vector<engine::GameObject*> children;
    for (engine::GameObject* gizmo : gizmos) {
        engine::GameObject* child =
            gizmo ? Generic::FindChildObjectWithNameContains(gizmo->transform(), axis) : nullptr;
        if (!child) return;
        children.push_back(child);
    }
    std::string lower(axes);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    std::string letter(axis);
    std::transform(letter.begin(), letter.end(), letter.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // An empty letter would be found at position 0 and count as shown, hence the separate test.
    const bool shown = !letter.empty() && lower.find(letter) != std::string::npos;
    for (engine::GameObject* child : children) child->SetActive(shown);
}

}  // namespace bw::GizmoMath
