/*
 * Cuts a game object in two along a plane. Split only notes the plane and gathers a container and
 * a builder for each mesh; the next Update computes the cuts, and if none is refused and at least
 * one mesh was divided, CreateNewObjects sets up the halves with their meshes, colliders and
 * motion. Index 0 stands for the upper half and 1 for the lower throughout. Splitters start this
 * from their trigger events, and each half is told to ignore its splitter until it has left it.
 */
#include "src/combat/splitable.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/renderer.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "src/combat/mesh_solid.h"
#include "src/combat/mesh_splitter_concave.h"
#include "src/combat/mesh_splitter_convex.h"

namespace bw {

using engine::GameObject;
using engine::Mesh;
using engine::MeshFilter;
using engine::Rigidbody;
using engine::SkinnedMeshRenderer;
using engine::Transform;
using engine::Vector3;

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

/// What a half weighs against the other: the volume its closed mesh encloses (caps on) or its bounds' volume
/// (caps off, where the mesh encloses nothing), with the centre of mass that goes with it.
struct HalfMeasure {
    double volume = 0;
    Vector3 centre{0, 0, 0};
    // When false, CreateNewObjects resets the body's centre of mass instead of setting this one.
    bool centreKnown = false;
};

HalfMeasure Measure(const Mesh* mesh, bool closed) {
    HalfMeasure m;
    if (!mesh) return m;
    if (closed) {
        Vector3 centroid{0, 0, 0};
        // The sign is dropped, as only the size counts for a half's share of the mass.
        m.volume = std::fabs(MeshSolid::EnclosedVolume(mesh->vertices(), mesh->triangles(), &centroid));
        m.centre = centroid;
        // A mesh with no volume, or a non-finite one, has no meaningful centroid.
        m.centreKnown = m.volume > 0 && std::isfinite(m.volume) && Finite(centroid);
    } else {
        const Vector3 s = mesh->bounds().size();
        // Bounds of 2 x 1 x 3 give 6. This is only a rough weight, good enough to compare the two
        // halves.
        m.volume = double(s.x) * s.y * s.z;
        m.centre = mesh->bounds().center;
        m.centreKnown = Finite(m.centre);
    }
    return m;
}

}  // namespace

// Copies the settings and leaves out the state of a running request. CreateNewObjects clones the
// object while its own request is still open, so a copied state would leave the clone marked as
// splitting, with builders that belong to the original.
Splitable::Splitable(const Splitable& other)
    : Cloneable(other),
      OptionalTargetObject(other.OptionalTargetObject),
      Convex(other.Convex),
      SplitForce(other.SplitForce),
      CreateCap(other.CreateCap),
      UseCapUV(other.UseCapUV),
      CustomUV(other.CustomUV),
      CapUVMin(other.CapUVMin),
      CapUVMax(other.CapUVMax),
      ForceNoBatching(other.ForceNoBatching) {}

void Splitable::Awake() {
    _transform = engine::Ref<Transform>(transform());
}

void Splitable::Split(Transform* splitTransform) {
    // A second splitter that touches the object before the pending Update is ignored; the first
    // request wins.
    if (_isSplitting) return;
    if (!splitTransform) {
        engine::Log::Warning("Splitable " + name() + ": split without a plane ignored");
        return;
    }
    // A half begins life overlapping the splitter that made it, and without this test that contact
    // could cut it again at once.
    if (_bornInside && _bornInside.get() == splitTransform) return;
    _isSplitting = true;
    _splitMesh = true;
    // Plane and rotation are copied now, because the splitter may move or be gone by the time
    // Update runs; a SplitterSingleCut destroys itself after its cut.
    _splitPlane = PlaneMath(*splitTransform);
    _splitRotation = splitTransform->rotation();
    _splitter = engine::Ref<Transform>(splitTransform);

    auto makeBuilder = [&](MeshContainer& c) -> std::unique_ptr<IMeshSplitter> {
        std::unique_ptr<IMeshSplitter> b;
        if (Convex)
            b = std::make_unique<MeshSplitterConvex>(c, _splitPlane, _splitRotation);
        else
            b = std::make_unique<MeshSplitterConcave>(c, _splitPlane, _splitRotation);
        if (UseCapUV) b->SetCapUV(true, CustomUV, CapUVMin, CapUVMax);
        return b;
    };
    for (MeshFilter* f : gameObject()->GetComponentsInChildren<MeshFilter>()) {
        // The three lists grow together, so entry i is the same mesh in each. Each container has
        // its own allocation, so the reference given to its builder stays valid when the vector
        // grows.
        _meshContainerStatic.push_back(std::make_unique<MeshContainer>(*f));
        _meshSplitterStatic.push_back(makeBuilder(*_meshContainerStatic.back()));
        _staticSources.emplace_back(f);
    }
    for (SkinnedMeshRenderer* r : gameObject()->GetComponentsInChildren<SkinnedMeshRenderer>()) {
        _meshContainerSkinned.push_back(std::make_unique<MeshContainer>(*r));
        _meshSplitterSkinned.push_back(makeBuilder(*_meshContainerSkinned.back()));
        _skinnedSources.emplace_back(r);
    }
}

void Splitable::Update() {
    if (!_splitMesh) return;
    _splitMesh = false;
    if (CarryOutSplit()) CreateNewObjects();
    // Runs after a refusal as well as after a cut, so the object accepts a new request.
    ClearRequest();
}

// Builders go before the containers they were given references to. Clearing _isSplitting is what
// lets Split accept the next request.
void Splitable::ClearRequest() {
    _meshSplitterStatic.clear();
    _meshContainerStatic.clear();
    _staticSources.clear();
    _meshSplitterSkinned.clear();
    _meshContainerSkinned.clear();
    _skinnedSources.clear();
    _isSplitting = false;
}

// Computes the cut of every mesh before any half is made. One refusal ends the whole split, so
// that no half is built from a partly cut object. True means that at least one mesh was divided;
// an object lying wholly on one side gives false without a warning.
bool Splitable::CarryOutSplit() {
    // The containers were made from these components in Split, and a component may have been
    // destroyed since.
    for (const auto& f : _staticSources)
        if (!f) {
            engine::Log::Warning("Splitable " + name() +
                                 ": a mesh went away before the split; nothing was cut");
            return false;
        }
    for (const auto& r : _skinnedSources)
        if (!r) {
            engine::Log::Warning("Splitable " + name() +
                                 ": a mesh went away before the split; nothing was cut");
            return false;
        }
    if (!_splitPlane.IsUsable()) {
        engine::Log::Warning("Splitable " + name() + ": unusable split plane; nothing was cut");
        return false;
    }
    bool cut = false;
    // Returns false for a refusal. A mesh that the plane misses returns true but does not set cut,
    // so the other meshes still decide whether there is anything to build.
    auto run = [&](MeshContainer& c, IMeshSplitter& b) {
        if (!c.MeshInitialize()) return false;
        // The plane is in world space, so this step has to come before MeshSplit.
        c.CalculateWorldSpace();
        if (!b.MeshSplit()) return false;
        if (c.IsMeshSplit()) {
            // Caps are made only for a mesh that was really divided; a cap that fails refuses the
            // whole split.
            if (CreateCap && !b.MeshCreateCaps()) return false;
            cut = true;
        }
        return true;
    };
    for (size_t i = 0; i < _meshContainerStatic.size(); ++i)
        if (!run(*_meshContainerStatic[i], *_meshSplitterStatic[i])) {
            engine::Log::Warning("Splitable " + name() + ": split refused (" +
                                 _meshContainerStatic[i]->refusal + "); the object stays whole");
            return false;
        }
    for (size_t i = 0; i < _meshContainerSkinned.size(); ++i)
        if (!run(*_meshContainerSkinned[i], *_meshSplitterSkinned[i])) {
            engine::Log::Warning("Splitable " + name() + ": split refused (" +
                                 _meshContainerSkinned[i]->refusal + "); the object stays whole");
            return false;
        }
    return cut;
}

void Splitable::CreateNewObjects() {
    GameObject* self = gameObject();
    Transform* own = transform();

    // The halves, before anything is changed: a template that cannot take the meshes refuses the split.
    GameObject* halves[2] = {nullptr, self};
    // Without a template the object itself becomes the lower half and a clone the upper one. With
    // a template both halves are new objects, and the original is destroyed at the end.
    const bool templated = !OptionalTargetObject.empty();
    if (templated) {
        for (int i = 0; i < 2; ++i) {
            halves[i] = engine::Templates::Instantiate(OptionalTargetObject);
            if (!halves[i]) break;
            halves[i]->transform()->SetPositionAndRotation(own->position(), own->rotation());
            halves[i]->transform()->SetLocalScale(own->lossyScale());
        }
        // UpdateMeshesInChildren pairs meshes by position in the list, so both copies need exactly
        // as many filters and skinned renderers as the object had.
        const bool fits =
            halves[0] && halves[1] &&
            halves[0]->GetComponentsInChildren<MeshFilter>().size() == _meshContainerStatic.size() &&
            halves[1]->GetComponentsInChildren<MeshFilter>().size() == _meshContainerStatic.size() &&
            halves[0]->GetComponentsInChildren<SkinnedMeshRenderer>().size() ==
                _meshContainerSkinned.size() &&
            halves[1]->GetComponentsInChildren<SkinnedMeshRenderer>().size() == _meshContainerSkinned.size();
        if (!fits) {
            engine::Log::Warning("Splitable " + name() + ": template \"" + OptionalTargetObject +
                                 "\" is missing or has other meshes than the object; the object stays whole");
            for (GameObject* h : halves)
                if (h) engine::DestroyImmediate(h);
            return;
        }
    } else {
        halves[0] = engine::Instantiate(self);
        halves[0]->SetName(self->name());
    }

    Transform* parent = own->parent();
    // Both halves go under one parent. For an object at the root a holder is made at the origin
    // without rotation, so it does not offset them.
    if (!parent) {
        GameObject* holder = GameObject::Create("Parent: " + self->name());
        holder->transform()->SetPositionAndRotation(Vector3::zero, engine::Quaternion::identity);
        parent = holder->transform();
    }

    // Mass and motion are read before the halves are changed, because without a template self is
    // also the lower half and its body is overwritten below. They count only when the object
    // itself, not just a child, carries a mesh.
    const bool hasBasis = GetMeshOnGameObject(self) != nullptr;
    Rigidbody* basisBody = hasBasis ? self->GetComponent<Rigidbody>() : nullptr;
    const float basisMass = basisBody ? basisBody->mass() : 0.f;
    const Vector3 velocity = basisBody ? basisBody->velocity() : Vector3::zero;
    const Vector3 angularVelocity = basisBody ? basisBody->angularVelocity() : Vector3::zero;
    const bool useGravity = basisBody ? basisBody->useGravity() : true;

    // Both halves need their new meshes before either is measured, since each share of the mass
    // depends on the sum of the two volumes.
    for (int i = 0; i < 2; ++i) UpdateMeshesInChildren(i, halves[i]);

    HalfMeasure measure[2];
    for (int i = 0; i < 2; ++i) measure[i] = Measure(GetMeshOnGameObject(halves[i]).get(), CreateCap);
    const double total = measure[0].volume + measure[1].volume;
    // False when both volumes are zero or one is not finite; the mass is then shared equally.
    const bool proportional = std::isfinite(total) && total > 0;

    for (int i = 0; i < 2; ++i) {
        GameObject* half = halves[i];
        // True keeps the half where it is in the world under its new parent.
        half->transform()->SetParent(parent, true);
        const auto mesh = GetMeshOnGameObject(half);
        if (mesh) {
            // The half gets a collision shape copied from its cut mesh; without it the lower half
            // would still collide as the whole object. Colliders of other kinds keep their shape.
            if (auto* collider = half->GetComponent<engine::MeshCollider>()) {
                auto shape = std::make_shared<engine::CollisionMesh>();
                shape->vertices = mesh->vertices();
                shape->triangles = mesh->triangles();
                collider->SetSharedMesh(std::move(shape));
                // Set whatever the Convex setting says; that setting picks only the cutting
                // method.
                collider->SetConvex(true);
            }
            Rigidbody* body = half->GetComponent<Rigidbody>();
            if (basisBody && body) {
                // Volumes of 3 and 1 with an old mass of 8 give 6 and 2, so the mass stays the
                // same in total. In the fallback each half gets 4.
                const float mass =
                    proportional ? float(double(basisMass) * measure[i].volume / total) : basisMass * 0.5f;
                body->SetUseGravity(useGravity);
                body->SetMass(mass);
                // The centre is in mesh coordinates, so the scale is applied first: (0, 0.5, 0) on
                // a half scaled by 2 becomes (0, 1, 0).
                if (measure[i].centreKnown)
                    body->SetCenterOfMass(Vector3::Scale(measure[i].centre, half->transform()->lossyScale()));
                else
                    body->ResetCenterOfMass();
                // The push is an impulse of normal x mass x force; as the body's new mass reaches the solver
                // only at the next step, it goes in as the velocity change it makes.
                const float push = SplitForce > 0 ? (i == 0 ? SplitForce : -SplitForce) : 0.f;
                // With SplitForce 2 the upper half gains twice the normal and the lower half loses
                // as much, on top of the old velocity. A zero or negative force pushes neither.
                // The normal is not normalised here, so its length scales the push.
                body->SetVelocity(velocity + _splitPlane.Normal * push);
                body->SetAngularVelocity(angularVelocity);
            }
        }
        // Needed for both halves, since each may still overlap the splitter.
        if (auto* s = half->GetComponent<Splitable>()) s->IgnoreSplitterUntilExit(_splitter.get());
        PostProcessObject(half);
    }
    if (templated) engine::Destroy(self);
}

// Gives half i its meshes by pairing the j-th filter or skinned renderer under go with the j-th
// container. This relies on the half listing its components in the same order as the object did in
// Split.
void Splitable::UpdateMeshesInChildren(int i, GameObject* go) {
    auto halfOf = [i](MeshContainer& c) -> std::shared_ptr<Mesh> {
        return i == 0 ? c.CreateMeshUpper() : c.CreateMeshLower();
    };
    // Asked only for a mesh that was not divided. One wholly above the plane stays in half 0 and
    // is removed from half 1, and the reverse below it; one with nothing on either side stays in
    // both.
    auto keeps = [i](const MeshContainer& c) { return i == 0 ? !c.HasMeshLower() : !c.HasMeshUpper(); };
    if (!_meshContainerStatic.empty()) {
        const auto filters = go->GetComponentsInChildren<MeshFilter>();
        for (size_t j = 0; j < filters.size() && j < _meshContainerStatic.size(); ++j) {
            MeshFilter* f = filters[j];
            auto* renderer = f->GetComponent<engine::Renderer>();
            if (ForceNoBatching && renderer) renderer->materials();
            MeshContainer& c = *_meshContainerStatic[j];
            if (c.IsMeshSplit()) {
                f->SetMesh(halfOf(c));
            } else if (!keeps(c)) {
                // The renderer goes together with its filter, as it would have no mesh left to
                // draw.
                if (renderer) engine::Destroy(renderer);
                engine::Destroy(f);
            }
        }
    }
    if (!_meshContainerSkinned.empty()) {
        const auto renderers = go->GetComponentsInChildren<SkinnedMeshRenderer>();
        // A skinned renderer holds its mesh itself, so there is no separate filter to replace or
        // destroy.
        for (size_t j = 0; j < renderers.size() && j < _meshContainerSkinned.size(); ++j) {
            MeshContainer& c = *_meshContainerSkinned[j];
            if (c.IsMeshSplit())
                renderers[j]->SetSharedMesh(halfOf(c));
            else if (!keeps(c))
                engine::Destroy(renderers[j]);
        }
    }
}

// Called for each half as the last step of its setup, after parent, mesh, body and splitter are
// set. Does nothing here.
void Splitable::PostProcessObject(GameObject*) {}

// Once the half has left the splitter that made it, that splitter may cut it again. Leaving any
// other splitter changes nothing.
void Splitable::LeftSplitter(Transform* splitter) {
    if (_bornInside && _bornInside.get() == splitter) _bornInside = {};
}

std::shared_ptr<Mesh> Splitable::GetMeshOnGameObject(GameObject* go) {
    if (!go) return nullptr;
    // A skinned renderer decides the answer even when its mesh is null; the filter is then not
    // asked.
    if (auto* r = go->GetComponent<SkinnedMeshRenderer>()) return r->sharedMesh();
    if (auto* f = go->GetComponent<MeshFilter>())
        if (f->sharedMesh()) return f->mesh();
    return nullptr;
}

// Uses the same precedence as GetMeshOnGameObject, so it replaces the mesh that the other one
// reads. An object with neither component is left alone.
void Splitable::SetMeshOnGameObject(GameObject* go, std::shared_ptr<Mesh> mesh) {
    if (!go) return;
    if (auto* r = go->GetComponent<SkinnedMeshRenderer>())
        r->SetSharedMesh(std::move(mesh));
    else if (auto* f = go->GetComponent<MeshFilter>())
        f->SetMesh(std::move(mesh));
}

// Gives an empty list for a null object or one without a renderer.
std::vector<std::shared_ptr<engine::Material>> Splitable::GetSharedMaterials(GameObject* go) {
    if (!go) return {};
    if (auto* r = go->GetComponent<SkinnedMeshRenderer>()) return r->sharedMaterials();
    if (auto* r = go->GetComponent<engine::Renderer>()) return r->sharedMaterials();
    return {};
}

void Splitable::SetSharedMaterials(GameObject* go, std::vector<std::shared_ptr<engine::Material>> materials) {
    if (!go) return;
    if (auto* r = go->GetComponent<SkinnedMeshRenderer>())
        r->SetSharedMaterials(std::move(materials));
    else if (auto* r2 = go->GetComponent<engine::Renderer>())
        r2->SetSharedMaterials(std::move(materials));
}

// ---- Splitters ----

void Splitter::Awake() {
    // The transform is kept for SplitObject. The collider is made a trigger, so that objects pass
    // through and raise OnTriggerEnter instead of being pushed away.
    _transform = engine::Ref<Transform>(transform());
    if (auto* c = GetComponent<engine::Collider>())
        c->SetIsTrigger(true);
    else
        engine::Log::Warning("Splitter " + name() + " has no collider; it cuts nothing");
}

void Splitter::OnTriggerEnter(engine::Collider* other) {
    if (!other) return;
    GameObject* go = other->gameObject();
    // Looks only on the collider's own object, so a collider on a child of a splitable object
    // starts no cut.
    if (auto* s = go->GetComponent<ISplitable>()) SplitObject(s, go);
}

void Splitter::OnTriggerExit(engine::Collider* other) {
    if (!other) return;
    // Ends the half's immunity to this splitter.
    if (auto* s = other->gameObject()->GetComponent<Splitable>()) s->LeftSplitter(transform());
}

void Splitter::SplitObject(ISplitable* splitable, GameObject*) {
    // Falls back to transform() while the cached reference is empty, as it is before Awake.
    if (splitable) splitable->Split(_transform ? _transform.get() : transform());
}

void SplitterSingleCut::SplitObject(ISplitable* splitable, GameObject* go) {
    Splitter::SplitObject(splitable, go);
    // Set even when the object ignored the request. It does not block further cuts by itself:
    // objects that enter before the next Update are still passed on.
    _hasCut = true;
}

void SplitterSingleCut::Update() {
    _time -= engine::Time::deltaTime();
    // The splitter goes at the first Update after a cut, or when its time runs out without one.
    if (_time <= 0 || _hasCut) engine::Destroy(gameObject());
}

}  // namespace bw
