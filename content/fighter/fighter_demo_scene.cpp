#include "content/fighter/fighter_demo_scene.h"

#include "content/combat/combat_content.h"
#include "content/combat/combat_sounds.h"

#include <memory>

#include "content/fighter/fighter_demo_move_set.h"
#include "content/fighter/fighter_template.h"
#include "content/weapons/test_sword.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Vector3;

void Build(engine::Scene) {
    engine::Time::SetFixedDeltaTime(0.005f);
    engine::Physics::SetDefaultSolverIterations(FighterTemplate::kSolverIterations);
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    TestSword::RegisterTemplates();
    CombatSounds::CreateSoundManager();

    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({1.7f, 1.55f, 3.0f});
    cam->transform()->LookAt({0.0f, 1.0f, 0.0f});
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color(0.42f, 0.56f, 0.74f, 1.0f);
    camera->nearClipPlane = 0.05f;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -140, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 1.0f;
    light->color = engine::Color(1.0f, 0.96f, 0.9f, 1.0f);
    engine::RenderSettings::ambientLight = engine::Color(0.32f, 0.33f, 0.38f, 1.0f);

    GameObject* floor = engine::Primitives::CreateObject(engine::PrimitiveType::Plane, "Floor");
    floor->transform()->SetLocalScale({2.0f, 1.0f, 2.0f});
    auto floorMaterial = std::make_shared<engine::Material>("Standard");
    floorMaterial->SetColor(engine::Color(0.5f, 0.5f, 0.47f, 1.0f));
    floor->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(floorMaterial);
    auto* ground = floor->AddComponent<engine::BoxCollider>();
    ground->SetSize({20.0f, 1.0f, 20.0f});
    ground->SetCenter({0.0f, -0.5f, 0.0f});

    GameObject* f = engine::Templates::Instantiate(FighterTemplate::kTemplate);
    auto* fighter = f->GetComponent<PlayerHealth>();
    fighter->OnlyPhysical();
    fighter->playerAnimator->SetMoveSet(FighterDemoMoveSet::Build(), false, true);
    GameObject* sword = engine::Templates::Instantiate(TestSword::kTemplate);
    TestSword::PutInHand(*sword, *fighter->rightHand, *fighter);
}

}  // namespace

void RegisterFighterDemoScene() {
    engine::SceneManager::RegisterScene("FighterDemo", Build);
}

}  // namespace bw
