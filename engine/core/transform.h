#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

enum class Space { World, Self };

/// Position, rotation and scale in a parent hierarchy. World values are computed on demand and cached.
class Transform final : public Component {
public:
    Transform() = default;

    Vector3 position() const;
    void SetPosition(const Vector3& worldPosition);
    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& worldRotation);
    Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& worldPosition, const Quaternion& worldRotation);
    /// A world pose to write with SetWorldPoses.
    struct PoseWrite {
        Transform* transform;
        Vector3 position;
        Quaternion rotation;
    };
    /// SetPositionAndRotation for many transforms at once, each subtree brought up to date once (one
    /// SetPositionAndRotation per transform walks the whole subtree below it every time). Writes must come
    /// in hierarchy order: a transform after every written transform above it.
    static void SetWorldPoses(const PoseWrite* writes, size_t count);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);
    /// Degrees, each in 0..360.
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    /// World scale, ignoring skew from rotated non-uniform parents.
    Vector3 lossyScale() const;

    Transform* parent() const { return parent_; }
    /// Re-parents; with worldPositionStays the world pose is kept, else the local pose.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// A direct child by name, or a path "a/b/c" of child names.
    Transform* Find(std::string_view nameOrPath) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }
    Transform* root() const;
    /// True when this is parent or below it (a transform is a child of itself).
    bool IsChildOf(const Transform* parent) const;

    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;
    Vector3 forward() const { return rotation() * Vector3::forward; }
    Vector3 right() const { return rotation() * Vector3::right; }
    Vector3 up() const { return rotation() * Vector3::up; }
    void SetForward(const Vector3& f) { SetRotation(Quaternion::LookRotation(f)); }

    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vector3::up) {
        LookAt(target->position(), worldUp);
    }
    /// Euler degrees applied in Z, X, Y order, about local or world axes.
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float angle, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float angle);
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

    /// Set whenever the pose changes; callers clear it.
    bool hasChanged = true;
    /// Grows whenever this transform's world pose changes (its own or an ancestor's change).
    uint64_t changeStamp() const { return changeStamp_; }
    /// The newest stamp any transform was given: unchanged while no pose anywhere changed.
    static uint64_t lastChangeStamp();

    std::unique_ptr<Component> Clone() const override;

private:
    friend class GameObject;
    friend class Engine;
    void Invalidate();
    /// Invalidate, skipping subtrees already invalidated in the same pass.
    void InvalidateOnce(uint64_t pass);
    void SetWorldPose(const Vector3& p, const Quaternion& q);
    void UpdateWorld() const;
    void DetachFromParent();

    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1.f, 1.f, 1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    uint64_t changeStamp_ = 0;
    uint64_t invalidatedPass_ = 0;
    mutable bool dirty_ = true;
    mutable Quaternion worldRotation_;
    mutable Vector3 lossyScale_;
    mutable Matrix4x4 localToWorld_;
};

}  // namespace engine
