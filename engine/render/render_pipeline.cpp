/*
 * Draws each frame: it gathers what every camera can see, sorts it, submits it to OpenGL, and then
 * adds the GUI and presents the window. Engine phases call the frame step first and the GUI step
 * after it, and both work on one shared state object. Graphics calls only append draws to a queue
 * in that state; the cameras read it during the frame step, which empties it after the last one.
 * For each camera a shadow map is rendered first, then the scene, either straight into the target
 * or into a temporary picture that goes through post effects and full-screen passes. Without a GPU
 * the same steps still run their callbacks and counters but draw nothing.
 */
#include "engine/render/render_pipeline.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/command_buffer.h"
#include "engine/render/detail/draw.h"
#include "engine/render/gizmos.h"
#include "engine/render/gl.h"
#include "engine/render/graphics.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/gui.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/render_texture.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_2d.h"

namespace engine {

using namespace gl;

namespace detail {
void SetCurrentCamera(Camera* camera);
Bounds WorldBounds(const Bounds& local, const Matrix4x4& m);
void GuiBeginFrame();
void GuiFlush();
}  // namespace detail

namespace {

// One draw requested through Graphics, kept until the end of the next RenderFrame. The shared
// pointers keep mesh, material and argument buffer alive even if the caller drops them. A null
// camera means every camera.
struct QueuedDraw {
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Material> material;
    Matrix4x4 matrix = Matrix4x4::identity;
    std::vector<Matrix4x4> instances;
    std::shared_ptr<GraphicsBuffer> args;
    int argsOffset = 0;
    Bounds bounds;
    bool indirect = false;
    bool instanced = false;
    int layer = 0;
    int submesh = 0;
    Camera* camera = nullptr;
};

// One submesh with one material, ready to sort and draw. It holds raw pointers into renderers and
// the queue, so it is valid only while those stay put: adding to the queue can move its elements
// and leave the queued pointer dangling.
struct DrawItem {
    Mesh* mesh;
    Material* material;
    Matrix4x4 matrix;
    const MaterialPropertyBlock* block;
    Renderer* renderer;
    const QueuedDraw* queued;
    int submesh;
    int queue;
    int order;
    float distance;
    bool receiveShadows;
};

// All state shared by the pipeline's functions. The gpu flag is true only while a window was
// opened successfully, and it guards the OpenGL work.
struct PipelineState {
    bool initialized = false;
    bool gpu = false;
    int msaa = 1;
    // Zero means that the light's own shadowResolution is used.
    int mainLightShadowmapResolution = 0;
    PostProcessSettings post;
    std::vector<std::shared_ptr<Material>> fullScreenPasses;
    std::vector<QueuedDraw> queued;
    Event<Camera*> begin, end;
    Event<> overlay;
    std::shared_ptr<RenderTexture> shadowMap;
    std::shared_ptr<GraphicsBuffer> instanceBuffer;
    std::unique_ptr<Mesh> gizmoMesh;
    long long frames = 0;
    bool screenshotPending = false;
    bool screenshotTaken = false;
    bool quitAfterScreenshot = true;
    double screenshotAt = 0;
    std::filesystem::path screenshotPath;
};

// The state is created on first use, so code running during static initialisation can already
// reach it.
PipelineState& P() {
    static PipelineState s;
    return s;
}

// The six clip planes of a view-projection matrix. A point is inside when -w <= x <= w, and
// likewise for y and z, which turns into sums and differences of the matrix rows. The planes are
// not normalised, because only the sign of the result is used.
struct Frustum {
    Vector4 planes[6];
    explicit Frustum(const Matrix4x4& vp) {
        Vector4 r0 = vp.GetRow(0), r1 = vp.GetRow(1), r2 = vp.GetRow(2), r3 = vp.GetRow(3);
        planes[0] = r3 + r0, planes[1] = r3 - r0, planes[2] = r3 + r1;
        planes[3] = r3 - r1, planes[4] = r3 + r2, planes[5] = r3 - r2;
    }
    bool Visible(const Bounds& b) const {
        for (const auto& p : planes) {
            float d = p.x * b.center.x + p.y * b.center.y + p.z * b.center.z + p.w;
            // The reach of the box towards the plane's inner side. For the plane x >= 0, a box
            // centred at x = -2 with extent 1 gives -2 + 1 = -1 and is rejected; centred at -0.5
            // it gives 0.5 and stays.
            float r =
                std::fabs(p.x) * b.extents.x + std::fabs(p.y) * b.extents.y + std::fabs(p.z) * b.extents.z;
            if (d + r < 0) return false;
        }
        // A box near a frustum corner can pass all six tests while being outside; that costs a
        // draw but never loses a visible object.
        return true;
    }
};

// Expects a non-null component. Objects waiting to be destroyed are left out even though they
// still exist.
bool Usable(Component* c) {
    return c->gameObject() && c->isActiveAndEnabled() && !c->isDestroyRequested();
}

bool InMask(uint32_t mask, int layer) {
    // The range test comes before the shift, since shifting a 32-bit value by 32 or more, or by a
    // negative count, is undefined.
    return layer >= 0 && layer < 32 && (mask & (1u << layer));
}

// Every material i draws submesh min(i, count - 1).
template <class F>
void ForEachMaterial(Renderer* r, Mesh* mesh, F&& f) {
    // A null material slot is skipped but still takes its index, so later materials keep their
    // submeshes. The count is at least 1, which keeps the submesh index from becoming -1.
    const auto& mats = r->sharedMaterials();
    const int subs = std::max(mesh->subMeshCount(), 1);
    for (size_t i = 0; i < mats.size(); ++i)
        if (mats[i]) f(mats[i].get(), std::min(int(i), subs - 1));
}

// Appends the items this camera should draw, or those that cast shadows. A null frustum turns
// culling off. Scene renderers come first, then the queued draws, with one running order number
// across both.
void Collect(Camera* cam, std::vector<DrawItem>& items, bool forShadows, const Frustum* frustum) {
    const Vector3 eye = cam->transform()->position();
    int order = 0;
    for (Renderer* r : Renderer::all()) {
        if (!Usable(r) || !InMask(cam->cullingMask, r->gameObject()->layer())) continue;
        // The shadow pass drops renderers that cast nothing; the colour pass drops those that
        // exist only as shadows.
        if (forShadows ? r->shadowCastingMode == ShadowCastingMode::Off
                       : r->shadowCastingMode == ShadowCastingMode::ShadowsOnly)
            continue;
        Matrix4x4 m = Matrix4x4::identity;
        // The renderer supplies the mesh for this camera and may change the matrix, so bounds have
        // to be computed after this call.
        Mesh* mesh = r->PrepareMesh(cam, m);
        if (!mesh || mesh->vertexCount() == 0) continue;
        Bounds wb = detail::WorldBounds(mesh->bounds(), m);
        if (frustum && !frustum->Visible(wb)) continue;
        // Only the colour pass marks a renderer visible; casting a shadow into the view does not
        // count. RenderFrame clears the marks before the first camera.
        if (!forShadows) r->SetVisible(true);
        const float dist = (wb.center - eye).magnitude();
        ForEachMaterial(r, mesh, [&](Material* mat, int sub) {
            if (forShadows && (!mat->shader() || !mat->shader()->state().castsShadows)) return;
            // The sorting order outweighs the running number: order 1 with number 5 gives 1000005,
            // which comes after order 0 with number 900. An empty property block is passed as
            // null.
            items.push_back({mesh, mat, m, r->propertyBlock().isEmpty() ? nullptr : &r->propertyBlock(), r,
                             nullptr, sub, mat->renderQueue(), r->sortingOrder * 1000000 + order++, dist,
                             r->receiveShadows});
        });
    }
    for (const auto& q : P().queued) {
        if (!q.mesh || !q.material || (q.camera && q.camera != cam) || !InMask(cam->cullingMask, q.layer))
            continue;
        Bounds wb = q.indirect ? q.bounds : detail::WorldBounds(q.mesh->bounds(), q.matrix);
        // Instanced and indirect draws skip culling, because the mesh bounds under a single matrix
        // say nothing about where the copies are.
        if (!q.indirect && !q.instanced && frustum && !frustum->Visible(wb)) continue;
        if (forShadows && (!q.material->shader() || !q.material->shader()->state().castsShadows)) continue;
        items.push_back({q.mesh.get(), q.material.get(), q.matrix, nullptr, nullptr, &q, q.submesh,
                         q.material->renderQueue(), order++, (wb.center - eye).magnitude(), true});
    }
}

// Orders by render queue first. Queues up to 2500 are grouped by material to save state changes;
// higher ones are blended and go from far to near, so an item at distance 8 is drawn before one at
// 3. Ties fall back to the sorting order and collection number.
void SortItems(std::vector<DrawItem>& items) {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        const bool transparent = a.queue > 2500;
        if (transparent) {
            if (a.distance != b.distance) return a.distance > b.distance;
        } else if (a.material != b.material) {
            return a.material < b.material;
        }
        return a.order < b.order;
    });
}

// Instanced and indirect queued draws: how many copies and where their matrices come from.
int PrepareInstances(const DrawItem& it, int& indexStart, int& indexCount, int& baseVertex) {
    SubMeshDescriptor d = it.mesh->GetSubMesh(it.submesh);
    // The submesh's own range is the default; an indirect draw overwrites it from its argument
    // buffer.
    indexStart = d.indexStart, indexCount = d.indexCount, baseVertex = d.baseVertex;
    if (!it.queued) return 1;
    const QueuedDraw& q = *it.queued;
    if (q.instanced) {
        auto& buf = P().instanceBuffer;
        const int n = int(q.instances.size());
        // The shared buffer grows when needed and never shrinks. Its stride of 64 bytes is one 4x4
        // float matrix, and it starts with room for at least 64 of them. Its contents last only
        // until the next instanced draw, so each draw must be issued right after filling it.
        if (!buf || buf->count() < n)
            buf = std::make_shared<GraphicsBuffer>(GraphicsBuffer::Target::Structured, std::max(n, 64), 64);
        buf->SetData(q.instances);
        detail::SetInstanceBuffer(buf->GetTextureBuffer());
        return n;
    }
    if (q.indirect && q.args) {
        std::vector<uint32_t> a;
        q.args->GetData(a);
        // The offset is in bytes and the array in 32-bit words: offset 20 starts at word 5. The
        // words read are index count, instance count, first index and base vertex. If fewer than
        // four remain, zero copies are returned and the draw is skipped.
        const size_t o = size_t(std::max(q.argsOffset, 0)) / 4;
        if (a.size() < o + 4) return 0;
        indexCount = int(a[o]), indexStart = int(a[o + 2]), baseVertex = int(a[o + 3]);
        return int(a[o + 1]);
    }
    return 1;
}

// Draws in the given order. With a replacement shader, each item keeps its material's properties
// but is drawn by that shader, which is how the shadow pass works.
void DrawItems(const std::vector<DrawItem>& items, const detail::StateOverride* ov, Shader* replacement) {
    const detail::LightState light = detail::CurrentLight();
    for (const auto& it : items) {
        bool bound;
        // For a renderer that receives no shadows, the light is switched to an unshadowed copy
        // while the material is bound. It is put back before the bound check, so a failed bind
        // cannot leave the next item without shadows.
        if (!it.receiveShadows && light.shadows) {
            detail::LightState l = light;
            l.shadows = false;
            detail::SetLight(l);
        }
        if (replacement)
            bound = detail::BindMaterialWith(*replacement, it.block, &it.material->properties(), ov);
        else
            bound = detail::BindMaterial(*it.material, it.block, ov);
        if (!it.receiveShadows && light.shadows) detail::SetLight(light);
        if (!bound) continue;
        detail::SetObjectMatrix(it.matrix);
        int start, count, base;
        int instances = PrepareInstances(it, start, count, base);
        if (instances <= 0 || count <= 0 || !it.mesh->Bind()) continue;
        const GLenum mode =
            it.mesh->GetSubMesh(it.submesh).topology == MeshTopology::Lines ? GL_LINES : GL_TRIANGLES;
        // With an index buffer bound, OpenGL takes this pointer as a byte offset: first index 36
        // becomes 144.
        const void* offset = reinterpret_cast<const void*>(uintptr_t(start) * sizeof(uint32_t));
        // An instanced or indirect draw uses the instanced call even for a single copy.
        if (instances == 1 && !(it.queued && (it.queued->instanced || it.queued->indirect)))
            glDrawElementsBaseVertex(mode, count, GL_UNSIGNED_INT, offset, base);
        else
            glDrawElementsInstancedBaseVertex(mode, count, GL_UNSIGNED_INT, offset, instances, base);
    }
}

// Returns the light data for this camera and, where shadows apply, renders the shadow map. This
// changes the bound target, pass and light, so the caller must set its own afterwards. Each early
// return after the light is found still gives a lit scene, just without shadows.
detail::LightState PrepareLight(Camera* cam) {
    auto& s = P();
    detail::LightState ls;
    ls.ambient = RenderSettings::ambientLight;
    Light* light = Light::mainLight();
    if (!light) return ls;
    ls.hasLight = true;
    ls.direction = light->transform()->forward().normalized();
    ls.color = light->color * light->intensity;
    if (light->shadows == LightShadows::None || !RenderSettings::shadowsEnabled || light->shadowStrength <= 0)
        return ls;

    std::vector<DrawItem> casters;
    // No frustum here: an object outside the view can still throw its shadow into it.
    Collect(cam, casters, true, nullptr);
    if (casters.empty()) return ls;
    // The shadow volume: casters near the camera, and what they can fall on within the shadow distance.
    const Vector3 eye = cam->transform()->position();
    const float reach = RenderSettings::shadowDistance;
    Bounds nearCamera(eye, Vector3::one * (2 * reach));
    bool any = false;
    Bounds volume;
    // Clips a box to the region around the camera before adding it to the volume, so a huge floor
    // does not stretch the map. A box spanning -100 to 10 against a region of -50 to 50 adds -50
    // to 10; one with no overlap adds nothing.
    auto add = [&](const Bounds& b) {
        Vector3 mn = Vector3::Max(b.min(), nearCamera.min()), mx = Vector3::Min(b.max(), nearCamera.max());
        if (mn.x > mx.x || mn.y > mx.y || mn.z > mx.z) return;
        Bounds c;
        c.SetMinMax(mn, mx);
        if (!any)
            volume = c, any = true;
        else
            volume.Encapsulate(c);
    };
    for (const auto& c : casters) add(detail::WorldBounds(c.mesh->bounds(), c.matrix));
    for (Renderer* r : Renderer::all())
        if (Usable(r) && r->receiveShadows && InMask(cam->cullingMask, r->gameObject()->layer()))
            add(r->bounds());
    if (!any) return ls;

    const Quaternion rot = light->transform()->rotation();
    const Matrix4x4 lightView = Matrix4x4::TRS(Vector3::zero, rot, Vector3::one).inverse();
    Vector3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
    // Visits the eight corners, one bit of i per axis: i = 5 picks +x, -y, +z. Their extremes in
    // the light's space give the box that the projection must cover.
    for (int i = 0; i < 8; ++i) {
        Vector3 e = volume.extents;
        Vector3 corner =
            volume.center + Vector3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z};
        Vector3 p = lightView.MultiplyPoint3x4(corner);
        mn = Vector3::Min(mn, p);
        mx = Vector3::Max(mx, p);
    }
    // A margin of 5 percent of the larger side plus 0.1 keeps casters off the map's edge; a 20 m
    // side gets 1.1 m at each end.
    const float pad = 0.05f * std::max(mx.x - mn.x, mx.y - mn.y) + 0.1f;
    mn.x -= pad, mn.y -= pad, mx.x += pad, mx.y += pad;
    const Matrix4x4 lightProj = Matrix4x4::Ortho(mn.x, mx.x, mn.y, mx.y, mn.z - 1.f, mx.z + 1.f);

    const int wanted =
        s.mainLightShadowmapResolution > 0 ? s.mainLightShadowmapResolution : light->shadowResolution;
    const int res = std::clamp(wanted, 256, 4096);
    // The map is kept between frames and replaced only when its size changes.
    if (!s.shadowMap || s.shadowMap->width() != res)
        s.shadowMap = std::make_shared<RenderTexture>(res, res, 24, RenderTextureFormat::Depth);
    detail::BindTarget(s.shadowMap.get());
    detail::Clear(false, true, Color::clear);
    detail::PassState pass;
    pass.view = lightView;
    pass.projection = lightProj;
    pass.cameraPosition = eye;
    pass.targetWidth = pass.targetHeight = res;
    detail::SetPass(pass);
    // Clears the light so that casters are not drawn with the map as a shadow source while it is
    // being written.
    detail::SetLight({});
    // Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
    // themselves. It is turned off again after the casters, or later draws would be shifted too.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.f);
    detail::StateOverride ov{false, false, true};
    static std::shared_ptr<Shader> caster = Shader::Find("Hidden/ShadowCaster");
    DrawItems(casters, &ov, caster.get());
    glDisable(GL_POLYGON_OFFSET_FILL);

    // Moves clip coordinates from -1..1 to the 0..1 range of texture coordinates and depth: -1
    // becomes 0, and 1 becomes 1.
    Matrix4x4 bias = Matrix4x4::Translate({0.5f, 0.5f, 0.5f}) * Matrix4x4::Scale({0.5f, 0.5f, 0.5f});
    ls.shadows = true;
    ls.shadowTexture = s.shadowMap->depthTexture();
    ls.worldToShadow = bias * lightProj * lightView;
    ls.shadowStrength = std::clamp(light->shadowStrength, 0.f, 1.f);
    ls.shadowTexel = 1.f / res;
    // The width of one shadow texel in world units, times the light's setting, so a coarser map
    // gets a larger bias.
    ls.shadowNormalBias = (mx.x - mn.x) / res * light->shadowNormalBias;
    return ls;
}

// Rebuilds one reusable line mesh from the recorded gizmos: line n uses vertices 2n and 2n + 1.
// The end points are drawn with an identity matrix, so they are taken as world positions.
void DrawGizmos() {
    if (!Gizmos::visible() || Gizmos::lines().empty()) return;
    auto& s = P();
    if (!s.gizmoMesh) {
        s.gizmoMesh = std::make_unique<Mesh>();
        s.gizmoMesh->MarkDynamic();
    }
    std::vector<Vector3> v;
    std::vector<Color> c;
    std::vector<int> idx;
    for (const auto& l : Gizmos::lines()) {
        idx.push_back(int(v.size()));
        idx.push_back(int(v.size()) + 1);
        v.push_back(l.from);
        v.push_back(l.to);
        c.push_back(l.color);
        c.push_back(l.color);
    }
    s.gizmoMesh->SetVertices(std::move(v));
    s.gizmoMesh->SetColors(std::move(c));
    s.gizmoMesh->SetLines(idx, 0);
    static std::shared_ptr<Material> lines = std::make_shared<Material>(Shader::Find("Hidden/Lines"));
    if (detail::BindMaterial(*lines)) {
        detail::SetObjectMatrix(Matrix4x4::identity);
        detail::DrawSubmesh(*s.gizmoMesh, 0);
    }
}

std::shared_ptr<Material> PassMaterial(const char* shader) {
    return std::make_shared<Material>(Shader::Find(shader));
}

// Post effects from source (single-sampled, the camera's picture) into a new temporary; returns the result.
std::shared_ptr<RenderTexture> PostProcess(Camera* cam, std::shared_ptr<RenderTexture> source,
                                           std::vector<std::shared_ptr<RenderTexture>>& temps) {
    const auto& post = P().post;
    const int w = source->width(), h = source->height();
    // Every temporary is recorded in temps, and the caller releases them after the final copy.
    // Sizes are held at 1 or more, since a 3 pixel picture divided by 4 would give 0.
    auto temp = [&](int tw, int th, int depth = 0) {
        auto t = RenderTexture::GetTemporary(std::max(tw, 1), std::max(th, 1), depth);
        t->SetFilterMode(FilterMode::Bilinear);
        t->SetWrapMode(TextureWrapMode::Clamp);
        temps.push_back(t);
        return t;
    };
    // Blurs in two passes, across and then down, which takes far fewer samples than a full square
    // kernel. The direction is one texel, so a 320 pixel wide picture steps by 1/320.
    auto blur = [&](const std::shared_ptr<RenderTexture>& src) {
        static auto m = PassMaterial("Hidden/Blur");
        auto a = temp(src->width(), src->height()), b = temp(src->width(), src->height());
        m->SetVector("_Direction", Vector4(1.f / src->width(), 0, 0, 0));
        detail::Blit(src.get(), a.get(), m.get());
        m->SetVector("_Direction", Vector4(0, 1.f / src->height(), 0, 0));
        detail::Blit(a.get(), b.get(), m.get());
        return b;
    };
    // Needs a source that carries a depth texture; otherwise the effect is skipped.
    if (post.depthOfField.enabled && post.depthOfField.intensity > 0 && source->depthTexture()) {
        static auto dof = PassMaterial("Hidden/DepthOfField");
        auto small = temp(w / 2, h / 2);
        detail::Blit(source.get(), small.get(), nullptr);
        auto blurred = blur(small);
        // The depth texture is read as a plain texture through a wrapper that does not own it.
        struct DepthView : Texture {
            unsigned id;
            explicit DepthView(unsigned i) : id(i) {}
            unsigned GetNativeTexture() override { return id; }
        };
        auto depth = std::make_shared<DepthView>(source->depthTexture());
        glBindTexture(GL_TEXTURE_2D, depth->id);
        // Turns off depth comparison, so that sampling returns the stored depth instead of a pass
        // or fail result.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
        dof->SetTexture("_BlurTex", blurred);
        dof->SetTexture("_DepthTex", depth);
        dof->SetVector("_ClipPlanes", Vector4(cam->nearClipPlane, cam->farClipPlane,
                                              post.depthOfField.focusDistance, post.depthOfField.focusRange));
        dof->SetFloat("_Intensity", post.depthOfField.intensity);
        auto out = temp(w, h);
        detail::Blit(source.get(), out.get(), dof.get());
        // The material is static and outlives this call, so it must not keep the wrapper, whose
        // texture id belongs to the source.
        dof->SetTexture("_DepthTex", nullptr);
        source = out;
    }
    if (post.bloom.enabled && post.bloom.intensity > 0) {
        static auto prefilter = PassMaterial("Hidden/BloomPrefilter");
        static auto composite = PassMaterial("Hidden/BloomComposite");
        prefilter->SetFloat("_Threshold", post.bloom.threshold);
        // Bloom works at a quarter of the width and height, so the blur spreads four times as wide
        // on screen: 1280 pixels become 320.
        auto bright = temp(w / 4, h / 4);
        detail::Blit(source.get(), bright.get(), prefilter.get());
        auto glow = blur(blur(bright));
        composite->SetTexture("_BloomTex", glow);
        composite->SetFloat("_Intensity", post.bloom.intensity);
        auto out = temp(w, h);
        detail::Blit(source.get(), out.get(), composite.get());
        source = out;
    }
    if (cam->antialiasing != AntialiasingMode::None) {
        static auto fxaa = PassMaterial("Hidden/FastAntialiasing");
        auto out = temp(w, h);
        detail::Blit(source.get(), out.get(), fxaa.get());
        source = out;
    }
    return source;
}

// Renders one camera from its begin callback to its end callback. The callbacks run even when
// nothing can be drawn.
void RenderCameraNow(Camera* cam) {
    auto& s = P();
    detail::SetCurrentCamera(cam);
    s.begin.Invoke(cam);
    // Checked after the begin callback because a handler may have disabled or destroyed the
    // camera. In that case the end callback is not sent.
    if (!Usable(cam)) {
        detail::SetCurrentCamera(nullptr);
        return;
    }
    RenderTexture* target = cam->targetTexture().get();
    if (s.gpu) {
        const Rect vp = cam->pixelRect();
        if (vp.width >= 1 && vp.height >= 1) {
            const bool screen = target == nullptr;
            const int samples = screen && cam->allowMSAA ? s.msaa : 1;
            const bool post =
                cam->renderPostProcessing && (s.post.bloom.enabled || s.post.depthOfField.enabled ||
                                              cam->antialiasing != AntialiasingMode::None);
            const bool passes = screen && !s.fullScreenPasses.empty();
            const bool layered =
                cam->clearFlags == CameraClearFlags::Depth || cam->clearFlags == CameraClearFlags::Nothing;
            // Cameras that keep the existing colour draw straight into the target. A temporary
            // picture would not contain what is already there, and copying it back would cover it;
            // such cameras therefore get no multisampling, post effects or full-screen passes.
            const bool intermediate = !layered && (samples > 1 || post || passes);

            // Must come before the target is bound, since rendering the shadow map binds another
            // one.
            detail::LightState light = PrepareLight(cam);

            std::vector<std::shared_ptr<RenderTexture>> temps;
            std::shared_ptr<RenderTexture> scene;
            if (intermediate) {
                scene = RenderTexture::GetTemporary(int(vp.width), int(vp.height), 24,
                                                    RenderTextureFormat::ARGB32, samples);
                temps.push_back(scene);
                detail::BindTarget(scene.get());
            } else {
                detail::BindTarget(target, vp);
            }
            detail::PassState pass;
            pass.view = cam->worldToCameraMatrix();
            pass.projection = cam->projectionMatrix();
            pass.cameraPosition = cam->transform()->position();
            pass.targetWidth = int(vp.width);
            pass.targetHeight = int(vp.height);
            detail::SetPass(pass);
            detail::SetLight(light);
            // Makes clockwise triangles front-facing; the OpenGL default is the opposite.
            glFrontFace(GL_CW);
            if (cam->clearFlags == CameraClearFlags::Skybox ||
                cam->clearFlags == CameraClearFlags::SolidColor)
                detail::Clear(true, true, cam->backgroundColor);
            else if (cam->clearFlags == CameraClearFlags::Depth)
                detail::Clear(false, true, Color::clear);

            std::vector<DrawItem> items;
            Frustum frustum(pass.projection * pass.view);
            Collect(cam, items, false, &frustum);
            SortItems(items);
            DrawItems(items, nullptr, nullptr);
            DrawGizmos();

            if (intermediate) {
                std::shared_ptr<RenderTexture> picture = scene;
                if (samples > 1) {
                    // Post effects sample depth; a multisampled picture is resolved into a plain one first.
                    auto plain = RenderTexture::GetTemporary(scene->width(), scene->height(), 0);
                    temps.push_back(plain);
                    detail::Blit(scene.get(), plain.get(), nullptr);
                    picture = plain;
                }
                if (post) picture = PostProcess(cam, picture, temps);
                // The finished picture goes back to the camera's own target and rectangle, so
                // cameras sharing a screen each fill their part.
                detail::BindTarget(target, vp);
                detail::SetPass(pass);
                detail::BlitToCurrent(picture.get(), nullptr);
                if (passes)
                    for (auto& m : s.fullScreenPasses) detail::BlitToCurrent(picture.get(), m.get());
            }
            // Released only now, because the final copy and the full-screen passes still read from
            // them.
            for (auto& t : temps) RenderTexture::ReleaseTemporary(t);
            if (target) target->MarkDrawn();
        }
    }
    RenderTexture* savedActive = RenderTexture::active();
    // End-of-camera handlers find this camera's target active, so pixel reads there get its
    // picture. The earlier target is restored afterwards.
    RenderTexture::SetActive(target);
    s.end.Invoke(cam);
    RenderTexture::SetActive(savedActive);
    detail::SetCurrentCamera(nullptr);
}

void SaveScreenshot() {
    auto& s = P();
    // Cleared first, so a failed attempt is reported once and not repeated every frame. The quit
    // request below applies to failures as well, so an automated run still ends.
    s.screenshotPending = false;
    if (!s.gpu) {
        Log::Error("No screenshot: nothing is drawn without a display (headless run)");
    } else {
        auto shot = RenderPipeline::CaptureScreen();
        if (shot && shot->SavePNG(s.screenshotPath)) {
            s.screenshotTaken = true;
            Log::Info("Screenshot saved: " + s.screenshotPath.string() + " (" +
                      std::to_string(shot->width()) + "x" + std::to_string(shot->height()) + ")");
        } else {
            Log::Error("Screenshot could not be written: " + s.screenshotPath.string());
        }
    }
    if (s.quitAfterScreenshot) Application::Quit();
}

}  // namespace

bool RenderPipeline::Initialize(const Options& options) {
    auto& s = P();
    Engine::AddPhaseEntry(FramePhase::WindowEvents, "window", [] { Window::PumpEvents(); });
    Engine::AddPhaseEntry(FramePhase::Render, "render", [] { RenderPipeline::RenderFrame(); });
    Engine::AddPhaseEntry(FramePhase::Gui, "gui", [] { RenderPipeline::RenderGui(); });
    // The quit hook wraps the one before it. Doing this only once keeps repeated initialisation
    // from wrapping the hook in itself again and again.
    if (!s.initialized) {
        s.initialized = true;
        auto& hooks = Engine::Hooks();
        auto quit = hooks.quitRequested;
        hooks.quitRequested = [quit] { return Window::closeRequested() || (quit && quit()); };
    }
    if (s.gpu && options.headless) Shutdown();
    s.gpu = false;
    if (!options.headless) {
        Screen::SetSize(options.window.width, options.window.height);
        s.gpu = Window::Open(options.window);
        if (!s.gpu) Log::Warning("Rendering falls back to the null backend: nothing will be drawn");
    }
    return s.gpu;
}

void RenderPipeline::Shutdown() {
    auto& s = P();
    // OpenGL objects must be released while their context exists, so this comes before the window
    // closes.
    if (s.gpu) {
        s.shadowMap.reset();
        s.instanceBuffer.reset();
        s.gizmoMesh.reset();
        detail::ReleaseDrawResources();
    }
    s.queued.clear();
    s.gpu = false;
    Window::Close();
}

bool RenderPipeline::isNull() {
    return !P().gpu;
}

void RenderPipeline::RenderFrame() {
    auto& s = P();
    for (Renderer* r : Renderer::all()) r->SetVisible(false);
    if (s.gpu) {
        detail::BindTarget(nullptr);
        detail::Clear(true, true, Color::black);
    }
    for (Camera* cam : Camera::allCameras()) RenderCameraNow(cam);
    // Cleared after the last camera, so that one queued draw can appear in several cameras.
    s.queued.clear();
    ++s.frames;
}

void RenderPipeline::RenderCamera(Camera* camera) {
    if (camera) RenderCameraNow(camera);
}

void RenderPipeline::RenderGui() {
    auto& s = P();
    // Finishes the frame in a fixed order: GUI, screenshot, copy to the window, present. The
    // screenshot has to follow the GUI flush to include it.
    detail::GuiBeginFrame();
    if (s.gpu) {
        detail::BindTarget(nullptr);
        detail::PassState pass;
        // Puts the origin at the top left with y growing downwards, one unit per pixel.
        pass.projection = Matrix4x4::Ortho(0, float(Screen::width()), float(Screen::height()), 0, -1, 1);
        pass.targetWidth = Screen::width();
        pass.targetHeight = Screen::height();
        detail::SetPass(pass);
    }
    s.overlay.Invoke();
    Engine::DispatchGUI();
    detail::GuiFlush();
    Gizmos::EndFrame();
    if (s.screenshotPending && Time::unscaledTime() >= s.screenshotAt) SaveScreenshot();
    if (s.gpu) {
        RenderTexture* bb = detail::Backbuffer();
        // When drawing went to an off-screen buffer, its resolved picture is copied to the
        // window's framebuffer, 0.
        if (!bb->isWindowFramebuffer()) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, bb->resolvedFramebuffer());
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, bb->width(), bb->height(), 0, 0, Screen::width(), Screen::height(),
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        Window::Present();
        gl::CheckErrors("frame");
    }
}

Event<Camera*>& RenderPipeline::beginCameraRendering() {
    return P().begin;
}
Event<Camera*>& RenderPipeline::endCameraRendering() {
    return P().end;
}
Event<>& RenderPipeline::overlayRendering() {
    return P().overlay;
}

int RenderPipeline::msaaSampleCount() {
    return P().msaa;
}
void RenderPipeline::SetMsaaSampleCount(int samples) {
    // Rounds down to a supported count: 6 becomes 4, 3 becomes 2, and 0 or less becomes 1, meaning
    // no multisampling.
    P().msaa = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 1;
}
int RenderPipeline::mainLightShadowmapResolution() {
    return P().mainLightShadowmapResolution;
}
void RenderPipeline::SetMainLightShadowmapResolution(int pixels) {
    // Zero or less returns the choice to the light; 100 is raised to 256.
    P().mainLightShadowmapResolution = pixels <= 0 ? 0 : std::clamp(pixels, 256, 4096);
}
PostProcessSettings& RenderPipeline::postProcessing() {
    return P().post;
}

void RenderPipeline::AddFullScreenPass(std::shared_ptr<Material> material) {
    if (material) P().fullScreenPasses.push_back(std::move(material));
}
void RenderPipeline::RemoveFullScreenPass(const std::shared_ptr<Material>& material) {
    // Removes every entry for this material, so one added twice is gone after one call.
    std::erase(P().fullScreenPasses, material);
}

void RenderPipeline::RequestScreenshot(const std::filesystem::path& path, double afterSeconds,
                                       bool quitAfter) {
    auto& s = P();
    s.screenshotPending = true;
    s.screenshotTaken = false;
    s.screenshotPath = path;
    // Uses unscaled time, so a paused or slowed game does not delay the shot. A negative delay
    // counts as zero, and a new request replaces a pending one.
    s.screenshotAt = Time::unscaledTime() + std::max(afterSeconds, 0.0);
    s.quitAfterScreenshot = quitAfter;
}

bool RenderPipeline::screenshotTaken() {
    return P().screenshotTaken;
}

std::shared_ptr<Texture2D> RenderPipeline::CaptureScreen() {
    auto shot = std::make_shared<Texture2D>(Screen::width(), Screen::height());
    RenderTexture* saved = RenderTexture::active();
    // A null active target means the screen, so the pixels come from there; the caller's target is
    // restored after the read.
    RenderTexture::SetActive(nullptr);
    shot->ReadPixels(Rect(0, 0, float(Screen::width()), float(Screen::height())), 0, 0);
    RenderTexture::SetActive(saved);
    // The screen has no alpha to show; keep the PNG opaque.
    for (size_t i = 3; i < shot->rawTextureData().size(); i += 4) shot->rawTextureData()[i] = 255;
    shot->Apply();
    return shot;
}

long long RenderPipeline::framesRendered() {
    return P().frames;
}

void Graphics::DrawMesh(std::shared_ptr<Mesh> mesh, const Matrix4x4& matrix,
                        std::shared_ptr<Material> material, int layer, Camera* camera, int submesh) {
    QueuedDraw q;
    q.mesh = std::move(mesh);
    q.material = std::move(material);
    q.matrix = matrix;
    q.layer = layer;
    q.camera = camera;
    q.submesh = submesh;
    // Only records the draw. A null mesh or material is accepted here and skipped when a camera
    // collects its items.
    P().queued.push_back(std::move(q));
}

void Graphics::DrawMeshInstanced(std::shared_ptr<Mesh> mesh, int submesh, std::shared_ptr<Material> material,
                                 const std::vector<Matrix4x4>& matrices, int layer, Camera* camera) {
    if (matrices.empty()) return;
    QueuedDraw q;
    q.mesh = std::move(mesh);
    q.material = std::move(material);
    // Copies the matrices, so the caller may change or free its list straight after the call.
    q.instances = matrices;
    q.instanced = true;
    q.layer = layer;
    q.camera = camera;
    q.submesh = submesh;
    P().queued.push_back(std::move(q));
}

void Graphics::DrawMeshInstancedIndirect(std::shared_ptr<Mesh> mesh, int submesh,
                                         std::shared_ptr<Material> material, const Bounds& bounds,
                                         std::shared_ptr<GraphicsBuffer> args, int argsOffset, int layer,
                                         Camera* camera) {
    QueuedDraw q;
    q.mesh = std::move(mesh);
    q.material = std::move(material);
    // These bounds serve to measure the distance used in sorting.
    q.bounds = bounds;
    q.args = std::move(args);
    q.argsOffset = argsOffset;
    q.indirect = true;
    q.layer = layer;
    q.camera = camera;
    q.submesh = submesh;
    P().queued.push_back(std::move(q));
}

void Graphics::Blit(Texture* source, RenderTexture* destination, Material* material) {
    detail::Blit(source, destination, material);
    if (destination) destination->MarkDrawn();
}

void Graphics::ExecuteCommandBuffer(CommandBuffer& buffer) {
    buffer.Execute();
}

}  // namespace engine
