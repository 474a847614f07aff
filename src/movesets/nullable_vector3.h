#pragma once
#include <optional>

#include "engine/math/vector3.h"

namespace bw {

/// Three optional Euler angles in degrees. Every write wraps a value once into -180..180 (181 -> -179,
/// 540 -> 180, 600 -> 240); an absent component stays absent and means "this axis is not animated".
class NullableVector3 {
public:
    NullableVector3() = default;
    NullableVector3(std::optional<float> x, std::optional<float> y, std::optional<float> z) {
        SetValues(x, y, z);
    }
    explicit NullableVector3(const engine::Vector3& v) { SetValues(v); }

    std::optional<float> x() const { return x_; }
    std::optional<float> y() const { return y_; }
    std::optional<float> z() const { return z_; }
    void SetX(std::optional<float> v) { x_ = Wrap(v); }
    void SetY(std::optional<float> v) { y_ = Wrap(v); }
    void SetZ(std::optional<float> v) { z_ = Wrap(v); }
    /// Component by axis index 0..2.
    std::optional<float> operator[](int axis) const { return axis == 0 ? x_ : axis == 1 ? y_ : z_; }

    void SetValues(std::optional<float> x, std::optional<float> y, std::optional<float> z) {
        SetX(x);
        SetY(y);
        SetZ(z);
    }
    void SetValues(const engine::Vector3& v) { SetValues(v.x, v.y, v.z); }

    /// The three components, an absent one taken as 0.
    engine::Vector3 ConvertToVector3() const {
        return {x_.value_or(0.0f), y_.value_or(0.0f), z_.value_or(0.0f)};
    }
    bool IsEmpty() const { return !x_ && !y_ && !z_; }

    bool operator==(const NullableVector3&) const = default;

    /// The wrap rule applied to every write.
    static std::optional<float> Wrap(std::optional<float> v) {
        if (!v) return v;
        if (*v > 180.0f) return *v - 360.0f;
        if (*v < -180.0f) return *v + 360.0f;
        return v;
    }

private:
    std::optional<float> x_, y_, z_;
};

}  // namespace bw
