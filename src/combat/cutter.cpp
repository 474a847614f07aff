/*
 * Cuts an object and its active direct children along the plane through this component's position,
 * facing its up axis, and divides the result between the old body and a new one. DoTheCut first
 * has Prepare split and cap every mesh in memory, where a refusal costs nothing. Then CutMesh
 * builds the pieces, HandleJoint notes the joints and HandleCutObjects distributes both. The
 * helpers share state through members: the plane holds for the whole cut, while container_,
 * objectCurrentlyBeingCut and the mesh infos describe just the mesh in hand, so they must be set
 * before a helper runs.
 */
#include "src/combat/cutter.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/gizmos.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "src/combat/mesh_container.h"
#include "src/combat/mesh_splitter_concave.h"
#include "src/core/generic.h"

namespace bw {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

namespace {

/// Below this sine between an edge and the cut plane the edge counts as lying along the plane.
constexpr float kParallel = 1e-6f;

std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

std::string Vec(const Vector3& v) {
    return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")";
}

bool HasEnabledMeshRenderer(const GameObject* g) {
    auto* r = g->GetComponent<engine::MeshRenderer>();
    return r && r->enabled();
}

}  // namespace

// Looks one level deep. A cut disables the renderer of objectToCut and deactivates the children it
// replaced, so a second cut passes over them and takes the generated pieces parented there
// instead.
std::vector<GameObject*> Cutter::MeshObjects() const {
    std::vector<GameObject*> out;
    if (!objectToCut) return out;
    if (HasEnabledMeshRenderer(objectToCut.get())) out.push_back(objectToCut.get());
    for (engine::Transform* child : objectToCut->transform()->children())
        if (child->gameObject()->activeSelf() && HasEnabledMeshRenderer(child->gameObject()))
            out.push_back(child->gameObject());
    return out;
}

// Works on the container alone and leaves the scene untouched. World positions are needed before
// the split, and caps are built only when the plane really divides the mesh; each failing step
// leaves its reason in c.refusal.
bool Cutter::Prepare(GameObject* obj, MeshContainer& c) {
    auto fail = [&](const std::string& why) {
        engine::Log::Warning("Cutter " + name() + ": cut refused (" + obj->name() + ": " + why +
                             "); nothing was changed");
        return false;
    };
    if (!c.MeshInitialize()) return fail(c.refusal);
    c.CalculateWorldSpace();
    MeshSplitterConcave builder(c, cutPlane, transform()->rotation());
    if (!builder.MeshSplit()) return fail(c.refusal);
    if (c.IsMeshSplit() && !builder.MeshCreateCaps()) return fail(c.refusal);
    return true;
}

void Cutter::DoTheCut() {
    // Runs even when doCut is false, so the results of a cut last only until the next call, while
    // the plane follows the transform.
    cutGameObjects.clear();
    cutJoints.clear();
    point = transform()->position();
    normal = transform()->up();
    cutPlane = PlaneMath(point, normal);
    if (!doCut) return;
    // Cleared before the checks: a refused cut is not retried until doCut is set again.
    doCut = false;
    if (!objectToCut) {
        engine::Log::Warning("Cutter " + name() + " has no objectToCut; nothing was cut");
        return;
    }
    if (!innerMaterial) {
        engine::Log::Warning("Cutter " + name() + " has no innerMaterial; nothing was cut");
        return;
    }
    if (!cutPlane.IsUsable()) {
        engine::Log::Warning("Cutter " + name() + ": unusable cut plane; nothing was cut");
        return;
    }

    // Every mesh is cut and capped before anything changes, so a refusal leaves the whole object as it was.
    std::map<GameObject*, std::unique_ptr<MeshContainer>> prepared;
    // One divided mesh is enough to go on. If none is, the method returns before a second body is
    // created.
    bool crossed = false;
    for (GameObject* obj : MeshObjects()) {
        auto* filter = obj->GetComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh()) {
            engine::Log::Warning("Cutter " + name() + ": cut refused (" + obj->name() +
                                 " draws no mesh); nothing was changed");
            return;
        }
        auto c = std::make_unique<MeshContainer>(*filter);
        if (!Prepare(obj, *c)) return;
        crossed = crossed || c->IsMeshSplit();
        prepared[obj] = std::move(c);
    }
    if (!crossed) {
        engine::Log::Info("Cutter " + name() + ": the plane crosses no mesh of " + objectToCut->name() +
                          "; nothing was cut");
        return;
    }

    // Objects without a prepared mesh get a null container_: their mesh is skipped but their joint
    // is still looked at. The pointer is reset afterwards because the containers die with this
    // call.
    auto handle = [&](GameObject* obj) {
        auto it = prepared.find(obj);
        container_ = it == prepared.end() ? nullptr : it->second.get();
        HandleGameObject(obj);
        container_ = nullptr;
    };
    handle(objectToCut.get());
    std::vector<GameObject*> children;
    // Takes all children, also the inactive and undrawn ones that MeshObjects left out, since they
    // may carry a joint to this object.
    for (engine::Transform* child : objectToCut->transform()->children())
        children.push_back(child->gameObject());
    for (GameObject* child : children) handle(child);
    // The parent's joint is what holds the object from above; its side later decides which half
    // stays on the old body.
    if (engine::Transform* parent = objectToCut->transform()->parent())
        if (auto* joint = parent->gameObject()->GetComponent<engine::ConfigurableJoint>())
            HandleJoint(joint, true);
    HandleCutObjects();
}

void Cutter::HandleGameObject(GameObject* obj) {
    if (!obj) return;
    if (container_ && HasEnabledMeshRenderer(obj)) CutMesh(obj);
    if (auto* joint = obj->GetComponent<engine::ConfigurableJoint>()) HandleJoint(joint, false);
}

void Cutter::HandleJoint(engine::ConfigurableJoint* joint, bool isParentJoint) {
    if (!joint || !objectToCut) return;
    engine::Rigidbody* connected = joint->connectedBody();
    // A joint matters when it sits on objectToCut or connects to it; others are left alone.
    const bool touches = (connected && connected->gameObject() == objectToCut.get()) ||
                         joint->gameObject() == objectToCut.get();
    if (!touches) return;
    const Vector3 anchor = joint->transform()->TransformPoint(joint->anchor());
    // Needs a positive side value, so an anchor exactly on the plane counts as lying on the down
    // side.
    cutJoints.push_back(
        {engine::Ref<engine::ConfigurableJoint>(joint), cutPlane.PointSide(anchor) > 0, isParentJoint});
}

// Diagnostics only: it draws and logs how each triangle meets the plane, and no piece is built
// from it. CompareLineToPlane is called here for the line it draws; its result is dropped.
void Cutter::LogCutTriangles(const MeshContainer& c) {
    // Plane offset for the form normal · x + distance = 0. With normal (0, 1, 0) and point (0, 2,
    // 0) it is -2.
    const float distance = -Vector3::Dot(normal, point);
    const auto& tris = c.triangles;
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const int corner[3] = {tris[t], tris[t + 1], tris[t + 2]};
        for (int k = 0; k < 3; ++k)
            CompareLineToPlane(c.vertices[size_t(corner[k])], c.vertices[size_t(corner[(k + 1) % 3])]);
        const auto sorted = c.sides.Sort(corner[0], corner[1], corner[2], c.wsVerts);
        if (sorted.cut == PlaneClassification::Cut::Whole) {
            const Vector3 centre =
                (c.wsVerts[size_t(corner[0])] + c.wsVerts[size_t(corner[1])] + c.wsVerts[size_t(corner[2])]) /
                3.f;
            const bool up = sorted.half == PlaneSide::Up;
            // Uncut triangles get a ray from their centre, cyan along the up axis and magenta
            // against it.
            engine::Gizmos::DrawRay(centre, up ? transform()->up() : -transform()->up(),
                                    up ? Color{0, 1, 1, 1} : Color{1, 0, 1, 1});
            continue;
        }
        for (int k = 0; k < 3; ++k) {
            const Vector3& s = c.wsVerts[size_t(corner[k])];
            const Vector3& e = c.wsVerts[size_t(corner[(k + 1) % 3])];
            const char* label = k == 0 ? "First break: " : "Second break: ";
            // An edge along the plane has no crossing point (the division would give NaN).
            if (std::fabs(Vector3::Dot(normal, (e - s).normalized())) <= kParallel) {
                engine::Log::Info(std::string(label) + "edge along the plane");
                engine::Log::Info(" OR: edge along the plane");
                continue;
            }
            const Vector3 p = Generic::PointOnPlaneBetweenTwoPoints(normal, distance, s, e);
            const float length = (e - s).magnitude();
            // Logs the distances to the crossing from the start and then from the end. A crossing
            // 0.25 along an edge of length 1 gives 0.25 > 1 and 0.75 > 1.
            engine::Log::Info(std::string(label) + Num((p - s).magnitude()) + " > " + Num(length));
            engine::Log::Info(" OR: " + Num((p - e).magnitude()) + " > " + Num(length));
        }
    }
}

void Cutter::CutMesh(GameObject* cutObject) {
    if (!container_ || !cutObject) return;
    MeshContainer& c = *container_;
    objectCurrentlyBeingCut = engine::Ref<GameObject>(cutObject);
    // The infos are filled by appending, so each mesh must start with fresh ones. A true side
    // means up, matching the side stored for joints.
    upMesh = MeshInfo{};
    upMesh.side = true;
    upMesh.name = "Up";
    downMesh = MeshInfo{};
    downMesh.side = false;
    downMesh.name = "Down";
    originalMesh = MeshInfo{};

    engine::Log::Info("VertCount: " + std::to_string(c.vertexCount));
    originalMesh.vertices = c.vertices;
    originalMesh.gameObject = engine::Ref<GameObject>(cutObject);
    // Missing UVs become zeros, because HandleNewMesh reads a UV at each vertex index without
    // checking.
    originalMesh.oldUvs = c.uv.empty() ? std::vector<Vector2>(c.vertices.size(), Vector2{0, 0}) : c.uv;
    originalMesh.verticesOnWorld = c.wsVerts;
    LogCutTriangles(c);

    // A mesh wholly on one side keeps its object and is only listed with that side;
    // HandleCutObjects moves it if needed.
    if (!c.IsMeshSplit()) {
        cutGameObjects.push_back({engine::Ref<GameObject>(cutObject), c.HasMeshUpper()});
        return;
    }
    originalMesh.newVertices = c.verticesNew;
    originalMesh.newUvs =
        c.uvNew.empty() ? std::vector<Vector2>(c.verticesNew.size(), Vector2{0, 0}) : c.uvNew;

    // Cap corners are the new vertices without a world position: the ones capping added after the crossings.
    const int capStart = c.vertexCount + int(c.wsVertsNew.size());
    std::vector<VertexPairForCap> pairs;
    auto sortPiece = [&](const std::vector<int>& tris, MeshInfo& piece) {
        for (size_t t = 0; t + 2 < tris.size(); t += 3) {
            // Cap triangles are left for AddCaps, which gives them a submesh with the inner
            // material.
            if (tris[t] >= capStart && tris[t + 1] >= capStart && tris[t + 2] >= capStart) continue;
            piece.oldMeshTriangles.insert(piece.oldMeshTriangles.end(), tris.begin() + long(t),
                                          tris.begin() + long(t) + 3);
            if (&piece == &upMesh) DrawTri(tris[t], tris[t + 1], tris[t + 2], Color{0, 0, 1, 1});
        }
    };
    sortPiece(c.trisUp, upMesh);
    sortPiece(c.trisDown, downMesh);

    // These steps build on each other: AddCaps fills the submeshes that HandleNewMesh copies, and
    // CreateMesh needs the copied corners, the material and the collider flag.
    GetMaterial();
    AddCaps(pairs);
    HandleNewMesh(upMesh, originalMesh);
    HandleNewMesh(downMesh, originalMesh);
    replacedHadCollider_ = cutObject->GetComponent<engine::Collider>() != nullptr;
    CreateMesh(upMesh, originalMesh);
    CreateMesh(downMesh, originalMesh);
    if (cutObject == objectToCut.get()) {
        // objectToCut holds the body, the joints and the pieces parented to it: only its own mesh goes.
        cutObject->GetComponent<engine::MeshRenderer>()->SetEnabled(false);
        for (engine::Collider* col : cutObject->GetComponents<engine::Collider>()) col->SetEnabled(false);
    } else {
        cutObject->SetActive(false);
    }
}

int Cutter::AddNewVertex(const Vector3& worldPos, const Vector2& uv) {
    const GameObject* obj = objectCurrentlyBeingCut.get();
    originalMesh.newVertices.push_back(obj ? obj->transform()->InverseTransformPoint(worldPos) : worldPos);
    originalMesh.newUvs.push_back(uv);
    return int(originalMesh.vertices.size() + originalMesh.newVertices.size()) - 1;
}

void Cutter::AddCaps(const std::vector<VertexPairForCap>&) {
    // The section is filled by the splitter's triangulation (any section, holes included), not by a fan from
    // its mean point, which covers an L's notch and bridges separate borders.
    SubMesh up{{}, 0, innerMaterial}, down{{}, 0, innerMaterial};
    if (container_) {
        // Uses the same boundary and test as CutMesh. Should they differ, a triangle could end up
        // in both the surface and a cap, or in neither.
        const MeshContainer& c = *container_;
        const int capStart = c.vertexCount + int(c.wsVertsNew.size());
        auto take = [&](const std::vector<int>& tris, SubMesh& cap) {
            for (size_t t = 0; t + 2 < tris.size(); t += 3)
                if (tris[t] >= capStart && tris[t + 1] >= capStart && tris[t + 2] >= capStart)
                    cap.triangles.insert(cap.triangles.end(), tris.begin() + long(t),
                                         tris.begin() + long(t) + 3);
        };
        take(c.trisUp, up);
        take(c.trisDown, down);
    }
    // Added even when empty, so both pieces have one cap submesh. Its indices still refer to the
    // combined vertex list; HandleNewMesh renumbers them.
    upMesh.oldSubMeshes.push_back(std::move(up));
    downMesh.oldSubMeshes.push_back(std::move(down));
}

// Gives each triangle corner a vertex of its own and renumbers the triangles to match: 2 surface
// triangles and 1 cap triangle become 9 vertices. Positions and UVs are appended together and so
// stay parallel.
void Cutter::HandleNewMesh(MeshInfo& piece, const MeshInfo& source) {
    const int n = int(source.vertices.size());
    auto copy = [&](int x, std::vector<int>& into) {
        if (x < n) {
            engine::Log::Info(Vec(source.vertices[size_t(x)]));
            piece.vertices.push_back(source.vertices[size_t(x)]);
            piece.uvs.push_back(source.oldUvs[size_t(x)]);
        } else {
            // New vertices follow the old ones in the numbering: with n = 100, index 105 reads
            // newVertices[5].
            piece.vertices.push_back(source.newVertices[size_t(x - n)]);
            piece.uvs.push_back(source.newUvs[size_t(x - n)]);
        }
        into.push_back(int(piece.vertices.size()) - 1);
    };
    for (int x : piece.oldMeshTriangles) copy(x, piece.triangles);
    for (const SubMesh& cap : piece.oldSubMeshes) {
        SubMesh fresh{{}, 0, innerMaterial};
        for (int x : cap.triangles) copy(x, fresh.triangles);
        piece.subMeshes.push_back(std::move(fresh));
    }
}

void Cutter::CreateMesh(MeshInfo& piece, const MeshInfo&) {
    GameObject* source = objectCurrentlyBeingCut.get();
    if (!source) return;
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(piece.vertices);
    // Submesh 0 is the outer surface and the caps follow from 1. The material list below is built
    // in the same order.
    mesh->SetSubMeshCount(int(piece.subMeshes.size()) + 1);
    mesh->SetTriangles(piece.triangles, 0);
    mesh->SetUVs(0, piece.uvs);
    for (size_t k = 0; k < piece.subMeshes.size(); ++k)
        mesh->SetTriangles(piece.subMeshes[k].triangles, int(k) + 1);
    // Every corner has its own vertex, so these normals are the faces' own.
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();

    std::vector<std::shared_ptr<engine::Material>> materials{material};
    for (const SubMesh& cap : piece.subMeshes) materials.push_back(cap.material);

    GameObject* go = GameObject::Create("generatedMesh" + piece.name);
    // The vertices are in the source's local space, and the new object has no parent yet, so it
    // takes the source's world pose and full scale to land in the same place.
    go->transform()->SetPositionAndRotation(source->transform()->position(), source->transform()->rotation());
    go->transform()->SetLocalScale(source->transform()->lossyScale());
    go->SetLayer(source->layer());
    go->SetTag(source->tag());
    go->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(materials));
    if (replacedHadCollider_) {
        auto shape = std::make_shared<engine::CollisionMesh>();
        shape->vertices = mesh->vertices();
        shape->triangles = mesh->triangles();
        auto* collider = go->AddComponent<engine::MeshCollider>();
        collider->SetSharedMesh(std::move(shape));
        // A convex collider covers the hull, so a hollow in the piece is filled as far as
        // collisions go.
        collider->SetConvex(true);
    }
    cutGameObjects.push_back({engine::Ref<GameObject>(go), piece.side});
}

void Cutter::GetMaterial() {
    if (!objectToCut || !objectCurrentlyBeingCut) return;
    if (auto* r = objectCurrentlyBeingCut->GetComponent<engine::Renderer>()) material = r->material();
}

void Cutter::HandleCutObjects() {
    // The half on the parent joint's side stays with objectToCut. Without such a joint this
    // remains false and the lower half stays.
    bool parentSide = false;
    for (const CutJoint& j : cutJoints)
        if (j.isParentJoint) {
            parentSide = j.side;
            break;
        }
    GameObject* generated = GameObject::Create("generatedCutObject");
    engine::Transform* own = objectToCut->transform();
    generated->transform()->SetPositionAndRotation(own->position(), own->rotation());
    generated->transform()->SetLocalScale(own->lossyScale());
    auto* body = generated->AddComponent<engine::Rigidbody>();
    // Mass and drag are copied undivided. An object without a rigidbody leaves the new body at its
    // defaults.
    if (auto* original = objectToCut->GetComponent<engine::Rigidbody>()) {
        body->SetMass(original->mass());
        body->SetAngularDrag(original->angularDrag());
        body->SetDrag(original->drag());
    }
    for (const CutObjectInfo& info : cutGameObjects) {
        // An uncut mesh of objectToCut is listed as a piece as well, and an object cannot become
        // its own child.
        if (!info.piece || info.piece.get() == objectToCut.get()) continue;
        info.piece->transform()->SetParent(info.side == parentSide ? own : generated->transform(), true);
    }
    for (const CutJoint& cj : cutJoints) {
        // Joints on the staying side need no change, and neither does the parent's, since its side
        // is the staying one.
        if (cj.isParentJoint || cj.side == parentSide || !cj.joint) continue;
        engine::ConfigurableJoint* old = cj.joint.get();
        engine::Rigidbody* connected = old->connectedBody();
        // Here the joint belongs to another object and points at the one being cut. It is
        // redirected to the new body, which then moves under the joint's object.
        if (connected && connected->gameObject() == objectToCut.get()) {
            old->SetConnectedBody(body);
            generated->transform()->SetParent(old->transform(), true);
            continue;
        }
        // A copy keeps every setting (limits and angular drives included), so a locked joint stays locked.
        auto copy = old->Clone();
        auto* joint =
            static_cast<engine::ConfigurableJoint*>(generated->AddComponentInstance(std::move(copy)));
        // An auto-configured anchor is where the old anchor sits on the connected body now.
        const Vector3 worldAnchor = old->transform()->TransformPoint(old->anchor());
        // Switched off first so that the anchor set next is kept and not worked out again.
        joint->SetAutoConfigureConnectedAnchor(false);
        joint->SetConnectedAnchor(!old->autoConfigureConnectedAnchor() ? old->connectedAnchor()
                                  : connected ? connected->transform()->InverseTransformPoint(worldAnchor)
                                              : worldAnchor);
        joint->SetConnectedBody(connected);
        // Whatever was attached through the joint goes along with the new half.
        if (connected) connected->transform()->SetParent(generated->transform(), true);
        // The old joint goes last, after its anchors have been read; left in place, it would still
        // tie the staying half to the connected body.
        engine::Destroy(old);
    }
}

// Returns where the line meets the plane as a fraction of its length. For a plane at height 2 and
// a line rising from 1 to 5 that is (2 - 1) / 4 = 0.25, drawn red; values outside 0 to 1 are drawn
// green.
float Cutter::CompareLineToPlane(const Vector3& lineStart, const Vector3& lineEnd) const {
    const GameObject* obj = objectCurrentlyBeingCut.get();
    const Vector3 a = obj ? obj->transform()->TransformPoint(lineStart) : lineStart;
    const Vector3 b = obj ? obj->transform()->TransformPoint(lineEnd) : lineEnd;
    const float along = Vector3::Dot(normal, b - a);
    // An edge along the plane never crosses it.
    const float t =
        std::fabs(along) > kParallel * (b - a).magnitude() ? Vector3::Dot(normal, point - a) / along : -1.0f;
    engine::Gizmos::DrawLine(a, b, t > 0 && t < 1 ? Color{1, 0, 0, 1} : Color{0, 1, 0, 1});
    return t;
}

float Cutter::PointSideValue(const Vector3& meshPoint) const {
    const GameObject* obj = objectCurrentlyBeingCut.get();
    const Vector3 w = obj ? obj->transform()->TransformPoint(meshPoint) : meshPoint;
    return Vector3::Dot(normal, w - point);
}

Vector3 Cutter::GetVertWorldPos(int index) const {
    const int n = int(originalMesh.vertices.size());
    // Original vertices have stored world positions; new ones are kept in local space and
    // converted here. CutMesh therefore fills newVertices before it draws triangles.
    if (index < n) return originalMesh.verticesOnWorld[size_t(index)];
    const GameObject* obj = objectCurrentlyBeingCut.get();
    const Vector3 local = originalMesh.newVertices[size_t(index - n)];
    return obj ? obj->transform()->TransformPoint(local) : local;
}

void Cutter::DrawTri(int a, int b, int c, const Color& colour) const {
    const Vector3 pa = GetVertWorldPos(a), pb = GetVertWorldPos(b), pc = GetVertWorldPos(c);
    engine::Gizmos::DrawLine(pa, pb, colour);
    engine::Gizmos::DrawLine(pb, pc, colour);
    engine::Gizmos::DrawLine(pc, pa, colour);
}

void Cutter::OnCloned(const engine::CloneMap& map) {
    objectToCut = map.Remap(objectToCut);
    // The lists name pieces and joints from the source's last cut, so the clone starts without
    // results.
    cutGameObjects.clear();
    cutJoints.clear();
    objectCurrentlyBeingCut = {};
}

}  // namespace bw
