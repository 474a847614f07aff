/*
 * Sets up the ground, physics and fighters that AI tests run on, plus an AI whose actions can be
 * read back as text. SetUp registers the fighter templates and lays the floor collider; the
 * navigation mesh is separate, so a test that needs paths calls BuildNavMesh itself. A move set
 * found by BuiltIn goes to Spawn for a fighter that stands still, or to SpawnAi, which adds a
 * controller to such a fighter. Physics settings and navigation data are static engine state
 * shared by everything in a test.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/combat/equipment_templates.h"
#include "content/composition_root.h"
#include "content/fighter/fighter_template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_builder.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/navigation_layers.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/input/ai_controllers.h"
#include "src/input/player_input_ai_manager.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// An AI that records the actions it sends instead of handing them to the animator.
class RecordingAi : public engine::Cloneable<RecordingAi, bw::PlayerInputAIManager> {
public:
    std::vector<std::string> log;
    void Action_performed(const std::string& name, bw::ActionType type, float value) override {
        // Any type other than Start is logged as "-", and the cast cuts the fraction: Start of
        // Move_Back with -1.0 gives "+Move_Back -1", while 0.7 would read 0.
        log.push_back((type == bw::ActionType::Start ? "+" : "-") + name + " " + std::to_string(int(value)));
    }
};

/// A 40 m floor with its navigation mesh, the fighter template with the combat parts, at a fight's physics
/// step; fighters with built-in sets, AI or standing still.
class AiFightTest : public EngineTest {
protected:
    static constexpr float kStep = 0.005f;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        bw::CompositionRoot::Install();
        engine::Time::SetFixedDeltaTime(kStep);
        engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
        // Spawn instantiates the fighter template, so registration has to come before any fighter
        // is made.
        bw::EquipmentTemplates::RegisterTemplates();
        bw::FighterTemplate::RegisterTemplates();
        floor = engine::GameObject::Create("Floor");
        floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        // Centred at y = -0.5 and 1 m high, the box has its top at y = 0, the height fighters are
        // spawned at; it reaches 20 m each way in x and z.
        floor->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
    }
    void TearDown() override {
        // The mesh data is static and would otherwise outlive this test.
        engine::NavMesh::SetData(nullptr);
        EngineTest::TearDown();
    }

    /// Builds the navigation mesh of the floor, carved by the given blockers (centre, size).
    void BuildNavMesh(std::initializer_list<std::pair<engine::Vector3, engine::Vector3>> blockers = {}) {
        // The same box as the collider made in SetUp; change both together, or paths and solid
        // ground no longer agree.
        std::vector<engine::NavMeshBuildSource> sources{
            engine::NavMeshBuilder::Box({0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f})};
        // Blockers shape only the mesh: no collider is made for them, so physics does not see
        // them.
        for (const auto& [c, s] : blockers) sources.push_back(engine::NavMeshBuilder::Box(c, s, 1));
        engine::NavMeshBuildSettings settings;
        settings.agentRadius = 0.3f;
        engine::NavMesh::SetData(engine::NavMeshBuilder::Build(settings, sources));
    }
    /// A wall on the layer only line tests see; the navigation mesh is not carved by it.
    engine::GameObject* RaycastOnlyWall(const engine::Vector3& centre, const engine::Vector3& size) {
        engine::GameObject* wall = engine::GameObject::Create("Wall");
        wall->SetLayer(bw::NavigationLayers::kRaycastOnly);
        // The position is the middle of the wall: one 2 m high needs y = 1 to stand on the floor.
        wall->transform()->SetPosition(centre);
        wall->AddComponent<engine::BoxCollider>()->SetSize(size);
        return wall;
    }

    // Parses the built-in sets in order until a name matches, skipping any that fail to read. An
    // unknown name gives null, so check before dereferencing.
    static std::shared_ptr<bw::MoveSet> BuiltIn(std::string_view name) {
        for (size_t i = 0; i < bw::MoveSetHelpers::kBuiltInMoveSetCount; ++i) {
            auto read = bw::MoveSetJson::ReadMoveSet(bw::MoveSetHelpers::defaultMoveSetStrings[i]);
            if (read && read.value->name == name) return read.value;
        }
        return nullptr;
    }
    bw::PlayerHealth* Spawn(const bw::MoveSet& set, const engine::Vector3& at, float yaw = 0.0f) {
        engine::GameObject* f = engine::Templates::Instantiate(bw::FighterTemplate::kTemplate);
        f->transform()->SetPosition(at);
        if (yaw != 0.0f) f->transform()->SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        auto* health = f->GetComponent<bw::PlayerHealth>();
        health->OnlyPhysical();
        health->playerAnimator->SetMoveSetCopy(set, false, true);
        health->SetEquipment(set.defaultEquipment, false);
        return health;
    }
    /// An AI fighter as the fight set-up makes one.
    bw::PlayerInputAIManager* SpawnAi(const bw::MoveSet& set, const engine::Vector3& at, float yaw = 0.0f,
                                      const bw::CustomAiObject* data = nullptr) {
        bw::PlayerHealth* health = Spawn(set, at, yaw);
        // A test that adds its own controller to a spawned fighter, such as RecordingAi, has to
        // set this flag itself.
        health->ai = true;
        auto* ai =
            static_cast<bw::PlayerInputAIManager*>(bw::AiControllers::Add(*health->gameObject(), data));
        ai->ConnectToPlayerCharacter(*health->gameObject());
        return ai;
    }
    // Measured at the camera point, not the object's root, so it can differ from the position
    // given to Spawn.
    static engine::Vector3 At(bw::PlayerHealth& f) { return f.cameraPositionPoint->transform()->position(); }
    static float FlatDistance(bw::PlayerHealth& a, bw::PlayerHealth& b) {
        engine::Vector3 d = At(a) - At(b);
        // Height is dropped: offsets of 3 in x, 1 in y and 4 in z give 5.
        d.y = 0.0f;
        return d.magnitude();
    }

    engine::GameObject* floor = nullptr;
};

}  // namespace bwtest
