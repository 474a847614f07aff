/*
 * Lays out two scenes that exercise small development components, each on props placed so that its
 * effect can be seen. Stage gives both scenes the physics step, camera, sun and floor; Shape makes
 * the coloured props, and the builders add colliders, bodies and the component under test. The
 * probe scene also needs a whole fighter, so it registers the fighter templates first. The test
 * scene always carries a DemoScript for one delayed step, and adds mouse drags to it only with
 * --demo-script.
 */
#include "content/devtools/dev_test_scenes.h"

#include <memory>
#include <string>
#include <vector>

#include "content/combat/combat_content.h"
#include "content/demo_script.h"
#include "content/demo_stage.h"
#include "content/fighter/fighter_template.h"
#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/shader.h"
#include "engine/render/texture_2d.h"
#include "src/combat/paint_shaders.h"
#include "src/combat/paintable.h"
#include "src/devtools/add_torque.h"
#include "src/devtools/generate_mesh.h"
#include "src/devtools/jump_height_calculator.h"
#include "src/devtools/limited_rotation_test.h"
#include "src/devtools/log_vector_direction.h"
#include "src/devtools/max_height_calculator.h"
#include "src/devtools/measure_max_weapon_distance.h"
#include "src/devtools/move_painter_test.h"
#include "src/devtools/set_velocity.h"
#include "src/devtools/simple_paint_test.h"
#include "src/devtools/stinger.h"
#include "src/devtools/test_controls_player.h"
#include "src/devtools/test_if_object_was_cut.h"
#include "src/devtools/test_ignore_collision.h"
#include "src/devtools/test_ignore_collisions_between_objects.h"
#include "src/devtools/test_user_manager.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/input/player_input_manager.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

namespace {

using engine::Color;
using engine::GameObject;
using engine::PrimitiveType;
using engine::Vector3;

std::shared_ptr<engine::Material> Coloured(const Color& c) {
    auto m = std::make_shared<engine::Material>("Standard");
    m->SetColor("_Color", c);
    return m;
}

// Adds no collider or body itself; callers that want physics do. The one size goes on all three
// axes, so slabs such as the ledge set their scale again afterwards.
GameObject* Shape(PrimitiveType type, const char* name, const Vector3& at, float size, const Color& c) {
    GameObject* g = engine::Primitives::CreateObject(type, name);
    g->transform()->SetPosition(at);
    g->transform()->SetLocalScale({size, size, size});
    g->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Coloured(c));
    return g;
}

// The fixed step holds for the whole process: 200 steps per second. The camera object is returned
// so that a scene can hang components on it or project points through it.
GameObject* Stage(const Vector3& camera, const Vector3& lookAt) {
    engine::Time::SetFixedDeltaTime(0.005f);
    GameObject* cam = DemoStage::CreateCamera(camera, lookAt);
    DemoStage::CreateSun();
    DemoStage::CreateFloor(Color(0.55f, 0.55f, 0.52f, 1));
    return cam;
}

// Both registrations come before Instantiate, which looks the fighter up by template name.
void BuildProbes(engine::Scene) {
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    Stage({0, 2.6f, -5.5f}, {0, 0.9f, 0});

    // A local fighter with a zweihander, and the reach probe (it measures after the next scene load).
    GameObject* f = engine::Templates::Instantiate(FighterTemplate::kTemplate);
    f->transform()->SetPosition({-2.2f, 0, 0.5f});
    auto* fighter = f->GetComponent<PlayerHealth>();
    fighter->OnlyPhysical();
    // Without this move set the fighter stays as the template made him, and the rest of the scene
    // is built all the same.
    if (auto set = MoveSetHelpers::GetMovesetByName("moveset_basic_zweihander")) {
        fighter->playerAnimator->SetMoveSetCopy(*set, false, true);
        fighter->SetEquipment(set->defaultEquipment, false);
    }
    GameObject::Create("PlayerInputManager")
        ->AddComponent<PlayerInputManager>()
        ->ConnectToPlayerCharacter(*f);
    GameObject::Create("Reach")->AddComponent<MeasureMaxWeaponDistance>();

    // A box held at a slow sideways speed.
    GameObject* box =
        Shape(PrimitiveType::Cube, "Velocity box", {-0.7f, 0.16f, -0.6f}, 0.3f, {0.85f, 0.6f, 0.2f, 1});
    box->AddComponent<engine::BoxCollider>();
    auto* velocity = box->AddComponent<SetVelocity>();
    velocity->objectRigidbody = box->AddComponent<engine::Rigidbody>();
    velocity->velocityToSet = {0, 0, 0.3f};

    // A ball dropped from 2 m with both height probes.
    GameObject* ball =
        Shape(PrimitiveType::Sphere, "Height ball", {-1.3f, 2, -0.3f}, 0.25f, {0.3f, 0.7f, 0.9f, 1});
    // The ball is 0.25 m across, so it touches the floor with its centre at 0.125 m: a drop of
    // 1.875 m from the start at 2 m.
    ball->AddComponent<engine::SphereCollider>();
    ball->AddComponent<engine::Rigidbody>();
    ball->AddComponent<JumpHeightCalculator>();
    ball->AddComponent<MaxHeightCalculator>();

    // A tilted cube and its follower, whose pitch and roll stay within 10 degrees.
    GameObject* tilted =
        Shape(PrimitiveType::Cube, "Rotation target", {0.9f, 1.2f, 0}, 0.3f, {0.6f, 0.6f, 0.65f, 1});
    // Pitch 35 and roll 25 both lie beyond the follower's limit, so the clamping shows.
    tilted->transform()->SetEulerAngles({35, 40, 25});
    GameObject* follower =
        Shape(PrimitiveType::Cube, "Limited rotation", {0.9f, 0.5f, 0}, 0.3f, {0.3f, 0.75f, 0.35f, 1});
    follower->AddComponent<LimitedRotationTest>()->target = tilted->transform();

    // The direction probe: from a start point to a target below and beside it (135 degrees from up).
    GameObject* base =
        Shape(PrimitiveType::Cube, "Direction base", {1.6f, 0.1f, 0}, 0.2f, {0.4f, 0.4f, 0.4f, 1});
    GameObject* start =
        Shape(PrimitiveType::Sphere, "Direction start", {1.6f, 1.4f, 0}, 0.1f, {0.9f, 0.9f, 0.9f, 1});
    GameObject* target =
        Shape(PrimitiveType::Sphere, "Direction target", {2.2f, 0.8f, 0}, 0.1f, {0.9f, 0.2f, 0.2f, 1});
    // Start to target is (0.6, -0.6, 0), equally far sideways and down, hence 90 + 45 degrees from
    // up.
    auto* direction = base->AddComponent<LogVectorDirection>();
    direction->baseObject = base->transform();
    direction->startObject = start->transform();
    direction->targetObject = target->transform();

    // The keyboard-moved cube: W, A, S, D nudge it, Space jumps.
    GameObject* painter =
        Shape(PrimitiveType::Cube, "Move painter", {2.6f, 0.5f, 0}, 0.25f, {0.7f, 0.3f, 0.75f, 1});
    GameObject* brush = Shape(PrimitiveType::Sphere, "Brush", {2.6f, 0.75f, 0}, 0.12f, {1, 1, 1, 1});
    brush->transform()->SetParent(painter->transform());
    brush->SetActive(false);
    painter->AddComponent<engine::Rigidbody>();
    painter->AddComponent<MovePainterTest>();

    // The generated unit square.
    GameObject::Create("Square generator")->AddComponent<GenerateMesh>()->material =
        Coloured({0.95f, 0.85f, 0.3f, 1});
}

/// The paint test's quad: 2 x 1 m facing the camera, a 512 x 256 checker on the wounded-body shader.
GameObject* PaintQuad() {
    // Shader::Find below looks the wounded-body shader up by name, so the shaders have to be
    // registered first.
    RegisterPaintShaders();
    GameObject* quad = engine::Primitives::CreateObject(PrimitiveType::Quad, "Paint quad");
    quad->transform()->SetPosition({-1.6f, 1.1f, 0.5f});
    quad->transform()->SetLocalScale({2, 1, 1});
    auto texture = std::make_shared<engine::Texture2D>(512, 256, engine::TextureFormat::RGBA32, true);
    // Cells are 32 pixels wide, giving 16 x 8 squares of 0.125 m on the quad. Pixel (40, 10) has 1
    // + 0 = 1, odd, and is light; (40, 40) has 1 + 1 = 2, even, and is blue.
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x)
            texture->SetPixel(
                x, y, ((x / 32) + (y / 32)) % 2 ? Color(0.85f, 0.85f, 0.8f, 1) : Color(0.35f, 0.5f, 0.7f, 1));
    texture->Apply();
    auto material = std::make_shared<engine::Material>(engine::Shader::Find(kWoundedBodyShader));
    material->SetColor("_Color", Color::white);
    material->SetMainTexture(texture);
    quad->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    // Sized in the quad's local space: the object's scale of 2 x 1 stretches the box over the
    // whole quad.
    quad->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 0.02f});
    quad->AddComponent<Paintable>();
    return quad;
}

void BuildTests(engine::Scene) {
    CombatContent::Register();
    GameObject* cam = Stage({0, 1.6f, -4.5f}, {0, 1, 0});
    engine::Camera* camera = cam->GetComponent<engine::Camera>();

    GameObject* quad = PaintQuad();
    GameObject* brush = Shape(PrimitiveType::Sphere, "Paint brush", {0, 0, 0}, 0.05f, {1, 0.2f, 0.2f, 1});
    auto* paint = brush->AddComponent<SimplePaintTest>();
    paint->startRenderer = quad->GetComponent<engine::MeshRenderer>();
    paint->startMeshFilter = quad->GetComponent<engine::MeshFilter>();
    paint->paintColor = Color(0.6f, 0.02f, 0.02f, 1);
    paint->radius = 0.06f;

    // The stinger homes in on the head from the side.
    GameObject* head =
        Shape(PrimitiveType::Sphere, "Player head", {0.5f, 1.7f, 0.5f}, 0.22f, {0.95f, 0.8f, 0.65f, 1});
    // Nothing below hands this sphere to the stinger; the tag is what marks it as a player's head.
    head->SetTag(EnemyHealth::kPlayerHeadTag);
    GameObject* stinger =
        Shape(PrimitiveType::Cube, "Stinger", {2.4f, 1.2f, 1.5f}, 0.12f, {0.95f, 0.75f, 0.1f, 1});
    auto* stingerBody = stinger->AddComponent<engine::Rigidbody>();
    stingerBody->SetUseGravity(false);
    stingerBody->SetDrag(1);
    stinger->AddComponent<Stinger>();

    GameObject* spinner =
        Shape(PrimitiveType::Cube, "Spinner", {1.6f, 0.4f, 0.5f}, 0.3f, {0.3f, 0.75f, 0.35f, 1});
    auto* spinnerBody = spinner->AddComponent<engine::Rigidbody>();
    spinnerBody->SetUseGravity(false);
    spinnerBody->SetMaxAngularVelocity(3);
    spinner->AddComponent<AddTorque>();

    // Each new pad gets a small cube that its left stick moves.
    if (!engine::Templates::Has(DevTestScenes::kTestPlayer))
        engine::Templates::Register(DevTestScenes::kTestPlayer, [] {
            GameObject* p =
                Shape(PrimitiveType::Cube, "Test player", {0, 2.3f, 0.5f}, 0.15f, {0.9f, 0.4f, 0.6f, 1});
            p->AddComponent<TestControlsPlayer>();
            return p;
        });
    // The manager gets the template's name, not an object, so the name must be registered before a
    // pad joins. The guard above keeps a second load of this scene from registering it again.
    GameObject::Create("Test users")->AddComponent<TestUserManager>()->playerTemplate =
        DevTestScenes::kTestPlayer;

    // Two blade stand-ins either side of a target: a clean cut while the second stroke stays out of it.
    auto point = [](const char* name, const Vector3& at) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(at);
        return g->transform();
    };
    // The cube spans x = 0.2 to 0.4. The two lines below run down at x = 0 and 0.6, each 0.2 m
    // clear of it, from y = 0.7 to 0.05, which reaches past its top at 0.45 and its bottom at
    // 0.25.
    GameObject* cutTarget =
        Shape(PrimitiveType::Cube, "Cut target", {0.3f, 0.35f, -0.4f}, 0.2f, {0.8f, 0.8f, 0.8f, 1});
    cutTarget->AddComponent<engine::BoxCollider>();
    auto* cut = GameObject::Create("Cut check")->AddComponent<TestIfObjectWasCut>();
    cut->blade1 = Shape(PrimitiveType::Cube, "Blade 1", {0.0f, 0.35f, -0.4f}, 0.05f, {0.7f, 0.75f, 0.8f, 1})
                      ->transform();
    cut->blade2 = Shape(PrimitiveType::Cube, "Blade 2", {0.6f, 0.35f, -0.4f}, 0.05f, {0.7f, 0.75f, 0.8f, 1})
                      ->transform();
    cut->blade1->SetRotation(engine::Quaternion::LookRotation(Vector3::right));
    cut->blade2->SetRotation(engine::Quaternion::LookRotation(Vector3::right));
    cut->line1Start = point("Line 1 start", {0.0f, 0.7f, -0.4f});
    cut->line1End = point("Line 1 end", {0.0f, 0.05f, -0.4f});
    cut->line2Start = point("Line 2 start", {0.6f, 0.7f, -0.4f});
    cut->line2End = point("Line 2 end", {0.6f, 0.05f, -0.4f});
    cut->cutTarget = cutTarget;

    // A ledge that the first ball passes through and a shelf whose collisions with two balls are ignored.
    GameObject* ledge =
        Shape(PrimitiveType::Cube, "Ledge", {-0.4f, 0.9f, -0.3f}, 0.4f, {0.5f, 0.35f, 0.25f, 1});
    ledge->transform()->SetLocalScale({0.4f, 0.05f, 0.4f});
    ledge->AddComponent<engine::BoxCollider>();
    GameObject* passer =
        Shape(PrimitiveType::Sphere, "Passer", {-0.4f, 1.4f, -0.3f}, 0.12f, {0.2f, 0.8f, 0.8f, 1});
    passer->AddComponent<engine::SphereCollider>();
    passer->AddComponent<engine::Rigidbody>();
    passer->AddComponent<TestIgnoreCollision>();
    GameObject* shelf =
        Shape(PrimitiveType::Cube, "Shelf", {1.0f, 1.0f, -0.3f}, 0.5f, {0.5f, 0.35f, 0.25f, 1});
    // The slab reaches from x = 0.7 to 1.3, so both balls, at 0.85 and 1.15, start above it and
    // would land on it if the collisions were not ignored.
    shelf->transform()->SetLocalScale({0.6f, 0.05f, 0.4f});
    auto* shelfCollider = shelf->AddComponent<engine::BoxCollider>();
    auto* ignore = GameObject::Create("Ignore groups")->AddComponent<TestIgnoreCollisionsBetweenObjects>();
    std::vector<engine::Ref<engine::Collider>> balls;
    for (float x : {0.85f, 1.15f}) {
        GameObject* b =
            Shape(PrimitiveType::Sphere, "Ignored ball", {x, 1.5f, -0.3f}, 0.12f, {0.85f, 0.3f, 0.3f, 1});
        balls.emplace_back(b->AddComponent<engine::SphereCollider>());
        b->AddComponent<engine::Rigidbody>();
    }
    // One group per ball, a frame apart: both fall through the shelf.
    ignore->collidersList1 = {engine::Ref<engine::Collider>(shelfCollider)};
    // Both groups go through the same two lists, so the second pair is written later, once the
    // component has had time for the first. At 0.05 s that is still early enough: the balls fall
    // 0.415 m (from 1.44 to 1.025) to the shelf, which takes about 0.29 s.
    ignore->collidersList2 = {balls[0]};
    ignore->activateIgnore = true;
    // DemoScript plays its steps in list order and waits at the first that isn't due, so they have
    // to be added by rising time, as here: 0.05, then 0.6 to 0.95, 1.2 to 1.55, and 1.8.
    auto* steps = cam->AddComponent<DemoScript>();
    // The ball's reference is copied into the step because the balls vector is gone by the time
    // the step runs.
    steps->steps.push_back({0.05, [ignore, shelfCollider, ball = balls[1]] {
                                ignore->collidersList1 = {engine::Ref<engine::Collider>(shelfCollider)};
                                ignore->collidersList2 = {ball};
                                ignore->activateIgnore = true;
                            }});

    if (!engine::CommandLine::Has("--demo-script")) return;
    DemoScript* script = steps;
    // Projects through the camera as it stands while the scene is built; a camera moved later
    // would not shift the drags.
    auto screen = [camera](const Vector3& world) {
        const Vector3 s = camera->WorldToScreenPoint(world);
        return engine::Vector2{s.x, s.y};
    };
    // The quad covers x = -2.6 to -0.6 and y = 0.6 to 1.6 at z = 0.5, so both drags stay on it;
    // the first falls and the second rises, which makes the strokes cross.
    script->Drag(0.6, screen({-2.3f, 1.3f, 0.5f}), screen({-0.9f, 0.9f, 0.5f}));
    script->Drag(1.2, screen({-2.3f, 0.8f, 0.5f}), screen({-1.0f, 1.4f, 0.5f}));
    // The head moves off; the stinger turns and chases it.
    script->steps.push_back({1.8, [head] { head->transform()->SetPosition({-0.4f, 1.9f, 1.2f}); }});
}

}  // namespace

// Only stores the builders under their names; the props are made when a scene is loaded.
void DevTestScenes::RegisterScenes() {
    engine::SceneManager::RegisterScene(kProbes, BuildProbes);
    engine::SceneManager::RegisterScene(kTests, BuildTests);
}

}  // namespace bw
