#include "engine/render/detail/draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/gl.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/render/texture_2d.h"
#include "engine/render/vertex_layout.h"
#include "engine/render/window.h"

namespace engine::detail {

using namespace gl;

namespace {

// Ids of the uniforms that get special treatment, resolved once when B() first runs so that
// binding compares integers instead of strings.
struct Builtins {
    int objectToWorld = Shader::PropertyToID("bw_ObjectToWorld");
    int worldToObject = Shader::PropertyToID("bw_WorldToObject");
    int matrixV = Shader::PropertyToID("bw_MatrixV");
    int matrixP = Shader::PropertyToID("bw_MatrixP");
    int matrixVP = Shader::PropertyToID("bw_MatrixVP");
    int cameraPosition = Shader::PropertyToID("bw_CameraPosition");
    int screenParams = Shader::PropertyToID("bw_ScreenParams");
    int time = Shader::PropertyToID("bw_Time");
    int lightDirection = Shader::PropertyToID("bw_LightDirection");
    int lightColor = Shader::PropertyToID("bw_LightColor");
    int ambientColor = Shader::PropertyToID("bw_AmbientColor");
    int instanced = Shader::PropertyToID("bw_Instanced");
    int instanceMatrices = Shader::PropertyToID("bw_InstanceMatrices");
    int shadowMap = Shader::PropertyToID("bw_ShadowMap");
    int worldToShadow = Shader::PropertyToID("bw_WorldToShadow");
    int shadowParams = Shader::PropertyToID("bw_ShadowParams");
    // Unlike the others this one is an ordinary material property; its id is needed only for the
    // white default in ApplyUniform.
    int color = Shader::PropertyToID("_Color");
};
const Builtins& B() {
    static Builtins b;
    return b;
}

// The shader and target pointers don't own anything, while the backbuffer and quad do. A null
// target stands for the screen.
struct DrawState {
    PassState pass;
    LightState light;
    Shader* shader = nullptr;
    RenderTexture* target = nullptr;
    std::unique_ptr<RenderTexture> backbuffer;
    GpuHandle dummyShadow;
    std::unique_ptr<Mesh> quad;
};
DrawState& S() {
    static DrawState s;
    return s;
}

void SetMatrix(const Shader& shader, int id, const Matrix4x4& m) {
    // Writes to the program in use, so the shader must be the bound one. Shaders without the
    // uniform are passed over. GL_FALSE means the matrix is already stored column by column.
    if (const auto* u = shader.FindUniform(id)) glUniformMatrix4fv(u->location, 1, GL_FALSE, m.m);
}

// Ids listed here are filled by the engine and never looked up in materials. A new built-in needs
// both an entry here and a branch in BindMaterialWith; with only the branch, it would be treated
// as a material property.
bool IsBuiltin(int id) {
    static const std::vector<int> ids = [] {
        const auto& b = B();
        return std::vector<int>{b.objectToWorld,    b.worldToObject,  b.matrixV,       b.matrixP,
                                b.matrixVP,         b.cameraPosition, b.screenParams,  b.time,
                                b.lightDirection,   b.lightColor,     b.ambientColor,  b.instanced,
                                b.instanceMatrices, b.shadowMap,      b.worldToShadow, b.shadowParams};
    }();
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

GLenum CompareToGl(CompareFunction f) {
    switch (f) {
        case CompareFunction::Never:
            return GL_NEVER;
        case CompareFunction::Less:
            return GL_LESS;
        case CompareFunction::Equal:
            return GL_EQUAL;
        case CompareFunction::LessEqual:
            return GL_LEQUAL;
        case CompareFunction::Greater:
            return GL_GREATER;
        case CompareFunction::NotEqual:
            return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual:
            return GL_GEQUAL;
        case CompareFunction::Always:
            return GL_ALWAYS;
    }
    // Reached only by a value outside the enumeration.
    return GL_LEQUAL;
}

// Sets depth, culling and blending in full on each bind, so nothing carries over from the previous
// material. A null override leaves the shader's own state in charge.
void ApplyState(const RenderState& rs, const StateOverride* ov) {
    const bool noDepth = ov && ov->noDepth;
    if (noDepth || rs.zTest == CompareFunction::Always) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(CompareToGl(rs.zTest));
    }
    glDepthMask(!noDepth && rs.zWrite ? GL_TRUE : GL_FALSE);
    const CullMode cull = ov && ov->noCull ? CullMode::Off : rs.cull;
    if (cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    // A depth-only pass has no use for colour blending, so the shader's blend mode is ignored.
    if (ov && ov->depthOnly) {
        glDisable(GL_BLEND);
        return;
    }
    switch (rs.blend) {
        case BlendMode::Opaque:
            glDisable(GL_BLEND);
            break;
        case BlendMode::Alpha:
            glEnable(GL_BLEND);
            // Alpha has its own factors so that coverage builds up: 0.5 drawn over 0.5 gives 0.5 +
            // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Additive:
            glEnable(GL_BLEND);
            // The factors zero and one for alpha leave the target's alpha as it was, however much
            // light is added.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::Premultiplied:
            glEnable(GL_BLEND);
            // The source colour has already been multiplied by its alpha, so it is added unscaled.
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::Multiply:
            glEnable(GL_BLEND);
            // Source times destination, with the target's alpha untouched.
            glBlendFuncSeparate(GL_DST_COLOR, GL_ZERO, GL_ZERO, GL_ONE);
            break;
    }
}

// Gives shaders that sample a shadow map something valid to read when there are no shadows. Its
// single texel holds the farthest depth, 1, so a less-or-equal comparison passes for any reference
// up to 1 and the surface counts as lit. The new texture is bound to whichever unit is active, so
// the caller selects the unit first.
unsigned DummyShadowTexture() {
    auto& s = S();
    if (!s.dummyShadow.valid()) {
        s.dummyShadow = {};
        glGenTextures(1, &s.dummyShadow.id);
        s.dummyShadow.generation = GpuGeneration();
        glBindTexture(GL_TEXTURE_2D, s.dummyShadow.id);
        float one = 1.f;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, &one);
        // There are no mipmaps, and the default minifying filter would need them for the texture
        // to be complete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Shadow samplers have undefined results on a depth texture without comparison mode.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    return s.dummyShadow.id;
}

// std140 arrays: every element starts on 16 bytes.
void PackBlock(const MaterialPropertyBlock::Value& v, std::vector<uint8_t>& out) {
    // A kind not handled below leaves the output empty, and the caller then pads it with zeros to
    // the block size.
    out.clear();
    using K = MaterialPropertyBlock::Kind;
    if (v.kind == K::VectorArray) {
        out.resize(v.vectors.size() * 16);
        std::memcpy(out.data(), v.vectors.data(), out.size());
    } else if (v.kind == K::FloatArray) {
        // Each float takes 16 bytes, of which 12 stay zero: {1, 2} becomes 32 bytes with the
        // values at offsets 0 and 16.
        out.assign(v.floats.size() * 16, 0);
        for (size_t i = 0; i < v.floats.size(); ++i) std::memcpy(&out[i * 16], &v.floats[i], 4);
    } else if (v.kind == K::MatrixArray) {
        // A matrix is four columns of 16 bytes, so the elements already have the required spacing
        // and can be copied in one go.
        out.resize(v.matrices.size() * 64);
        std::memcpy(out.data(), v.matrices.data(), out.size());
    } else if (v.kind == K::Vector) {
        out.resize(16);
        std::memcpy(out.data(), &v.v, 16);
    }
}

// The first block that has the id wins, then the second, then the global properties. The result is
// null when none has it, and a value of an unsuitable kind still hides the ones behind it.
const MaterialPropertyBlock::Value* Lookup(int id, const MaterialPropertyBlock* a,
                                           const MaterialPropertyBlock* b) {
    if (a)
        if (auto* v = a->Find(id)) return v;
    if (b)
        if (auto* v = b->Find(id)) return v;
    return Material::globals().Find(id);
}

// Sends one property to the bound program. Single vectors and matrices get a default when the
// property is missing or of another kind, because a program keeps its uniform values between draws
// and would otherwise show those of the last material.
void ApplyUniform(const Shader::Uniform& u, const MaterialPropertyBlock::Value* v) {
    using K = MaterialPropertyBlock::Kind;
    switch (u.type) {
        case GL_FLOAT:
            if (u.size > 1) {
                // Sends no more elements than the shader declares: ten values for an array of
                // eight write eight, and three values write only the first three.
                if (v && v->kind == K::FloatArray && !v->floats.empty())
                    glUniform1fv(u.location, std::min<GLsizei>(u.size, GLsizei(v->floats.size())),
                                 v->floats.data());
            } else {
                // Integers are converted and vectors give their x, so a property set with another
                // numeric type still works.
                glUniform1f(u.location, !v                     ? 0.f
                                        : v->kind == K::Int    ? float(v->i)
                                        : v->kind == K::Vector ? v->v.x
                                                               : v->f);
            }
            break;
        case GL_INT:
        case GL_BOOL:
            // A float is cut towards zero, so 2.7 arrives as 2.
            glUniform1i(u.location, !v ? 0 : v->kind == K::Float ? int(v->f) : v->i);
            break;
        case GL_FLOAT_VEC2: {
            Vector4 x = v && v->kind == K::Vector ? v->v : Vector4{};
            glUniform2f(u.location, x.x, x.y);
            break;
        }
        case GL_FLOAT_VEC3: {
            Vector4 x = v && v->kind == K::Vector ? v->v : Vector4{};
            glUniform3f(u.location, x.x, x.y, x.z);
            break;
        }
        case GL_FLOAT_VEC4:
            if (u.size > 1) {
                if (v && v->kind == K::VectorArray && !v->vectors.empty())
                    glUniform4fv(u.location, std::min<GLsizei>(u.size, GLsizei(v->vectors.size())),
                                 &v->vectors[0].x);
            } else {
                // Colours default to white so an untinted material shows its texture.
                Vector4 x = v && v->kind == K::Vector ? v->v
                            : u.id == B().color       ? Vector4(1, 1, 1, 1)
                                                      : Vector4{};
                glUniform4f(u.location, x.x, x.y, x.z, x.w);
            }
            break;
        case GL_FLOAT_MAT4:
            if (u.size > 1) {
                if (v && v->kind == K::MatrixArray && !v->matrices.empty())
                    glUniformMatrix4fv(u.location, std::min<GLsizei>(u.size, GLsizei(v->matrices.size())),
                                       GL_FALSE, v->matrices[0].m);
            } else {
                const Matrix4x4& m = v && v->kind == K::Matrix ? v->m : Matrix4x4::identity;
                glUniformMatrix4fv(u.location, 1, GL_FALSE, m.m);
            }
            break;
        case GL_SAMPLER_2D: {
            glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
            // White is neutral when multiplied, so a missing texture leaves the material's colour
            // visible.
            Texture* t =
                v && v->kind == K::Texture && v->texture ? v->texture.get() : Texture2D::whiteTexture().get();
            // Fetched before the bind, so that if fetching changes the binding on this unit, the
            // next line still has the last word.
            unsigned id = t->GetNativeTexture();
            glBindTexture(GL_TEXTURE_2D, id);
            break;
        }
        case GL_SAMPLER_BUFFER:
        case GL_INT_SAMPLER_BUFFER:
        case GL_UNSIGNED_INT_SAMPLER_BUFFER: {
            glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
            // Zero unbinds the unit, so a missing buffer doesn't leave the previous material's
            // data readable.
            unsigned id = v && v->kind == K::Buffer && v->buffer ? v->buffer->GetTextureBuffer() : 0;
            glBindTexture(GL_TEXTURE_BUFFER, id);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void SetPass(const PassState& pass) {
    // Takes effect at the next material bind; a shader that is already bound keeps the old
    // matrices.
    S().pass = pass;
}
const PassState& CurrentPass() {
    return S().pass;
}
void SetLight(const LightState& light) {
    // Like the pass, the light is read only while binding.
    S().light = light;
}
const LightState& CurrentLight() {
    return S().light;
}

// For drawing without a material: only the given properties and the globals are consulted.
bool BindShader(Shader& shader, const MaterialPropertyBlock* properties, const StateOverride* state) {
    return BindMaterialWith(shader, properties, nullptr, state);
}

// Makes a shader current and fills everything it declares: fixed state, built-ins, properties and
// uniform blocks. On false the previously bound shader is still recorded, so callers must skip
// their draw rather than carry on with it.
bool BindMaterialWith(Shader& shader, const MaterialPropertyBlock* first, const MaterialPropertyBlock* second,
                      const StateOverride* state) {
    if (!GpuAvailable() || !shader.EnsureCompiled()) return false;
    auto& s = S();
    const auto& b = B();
    // Has to come before the uniform calls, which act on the program in use.
    glUseProgram(shader.program());
    s.shader = &shader;
    ApplyState(shader.state(), state);

    const auto& pass = s.pass;
    const auto& light = s.light;
    for (const auto& u : shader.uniforms()) {
        // Built-ins come from the pass and light alone, so a material property of the same name
        // can't override them.
        if (IsBuiltin(u.id)) {
            if (u.id == b.matrixV)
                glUniformMatrix4fv(u.location, 1, GL_FALSE, pass.view.m);
            else if (u.id == b.matrixP)
                glUniformMatrix4fv(u.location, 1, GL_FALSE, pass.projection.m);
            else if (u.id == b.matrixVP) {
                // The view is applied first and the projection second, hence this order of the
                // product.
                Matrix4x4 vp = pass.projection * pass.view;
                glUniformMatrix4fv(u.location, 1, GL_FALSE, vp.m);
            } else if (u.id == b.cameraPosition)
                glUniform4f(u.location, pass.cameraPosition.x, pass.cameraPosition.y, pass.cameraPosition.z,
                            1);
            else if (u.id == b.screenParams)
                glUniform4f(u.location, float(pass.targetWidth), float(pass.targetHeight),
                            1.f / pass.targetWidth, 1.f / pass.targetHeight);
            else if (u.id == b.time) {
                // The four speeds let a shader animate without its own factor: after 10 seconds it
                // sees (0.5, 10, 20, 30).
                float t = float(Time::time());
                glUniform4f(u.location, t / 20, t, t * 2, t * 3);
            } else if (u.id == b.lightDirection)
                glUniform4f(u.location, light.direction.x, light.direction.y, light.direction.z,
                            light.hasLight ? 1.f : 0.f);
            else if (u.id == b.lightColor)
                glUniform4f(u.location, light.color.r, light.color.g, light.color.b, 1);
            else if (u.id == b.ambientColor)
                glUniform4f(u.location, light.ambient.r, light.ambient.g, light.ambient.b, 1);
            else if (u.id == b.instanced)
                glUniform1i(u.location, 0);
            else if (u.id == b.instanceMatrices) {
                // Removes the matrices of an earlier instanced draw. Each bind starts with
                // instancing off, so SetInstanceBuffer must come after it.
                glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
                glBindTexture(GL_TEXTURE_BUFFER, 0);
            } else if (u.id == b.shadowMap) {
                glActiveTexture(GLenum(GL_TEXTURE0 + u.unit));
                if (light.shadows && light.shadowTexture) {
                    glBindTexture(GL_TEXTURE_2D, light.shadowTexture);
                    // Filtering and comparison belong to the texture, not to the shader, so they
                    // are set here whatever state the texture was left in. Linear filtering blends
                    // neighbouring comparison results, which softens shadow edges.
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
                    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
                } else {
                    glBindTexture(GL_TEXTURE_2D, DummyShadowTexture());
                }
            } else if (u.id == b.worldToShadow)
                glUniformMatrix4fv(u.location, 1, GL_FALSE, light.worldToShadow.m);
            else if (u.id == b.shadowParams)
                glUniform4f(u.location, light.shadowStrength, light.shadows ? 1.f : 0.f, light.shadowTexel,
                            light.shadowNormalBias);
            else if (u.id == b.objectToWorld || u.id == b.worldToObject)
                glUniformMatrix4fv(u.location, 1, GL_FALSE, Matrix4x4::identity.m);
            // Object matrices were just reset to identity, so SetObjectMatrix has to be called
            // again after every bind.
            continue;
        }
        ApplyUniform(u, Lookup(u.id, first, second));
    }
    // Static so that its capacity is reused instead of being allocated for each block; PackBlock
    // clears the contents each time.
    static std::vector<uint8_t> scratch;
    for (const auto& blk : shader.blocks()) {
        const MaterialPropertyBlock::Value* v = Lookup(blk.id, first, second);
        unsigned ubo = 0;
        if (v && v->kind == MaterialPropertyBlock::Kind::Buffer && v->buffer) {
            // A buffer supplied by the caller is used as it is, without packing.
            ubo = v->buffer->GetUniformBuffer();
        } else if (v) {
            // The packed buffer and its dirty flag are a cache stored in the value itself, which
            // must be updated even though lookups return it as const.
            auto* mv = const_cast<MaterialPropertyBlock::Value*>(v);
            // One value can serve shaders whose blocks differ in size. A cached buffer of 64 bytes
            // is replaced when a block of 256 asks for it, and the new one must be filled, hence
            // the dirty flag.
            if (!mv->blockData || mv->blockData->count() * mv->blockData->stride() < blk.size) {
                mv->blockData =
                    std::make_shared<GraphicsBuffer>(GraphicsBuffer::Target::Constant, blk.size, 1);
                mv->blockDirty = true;
            }
            if (mv->blockDirty) {
                PackBlock(*mv, scratch);
                // Fits the data to the block exactly: three floats pack to 48 bytes, so a block of
                // 128 gets 80 zero bytes behind them, while surplus elements are cut off.
                scratch.resize(size_t(blk.size), 0);
                mv->blockData->SetData(scratch.data(), scratch.size());
                mv->blockDirty = false;
            }
            ubo = mv->blockData->GetUniformBuffer();
        }
        // With no value, ubo is 0 and the binding point is emptied.
        glBindBufferBase(GL_UNIFORM_BUFFER, GLuint(blk.binding), ubo);
    }
    // The sampler uniforms moved the active unit; texture calls elsewhere in this code count on
    // unit 0.
    glActiveTexture(GL_TEXTURE0);
    return true;
}

bool BindMaterial(Material& material, const MaterialPropertyBlock* overrides, const StateOverride* state) {
    if (!material.shader()) return false;
    // Per-draw overrides are searched before the material's own properties.
    return BindMaterialWith(*material.shader(), overrides, &material.properties(), state);
}

// Works on the shader of the last successful bind and does nothing before the first one.
void SetObjectMatrix(const Matrix4x4& objectToWorld) {
    auto& s = S();
    if (!s.shader || !GpuAvailable()) return;
    SetMatrix(*s.shader, B().objectToWorld, objectToWorld);
    // The inverse is costly, so it is computed only for shaders that read it.
    if (s.shader->FindUniform(B().worldToObject))
        SetMatrix(*s.shader, B().worldToObject, objectToWorld.inverse());
}

// Switches the bound shader to per-instance matrices, or back to the object matrix when given 0.
// Call it between binding the material and drawing.
void SetInstanceBuffer(unsigned textureBuffer) {
    auto& s = S();
    if (!s.shader || !GpuAvailable()) return;
    if (const auto* u = s.shader->FindUniform(B().instanced)) glUniform1i(u->location, textureBuffer ? 1 : 0);
    if (const auto* u = s.shader->FindUniform(B().instanceMatrices)) {
        glActiveTexture(GLenum(GL_TEXTURE0 + u->unit));
        glBindTexture(GL_TEXTURE_BUFFER, textureBuffer);
        glActiveTexture(GL_TEXTURE0);
    }
}

void DrawSubmesh(Mesh& mesh, int submesh, int instances) {
    // Without instances, or with a mesh that can't be bound, nothing is drawn.
    if (instances <= 0 || !mesh.Bind()) return;
    SubMeshDescriptor d = mesh.GetSubMesh(submesh);
    if (d.indexCount <= 0) return;
    const GLenum mode = d.topology == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES;
    // The draw call takes a byte offset into the index buffer, so a submesh starting at index 36
    // starts at byte 144. The base vertex is added to each index by OpenGL.
    const void* offset = reinterpret_cast<const void*>(uintptr_t(d.indexStart) * sizeof(uint32_t));
    if (instances == 1)
        glDrawElementsBaseVertex(mode, d.indexCount, GL_UNSIGNED_INT, offset, d.baseVertex);
    else
        glDrawElementsInstancedBaseVertex(mode, d.indexCount, GL_UNSIGNED_INT, offset, instances,
                                          d.baseVertex);
}

void BindTarget(RenderTexture* target, const Rect& viewport) {
    auto& s = S();
    RenderTexture* rt = target ? target : Backbuffer();
    // Recorded before the GPU check, so CurrentTarget answers correctly even when nothing can be
    // drawn. The null is kept as given, not replaced by the backbuffer.
    s.target = target;
    if (!GpuAvailable() || !rt) return;
    glBindFramebuffer(GL_FRAMEBUFFER, rt->drawFramebuffer());
    rt->MarkDrawn();
    // A viewport that rounds to nothing is still given one pixel each way.
    int x = int(viewport.x), y = int(viewport.y), w = std::max(int(viewport.width), 1),
        h = std::max(int(viewport.height), 1);
    glViewport(x, y, w, h);
    // The scissor rectangle is only stored here; Clear is what switches the test on.
    glScissor(x, y, w, h);
}

void BindTarget(RenderTexture* target) {
    RenderTexture* rt = target ? target : Backbuffer();
    BindTarget(target, Rect(0, 0, float(rt ? rt->width() : 1), float(rt ? rt->height() : 1)));
}

RenderTexture* CurrentTarget() {
    return S().target;
}

void Clear(bool color, bool depth, const Color& background, float depthValue) {
    if (!GpuAvailable() || (!color && !depth)) return;
    // glClear ignores the viewport but respects the scissor, so a split-screen camera clears its
    // own part and leaves its neighbour's alone.
    glEnable(GL_SCISSOR_TEST);
    GLbitfield bits = 0;
    if (color) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glClearColor(background.r, background.g, background.b, background.a);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // Clearing obeys the write mask, and a material without depth writes may have left it off;
        // the clear would then do nothing.
        glDepthMask(GL_TRUE);
        glClearDepth(depthValue);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    glClear(bits);
    glDisable(GL_SCISSOR_TEST);
}

// The target that stands for the screen. Its size and its window mode are refreshed on each call,
// so a resized window is picked up the next time anyone asks for it.
RenderTexture* Backbuffer() {
    auto& s = S();
    if (!s.backbuffer) {
        s.backbuffer = std::make_unique<RenderTexture>(Screen::width(), Screen::height(), 24);
        s.backbuffer->name = "Screen";
    }
    s.backbuffer->SetWindowFramebuffer(Window::drawsDirectly());
    s.backbuffer->SetSize(Screen::width(), Screen::height());
    return s.backbuffer.get();
}

void ReleaseBackbuffer() {
    S().backbuffer.reset();
}

// A unit square from 0 to 1, wound clockwise when seen from the negative z side, with texture
// coordinates equal to its positions.
Mesh& QuadMesh() {
    auto& s = S();
    if (!s.quad) {
        s.quad = std::make_unique<Mesh>();
        s.quad->name = "Quad01";
        s.quad->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
        s.quad->SetUVs(0, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        s.quad->SetNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
        s.quad->SetTriangles({0, 1, 2, 0, 2, 3});
    }
    return *s.quad;
}

// Draws the unit quad over the current viewport with the source as main texture. The caller's pass
// is put back afterwards, since camera draws may follow.
void BlitToCurrent(Texture* source, Material* material) {
    if (!GpuAvailable()) return;
    static std::shared_ptr<Material> copy;
    if (!copy) copy = std::make_shared<Material>(Shader::Find("Hidden/Blit"));
    Material* m = material ? material : copy.get();
    PassState saved = CurrentPass();
    PassState pass = saved;
    pass.view = Matrix4x4::identity;
    // Maps 0..1 to the whole of clip space, so the unit quad exactly fills the viewport: x = 0.5
    // lands at 0, the centre.
    pass.projection = Matrix4x4::Ortho(0, 1, 0, 1, -1, 1);
    SetPass(pass);
    MaterialPropertyBlock src;
    // This shared pointer has no owner and never deletes the texture. It is good only for this
    // call, during which the caller must keep the source alive.
    if (source) src.SetTexture("_MainTex", std::shared_ptr<Texture>(std::shared_ptr<Texture>{}, source));
    StateOverride ov{true, true, false};
    // The source is passed as an override, so it takes precedence over a main texture set in the
    // material, which itself stays unchanged.
    if (BindMaterial(*m, source ? &src : nullptr, &ov)) {
        SetObjectMatrix(Matrix4x4::identity);
        DrawSubmesh(QuadMesh(), 0);
    }
    SetPass(saved);
}

void Blit(Texture* source, RenderTexture* destination, Material* material) {
    if (!GpuAvailable()) return;
    // Saved because BindTarget replaces the recorded target, and the caller expects to go on
    // drawing into its own.
    RenderTexture* savedTarget = CurrentTarget();
    BindTarget(destination);
    BlitToCurrent(source, material);
    BindTarget(savedTarget);
}

// Frees what this code created on demand; each piece is made again at its next use. It deletes an
// OpenGL texture, so the context must still be current.
void ReleaseDrawResources() {
    auto& s = S();
    s.backbuffer.reset();
    s.quad.reset();
    // A handle that is no longer valid is only forgotten, as its number could belong to another
    // texture by now.
    if (s.dummyShadow.valid()) glDeleteTextures(1, &s.dummyShadow.id);
    s.dummyShadow = {};
    // Later calls to SetObjectMatrix and SetInstanceBuffer then do nothing until a shader is bound
    // again.
    s.shader = nullptr;
}

}  // namespace engine::detail

namespace engine::detail {

// Describes the packed vertex to OpenGL. Each pointer call captures the vertex buffer bound at
// that moment, so the buffer and its vertex array must be bound beforehand.
void SetPackedVertexLayout() {
    using gl::glEnableVertexAttribArray;
    using gl::glVertexAttribPointer;
    const GLsizei stride = sizeof(PackedVertex);
    auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
    glEnableVertexAttribArray(kAttrPosition);
    glVertexAttribPointer(kAttrPosition, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(kAttrNormal);
    glVertexAttribPointer(kAttrNormal, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(kAttrTangent);
    glVertexAttribPointer(kAttrTangent, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, tangent)));
    glEnableVertexAttribArray(kAttrUV0);
    glVertexAttribPointer(kAttrUV0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, uv0)));
    glEnableVertexAttribArray(kAttrUV1);
    glVertexAttribPointer(kAttrUV1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(PackedVertex, uv1)));
    glEnableVertexAttribArray(kAttrColor);
    // Normalised bytes: 255 reaches the shader as 1.0, so a colour costs four bytes instead of
    // sixteen.
    glVertexAttribPointer(kAttrColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          at(offsetof(PackedVertex, color)));
}

// Copies a rectangle of the active target, or of the screen, into rgba, which must hold width *
// height * 4 bytes. Rows run from the bottom up. False means that nothing was written.
bool ReadActiveTarget(int x, int y, int width, int height, uint8_t* rgba) {
    if (!GpuAvailable()) return false;
    RenderTexture* rt = RenderTexture::active() ? RenderTexture::active() : Backbuffer();
    if (!rt) return false;
    // Only the part inside the target is read; the rest stays as the caller filled it.
    int x0 = std::max(x, 0), y0 = std::max(y, 0);
    // With x = -2 and width 10, columns 0 to 7 are read, and they land from column 2 of the
    // caller's rows.
    int x1 = std::min(x + width, rt->width()), y1 = std::min(y + height, rt->height());
    if (x1 <= x0 || y1 <= y0) return false;
    GLint savedRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &savedRead);
    // Pixels can't be read directly from a multisampled framebuffer, so the resolved one is used.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, rt->resolvedFramebuffer());
    // The window has a back buffer, whereas a framebuffer object has numbered attachments; naming
    // the wrong kind is an OpenGL error.
    glReadBuffer(rt->isWindowFramebuffer() ? GL_BACK : GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> part(size_t(x1 - x0) * size_t(y1 - y0) * 4);
    glReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, part.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(savedRead));
    // The two images have different row lengths: the caller's rows are width pixels apart, those
    // just read only x1 - x0, so they are copied one by one.
    for (int row = y0; row < y1; ++row)
        std::memcpy(rgba + (size_t(row - y) * width + size_t(x0 - x)) * 4,
                    &part[size_t(row - y0) * (x1 - x0) * 4], size_t(x1 - x0) * 4);
    return true;
}

}  // namespace engine::detail
