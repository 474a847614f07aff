#pragma once
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

/// One point of a contact, as seen by the object receiving it.
struct ContactPoint {
    Vector3 point;
    /// Points from the other collider towards this one.
    Vector3 normal;
    /// Negative while the colliders overlap (metres).
    float separation = 0.f;
    /// The impulse the solver applied at this point to this object (N s).
    Vector3 impulse;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A contact between two colliders after a physics step, as seen by one of them. The pointers are valid
/// during the OnCollision call only.
class Collision {
public:
    /// The other collider, its body (or nullptr), its object and transform.
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    /// Velocity of the other collider's body minus this one's at the contact, before the solver acted (m/s).
    Vector3 relativeVelocity;
    /// Total impulse the solver applied to this object in the step (N s).
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    int contactCount() const { return int(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts[size_t(index)]; }
    /// Copies the contacts into out (reusing its storage); returns their number.
    int GetContacts(std::vector<ContactPoint>& out) const {
        out.assign(contacts.begin(), contacts.end());
        return int(out.size());
    }
};

}  // namespace engine
