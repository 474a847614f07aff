#pragma once
#include <memory>
#include <vector>

#include "engine/math/matrix4x4.h"
#include "engine/math/rect.h"

namespace engine {

class Camera;
class CommandBuffer;
class GraphicsBuffer;
class Material;
class Mesh;
class RenderTexture;
class Texture;

/// Drawing without a renderer component. DrawMesh* calls are drawn by the cameras of the current frame
/// (one camera only when given) and then forgotten; Blit and ExecuteCommandBuffer act at once.
struct Graphics {
    static void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                         std::shared_ptr<Material> material, int layer = 0, Camera* camera = nullptr,
                         int submesh = 0);
    /// One draw of many copies; the shader gets each copy's matrix from bw_ObjectMatrix().
    static void DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material,
                                  const std::vector<Matrix4x4>& matrices, int layer = 0,
                                  Camera* camera = nullptr);
    /// The instance count (and index range) come from args, a 5-uint IndirectArguments buffer; the shader
    /// reads per-instance data from the material's buffers by gl_InstanceID. On GL 3.3 this is a plain
    /// instanced draw with the arguments read on the CPU. bounds (world) decide visibility.
    static void DrawMeshInstancedIndirect(std::shared_ptr<Mesh> mesh, int submesh,
                                          std::shared_ptr<Material> material, const Bounds& bounds,
                                          std::shared_ptr<GraphicsBuffer> args, int argsOffset = 0,
                                          int layer = 0, Camera* camera = nullptr);
    /// Copies source into destination (nullptr: the screen), through material when given (source is its
    /// "_MainTex").
    static void Blit(Texture* source, RenderTexture* destination, Material* material = nullptr);
    static void ExecuteCommandBuffer(CommandBuffer& buffer);

    /// Copies a region of one mip level of one element (a layer of a Texture2DArray; 0 for a Texture2D)
    /// into another texture's level and element at (dstX, dstY), in pixels from the bottom left. Both must
    /// be a Texture2D or Texture2DArray of the same format; a missing element or level, or a region that
    /// leaves either level, is refused with a log line and copies nothing.
    static bool CopyTexture(Texture& src, int srcElement, int srcMip, int srcX, int srcY, int srcWidth,
                            int srcHeight, Texture& dst, int dstElement, int dstMip, int dstX, int dstY);
    /// The whole level; both levels must be the same size.
    static bool CopyTexture(Texture& src, int srcElement, int srcMip, Texture& dst, int dstElement,
                            int dstMip);
};

}  // namespace engine
