/*
 * Gives demo scenes their common camera, light and ground. The three calls don't depend on each
 * other and can come in any order. Each returns what it made, so a scene can adjust it further.
 */
#include "content/demo_stage.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"

namespace bw {

using engine::GameObject;

GameObject* DemoStage::CreateCamera(const engine::Vector3& at, const engine::Vector3& lookAt) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(at);
    cam->transform()->LookAt(lookAt);
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color(0.42f, 0.56f, 0.74f, 1.0f);
    camera->nearClipPlane = 0.05f;
    return cam;
}

engine::Light* DemoStage::CreateSun() {
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -140, 0});
    auto* light = sun->AddComponent<engine::Light>();
    light->intensity = 1.0f;
    // Ambient light is a global render setting, not part of the light object, so removing the sun
    // doesn't undo it.
    engine::RenderSettings::ambientLight = engine::Color(0.32f, 0.33f, 0.38f, 1.0f);
    return light;
}

GameObject* DemoStage::CreateFloor(const engine::Color& color) {
    GameObject* floor = engine::Primitives::CreateObject(engine::PrimitiveType::Plane, "Floor");
    floor->transform()->SetLocalScale({2.0f, 1.0f, 2.0f});
    auto material = std::make_shared<engine::Material>("Standard");
    material->SetColor(color);
    floor->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    // The plane has no thickness, so the ground is a box 1 m deep centred at y = -0.5, which puts
    // its top level with the plane at y = 0.
    auto* ground = floor->AddComponent<engine::BoxCollider>();
    ground->SetSize({20.0f, 1.0f, 20.0f});
    ground->SetCenter({0.0f, -0.5f, 0.0f});
    return floor;
}

}  // namespace bw
