/*
 * Builds small procedural meshes, wraps them as splittable rigid bodies behind named templates,
 * and lays out three scenes for cutting them. A mesh goes from its builder through MeshBody or
 * SplittableBody, which add the hull collider, the body and the Splitable, and Place then
 * instantiates it by name. Outside faces and caps share one texture, so the UV constants, FlatMesh
 * and SplitMaterial have to agree on its quarters. The two line scenes call RegisterTemplates
 * before they name a template; the cutter scene builds its jointed boxes directly. Scripted input
 * is worked out from the layout while a scene is being built.
 */
#include "content/combat/cut_demos.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/demo_script.h"
#include "content/demo_stage.h"
#include "engine/core/application.h"
#include "engine/core/command_line.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "src/combat/cutter.h"
#include "src/combat/line_splitters.h"
#include "src/combat/splitable.h"

namespace bw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

// Outside faces read the texture's upper-left quarter; caps are pointed at the lower-right one.
constexpr Vector2 kOutsideUV{0.25f, 0.75f};
// This range has to match the texel test in SplitMaterial: on a 32-texel side, 0.5 is texel 16,
// where the inside colour starts in x and ends in y.
constexpr Vector2 kCapUVMin{0.5f, 0.0f};
constexpr Vector2 kCapUVMax{1.0f, 0.5f};
const Color kInside{0.78f, 0.12f, 0.1f, 1};

/// Flat-shaded triangles, each with corners of its own, wound clockwise seen from outside.
struct FlatMesh {
    std::vector<Vector3> v;
    std::vector<int> tri;
    // Callers may give the corners in either order: if the cross product points against `outward`,
    // b and c are swapped. Only the sign of the dot product counts, so `outward` needs no unit
    // length. Corners are pushed anew for every triangle, so RecalculateNormals has no shared
    // vertices to smooth across.
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector3 outward) {
        if (Vector3::Dot(Vector3::Cross(b - a, c - a), outward) < 0) std::swap(b, c);
        for (const Vector3& p : {a, b, c}) {
            tri.push_back(int(v.size()));
            v.push_back(p);
        }
    }
    // The corners must go round the edge of the quad, since it is split along the a-c diagonal.
    // Both halves are turned to face `outward` on their own.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    std::shared_ptr<engine::Mesh> Build() const {
        auto m = std::make_shared<engine::Mesh>();
        m->SetVertices(v);
        m->SetTriangles(tri);
        // All vertices get the same point, so a whole face reads one texel: 0.25 and 0.75 of 32
        // give texel (8, 24), well inside the outside colour.
        m->SetUVs(0, std::vector<Vector2>(v.size(), kOutsideUV));
        m->RecalculateNormals();
        m->RecalculateBounds();
        return m;
    }
};

/// An L of side `size` and arm `arm`, extruded over `height` along y; its ends fan from the inner corner.
std::shared_ptr<engine::Mesh> LBlock(float size, float arm, float height) {
    // `a` is the inner edge of both arms. With size 0.3 and arm 0.12, s is 0.15 and a is -0.03.
    // The Vector2 y of the outline below stands for world z.
    const float s = size / 2, h = height / 2, a = -s + arm;
    const std::vector<Vector2> o = {{-s, -s}, {s, -s}, {s, a}, {a, a}, {a, s}, {-s, s}};
    FlatMesh m;
    for (size_t i = 0; i < o.size(); ++i) {
        const Vector2 p = o[i], q = o[(i + 1) % o.size()];
        // The edge turned by a quarter, which points outwards because the outline runs
        // counter-clockwise in x and z. The first edge runs along +x at z = -s and gives (0, 0,
        // -size), away from the block.
        const Vector3 out{q.y - p.y, 0, -(q.x - p.x)};
        m.Quad({p.x, -h, p.y}, {q.x, -h, q.y}, {q.x, h, q.y}, {p.x, h, p.y}, out);
    }
    const size_t corner = 3;  // the inner corner sees the whole L
    for (size_t i = 0; i < o.size(); ++i) {
        const size_t j = (i + 1) % o.size();
        // Edges that touch the inner corner would make triangles without area. Skipping those two
        // leaves four triangles for each end.
        if (i == corner || j == corner) continue;
        for (float y : {-h, h})
            m.Triangle({o[corner].x, y, o[corner].y}, {o[i].x, y, o[i].y}, {o[j].x, y, o[j].y}, {0, y, 0});
    }
    return m.Build();
}

/// A tube along y with its hole open at both ends.
std::shared_ptr<engine::Mesh> Pipe(float outer, float inner, float length, int segments) {
    FlatMesh m;
    const float h = length / 2;
    // A point on a circle of radius r, k steps out of n round the y axis.
    auto at = [](float r, int k, int n, float y) {
        const float t = 2 * 3.14159265f * float(k) / float(n);
        return Vector3{r * std::cos(t), y, r * std::sin(t)};
    };
    for (int k = 0; k < segments; ++k) {
        // No wrap-around is needed: the last j equals `segments`, a full turn, which meets the
        // first column again up to rounding.
        const int j = k + 1;
        // The sum of two neighbouring unit directions points through the middle of the segment. It
        // serves as the outward side of the outer wall and, negated, of the hole's wall, which
        // faces the axis.
        const Vector3 mid = at(1, k, segments, 0) + at(1, j, segments, 0);
        m.Quad(at(outer, k, segments, -h), at(outer, j, segments, -h), at(outer, j, segments, h),
               at(outer, k, segments, h), mid);
        m.Quad(at(inner, k, segments, -h), at(inner, j, segments, -h), at(inner, j, segments, h),
               at(inner, k, segments, h), -mid);
        for (float y : {-h, h})
            m.Quad(at(inner, k, segments, y), at(outer, k, segments, y), at(outer, j, segments, y),
                   at(inner, j, segments, y), {0, y, 0});
    }
    return m.Build();
}

// A square bar from x = 0 to x = 3, 0.2 thick, made of three sections so that it has vertices
// between its ends to bend at. The first half follows bone 0 and the second bone 1.
std::shared_ptr<engine::Mesh> Bar() {
    FlatMesh m;
    const float s = 0.1f;
    // The four corners in order round the cross-section, so that k and k + 1 are neighbours and
    // the end quads below don't cross themselves.
    const float ys[4] = {-s, -s, s, s}, zs[4] = {-s, s, s, -s};
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k) {
            const int j = (k + 1) % 4;
            // The sum of two neighbouring corners points out through the side between them: for k
            // = 0 it is (-0.2, 0) in y and z, straight down.
            m.Quad({float(r), ys[k], zs[k]}, {float(r), ys[j], zs[j]}, {float(r + 1), ys[j], zs[j]},
                   {float(r + 1), ys[k], zs[k]}, {0, ys[k] + ys[j], zs[k] + zs[j]});
        }
    // Measured from the middle, x - 1.5 is negative at the near end and positive at the far one,
    // so both caps face outwards.
    for (float x : {0.f, 3.f})
        m.Quad({x, ys[0], zs[0]}, {x, ys[1], zs[1]}, {x, ys[2], zs[2]}, {x, ys[3], zs[3]}, {x - 1.5f, 0, 0});
    auto mesh = m.Build();
    std::vector<engine::BoneWeight> w(mesh->vertices().size());
    for (size_t i = 0; i < w.size(); ++i) {
        // Vertices lie at x = 0, 1, 2 and 3, so none falls on the boundary. Those at 0 and 1 take
        // bone 0, those at 2 and 3 bone 1, and the middle section stretches between them when the
        // bar bends.
        w[i].boneIndex0 = mesh->vertices()[i].x < 1.5f ? 0 : 1;
        w[i].weight0 = 1;
    }
    mesh->SetBoneWeights(std::move(w));
    return mesh;
}

/// Outside colour everywhere but the lower-right quarter, which is the inside colour.
std::shared_ptr<engine::Material> SplitMaterial(const Color& outside) {
    auto texture = std::make_shared<engine::Texture2D>(32, 32);
    std::vector<Color> pixels(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels[size_t(y * 32 + x)] = x >= 16 && y < 16 ? kInside : outside;
    texture->SetPixels(pixels);
    // Point filtering stops the colours blending where the quarters meet. Cap UVs start exactly on
    // that border, so smoothing would let the outside colour bleed into the cut.
    texture->SetFilterMode(engine::FilterMode::Point);
    texture->Apply();
    auto material = std::make_shared<engine::Material>("Standard");
    material->SetTexture("_MainTex", texture);
    return material;
}

// Copies the geometry as it is; it becomes a convex hull through SetConvex in SplittableBody. The
// hull bridges hollows, so the L's notch and the pipe's hole are filled for collisions though they
// are open to the eye.
std::shared_ptr<engine::CollisionMesh> Hull(const engine::Mesh& mesh) {
    auto shape = std::make_shared<engine::CollisionMesh>();
    shape->vertices = mesh.vertices();
    shape->triangles = mesh.triangles();
    return shape;
}

/// A splittable body: rigid body, convex hull collider on the same object, caps in the inside colour.
GameObject* SplittableBody(const std::string& name, float mass, const std::shared_ptr<engine::Mesh>& hullMesh,
                           bool convex = false) {
    GameObject* g = GameObject::Create(name);
    auto* collider = g->AddComponent<engine::MeshCollider>();
    collider->SetSharedMesh(Hull(*hullMesh));
    collider->SetConvex(true);
    g->AddComponent<engine::Rigidbody>()->SetMass(mass);
    auto* s = g->AddComponent<Splitable>();
    // This flag describes the mesh to Splitable and doesn't touch the collider, which is convex
    // either way. Among the templates here, the sphere's passes true.
    s->Convex = convex;
    s->SplitForce = 0.6f;
    s->UseCapUV = true;
    s->CustomUV = true;
    s->CapUVMin = kCapUVMin;
    s->CapUVMax = kCapUVMax;
    return g;
}

GameObject* MeshBody(const std::string& name, float mass, std::shared_ptr<engine::Mesh> mesh,
                     std::vector<std::shared_ptr<engine::Material>> materials, bool convex = false) {
    // The same mesh serves as hull and as visible surface. It has to be read here before the next
    // line moves it away.
    GameObject* g = SplittableBody(name, mass, mesh, convex);
    g->AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    g->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(std::move(materials));
    return g;
}

std::shared_ptr<engine::Mesh> TwoMaterialBox() {
    auto box = engine::Primitives::Box({0.3f, 0.3f, 0.3f});
    const auto tris = box->triangles();
    std::vector<int> first, second;
    // Top half of the faces in one material, bottom half in the other.
    for (size_t t = 0; t < tris.size(); t += 3) {
        // The sign of the summed heights tells which half a triangle's centre lies in. A side
        // triangle with two upper corners gives 0.15 + 0.15 - 0.15 = 0.15 and goes to the first
        // material; its partner gives -0.15 and goes to the second.
        const float y = box->vertices()[size_t(tris[t])].y + box->vertices()[size_t(tris[t + 1])].y +
                        box->vertices()[size_t(tris[t + 2])].y;
        auto& into = y > 0 ? first : second;
        into.insert(into.end(), tris.begin() + long(t), tris.begin() + long(t) + 3);
    }
    // The count comes first so that sub-mesh 1 exists when its triangles are set. The sub-mesh
    // order matches the order of the materials in the kTwoMaterialBox template.
    box->SetSubMeshCount(2);
    box->SetTriangles(first, 0);
    box->SetTriangles(second, 1);
    box->SetUVs(0, std::vector<Vector2>(box->vertices().size(), kOutsideUV));
    return box;
}

// ---- Scene helpers ----

/// Escape leaves the demo through the engine's quit.
class EscapeQuits : public engine::Cloneable<EscapeQuits> {
public:
    void Update() override {
        engine::Keyboard* k = engine::Keyboard::current();
        // With no keyboard the control stays null and the frame passes without effect.
        const engine::InputControl* escape = k ? k->TryGetControl("escape") : nullptr;
        if (escape && escape->isPressed()) engine::Application::Quit();
    }
};

/// C arms the cutter and cuts.
class CutterDemoKeys : public engine::Cloneable<CutterDemoKeys> {
public:
    engine::Ref<Cutter> cutter;
    void Update() override {
        engine::Keyboard* k = engine::Keyboard::current();
        const engine::InputControl* c = k ? k->TryGetControl("c") : nullptr;
        // Reacts to the frame in which the key goes down, so holding C makes one cut. The
        // reference is tested too, because the scene fills it in after adding this component.
        if (c && c->wasPressedThisFrame() && cutter) {
            cutter->doCut = true;
            cutter->DoTheCut();
        }
    }
};

void FloorAndLight() {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<engine::Light>()->intensity = 1.0f;
    // Ambient light belongs to the render settings and not to an object made here, so it is set
    // anew by every scene that calls this.
    engine::RenderSettings::ambientLight = Color(0.35f, 0.36f, 0.4f, 1.0f);
    GameObject* floor = engine::Primitives::CreateObject(engine::PrimitiveType::Plane, "Floor");
    auto floorMaterial = std::make_shared<engine::Material>("Standard");
    floorMaterial->SetColor("_Color", Color(0.55f, 0.55f, 0.52f, 1.0f));
    floor->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(floorMaterial);
    auto* ground = floor->AddComponent<engine::BoxCollider>();
    ground->SetSize({20.0f, 1.0f, 20.0f});
    // A box 1 m thick centred at -0.5 has its top at y = 0, the height from which the pieces'
    // positions are reckoned. The thickness gives falling pieces more to hit than a thin sheet
    // would.
    ground->SetCenter({0.0f, -0.5f, 0.0f});
}

GameObject* Place(const char* name, Vector3 at, Quaternion rotation = Quaternion::identity) {
    GameObject* g = engine::Templates::Instantiate(name);
    // A null from Instantiate is passed on. Callers that use the result count on RegisterTemplates
    // having run before.
    if (g) g->transform()->SetPositionAndRotation(at, rotation);
    return g;
}

// Drops the depth and keeps the pixel position for the camera's present pose. Scripted drags store
// these points, so they don't follow pieces that move later.
Vector2 Screen(engine::Camera* camera, Vector3 world) {
    const Vector3 s = camera->WorldToScreenPoint(world);
    return {s.x, s.y};
}

void BuildLineCutDemo(engine::Scene) {
    // 0.02 s gives 50 physics steps a second.
    engine::Time::SetFixedDeltaTime(0.02f);
    CutDemos::RegisterTemplates();
    FloorAndLight();
    GameObject* cam = DemoStage::CreateCamera({0, 0.95f, -1.15f}, {0, 0.15f, 0.3f});
    auto* line = cam->AddComponent<engine::LineRenderer>();
    line->startWidth = line->endWidth = 0.004f;
    cam->AddComponent<CameraLineSplitter>();
    cam->AddComponent<EscapeQuits>();

    // Within 2 m of the camera: the first cut box reaches from it to 2 m along the view.
    GameObject* cube = Place(CutDemos::kCube, {-0.45f, 0.151f, 0.2f});
    // A height of 0.151 is the half height 0.15 plus 1 mm of clearance, and also suits the pipe,
    // whose radius is 0.15. The sphere stands at its radius, 0.13, and the bar at its scaled half
    // thickness, 0.1 * 0.3 = 0.03. The bar's origin is at one end, so from x = -0.3 its scaled
    // length of 0.6 reaches to 0.3.
    GameObject* l = Place(CutDemos::kLBlock, {0, 0.151f, 0.2f});
    // On its side, its hole towards the camera.
    GameObject* pipe = Place(CutDemos::kPipe, {0.45f, 0.151f, 0.2f}, Quaternion::Euler(90, 0, 0));
    Place(CutDemos::kSphere, {-0.5f, 0.13f, 0.6f});
    Place(CutDemos::kTwoMaterialBox, {0.5f, 0.151f, 0.6f});
    Place(CutDemos::kSkinnedBar, {-0.3f, 0.03f, 0.85f});

    if (!engine::CommandLine::Has("--demo-script")) return;
    auto* script = cam->AddComponent<DemoScript>();
    auto* camera = cam->GetComponent<engine::Camera>();
    // Positions are read before anything is cut, so all the lines below refer to the untouched
    // layout.
    const Vector3 c = cube->transform()->position(), p = pipe->transform()->position();
    const Vector3 m = l->transform()->position();
    // Space goes down before the first drag and comes up at 3.8, after the start of the last one,
    // because lines are drawn while it is held.
    script->Key(0.8, "space", true);
    // One line across cube, L and pipe, a little below their middles.
    script->Drag(1.0, Screen(camera, c + Vector3{-0.3f, 0.02f, 0}),
                 Screen(camera, p + Vector3{0.3f, -0.04f, 0}));
    // Then one line down through each.
    script->Drag(2.0, Screen(camera, c + Vector3{0.03f, 0.4f, 0}),
                 Screen(camera, c + Vector3{-0.05f, -0.3f, 0}));
    script->Drag(2.6, Screen(camera, m + Vector3{-0.04f, 0.4f, 0}),
                 Screen(camera, m + Vector3{0.06f, -0.3f, 0}));
    script->Drag(3.2, Screen(camera, p + Vector3{0.05f, 0.4f, 0}),
                 Screen(camera, p + Vector3{0.0f, -0.3f, 0}));
    script->Key(3.8, "space", false);
}

std::shared_ptr<engine::Texture2D> Icon(const Color& colour) {
    auto t = std::make_shared<engine::Texture2D>(16, 16);
    std::vector<Color> pixels(16 * 16, colour);
    // Paints row 0 and column 0 white as a partial border: i = 3 sets pixel 3 of the first row and
    // pixel 48, the start of the fourth.
    for (int i = 0; i < 16; ++i) pixels[size_t(i)] = pixels[size_t(i * 16)] = Color::white;
    t->SetPixels(pixels);
    t->Apply();
    return t;
}

void BuildMobileLineCutDemo(engine::Scene) {
    engine::Time::SetFixedDeltaTime(0.02f);
    // Nothing is placed in this scene, but the splitter receives template names, which have to be
    // registered for it to instantiate them.
    CutDemos::RegisterTemplates();
    FloorAndLight();
    GameObject* cam = DemoStage::CreateCamera({0, 2, -5}, {0, 1, 0});
    cam->AddComponent<engine::LineRenderer>()->startWidth = 0.02f;
    auto* splitter = cam->AddComponent<MobileLineSplitter>();
    // The icon colours repeat the outside colours given in RegisterTemplates, with the first
    // material standing for the two-material box. A colour changed there has to be changed here as
    // well.
    const std::pair<const char*, Color> offers[] = {{CutDemos::kCube, Color(0.3f, 0.45f, 0.8f, 1)},
                                                    {CutDemos::kLBlock, Color(0.3f, 0.7f, 0.35f, 1)},
                                                    {CutDemos::kPipe, Color(0.85f, 0.75f, 0.3f, 1)},
                                                    {CutDemos::kSphere, Color(0.7f, 0.7f, 0.75f, 1)},
                                                    {CutDemos::kTwoMaterialBox, Color(0.6f, 0.4f, 0.7f, 1)},
                                                    {CutDemos::kSkinnedBar, Color(0.8f, 0.5f, 0.3f, 1)}};
    for (const auto& [name, colour] : offers) {
        // Names and icons are parallel lists, so both must grow together to keep an icon at the
        // index of its template.
        splitter->SplitablePrefabs.push_back(name);
        splitter->SplitableIcons.push_back(Icon(colour));
    }
}

void BuildCutterDemo(engine::Scene) {
    engine::Time::SetFixedDeltaTime(0.02f);
    FloorAndLight();
    GameObject* cam = DemoStage::CreateCamera({1.6f, 1.9f, -3.2f}, {0, 1.6f, 0});
    cam->AddComponent<EscapeQuits>();

    auto boxMaterial = std::make_shared<engine::Material>("Standard");
    boxMaterial->SetColor("_Color", Color(0.35f, 0.5f, 0.8f, 1));
    // Locking all six degrees of freedom makes the joint a rigid weld, so the boxes hang as one
    // straight column.
    auto lock = [](engine::ConfigurableJoint* j) {
        j->SetXMotion(engine::ConfigurableJointMotion::Locked);
        j->SetYMotion(engine::ConfigurableJointMotion::Locked);
        j->SetZMotion(engine::ConfigurableJointMotion::Locked);
        j->SetAngularXMotion(engine::ConfigurableJointMotion::Locked);
        j->SetAngularYMotion(engine::ConfigurableJointMotion::Locked);
        j->SetAngularZMotion(engine::ConfigurableJointMotion::Locked);
    };
    auto box = [&](const char* name, float y, engine::Transform* parent) {
        GameObject* g = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
        // This is a world position, so Box C ends up at 0.95 although it is a child of Box B.
        g->transform()->SetPosition({0, y, 0});
        g->AddComponent<engine::Rigidbody>()->SetMass(2);
        // The mesh and collider sit on a child while the body is on the parent, so the object to
        // be cut has its geometry one level below its Rigidbody.
        GameObject* mesh = GameObject::Create("Mesh", g->transform());
        mesh->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Box({0.6f, 0.8f, 0.6f}));
        mesh->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(boxMaterial);
        mesh->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.8f, 0.6f});
        return g;
    };
    GameObject* anchor = engine::Primitives::CreateObject(engine::PrimitiveType::Cube, "Anchor");
    anchor->transform()->SetPosition({0, 3.45f, 0});
    anchor->transform()->SetLocalScale({0.8f, 0.1f, 0.8f});
    auto* anchorBody = anchor->AddComponent<engine::Rigidbody>();
    // Kinematic, so the anchor stays put under the weight of the chain.
    anchorBody->SetIsKinematic(true);

    GameObject* a = box("Box A", 2.95f, nullptr);
    auto* ja = a->AddComponent<engine::ConfigurableJoint>();
    // Half a metre above the centre of Box A is 2.95 + 0.5 = 3.45, the centre of the anchor plate.
    ja->SetAnchor({0, 0.5f, 0});
    ja->SetConnectedBody(anchorBody);
    lock(ja);
    GameObject* b = box("Box B", 1.95f, nullptr);
    auto* jb = b->AddComponent<engine::ConfigurableJoint>();
    // The joint lies at 1.95 + 0.5 = 2.45, midway in the 0.2 m gap between A's bottom at 2.55 and
    // B's top at 2.35. Box C repeats this spacing 1 m lower.
    jb->SetAnchor({0, 0.5f, 0});
    jb->SetConnectedBody(a->GetComponent<engine::Rigidbody>());
    lock(jb);
    // Box C hangs from B twice, as a child transform and through its joint, so the box being cut
    // has both a dependent child and a joint at each end.
    GameObject* c = box("Box C", 0.95f, b->transform());
    auto* jc = c->AddComponent<engine::ConfigurableJoint>();
    jc->SetAnchor({0, 0.5f, 0});
    jc->SetConnectedBody(b->GetComponent<engine::Rigidbody>());
    lock(jc);

    GameObject* cutterObject = GameObject::Create("Cutter");
    // The cutter is 0.05 above the centre of Box B and well within its height, 1.55 to 2.35. The
    // tilt of 18 degrees makes the cut slanted.
    cutterObject->transform()->SetPositionAndRotation({0, 2.0f, 0}, Quaternion::Euler(0, 0, 18));
    auto* cutter = cutterObject->AddComponent<Cutter>();
    cutter->objectToCut = engine::Ref<GameObject>(b);
    auto inner = std::make_shared<engine::Material>("Standard");
    inner->SetColor("_Color", kInside);
    cutter->innerMaterial = inner;
    auto* keys = cutterObject->AddComponent<CutterDemoKeys>();
    keys->cutter = engine::Ref<Cutter>(cutter);

    if (!engine::CommandLine::Has("--demo-script")) return;
    auto* script = cam->AddComponent<DemoScript>();
    // The release at 1.1 completes one key press, and CutterDemoKeys answers the press alone, so
    // the script makes one cut.
    script->Key(1.0, "c", true);
    script->Key(1.1, "c", false);
}

}  // namespace

void CutDemos::RegisterTemplates() {
    // One name answers for all six, which are registered together below. This lets both line
    // scenes call the function without registering twice.
    if (engine::Templates::Has(kCube)) return;
    engine::Templates::Register(kCube, [] {
        auto mesh = engine::Primitives::Box({0.3f, 0.3f, 0.3f});
        mesh->SetUVs(0, std::vector<Vector2>(mesh->vertices().size(), kOutsideUV));
        return MeshBody("Cube", 1, mesh, {SplitMaterial(Color(0.3f, 0.45f, 0.8f, 1))});
    });
    engine::Templates::Register(kLBlock, [] {
        return MeshBody("L Block", 1, LBlock(0.3f, 0.12f, 0.3f),
                        {SplitMaterial(Color(0.3f, 0.7f, 0.35f, 1))});
    });
    engine::Templates::Register(kPipe, [] {
        return MeshBody("Pipe", 1, Pipe(0.15f, 0.09f, 0.3f, 24),
                        {SplitMaterial(Color(0.85f, 0.75f, 0.3f, 1))});
    });
    // Radius 0.13, and the one mesh here that is declared convex to Splitable.
    engine::Templates::Register(kSphere, [] {
        auto mesh = engine::Primitives::Sphere(0.13f, 24, 16);
        mesh->SetUVs(0, std::vector<Vector2>(mesh->vertices().size(), kOutsideUV));
        return MeshBody("Sphere", 1, mesh, {SplitMaterial(Color(0.7f, 0.7f, 0.75f, 1))}, true);
    });
    engine::Templates::Register(kTwoMaterialBox, [] {
        return MeshBody(
            "Two-Material Box", 1, TwoMaterialBox(),
            {SplitMaterial(Color(0.6f, 0.4f, 0.7f, 1)), SplitMaterial(Color(0.9f, 0.9f, 0.9f, 1))});
    });
    engine::Templates::Register(kSkinnedBar, [] {
        auto mesh = Bar();
        GameObject* g = SplittableBody("Skinned Bar", 1, mesh);
        // Scales the bar from 3 by 0.2 by 0.2 down to 0.6 by 0.06 by 0.06. The bones are children,
        // so they take on the same scale.
        g->transform()->SetLocalScale({0.2f, 0.3f, 0.3f});
        GameObject* b0 = GameObject::Create("Bone0", g->transform());
        GameObject* b1 = GameObject::Create("Bone1", b0->transform());
        // Half way along the bar in its own units, at the same x = 1.5 where Bar switches from one
        // bone to the other.
        b1->transform()->SetLocalPosition({1.5f, 0, 0});
        // Takes a vertex from mesh space into the bone's space at rest, so it must be worked out
        // after the bones are in place. The bar's scale cancels out: for Bone1 the result is a
        // shift of -1.5 in x, and the end at x = 3 lies at 1.5 from that bone.
        mesh->SetBindposes({b0->transform()->worldToLocalMatrix() * g->transform()->localToWorldMatrix(),
                            b1->transform()->worldToLocalMatrix() * g->transform()->localToWorldMatrix()});
        auto* r = g->AddComponent<engine::SkinnedMeshRenderer>();
        r->SetSharedMesh(mesh);
        r->SetBones({b0->transform(), b1->transform()});
        r->SetSharedMaterial(SplitMaterial(Color(0.8f, 0.5f, 0.3f, 1)));
        return g;
    });
}

// Ties the names to their builder functions. Templates aren't registered here; the scenes that
// need them do so when they are built.
void CutDemos::RegisterScenes() {
    engine::SceneManager::RegisterScene("LineCutDemo", BuildLineCutDemo);
    engine::SceneManager::RegisterScene("MobileLineCutDemo", BuildMobileLineCutDemo);
    engine::SceneManager::RegisterScene("CutterDemo", BuildCutterDemo);
}

}  // namespace bw
