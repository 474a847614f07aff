#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"

namespace engine {

class GraphicsBuffer;
class Material;
class Mesh;
class Renderer;
class RenderTexture;
class Texture;

/// A recorded list of drawing commands, run by Graphics::ExecuteCommandBuffer; Clear empties it for reuse.
/// Outside a camera, draws see identity view and projection unless SetViewProjectionMatrices set them.
class CommandBuffer {
public:
    explicit CommandBuffer(std::string name = "") : name(std::move(name)) {}

    std::string name;

    /// nullptr targets the screen.
    void SetRenderTarget(std::shared_ptr<RenderTexture> target);
    void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& backgroundColor, float depth = 1.f);
    void SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection);
    /// Draws a renderer's mesh (one submesh) with its transform and another material.
    void DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int submeshIndex = 0);
    void DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix, std::shared_ptr<Material> material,
                  int submeshIndex = 0);
    void DrawMeshInstancedIndirect(std::shared_ptr<Mesh> mesh, int submeshIndex,
                                   std::shared_ptr<Material> material, std::shared_ptr<GraphicsBuffer> args,
                                   int argsOffset = 0);
    /// Copies source into destination (nullptr: the screen) through material when given.
    void Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
              std::shared_ptr<Material> material = nullptr);

    void Clear() { commands_.clear(); }
    int sizeInCommands() const { return int(commands_.size()); }

    // Run by Graphics::ExecuteCommandBuffer.
    void Execute();

private:
    enum class Kind { SetTarget, ClearTarget, SetMatrices, DrawRenderer, DrawMesh, DrawIndirect, Blit };
    struct Command {
        Kind kind = Kind::SetTarget;
        std::shared_ptr<RenderTexture> target;
        std::shared_ptr<Texture> source;
        std::shared_ptr<Material> material;
        std::shared_ptr<Mesh> mesh;
        std::shared_ptr<GraphicsBuffer> args;
        Ref<Renderer> renderer;
        Matrix4x4 matrix, projection;
        Color color;
        float depth = 1.f;
        bool clearDepth = false, clearColor = false;
        int submesh = 0, argsOffset = 0;
    };
    std::vector<Command> commands_;
};

}  // namespace engine
