#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/render/detail/gpu.h"

namespace engine {

class Texture;

enum class BlendMode { Opaque, Alpha, Additive, Premultiplied, Multiply };
enum class CullMode { Off, Front, Back };
enum class CompareFunction { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };

/// Render queue values: lower draws first; from Transparent on, back to front without depth writes by
/// default.
struct RenderQueue {
    static constexpr int Background = 1000;
    static constexpr int Geometry = 2000;
    static constexpr int AlphaTest = 2450;
    static constexpr int Transparent = 3000;
    static constexpr int Overlay = 4000;
};

/// Fixed-function state a shader draws with.
struct RenderState {
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;
    CompareFunction zTest = CompareFunction::LessEqual;
    CullMode cull = CullMode::Back;
    int queue = RenderQueue::Geometry;
    /// Whether renderers with this shader are drawn into the shadow map.
    bool castsShadows = true;

    bool operator==(const RenderState&) const = default;
};

/// A GLSL 330 program from one source with both stages, each stage compiled with BW_VERTEX or BW_FRAGMENT
/// defined. Every stage is prefixed with the engine's declarations:
/// - vertex inputs: bw_Vertex (vec3), bw_Normal (vec3), bw_Tangent (vec4), bw_UV0, bw_UV1 (vec2), bw_Color
/// (vec4);
/// - per draw: bw_ObjectToWorld, bw_WorldToObject (mat4); per camera: bw_MatrixV, bw_MatrixP, bw_MatrixVP
/// (mat4),
///   bw_CameraPosition (vec4), bw_ScreenParams (width, height, 1/width, 1/height), bw_Time (t/20, t, 2t, 3t);
/// - lighting: bw_LightDirection (direction light travels, w = 1 when a light exists), bw_LightColor,
///   bw_AmbientColor (vec4), float bw_Shadow(vec3 worldPos) in the fragment stage (1 = lit, 0 = shadowed);
/// - instancing: mat4 bw_ObjectMatrix() is the instance's matrix for instanced draws, else bw_ObjectToWorld;
///   mat4 bw_FetchMatrix(samplerBuffer buffer, int index) reads a 64-byte matrix from a structured buffer;
/// - the fragment output bw_FragColor (vec4).
/// Material properties bind to uniforms of the same name (see Material).
class Shader {
public:
    Shader(std::string name, std::string source, RenderState state = {});
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    const std::string& name() const { return name_; }
    const RenderState& state() const { return state_; }
    int renderQueue() const { return state_.queue; }

    /// Registers a shader under its name (replacing one of the same name) and returns it. The same name,
    /// source and state again return the registered shader, so content that registers on every build compiles
    /// once.
    static std::shared_ptr<Shader> Create(std::string name, std::string source, RenderState state = {});
    /// A registered or built-in shader ("Standard", "Unlit/Color", "Unlit/Texture", "Unlit/Transparent",
    /// "Particles/Alpha", "Particles/Additive", "Sprites/Default", "Hidden/Blit"); nullptr (logged) when
    /// unknown.
    static std::shared_ptr<Shader> Find(const std::string& name);

    /// A stable small integer for a property name, for fast repeated sets.
    static int PropertyToID(std::string_view name);
    static const std::string& IDToProperty(int id);

    /// Values every material sees when it has none of its own under the name.
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalInt(std::string_view name, int value);
    static void SetGlobalVector(std::string_view name, const Vector4& value);
    static void SetGlobalColor(std::string_view name, const Color& value);
    static void SetGlobalMatrix(std::string_view name, const Matrix4x4& value);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> value);

    /// Compiles and links on first use; false when it failed (the error was logged once).
    bool EnsureCompiled();
    /// Whether it compiled; only known after EnsureCompiled with a GPU.
    bool isSupported() const { return !failed_; }

    // Renderer internals: the program's active uniforms and uniform blocks.
    struct Uniform {
        int id;  // PropertyToID of the name (without "[0]")
        int location;
        unsigned type;  // GL type
        int size;       // array length
        int unit;       // texture unit for samplers, else -1
    };
    struct Block {
        int id;
        unsigned index;
        int binding;
        int size;  // bytes
    };
    unsigned program() const { return program_.valid() ? program_.id : 0; }
    const std::vector<Uniform>& uniforms() const { return uniforms_; }
    const std::vector<Block>& blocks() const { return blocks_; }
    const Uniform* FindUniform(int id) const;

private:
    void Introspect();

    std::string name_;
    std::string source_;
    RenderState state_;
    detail::GpuHandle program_;
    bool failed_ = false;
    std::vector<Uniform> uniforms_;
    std::vector<Block> blocks_;
};

}  // namespace engine
