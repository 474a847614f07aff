/*
 * Deforms a mesh on the CPU so that its vertices follow a set of bone transforms. PrepareMesh and
 * BakeMesh both go through Skin, which writes world-space positions and normals into skinned_, a
 * private copy of the shared mesh, and reuses them for the rest of the frame. PrepareMesh hands
 * that copy out with an identity matrix, while BakeMesh converts the pose back to local space.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace detail {
Bounds WorldBounds(const Bounds& local, const Matrix4x4& m);
}

// skinned_ is left out, so the copy skins into a mesh of its own. The bones still refer to the
// source's transforms until OnCloned remaps them.
SkinnedMeshRenderer::SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
    : Cloneable(other), rootBone(other.rootBone), mesh_(other.mesh_), bones_(other.bones_) {}

std::vector<Transform*> SkinnedMeshRenderer::bones() const {
    std::vector<Transform*> out;
    for (const auto& b : bones_) out.push_back(b.get());
    return out;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& bones) {
    bones_.clear();
    for (Transform* t : bones) bones_.emplace_back(t);
    // Makes Skin run again even within the same frame, instead of returning the pose of the old
    // bones.
    skinnedFrame_ = -1;
}

void SkinnedMeshRenderer::OnCloned(const CloneMap& map) {
    for (auto& b : bones_) b = map.Remap(b);
    rootBone = map.Remap(rootBone);
}

bool SkinnedMeshRenderer::Skin() {
    if (!mesh_ || mesh_->vertexCount() == 0) return false;
    if (skinnedFrame_ == Time::frameCount() && skinned_) return true;
    skinnedFrame_ = Time::frameCount();
    const auto& verts = mesh_->vertices();
    const auto& norms = mesh_->normals();
    const auto& weights = mesh_->boneWeights();
    const auto& binds = mesh_->bindposes();
    std::vector<Matrix4x4> skin(bones_.size(), Matrix4x4::identity);
    const Matrix4x4 self = transform()->localToWorldMatrix();
    for (size_t i = 0; i < bones_.size(); ++i) {
        Transform* t = bones_[i].get();
        Matrix4x4 bind = i < binds.size() ? binds[i] : Matrix4x4::identity;
        // Read right to left: the bind pose takes a vertex from mesh space into the bone's space,
        // then the bone's current matrix takes it to the world. A missing bone falls back to the
        // renderer's own matrix.
        skin[i] = t ? t->localToWorldMatrix() * bind : self;
    }
    std::vector<Vector3> pos(verts.size()), nrm(norms.size());
    // Weights count only when there is one entry per vertex; otherwise the mesh moves rigidly with
    // the renderer.
    const bool weighted = weights.size() == verts.size() && !skin.empty();
    for (size_t v = 0; v < verts.size(); ++v) {
        Matrix4x4 m;
        if (weighted) {
            const BoneWeight& w = weights[v];
            const int idx[4] = {w.boneIndex0, w.boneIndex1, w.boneIndex2, w.boneIndex3};
            const float wt[4] = {w.weight0, w.weight1, w.weight2, w.weight3};
            float total = 0;
            for (int k = 0; k < 4; ++k) {
                // Weights of 0.75 on bone 0 and 0.25 on bone 1 give 0.75 * skin[0] + 0.25 *
                // skin[1]. Indices out of range are skipped, and a vertex left with no influence
                // uses self.
                if (wt[k] <= 0 || idx[k] < 0 || size_t(idx[k]) >= skin.size()) continue;
                for (int e = 0; e < 16; ++e) m.m[e] += skin[size_t(idx[k])].m[e] * wt[k];
                total += wt[k];
            }
            if (total <= 0) m = self;
        } else {
            m = self;
        }
        pos[v] = m.MultiplyPoint3x4(verts[v]);
        if (v < norms.size()) nrm[v] = m.MultiplyVector(norms[v]).normalized();
    }
    if (!skinned_) {
        skinned_ = std::make_unique<Mesh>(*mesh_);
        skinned_->MarkDynamic();
    }
    skinned_->SetVertices(std::move(pos));
    skinned_->SetNormals(std::move(nrm));
    skinned_->RecalculateBounds();
    return true;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    if (!Skin()) return;
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    std::vector<Vector3> pos = skinned_->vertices(), nrm = skinned_->normals();
    for (auto& p : pos) p = toLocal.MultiplyPoint3x4(p);
    for (auto& n : nrm) n = toLocal.MultiplyVector(n).normalized();
    out.Clear();
    out.SetVertices(std::move(pos));
    out.SetNormals(std::move(nrm));
    out.SetUVs(0, mesh_->uv(0));
    out.SetUVs(1, mesh_->uv(1));
    out.SetColors(mesh_->colors());
    out.SetSubMeshCount(mesh_->subMeshCount());
    for (int s = 0; s < mesh_->subMeshCount(); ++s)
        out.SetTriangles(mesh_->GetTriangles(s), s, false, mesh_->GetBaseVertex(s));
    out.RecalculateBounds();
}

Bounds SkinnedMeshRenderer::bounds() const {
    // World bounds of the last skinned pose; before the first one, the undeformed mesh's box
    // stands in.
    if (skinned_) return skinned_->bounds();
    if (!mesh_) return Renderer::bounds();
    return detail::WorldBounds(mesh_->bounds(), transform()->localToWorldMatrix());
}

Mesh* SkinnedMeshRenderer::PrepareMesh(const Camera*, Matrix4x4& objectToWorld) {
    if (!Skin()) return nullptr;
    // The vertices are already in world space, so the object's matrix would move them twice.
    objectToWorld = Matrix4x4::identity;
    return skinned_.get();
}

}  // namespace engine
