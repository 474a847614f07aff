/*
 * Records drawing work as a list of plain command structs and later replays it in order. The
 * recording methods touch no GPU state; they only fill the fields their kind needs and append.
 * Execute walks the list with its own pass state and current target, which earlier commands set
 * for later ones, and puts the caller's target, pass and light back at the end. The list survives
 * a run, so the same buffer can be executed repeatedly until it is cleared.
 */
#include "engine/render/command_buffer.h"

#include "engine/core/log.h"
#include "engine/render/detail/draw.h"
#include "engine/render/gl.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

using namespace gl;

void CommandBuffer::SetRenderTarget(std::shared_ptr<RenderTexture> target) {
    Command c;
    c.kind = Kind::SetTarget;
    // The command holds a share of the texture, which keeps it alive until the list is cleared,
    // even if the caller drops its own.
    c.target = std::move(target);
    commands_.push_back(std::move(c));
}

void CommandBuffer::ClearRenderTarget(bool clearDepth, bool clearColor, const Color& backgroundColor,
                                      float depth) {
    Command c;
    c.kind = Kind::ClearTarget;
    c.clearDepth = clearDepth;
    c.clearColor = clearColor;
    c.color = backgroundColor;
    c.depth = depth;
    commands_.push_back(std::move(c));
}

void CommandBuffer::SetViewProjectionMatrices(const Matrix4x4& view, const Matrix4x4& projection) {
    Command c;
    c.kind = Kind::SetMatrices;
    // The view goes into the same slot that DrawMesh uses for its object matrix; the kind decides
    // how it is read.
    c.matrix = view;
    c.projection = projection;
    commands_.push_back(std::move(c));
}

void CommandBuffer::DrawRenderer(Renderer* renderer, std::shared_ptr<Material> material, int submeshIndex) {
    Command c;
    c.kind = Kind::DrawRenderer;
    c.renderer = Ref<Renderer>(renderer);
    c.material = std::move(material);
    c.submesh = submeshIndex;
    commands_.push_back(std::move(c));
}

void CommandBuffer::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                             std::shared_ptr<Material> material, int submeshIndex) {
    Command c;
    c.kind = Kind::DrawMesh;
    c.mesh = std::move(mesh);
    c.matrix = matrix;
    c.material = std::move(material);
    c.submesh = submeshIndex;
    commands_.push_back(std::move(c));
}

void CommandBuffer::DrawMeshInstancedIndirect(std::shared_ptr<Mesh> mesh, int submeshIndex,
                                              std::shared_ptr<Material> material,
                                              std::shared_ptr<GraphicsBuffer> args, int argsOffset) {
    Command c;
    c.kind = Kind::DrawIndirect;
    c.mesh = std::move(mesh);
    c.material = std::move(material);
    c.submesh = submeshIndex;
    c.args = std::move(args);
    c.argsOffset = argsOffset;
    commands_.push_back(std::move(c));
}

void CommandBuffer::Blit(std::shared_ptr<Texture> source, std::shared_ptr<RenderTexture> destination,
                         std::shared_ptr<Material> material) {
    Command c;
    c.kind = Kind::Blit;
    c.source = std::move(source);
    // The destination shares the target slot with SetTarget, but it applies to this one command
    // and doesn't change the current target.
    c.target = std::move(destination);
    c.material = std::move(material);
    commands_.push_back(std::move(c));
}

void CommandBuffer::Execute() {
    if (!detail::GpuAvailable()) return;
    RenderTexture* savedTarget = detail::CurrentTarget();
    const detail::PassState savedPass = detail::CurrentPass();
    const detail::LightState savedLight = detail::CurrentLight();
    // A fresh state, not a copy of the saved one, so matrices in force before the call don't reach
    // these draws.
    detail::PassState pass;
    RenderTexture* current = nullptr;
    // Binds a target and updates the size that shaders see. Matrices already in pass stay valid
    // across a change of target. For the screen, current stays null and the backbuffer only
    // supplies the size.
    auto setTarget = [&](RenderTexture* rt) {
        current = rt;
        detail::BindTarget(rt);
        RenderTexture* sized = rt ? rt : detail::Backbuffer();
        pass.targetWidth = sized->width();
        pass.targetHeight = sized->height();
        detail::SetPass(pass);
    };
    setTarget(savedTarget);
    // Clockwise triangles count as front faces, which the back and front cull modes of the
    // materials rely on.
    glFrontFace(GL_CW);
    for (const auto& c : commands_) {
        switch (c.kind) {
            case Kind::SetTarget:
                setTarget(c.target.get());
                break;
            case Kind::ClearTarget:
                // Colour comes before depth here, the reverse of ClearRenderTarget's parameters.
                detail::Clear(c.clearColor, c.clearDepth, c.color, c.depth);
                break;
            case Kind::SetMatrices:
                pass.view = c.matrix;
                pass.projection = c.projection;
                // The inverse view maps the origin back to the world: a view that shifts by (0, 0,
                // -5) gives a camera at (0, 0, 5).
                pass.cameraPosition = c.matrix.inverse().GetPosition();
                detail::SetPass(pass);
                break;
            case Kind::DrawRenderer: {
                Renderer* r = c.renderer.get();
                // The renderer is looked up at replay time, and the command is skipped if none is
                // there.
                if (!r || !c.material) break;
                Matrix4x4 m = Matrix4x4::identity;
                Mesh* mesh = r->PrepareMesh(nullptr, m);
                if (!mesh) break;
                if (detail::BindMaterial(*c.material,
                                         r->propertyBlock().isEmpty() ? nullptr : &r->propertyBlock())) {
                    // Must follow BindMaterial, which resets the object matrices of the shader to
                    // identity.
                    detail::SetObjectMatrix(m);
                    detail::DrawSubmesh(*mesh, c.submesh);
                }
                break;
            }
            case Kind::DrawMesh:
                if (c.mesh && c.material && detail::BindMaterial(*c.material)) {
                    detail::SetObjectMatrix(c.matrix);
                    detail::DrawSubmesh(*c.mesh, c.submesh);
                }
                break;
            case Kind::DrawIndirect: {
                if (!c.mesh || !c.material || !c.args) break;
                std::vector<uint32_t> a;
                c.args->GetData(a);
                // The offset is in bytes and the array in 32-bit words, so 20 becomes word 5;
                // negative offsets count as 0. Four words from there must exist: index count,
                // instance count, first index and base vertex.
                const size_t o = size_t(std::max(c.argsOffset, 0)) / 4;
                if (a.size() < o + 4 || !detail::BindMaterial(*c.material)) break;
                detail::SetObjectMatrix(Matrix4x4::identity);
                if (!c.mesh->Bind()) break;
                // OpenGL wants the first index as a byte offset, so index 6 becomes 24.
                const void* offset = reinterpret_cast<const void*>(uintptr_t(a[o + 2]) * sizeof(uint32_t));
                glDrawElementsInstancedBaseVertex(GL_TRIANGLES, GLsizei(a[o]), GL_UNSIGNED_INT, offset,
                                                  GLsizei(a[o + 1]), GLint(a[o + 3]));
                break;
            }
            case Kind::Blit:
                detail::Blit(c.source.get(), c.target.get(), c.material.get());
                // Puts this buffer's own target and pass back in force, so that commands after a
                // blit draw where the last SetTarget sent them.
                detail::BindTarget(current);
                detail::SetPass(pass);
                break;
        }
    }
    if (current) current->MarkDrawn();
    detail::BindTarget(savedTarget);
    detail::SetPass(savedPass);
    detail::SetLight(savedLight);
}

}  // namespace engine
