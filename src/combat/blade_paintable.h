#pragma once
#include <array>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector4.h"
#include "src/combat/blade_triangle.h"

namespace engine {
class Mesh;
class MeshRenderer;
}  // namespace engine

namespace bw {

class IPaintable;
class WeaponDamageableBodyPart;

/// A body mesh that shows wounds. It joins the flesh parts whose penetration paints it, collects the
/// painters' triangles during physics steps and paints them once per rendered frame.
class BladePaintable : public engine::Cloneable<BladePaintable> {
public:
    /// Corner capacity: 333 triangles' worth, of which 332 are taken (a triangle needs length <= 995).
    static constexpr int kMaxTrianglePoints = 999;

    /// The body mesh; found at start.
    std::shared_ptr<engine::Mesh> mesh;
    engine::Ref<engine::MeshRenderer> meshRenderer;
    /// Where the triangles are painted; set by the mesh's Paintable or PaintableChild at its start.
    engine::Ref<IPaintable> paintable;
    /// The flesh parts whose penetration paints this mesh; empty means the flesh part on the parent object.
    std::vector<engine::Ref<WeaponDamageableBodyPart>> weaponDamageableBodyPartsForActivatingPainter;
    /// Corners collected this frame, (x, y, z, 0), three per triangle; reused every frame.
    int trianglePointLength = 0;
    std::array<engine::Vector4, kMaxTrianglePoints> trianglePoints{};
    /// Wound colour; set at start.
    engine::Color paintColor{0.3294117f, 0, 0, 1};
    /// Brush radius (metres), strength and hardness (0..1).
    float radius = 0.01f;
    float strength = 0.5f;
    float hardness = 0.5f;

    /// Stores the triangle's corners; dropped once this frame's 332 triangles are taken.
    void AddDrawableTriangle(const BladeTriangle& triangle);
    /// Paints what was collected and empties the list.
    void DrawPoints();

    /// Appends itself to the bladePaintables of its flesh parts.
    void Start() override;
    void Update() override { DrawPoints(); }
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
