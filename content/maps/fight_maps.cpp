/*
 * Builds the fight maps as scenes made wholly in code. Register hands one loader function per map
 * to the scene manager; when a scene loads, its loader runs Begin, sets camera and light, lays out
 * the geometry and spawn points, and finishes with BuildNavMesh, which reads the colliders present
 * at that moment. Layers carry the meaning between these steps: the floor stays on layer 0 and is
 * walked on, while walls, pillars and posts go on the map-part layer and are cut out of the
 * walkable area.
 */
#include "content/maps/fight_maps.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "content/combat/combat_content.h"
#include "content/combat/combat_sounds.h"
#include "content/combat/fighter_wound_paint.h"
#include "content/fighter/fighter_template.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "src/combat/sound_material.h"
#include "src/fighter/navigation_layers.h"
#include "src/modes/map_layers.h"

namespace bw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

constexpr float kWallHeight = 1.4f;
constexpr float kWallThickness = 0.5f;
/// The floor slab under y = 0.
constexpr float kFloorThickness = 1.0f;

// Makes a new material on each call, so recolouring one block later leaves the others alone.
std::shared_ptr<engine::Material> Paint(const Color& color) {
    auto material = std::make_shared<engine::Material>("Standard");
    material->SetColor(color);
    return material;
}

void Sounds(GameObject& g, SoundMaterialType type) {
    g.AddComponent<SoundMaterial>()->soundMaterialType = type;
}

/// A box seen and solid: centre, size, turned about Y.
GameObject* Block(const char* name, const Vector3& centre, const Vector3& size, const Color& color, int layer,
                  SoundMaterialType sound, float yaw = 0.0f) {
    // The size goes into the mesh and the collider, and the transform's scale is left alone. What
    // is seen therefore matches what is hit, and children such as a pillar's path blocker keep
    // their own measurements.
    GameObject* g = GameObject::Create(name);
    g->SetLayer(layer);
    g->transform()->SetPosition(centre);
    g->transform()->SetEulerAngles({0.0f, yaw, 0.0f});
    g->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Box(size));
    g->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(color));
    g->AddComponent<engine::BoxCollider>()->SetSize(size);
    Sounds(*g, sound);
    return g;
}

/// A flat floor slab whose top is at y = 0.
GameObject* Floor(const Vector3& size, const Color& color) {
    // The centre lies half a thickness down, at -0.5, which brings the top to 0. Only x and z of
    // the given size count; its y is ignored.
    return Block("Floor", {0.0f, -kFloorThickness * 0.5f, 0.0f}, {size.x, kFloorThickness, size.z}, color, 0,
                 SoundMaterialType::Wood);
}

/// Four walls around a floor of the given width (x) and depth (z).
void Walls(float width, float depth, const Color& color) {
    const float y = kWallHeight * 0.5f, t = kWallThickness;
    // Puts the inner faces exactly on the floor's edges: for a width of 14, x is 7.25 and the face
    // is at 7.25 - 0.25 = 7.
    const float x = (width + t) * 0.5f, z = (depth + t) * 0.5f;
    const int layer = MapLayers::kMapPart;
    // The north and south walls are longer by a thickness at each end, 15 for a width of 14, and
    // so close the corners. The east and west walls span only the depth and meet them without
    // overlapping.
    Block("Wall_North", {0.0f, y, z}, {width + 2.0f * t, kWallHeight, t}, color, layer,
          SoundMaterialType::Wood);
    Block("Wall_South", {0.0f, y, -z}, {width + 2.0f * t, kWallHeight, t}, color, layer,
          SoundMaterialType::Wood);
    Block("Wall_East", {x, y, 0.0f}, {t, kWallHeight, depth}, color, layer, SoundMaterialType::Wood);
    Block("Wall_West", {-x, y, 0.0f}, {t, kWallHeight, depth}, color, layer, SoundMaterialType::Wood);
}

/// Seat order: the first two face each other across the middle, the next two across the other axis.
void SpawnPoints(float halfGap) {
    // Each yaw turns the point towards the middle: yaw 0 looks along +Z from -halfGap, yaw 90
    // along +X. A halfGap of 2.5 sets opposite seats 5 m apart. The array order is the seat order,
    // and the names count from SpawnPoint1.
    GameObject* holder = GameObject::Create("SpawnPoints");
    const struct {
        Vector3 at;
        float yaw;
    } points[] = {{{0.0f, 0.0f, -halfGap}, 0.0f},
                  {{0.0f, 0.0f, halfGap}, 180.0f},
                  {{-halfGap, 0.0f, 0.0f}, 90.0f},
                  {{halfGap, 0.0f, 0.0f}, -90.0f}};
    int n = 0;
    for (const auto& p : points) {
        GameObject* point = GameObject::Create("SpawnPoint" + std::to_string(++n), holder->transform());
        point->transform()->SetPosition(p.at);
        point->transform()->SetEulerAngles({0.0f, p.yaw, 0.0f});
    }
}

void Lighting(const Vector3& sunEuler, const Color& sun, const Color& ambient) {
    GameObject* g = GameObject::Create("Sun");
    g->transform()->SetEulerAngles(sunEuler);
    auto* light = g->AddComponent<engine::Light>();
    light->color = sun;
    light->intensity = 1.0f;
    // A global setting and not part of the sun object, so each map has to set its own or it would
    // keep the last map's value.
    engine::RenderSettings::ambientLight = ambient;
}

void MainCamera(const Vector3& at, const Color& sky) {
    GameObject* g = GameObject::Create("Main Camera");
    g->SetTag("MainCamera");
    g->transform()->SetPosition(at);
    // Must follow SetPosition, since the direction is worked out from where the camera stands. The
    // target is a little above the floor's middle, about body height.
    g->transform()->LookAt({0.0f, 0.8f, 0.0f});
    auto* camera = g->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = sky;
    camera->nearClipPlane = 0.05f;
    g->AddComponent<engine::AudioListener>();
}

/// The navigation mesh of what the scene holds now: the floors walked on, walls and obstacles carved out.
void BuildNavMesh() {
    // Layer 0, where the floors are. The first mask picks what is collected; the second names the
    // part of it that is an obstacle, so the top of a wall or pillar does not become ground to
    // walk on.
    const int walked = 1 << 0;
    const auto sources =
        engine::NavMeshBuilder::CollectSources(walked | MapLayers::kMapPartMask, MapLayers::kMapPartMask);
    engine::NavMeshBuildSettings settings;
    // Keeps paths this far from walls and edges: in the 14 m arena the walkable area ends about
    // 6.7 m from the middle.
    settings.agentRadius = 0.3f;
    auto data = engine::NavMeshBuilder::Build(settings, sources);
    // A failed build is only logged, and the scene goes on loading.
    if (!data) engine::Log::Error("FightMaps: the map's navigation mesh could not be built");
    engine::NavMesh::SetData(std::move(data));
}

/// What every map holds besides its shape; the navigation mesh comes last, from the finished geometry.
void Begin() {
    // Runs again on each map load. The scenes are registered by then, so Register stops before
    // adding them a second time, but its setup calls are repeated.
    FightMaps::Register();
    // Gravity belongs to the physics world and not to the scene, so it is set anew whatever ran
    // before.
    engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
    CombatSounds::CreateSoundManager();
    FighterWoundPaint::CreateDecalStore();
    GameObject::Create("Managers");
}

void ArenaOfBlades(engine::Scene) {
    Begin();
    MainCamera({0.0f, 9.0f, -11.0f}, Color(0.42f, 0.56f, 0.74f, 1.0f));
    Lighting({50.0f, -140.0f, 0.0f}, Color(1.0f, 0.96f, 0.9f, 1.0f), Color(0.32f, 0.33f, 0.38f, 1.0f));
    constexpr float kSide = 14.0f;
    // The y of 0 is a filler: Floor uses its own thickness.
    Floor({kSide, 0.0f, kSide}, Color(0.55f, 0.47f, 0.36f, 1.0f));
    Walls(kSide, kSide, Color(0.42f, 0.38f, 0.34f, 1.0f));
    SpawnPoints(2.5f);
    BuildNavMesh();
}

void Colonnade(engine::Scene) {
    Begin();
    MainCamera({-4.0f, 12.0f, -9.0f}, Color(0.5f, 0.55f, 0.62f, 1.0f));
    Lighting({60.0f, -60.0f, 0.0f}, Color(0.95f, 0.95f, 1.0f, 1.0f), Color(0.3f, 0.32f, 0.36f, 1.0f));
    constexpr float kWidth = 10.0f, kDepth = 24.0f;
    Floor({kWidth, 0.0f, kDepth}, Color(0.62f, 0.6f, 0.56f, 1.0f));
    Walls(kWidth, kDepth, Color(0.5f, 0.48f, 0.45f, 1.0f));
    // Two rows of pillars, 2.6 m in from the long walls, and a broken one near the middle.
    const Color stone(0.72f, 0.7f, 0.66f, 1.0f);
    const Vector3 pillar(0.7f, 3.0f, 0.7f);
    int n = 0;
    auto Pillar = [&](float x, float z, const Vector3& size) {
        GameObject* p =
            Block("Pillar", {x, size.y * 0.5f, z}, size, stone, MapLayers::kMapPart, SoundMaterialType::Wood);
        // The count runs on across both rows and the broken pillar, so the names go from Pillar1
        // to Pillar13.
        p->SetName("Pillar" + std::to_string(++n));
        // Its twin on the line-test layer, a hand wider: the AI sees the pillar in its way and steps round.
        GameObject* twin = GameObject::Create("PathBlocker", p->transform());
        twin->SetLayer(NavigationLayers::kRaycastOnly);
        // Adds 0.1 on each side: a 0.7 pillar gets a 0.9 blocker. It has no renderer and stays
        // unseen, and as the pillar's child it goes where the pillar goes.
        twin->AddComponent<engine::BoxCollider>()->SetSize({size.x + 0.2f, size.y, size.z + 0.2f});
    };
    // None at z = 0, where the third and fourth seats stand.
    for (float z = -10.0f; z <= 10.01f; z += 4.0f) {
        // The rows stand at z = -10, -6, -2, 2, 6 and 10; the loop's limit of 10.01 leaves room
        // for rounding. The side seats at x = -2.5 and 2.5 are almost in line with the rows, so
        // shifting the start or the step can put a pillar on a seat.
        Pillar(-2.4f, z, pillar);
        Pillar(2.4f, z, pillar);
    }
    // Low enough to see over, and clear of the second seat at z = 2.5.
    Pillar(0.9f, 5.0f, {0.9f, 0.8f, 0.9f});
    SpawnPoints(2.5f);
    BuildNavMesh();
}

/// The octagonal platform as a triangle mesh, so its navigation mesh ends at its own edges.
std::shared_ptr<engine::CollisionMesh> Octagon(float radius, float thickness) {
    auto mesh = std::make_shared<engine::CollisionMesh>();
    constexpr int kSides = 8;
    for (int i = 0; i < kSides; ++i) {
        // The half step turns the octagon so that flat sides, not corners, face the axes; the
        // first corner is at 22.5 degrees. The radius reaches the corners, so with 6.5 the sides
        // are only about 6.0 from the middle.
        const float a = (float(i) + 0.5f) * 2.0f * std::numbers::pi_v<float> / kSides;
        const float x = radius * std::sin(a), z = radius * std::cos(a);
        mesh->vertices.push_back({x, 0.0f, z});
        mesh->vertices.push_back({x, -thickness, z});
    }
    mesh->vertices.push_back({0.0f, 0.0f, 0.0f});
    mesh->vertices.push_back({0.0f, -thickness, 0.0f});
    // Corner i has its top vertex at 2i and its bottom one at 2i + 1, which puts the two centres
    // after them at 16 and 17. The triangles below rely on this order.
    const int top = kSides * 2, bottom = top + 1;
    for (int i = 0; i < kSides; ++i) {
        // The remainder joins the last side to the first: i = 7 gives a = 14 and b = 0.
        const int a = i * 2, b = ((i + 1) % kSides) * 2;
        // Wound clockwise seen from outside, the engine's front face.
        mesh->triangles.insert(mesh->triangles.end(), {top, a, b});
        // Runs from b to a, the reverse of the top, because this face is seen from below.
        mesh->triangles.insert(mesh->triangles.end(), {bottom, b + 1, a + 1});
        mesh->triangles.insert(mesh->triangles.end(), {a, a + 1, b + 1, a, b + 1, b});
    }
    return mesh;
}

// The one map without walls: the platform simply ends, and only the low posts mark its corners.
void HighRing(engine::Scene) {
    Begin();
    MainCamera({0.0f, 10.0f, -12.0f}, Color(0.62f, 0.7f, 0.8f, 1.0f));
    Lighting({40.0f, 160.0f, 0.0f}, Color(1.0f, 0.9f, 0.78f, 1.0f), Color(0.36f, 0.34f, 0.36f, 1.0f));
    constexpr float kRadius = 6.5f;
    // Gets no layer of its own, so it stays on the default one, which BuildNavMesh treats as
    // ground.
    GameObject* floor = GameObject::Create("Floor");
    auto shape = Octagon(kRadius, kFloorThickness);
    auto* collider = floor->AddComponent<engine::MeshCollider>();
    collider->SetSharedMesh(shape);
    auto mesh = std::make_shared<engine::Mesh>();
    // Drawn from the same vertices and triangles as the collider, so the visible edge is the real
    // edge.
    mesh->SetVertices(shape->vertices);
    mesh->SetTriangles(shape->triangles, 0);
    // The shape holds only positions and triangles, so the normals for lighting must be worked out
    // here.
    mesh->RecalculateNormals();
    floor->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
    floor->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(Color(0.46f, 0.5f, 0.44f, 1.0f)));
    Sounds(*floor, SoundMaterialType::Wood);
    // Posts at the corners: something for the camera to see the edge by.
    for (int i = 0; i < 8; ++i) {
        // The same angles as in Octagon, so each post stands at a corner; change both together.
        // Moving it 0.35 inwards keeps the whole 0.3 wide post on the platform.
        const float a = (float(i) + 0.5f) * 2.0f * std::numbers::pi_v<float> / 8.0f;
        const float r = kRadius - 0.35f;
        GameObject* post =
            Block("Post", {r * std::sin(a), 0.3f, r * std::cos(a)}, {0.3f, 0.6f, 0.3f},
                  Color(0.35f, 0.3f, 0.26f, 1.0f), MapLayers::kMapPart, SoundMaterialType::Wood);
        post->SetName("Post" + std::to_string(i + 1));
    }
    SpawnPoints(2.5f);
    BuildNavMesh();
}

}  // namespace

void FightMaps::Register() {
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    NavigationLayers::Setup();
    MapLayers::Setup();
    // The first scene stands for all three, so a new map must be registered below this line. The
    // calls above it run every time and have to bear repeating.
    if (engine::SceneManager::HasScene(kArenaOfBlades)) return;
    engine::SceneManager::RegisterScene(kArenaOfBlades, ArenaOfBlades);
    engine::SceneManager::RegisterScene(kColonnade, Colonnade);
    engine::SceneManager::RegisterScene(kHighRing, HighRing);
}

const std::vector<std::string>& FightMaps::Names() {
    // Built on first use and kept for the rest of the program, so the returned reference stays
    // valid. A new map has to be added here as well as in Register.
    static const std::vector<std::string> names{kArenaOfBlades, kColonnade, kHighRing};
    return names;
}

}  // namespace bw
