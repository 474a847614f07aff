/*
 * Builds a small test scene that puts the renderer's main features in one view, and registers it
 * by name. Registration only hands over the builder function; objects come into being when that
 * function runs. The builder makes each lit solid through two helpers, one for a material and one
 * for a placed object, and attaches two small behaviours that keep the picture changing from frame
 * to frame.
 */
#include "engine/render/render_demo.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/gui.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/screen.h"
#include "engine/render/text_mesh.h"

namespace engine {

namespace {

// Screen text drawn through the GUI callback. The title holds Latin and Chinese characters, so
// both must render, and the frame number makes successive pictures differ.
class DemoOverlay : public Cloneable<DemoOverlay> {
public:
    void OnGUI() override {
        GuiStyle title = GuiStyle::Box();
        title.fontSize = 18;
        title.alignment = TextAnchor::MiddleLeft;
        title.padding = 8;
        Gui::Box(Rect(10, 10, 300, 34), "RenderDemo  渲染演示", title);
        GuiStyle small = GuiStyle::Label();
        small.fontSize = 13;
        small.textColor = Color(0.85f, 0.9f, 1.f, 1.f);
        Gui::Label(Rect(12, 48, 400, 20), "frame " + std::to_string(Time::frameCount()), small);
    }
};

// Turns its object about the world Y axis. Scaling by the frame's duration keeps the speed
// independent of frame rate: at 20 degrees per second a 0.05 s frame turns 1 degree.
class Spin : public Cloneable<Spin> {
public:
    float degreesPerSecond = 20;
    void Update() override {
        transform()->Rotate(Vector3{0, degreesPerSecond * Time::deltaTime(), 0}, Space::World);
    }
};

// Makes a new material on each call, so colouring one object leaves the others alone.
std::shared_ptr<Material> Lit(const Color& c, float gloss = 0.3f) {
    auto m = std::make_shared<Material>(Shader::Find("Standard"));
    m->SetColor(c);
    m->SetFloat("_Glossiness", gloss);
    return m;
}

GameObject* Shape(PrimitiveType type, const std::string& name, const Vector3& pos, const Vector3& scale,
                  const std::shared_ptr<Material>& mat) {
    GameObject* go = Primitives::CreateObject(type, name);
    go->transform()->SetPosition(pos);
    go->transform()->SetLocalScale(scale);
    // Replaces the shared default material on this renderer instead of editing it, which would
    // recolour every primitive that uses it.
    go->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
    return go;
}

void Build(Scene) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition({0, 1.6f, -6.5f});
    cam->transform()->LookAt({0, 0.7f, 0});
    Camera* c = cam->AddComponent<Camera>();
    c->backgroundColor = Color(0.42f, 0.56f, 0.74f, 1.f);
    c->clearFlags = CameraClearFlags::SolidColor;
    cam->AddComponent<DemoOverlay>();

    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({45, -60, 0});
    Light* light = sun->AddComponent<Light>();
    light->intensity = 1.0f;
    light->color = Color(1.f, 0.96f, 0.88f, 1.f);
    light->shadowStrength = 0.85f;
    RenderSettings::ambientLight = Color(0.30f, 0.32f, 0.38f, 1.f);

    // The plane mesh is 10 m wide, so a scale of 1.6 gives a 16 m floor.
    Shape(PrimitiveType::Plane, "Floor", {0, 0, 0}, {1.6f, 1, 1.6f}, Lit(Color(0.55f, 0.55f, 0.52f), 0.05f));
    GameObject* box =
        Shape(PrimitiveType::Cube, "Box", {-2, 0.5f, 0.5f}, Vector3::one, Lit(Color(0.85f, 0.12f, 0.1f)));
    box->transform()->SetEulerAngles({0, 30, 0});
    Shape(PrimitiveType::Sphere, "Sphere", {0, 0.55f, -1.8f}, Vector3::one * 1.1f,
          Lit(Color(0.1f, 0.25f, 0.9f), 0.7f));
    // The mesh is 2 m tall, so a Y scale of 1.25 makes it 2.5 m; with its centre at 1.25 the base
    // rests on the floor.
    Shape(PrimitiveType::Cylinder, "Pillar", {0, 1.25f, 2.2f}, {0.7f, 1.25f, 0.7f},
          Lit(Color(0.9f, 0.8f, 0.1f)));
    Shape(PrimitiveType::Capsule, "Capsule", {2.2f, 1, 0.3f}, Vector3::one, Lit(Color(0.1f, 0.75f, 0.2f)));

    GameObject* title = GameObject::Create("Title");
    title->transform()->SetPosition({-2, 1.55f, 0.5f});
    TextMesh* text = title->AddComponent<TextMesh>();
    text->SetText("剑刃 Bladework");
    text->characterSize = 0.3f;
    text->color = Color(1.f, 0.95f, 0.7f, 1.f);

    GameObject* ring = GameObject::Create("Ring");
    // Lies 2 cm above the floor so that the two surfaces do not fight for the same depth.
    ring->transform()->SetPosition({2.2f, 0.02f, 0.3f});
    LineRenderer* line = ring->AddComponent<LineRenderer>();
    // Points are relative to the object, so its position and the Spin component move the ring.
    line->useWorldSpace = false;
    line->loop = true;
    line->startWidth = line->endWidth = 0.05f;
    line->startColor = line->endColor = Color(1.f, 0.5f, 0.1f, 1.f);
    std::vector<Vector3> pts;
    // Steps of 11.25 degrees; the last point is at 348.75, and the loop flag closes the gap to the
    // first.
    for (int i = 0; i < 32; ++i) {
        float a = 2 * 3.14159265f * float(i) / 32;
        pts.push_back({0.8f * std::cos(a), 0, 0.8f * std::sin(a)});
    }
    line->SetPositions(pts);
    ring->AddComponent<Spin>();

    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform()->SetPosition({2.2f, 2.2f, 0.3f});
    // Pitching by -90 degrees points the forward axis, along which the cone emits, straight up.
    sparks->transform()->SetEulerAngles({-90, 0, 0});
    ParticleSystem* ps = sparks->AddComponent<ParticleSystem>();
    ps->main.startLifetime = MinMaxCurve(0.6f, 1.2f);
    ps->main.startSpeed = MinMaxCurve(1.f, 2.f);
    ps->main.startSize = 0.12f;
    ps->main.startColor = Color(1.f, 0.7f, 0.2f, 0.9f);
    ps->main.gravityModifier = 0.5f;
    ps->emission.rateOverTime = 40.f;
    ps->shape.angle = 20;
    ps->shape.radius = 0.05f;
    // Advances the effect by one second so that sparks are already in the air on the first frame.
    ps->Simulate(1.f);
    ps->Play();
}

}  // namespace

void RegisterRenderDemoScene() {
    SceneManager::RegisterScene("RenderDemo", Build);
}

}  // namespace engine
