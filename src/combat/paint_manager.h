#pragma once
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/math/vector4.h"
#include "engine/render/command_buffer.h"
#include "src/core/singleton.h"

namespace engine {
class Material;
class Shader;
}  // namespace engine

namespace bw {

class IPaintable;
class Paintable;

/// The paint service: draws meshes into their wound masks in texture space and grows the masks across UV
/// seams. Every pass is recorded into one reused command buffer, executed and cleared at once. Main thread.
class PaintManager : public Singleton<PaintManager> {
public:
    static constexpr int kMaxPositions = 1000;

    std::shared_ptr<engine::Shader> texturePaint, extendIslands;
    std::shared_ptr<engine::Material> paintMaterial, extendMaterial;
    engine::CommandBuffer command;
    /// Brush points of the point forms of paint, (x, y, z, 0).
    std::array<engine::Vector4, kMaxPositions> positions{};

    /// Clears a new paintable's textures and writes its UV coverage (and its children's) into UV islands.
    void initTextures(Paintable& paintable);
    /// Paints triangles: count corners, three per triangle. Without a colour: opaque red.
    void paintTriangles(IPaintable& paintable, const engine::Vector4* points, int count, float radius,
                        float hardness, float strength, std::optional<engine::Color> color = std::nullopt);
    /// One brush point.
    void paint(IPaintable& paintable, const engine::Vector3& point, float radius, float hardness,
               float strength, std::optional<engine::Color> color = std::nullopt);
    /// Up to 1000 brush points; more are cut with the log line "Too many draw points!".
    void paint(IPaintable& paintable, const std::vector<engine::Vector3>& points, float radius,
               float hardness, float strength, std::optional<engine::Color> color = std::nullopt);
    /// The first count entries of positions.
    void paint(IPaintable& paintable, int count, float radius, float hardness, float strength,
               std::optional<engine::Color> color = std::nullopt);

    void Awake() override;

private:
    void EnsureMaterials();
    void PaintPass(IPaintable& paintable, const engine::Vector4* points, int count, bool triangles,
                   float radius, float hardness, float strength, std::optional<engine::Color> color);

    int prepareUVID = 0, painterPositionsID = 0, painterPositionCountID = 0, painterTrianglesID = 0,
        hardnessID = 0, strengthID = 0, radiusID = 0, painterColorID = 0, mainTexID = 0, offsetUVID = 0,
        uvIslandsID = 0;
};

}  // namespace bw
