#pragma once
#include "engine/physics/collider.h"

namespace engine {

/// A capsule along the local X (direction 0), Y (1) or Z (2) axis; height is the full length with both caps.
class CapsuleCollider : public Cloneable<CapsuleCollider, Collider> {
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
    float height() const { return height_; }
    void SetHeight(float h) {
        height_ = h;
        ShapeChanged();
    }
    int direction() const { return direction_; }
    void SetDirection(int d) {
        direction_ = d;
        ShapeChanged();
    }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& lossyScale) const override;
    Vector3 ShapeCenter() const override { return center_; }
    float Volume(const Vector3& lossyScale) const override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
    float height_ = 2.f;
    int direction_ = 1;
};

}  // namespace engine
