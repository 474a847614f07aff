#pragma once
#include "engine/physics/collider.h"

namespace engine {

/// A box of size (metres, before the object's scale) centred at center in the object's local frame.
class BoxCollider : public Cloneable<BoxCollider, Collider> {
public:
    Vector3 center() const { return center_; }
    void SetCenter(const Vector3& c) {
        center_ = c;
        ShapeChanged();
    }
    Vector3 size() const { return size_; }
    void SetSize(const Vector3& s) {
        size_ = s;
        ShapeChanged();
    }

protected:
    std::unique_ptr<btCollisionShape> BuildShape(const Vector3& lossyScale) const override;
    Vector3 ShapeCenter() const override { return center_; }
    float Volume(const Vector3& lossyScale) const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one;
};

}  // namespace engine
