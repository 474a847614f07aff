/*
 * Builds the world that the fight tests start from and takes it down again. SetUp resets the input
 * system, installs the game's services, fixes the physics step and gravity, lays a floor and
 * starts collecting log lines. A test then makes seats with Human, Ai or Empty, lays spawn points
 * and calls Start, which passes the seats through the static scene parameters to the players
 * manager. A derived fixture must call both base methods, since input, parameters and the log
 * subscription are shared by the whole process.
 */
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/composition_root.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/lobby_player.h"
#include "src/modes/players_manager.h"
#include "src/movesets/move_set_helpers.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// A floor with a "SpawnPoints" holder of N points, the fight set-up's templates, the headless input system,
/// and seats handed over as the scene loader's parameter "lobbyPlayers"; every log line is kept.
class FightSetUpTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        // Reset comes before Initialize so that devices and queued events from an earlier test do
        // not reach this one.
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
        bw::CompositionRoot::Install();
        engine::Time::SetFixedDeltaTime(0.005f);
        engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
        floor = engine::GameObject::Create("Floor");
        // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height of the spawn
        // points.
        floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
        // The callback writes into this object, so TearDown has to unsubscribe before the fixture
        // is destroyed.
        subscription_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType) { log.emplace_back(m); });
    }
    void TearDown() override {
        // The parameters are static: left in place, these seats would still be there for the next
        // test.
        bw::SceneManagerWithParameters::parameters.reset();
        engine::Log::messageReceived().Unsubscribe(subscription_);
        engine::InputSystem::Reset();
        EngineTest::TearDown();
    }

    void SpawnPoints(int count) {
        engine::GameObject* holder = engine::GameObject::Create("SpawnPoints");
        for (int i = 0; i < count; ++i) {
            engine::GameObject* point =
                engine::GameObject::Create("SpawnPoint" + std::to_string(i + 1), holder->transform());
            // Points stand 3 apart along x from -4.5, so four of them reach 4.5 and are centred on
            // 0. The floor ends at x = 20: the ninth point, at 19.5, is the last one above it.
            point->transform()->SetPosition({-4.5f + 3.0f * float(i), 0.0f, 0.0f});
        }
    }
    static std::shared_ptr<const bw::MoveSet> Set(std::string_view name = "moveset_basic_longsword") {
        return bw::MoveSetHelpers::GetMovesetByName(name);
    }
    static bw::FightSeat Human(engine::InputDevice* device = nullptr) {
        // Without a device the seat gets id 0.
        return bw::FightSeat::Human(Set(), device ? device->id() : 0);
    }
    static bw::FightSeat Ai(std::string name = {}) {
        bw::FightSeat seat = bw::FightSeat::Ai(Set("moveset_basic_spear"));
        seat.playerName = std::move(name);
        return seat;
    }
    static bw::FightSeat Empty() { return {}; }

    /// Hands the seats over and instantiates "Managers/PlayersManager" (the set-up runs at once).
    bw::PlayersManager* Start(const std::vector<bw::FightSeat>& seats) {
        bw::SceneParameters parameters;
        bw::WriteLobbyPlayers(parameters, seats);
        // The seats must be in place before the template is instantiated, because the set-up reads
        // them during that call.
        bw::SceneManagerWithParameters::parameters = std::move(parameters);
        engine::GameObject* object = engine::Templates::Instantiate(bw::PlayersManager::kTemplate);
        // Null when the template gave no object, so callers should check it before use.
        return object ? object->GetComponent<bw::PlayersManager>() : nullptr;
    }
    int LogLines(std::string_view part) const {
        int n = 0;
        // Adds 1 for each line that contains the part, however often it occurs within that line.
        for (const auto& line : log) n += line.find(part) != std::string::npos;
        return n;
    }

    engine::GameObject* floor = nullptr;
    std::vector<std::string> log;

private:
    int subscription_ = 0;
};

}  // namespace bwtest
