#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/color.h"

namespace engine {

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

/// A directional light: it shines along its transform's forward (+Z) axis. The brightest enabled one lights
/// the scene and casts the shadows.
class Light : public Cloneable<Light> {
public:
    Light();
    Light(const Light& other);
    ~Light() override;

    LightType type = LightType::Directional;
    Color color = Color::white;
    float intensity = 1.f;
    LightShadows shadows = LightShadows::Soft;
    /// 0 (no darkening) .. 1 (full shadow).
    float shadowStrength = 0.8f;
    /// Shadow map size in pixels (square); clamped to 256..4096.
    int shadowResolution = 2048;
    /// Extra offset along the surface normal in shadow-map texels, against acne on slopes.
    float shadowNormalBias = 1.5f;

    static const std::vector<Light*>& registry();
    /// The light that lights the scene now, or nullptr.
    static Light* mainLight();
};

/// Scene-wide lighting values.
struct RenderSettings {
    /// Light added everywhere, unshadowed.
    static inline Color ambientLight = {0.32f, 0.34f, 0.38f, 1.f};
    /// Shadows are drawn for what lies within this many metres of the camera.
    static inline float shadowDistance = 60.f;
    /// Switches every shadow off (quality setting).
    static inline bool shadowsEnabled = true;
};

}  // namespace engine
