#pragma once
#include "engine/math/vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

/// Whether a query reports trigger colliders; UseGlobal follows Physics::queriesHitTriggers.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

/// What a ray or sphere cast hit.
struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    /// From the query's origin along its direction (metres).
    float distance = 0.f;
    /// The layer of the collider's object.
    int layer = 0;
    /// The triangle of a mesh collider, else -1.
    int triangleIndex = -1;

    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace engine
