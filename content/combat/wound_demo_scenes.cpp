/*
 * Builds two showcase scenes from the fighter template: one where a scripted edge wounds a
 * fighter, one that sets three appearances side by side. Each builder registers the combat content
 * and the templates before it places a fighter, because Instantiate needs them. In the wound scene
 * ScriptedBlade moves the edge object each fixed step, and the BladePainter on the same object
 * reads two child points that travel with it. In the gallery, components are added to a
 * deactivated fighter, which is then switched on again.
 */
#include "content/combat/wound_demo_scenes.h"

#include <cmath>
#include <memory>
#include <string>

#include "content/combat/combat_content.h"
#include "content/combat/fighter_wound_paint.h"
#include "content/demo_stage.h"
#include "content/fighter/fighter_template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "src/combat/blade_painter.h"
#include "src/combat/paint_shaders.h"
#include "src/core/generic.h"
#include "src/core/preference_store.h"
#include "src/fighter/alternative_materials.h"
#include "src/fighter/player_health.h"
#include "src/fighter/transparent_player.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Vector3;

constexpr const char* kSeeThroughTemplate = "Fighter/SeeThroughDouble";

// Sets up the sun as well, so a scene that calls this needs no light of its own.
void Camera(const Vector3& at, const Vector3& lookAt) {
    DemoStage::CreateCamera(at, lookAt);
    DemoStage::CreateSun();
}

void Floor() {
    DemoStage::CreateFloor(engine::Color(0.62f, 0.6f, 0.56f, 1.0f));
}

PlayerHealth* Fighter(const Vector3& at) {
    GameObject* f = engine::Templates::Instantiate(FighterTemplate::kTemplate);
    f->transform()->SetPosition(at);
    auto* fighter = f->GetComponent<PlayerHealth>();
    fighter->OnlyPhysical();
    return fighter;
}

/// A blade edge on a fixed script: two slashes across the chest, a stab into the left forearm, a cut
/// across the right thigh; it paints every body mesh it passes (no trigger needed), and half the
/// vessels bleed from the start.
class ScriptedBlade : public engine::Cloneable<ScriptedBlade> {
public:
    engine::Ref<PlayerHealth> fighter;
    engine::Ref<BladePainter> painter;

    // Time picks the stroke and the progress within it, and the edge is placed outright. At the
    // demo's step of 0.005 s a stroke is about 60 steps and the four end after 1.2 s; later steps
    // match no branch, so the edge rests where the last stroke left it.
    void FixedUpdate() override {
        if (!fighter || !painter) return;
        t_ += engine::Time::fixedDeltaTime();
        engine::Transform* edge = transform();
        // Looked up anew on each call, so a stroke follows a body that moves; a missing piece
        // falls back to the fighter's root position.
        auto bone = [&](const char* name) {
            GameObject* g = Generic::FindChildObject(fighter->transform(), name);
            return g ? g->transform()->position() : fighter->transform()->position();
        };
        if (!bled_) {
            bled_ = true;
            int n = 0;
            // The search includes inactive objects. n rises only for a BloodFlow, since && stops
            // earlier for other names, so the first, third, fifth and so on bleed; each is
            // activated before Play.
            for (auto* ps : fighter->GetComponentsInChildren<engine::ParticleSystem>(true))
                if (ps->gameObject()->name() == "BloodFlow" && (n++ % 2) == 0) {
                    ps->gameObject()->SetActive(true);
                    ps->Play();
                }
        }
        // At t_ = 0.75 the stroke is int(2.5) = 2, the phase 0.15 and s 0.5, halfway through the
        // stab.
        const float phase = t_ - std::floor(t_ / 0.3f) * 0.3f;  // each stroke takes 0.3 s
        const int stroke = int(t_ / 0.3f);
        const float s = phase / 0.3f;
        if (stroke == 0 || stroke == 1) {
            const Vector3 chest = bone("MeshSpine2");
            const float tilt = stroke == 0 ? 0.25f : -0.2f;
            // x sweeps from -0.25 to 0.25 m around the chest while y falls from 0.125 to -0.125 in
            // the first stroke and rises from -0.1 to 0.1 in the second, which makes the paths
            // cross.
            edge->SetPosition(chest + Vector3(-0.25f + 0.5f * s, tilt * (0.5f - s), 0.02f));
            edge->SetEulerAngles(Vector3(0, 90, stroke == 0 ? 60 : -50));
        } else if (stroke == 2) {
            const Vector3 arm = bone("MeshForearmLeft");
            edge->SetPosition(arm + Vector3(0, 0.08f - 0.14f * s, 0));
            edge->SetEulerAngles(Vector3(0, 0, 0));
        } else if (stroke == 3) {
            const Vector3 thigh = bone("MeshThighRight");
            edge->SetPosition(thigh + Vector3(-0.12f + 0.24f * s, 0.05f, 0.03f));
            edge->SetEulerAngles(Vector3(0, 90, 80));
        }
    }

private:
    float t_ = 0;
    bool bled_ = false;
};

void BuildWoundDemo(engine::Scene) {
    engine::Time::SetFixedDeltaTime(0.005f);
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    // The whole fighter in view, the chest cuts at its middle.
    Camera({0.7f, 1.25f, 2.5f}, {0.0f, 0.9f, 0.0f});
    Floor();
    FighterWoundPaint::CreateDecalStore();
    PlayerHealth* fighter = Fighter(Vector3::zero);

    GameObject* edge = GameObject::Create("ScriptedEdge");
    auto* painter = edge->AddComponent<BladePainter>();
    painter->paintAllAlwaysTEST = true;
    painter->drawerWidth = 0.004f;
    GameObject* p0 = GameObject::Create("Point0", edge->transform());
    GameObject* p1 = GameObject::Create("Point1", edge->transform());
    // The painted edge is 0.12 m long, centred on the object that the script moves.
    p0->transform()->SetLocalPosition(Vector3(0, 0, -0.06f));
    p1->transform()->SetLocalPosition(Vector3(0, 0, 0.06f));
    painter->position0 = engine::Ref<engine::Transform>(p0->transform());
    painter->position1 = engine::Ref<engine::Transform>(p1->transform());
    auto* script = edge->AddComponent<ScriptedBlade>();
    script->fighter = engine::Ref<PlayerHealth>(fighter);
    script->painter = engine::Ref<BladePainter>(painter);
}

// The guard lets the gallery be built again without registering the name twice. The double's mesh
// filter gets no mesh here.
void RegisterSeeThroughTemplate() {
    if (engine::Templates::Has(kSeeThroughTemplate)) return;
    engine::Templates::Register(kSeeThroughTemplate, [] {
        RegisterPaintShaders();
        GameObject* go = GameObject::Create("SeeThroughDouble");
        go->AddComponent<engine::MeshFilter>();
        auto material = std::make_shared<engine::Material>(kSeeThroughShader);
        material->name = "SeeThrough";
        material->SetColor(engine::Color(0.35f, 0.8f, 1.0f, 0.6f));
        go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
        return go;
    });
}

void BuildGallery(engine::Scene) {
    engine::Time::SetFixedDeltaTime(0.005f);
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    RegisterSeeThroughTemplate();
    Camera({0.0f, 1.4f, 3.6f}, {0.0f, 0.9f, 0.0f});
    Floor();

    Fighter(Vector3(-1.1f, 0, 0));

    PlayerHealth* hidden = Fighter(Vector3(0, 0, 0));
    // The wall stands on the floor (centre 0.9, height 1.8) between the camera at z = 3.6 and the
    // fighter at z = 0; its 0.8 m width leaves the neighbours at x = -1.1 and 1.1 in view.
    GameObject* wall = engine::Primitives::CreateObject(engine::PrimitiveType::Cube, "Wall");
    wall->transform()->SetPosition(Vector3(0, 0.9f, 0.6f));
    wall->transform()->SetLocalScale(Vector3(0.8f, 1.8f, 0.1f));
    auto wallMaterial = std::make_shared<engine::Material>("Standard");
    wallMaterial->SetColor(engine::Color(0.45f, 0.4f, 0.36f, 1.0f));
    wall->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(wallMaterial);
    // Off while the component is added, so it doesn't go live before its fighter and template name
    // are set.
    hidden->gameObject()->SetActive(false);
    auto* doubler = hidden->gameObject()->AddComponent<TransparentPlayer>();
    doubler->playerHealth = engine::Ref<PlayerHealth>(hidden);
    doubler->seeThroughTemplate = kSeeThroughTemplate;
    hidden->gameObject()->SetActive(true);

    PlayerHealth* alternative = Fighter(Vector3(1.1f, 0, 0));
    alternative->gameObject()->SetActive(false);
    auto* swap = alternative->gameObject()->AddComponent<AlternativeMaterialsPlayer>();
    swap->playerMaterial = std::make_shared<engine::Material>("Unlit/Color");
    swap->playerMaterial->SetColor(engine::Color(0.3f, 0.55f, 0.3f, 1.0f));
    swap->ballMaterial = std::make_shared<engine::Material>("Unlit/Color");
    swap->ballMaterial->SetColor(engine::Color(0.9f, 0.75f, 0.2f, 1.0f));
    // The gallery shows the swap whatever the player chose; the choice itself is left as it was.
    const std::string before = PreferenceStore::GetString("AlternativeShaders", "0");
    // The preference is "1" only during the activation below, so the component has to read it
    // there. A key that was unset ends up stored as "0", the default read above.
    PreferenceStore::SetString("AlternativeShaders", "1");
    alternative->gameObject()->SetActive(true);
    PreferenceStore::SetString("AlternativeShaders", before);
}

}  // namespace

void RegisterWoundDemoScenes() {
    engine::SceneManager::RegisterScene("WoundDemo", BuildWoundDemo);
    engine::SceneManager::RegisterScene("AppearanceGallery", BuildGallery);
}

}  // namespace bw
