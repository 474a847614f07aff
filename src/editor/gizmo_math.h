#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/render/ray.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace bw {

struct JointMove;
class SimpleRig;

/// The arithmetic of the editor's gizmo drags: the angle the pointer sweeps around a ring, the hip's limits,
/// the knee's one-axis turn and the slide along an arrow. Angles in degrees.
namespace GizmoMath {

/// The unit world axis of a gizmo or handle for an axis name "X", "Y" or "Z" (right, up, forward); zero for
/// any other name.
engine::Vector3 AxisVector(const engine::Transform& transform, std::string_view axis);

/// The turn of one drag step: the angle the pointer swept from previous around the gizmo's screen centre
/// (pixels, y up), negative counter-clockwise and negated again when the axis points towards the camera, so
/// the ring turns with the pointer. On the named axis; zero for another name or a pointer on the centre.
engine::Vector3 GetRotationAngle(const engine::Camera& camera, const engine::Transform& gizmo,
                                 std::string_view axis, engine::Vector2 pointer, engine::Vector2 previous);

/// rotation with its x and z cut so that the hip, now at targetCurrentRotation, stays within hipRotationMax.
engine::Vector3 GetRotationForHips(engine::Vector3 targetCurrentRotation, engine::Vector3 rotation);

/// Turns a transform by rotation in its own frame; for the hip first cut by GetRotationForHips and then
/// clamped to hipRotationMax on x and z.
void RotateLocal(engine::Transform& transform, engine::Vector3 rotation, bool hip);

/// The knee's turn about x only on its temporary keyframe: a keyframe without x starts from the bone (the
/// pose (x, 180, 180) read back as 180 - x); the bone then takes the keyframe's angles.
void RotateKnee(JointMove& tempMove, engine::Transform& animatedBone, float rotationX);

/// The point of the axis line through origin along direction nearest to the ray; none when they are
/// parallel.
std::optional<engine::Vector3> ClosestPointOnAxis(const engine::Ray& ray, engine::Vector3 origin,
                                                  engine::Vector3 direction);

/// Shows in each of the three gizmos the axis children whose letter the lower-cased axes holds, and hides the
/// others, for the axis letter given; nothing when one of the gizmos lacks that axis.
void SetGizmoAxisVisibility(const std::vector<engine::GameObject*>& gizmos, std::string_view axes,
                            std::string_view axis);

}  // namespace GizmoMath

}  // namespace bw
