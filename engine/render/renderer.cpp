/*
 * Keeps the list of living renderers, hands out their materials and supplies world bounds and
 * meshes for drawing. Constructors and the destructor maintain the list. Materials stay shared
 * until materials() replaces them with copies, and ownsMaterials_ records that this need not
 * happen again. MeshRenderer takes its mesh from the MeshFilter beside it and places it with the
 * transform's matrix.
 */
#include "engine/render/renderer.h"

#include <algorithm>

#include "engine/core/transform.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

namespace {
// A function-local static is built on first use, so it is ready even for a renderer constructed
// during static initialisation.
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> r;
    return r;
}

// Gives the axis-aligned box around the transformed box. Extents (1, 2, 3) turned 90 degrees about
// z give the vectors (0, 1, 0), (-2, 0, 0) and (0, 0, 3), hence extents (2, 1, 3). Without the
// absolute values, the -2 would shrink the box.
Bounds TransformBounds(const Bounds& local, const Matrix4x4& m) {
    Vector3 c = m.MultiplyPoint3x4(local.center);
    Vector3 e = local.extents;
    // Extents of a rotated box: sum of the absolute matrix columns scaled by the local extents.
    Vector3 x = m.MultiplyVector({e.x, 0, 0}), y = m.MultiplyVector({0, e.y, 0}),
            z = m.MultiplyVector({0, 0, e.z});
    Vector3 ext{std::fabs(x.x) + std::fabs(y.x) + std::fabs(z.x),
                std::fabs(x.y) + std::fabs(y.y) + std::fabs(z.y),
                std::fabs(x.z) + std::fabs(y.z) + std::fabs(z.z)};
    Bounds b;
    b.center = c;
    b.extents = ext;
    return b;
}
}  // namespace

Renderer::Renderer() {
    Registry().push_back(this);
}

// The copy registers itself and starts out not owning its materials, so its first materials() call
// makes separate instances instead of changing those of the source. visible_ is not carried over.
Renderer::Renderer(const Renderer& other)
    : Component(other),
      shadowCastingMode(other.shadowCastingMode),
      receiveShadows(other.receiveShadows),
      sortingOrder(other.sortingOrder),
      materials_(other.materials_),
      ownsMaterials_(false),
      propertyBlock_(other.propertyBlock_) {
    Registry().push_back(this);
}

Renderer::~Renderer() {
    // Changes the vector that all() exposes, so renderers must not be created or destroyed while
    // someone iterates it.
    std::erase(Registry(), this);
}

const std::vector<Renderer*>& Renderer::all() {
    return Registry();
}

std::shared_ptr<Material> Renderer::material() {
    const auto& m = materials();
    return m.empty() ? nullptr : m[0];
}

void Renderer::SetMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(material);
    ownsMaterials_ = true;
}

// Copies replace the slots in place, once; later calls return the same instances. Empty slots stay
// null, and a material used in two slots becomes two independent copies.
const std::vector<std::shared_ptr<Material>>& Renderer::materials() {
    if (!ownsMaterials_) {
        for (auto& m : materials_)
            if (m) {
                auto copy = std::make_shared<Material>(*m);
                copy->name = m->name + " (Instance)";
                m = std::move(copy);
            }
        ownsMaterials_ = true;
    }
    return materials_;
}

void Renderer::SetMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    // The given materials count as this renderer's own, so materials() returns them as they are,
    // without copying.
    ownsMaterials_ = true;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) materials_.resize(1);
    materials_[0] = std::move(material);
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    // Makes the next materials() call copy again, which protects the newly shared materials from
    // per-renderer changes.
    ownsMaterials_ = false;
}

Bounds Renderer::bounds() const {
    Bounds b;
    b.center = transform()->position();
    return b;
}

// The base has nothing to draw and leaves the matrix untouched.
Mesh* Renderer::PrepareMesh(const Camera*, Matrix4x4&) {
    return nullptr;
}

Bounds MeshRenderer::bounds() const {
    auto* filter = GetComponent<MeshFilter>();
    // Without a mesh, the bounds fall back to the base's, centred on the transform's position.
    if (!filter || !filter->sharedMesh()) return Renderer::bounds();
    return TransformBounds(filter->sharedMesh()->bounds(), transform()->localToWorldMatrix());
}

// The matrix is written only when a mesh is returned, so callers must check for nullptr before
// using it. The returned pointer does not own the mesh.
Mesh* MeshRenderer::PrepareMesh(const Camera*, Matrix4x4& objectToWorld) {
    auto* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh()) return nullptr;
    objectToWorld = transform()->localToWorldMatrix();
    return filter->sharedMesh().get();
}

namespace detail {
Bounds WorldBounds(const Bounds& local, const Matrix4x4& m) {
    return TransformBounds(local, m);
}
}  // namespace detail

}  // namespace engine
