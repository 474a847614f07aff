#pragma once
// The boundary between our world and Bullet's.
//
// Our world is left-handed (+X right, +Y up, +Z forward). Bullet fixes no handedness: its cross product,
// quaternion product and vector rotation are the same formulas as ours, so positions, directions,
// quaternions, velocities (angular velocity is the same axis-times-rate vector) and torques pass through
// unchanged and every physical law keeps holding. Only a human's reading of "counter-clockwise" differs, and
// Bullet never depends on it. Nothing is mirrored or converted here on purpose.
#include <btBulletDynamicsCommon.h>

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}

}  // namespace engine
