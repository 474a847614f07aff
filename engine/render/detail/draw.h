#pragma once
// The drawing core shared by the pipeline, command buffers, blits and the GUI. Not for game code.
#include <memory>

#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"
#include "engine/math/vector3.h"
#include "engine/render/shader.h"

namespace engine {
class Material;
class MaterialPropertyBlock;
class Mesh;
class RenderTexture;
class Texture;
}  // namespace engine

namespace engine::detail {

/// Per-pass values every shader sees.
struct PassState {
    Matrix4x4 view = Matrix4x4::identity;
    Matrix4x4 projection = Matrix4x4::identity;
    Vector3 cameraPosition;
    int targetWidth = 1;
    int targetHeight = 1;
};

/// The light of the frame.
struct LightState {
    bool hasLight = false;
    Vector3 direction = {0, -1, 0};
    Color color = Color::black;
    Color ambient = Color::black;
    bool shadows = false;
    unsigned shadowTexture = 0;
    Matrix4x4 worldToShadow = Matrix4x4::identity;
    float shadowStrength = 0;
    float shadowTexel = 0;
    float shadowNormalBias = 0;
};

void SetPass(const PassState& pass);
const PassState& CurrentPass();
void SetLight(const LightState& light);
const LightState& CurrentLight();

/// Forces state for passes that ignore the material's (blits draw without depth and culling).
struct StateOverride {
    bool noDepth = false;
    bool noCull = false;
    bool depthOnly = false;
};

/// Makes the material's program current with its render state and properties (overrides first, then the
/// material, then the globals). False when it cannot draw (no GPU, shader failed).
bool BindMaterial(Material& material, const MaterialPropertyBlock* overrides = nullptr,
                  const StateOverride* state = nullptr);
/// Binds a shader with two property sets searched in order (then the globals).
bool BindMaterialWith(Shader& shader, const MaterialPropertyBlock* first, const MaterialPropertyBlock* second,
                      const StateOverride* state = nullptr);
/// Binds a shader directly with the given properties (internal passes).
bool BindShader(Shader& shader, const MaterialPropertyBlock* properties,
                const StateOverride* state = nullptr);
/// Sets bw_ObjectToWorld / bw_WorldToObject of the bound program.
void SetObjectMatrix(const Matrix4x4& objectToWorld);
/// Instanced draws read their matrices from this texture buffer (0 switches instancing off).
void SetInstanceBuffer(unsigned textureBuffer);
/// Draws a submesh of a mesh with the bound program. instances > 1 is an instanced draw.
void DrawSubmesh(Mesh& mesh, int submesh, int instances = 1);

/// Binds a render target for drawing with the viewport in its pixels; nullptr is the screen's back buffer.
void BindTarget(RenderTexture* target, const Rect& viewport);
void BindTarget(RenderTexture* target);
RenderTexture* CurrentTarget();
/// Clears the current viewport.
void Clear(bool color, bool depth, const Color& background, float depthValue = 1.f);

/// The off-screen buffer the screen's cameras and the GUI draw into, kept at Screen size.
RenderTexture* Backbuffer();
void ReleaseBackbuffer();

/// Draws source over the current target's viewport through material (a plain copy without one).
void BlitToCurrent(Texture* source, Material* material);
/// Copies source into destination (nullptr: back buffer), through material when given.
void Blit(Texture* source, RenderTexture* destination, Material* material);

/// A unit quad (0..1 in x and y, uv = xy) for blits and sprites.
Mesh& QuadMesh();

/// Frees the GPU objects of the drawing core (context going away).
void ReleaseDrawResources();

}  // namespace engine::detail
