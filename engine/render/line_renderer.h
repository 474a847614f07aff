#pragma once
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

/// A strip through points, always turned to face the camera, with width and colour blended from start to end.
/// Without a material it uses a shared unlit alpha-blended one.
class LineRenderer : public Cloneable<LineRenderer, Renderer> {
public:
    LineRenderer();
    LineRenderer(const LineRenderer& other);

    int positionCount() const { return int(positions_.size()); }
    void SetPositionCount(int count) { positions_.resize(size_t(std::max(count, 0))); }
    /// Out-of-range indices are ignored.
    void SetPosition(int index, const Vector3& position);
    Vector3 GetPosition(int index) const;
    void SetPositions(std::vector<Vector3> positions) { positions_ = std::move(positions); }
    const std::vector<Vector3>& positions() const { return positions_; }

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white;
    Color endColor = Color::white;
    /// Points are world positions; otherwise they are local to the object.
    bool useWorldSpace = true;
    /// Joins the last point back to the first.
    bool loop = false;

    Bounds bounds() const override;
    Mesh* PrepareMesh(const Camera* camera, Matrix4x4& objectToWorld) override;

private:
    std::vector<Vector3> positions_;
    std::unique_ptr<Mesh> mesh_;
};

}  // namespace engine
