#pragma once
#include "engine/physics/collider.h"

namespace engine {

/// A sphere centred at center; the radius scales with the largest axis of the object's scale.
class SphereCollider : public Cloneable<SphereCollider, Collider> {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) {
        center_ = c;
        ShapeChanged();
    }
    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        ShapeChanged();
    }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& lossyScale) const override;
    Vector3 ShapeCenter() const override { return center_; }
    float Volume(const Vector3& lossyScale) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine
