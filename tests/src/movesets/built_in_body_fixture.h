/*
 * Puts one built-in move set on a physically simulated fighter, so that a derived suite can step
 * it and measure what the body does. SetUp prepares the engine, the templates, the floor and the
 * parsed set; a test then calls Spawn, advances time with Step and reads positions such as Hip.
 * Spawn relies on the templates and the set from SetUp, so it must not be called earlier, for
 * example from a constructor.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "content/combat/equipment_templates.h"
#include "content/composition_root.h"
#include "content/fighter/fighter_template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "src/core/generic.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "tests/support/engine_fixture.h"

namespace bw {

/// Per built-in set (the test parameter): a floor, the fighter template with the combat parts and the real
/// weapons, at a fight's physics step.
class BuiltInBodyTest : public bwtest::EngineTest, public ::testing::WithParamInterface<size_t> {
public:
    /// The test name of a parameter: the set's "name".
    static std::string SetName(const ::testing::TestParamInfo<size_t>& info) {
        // The 8 is the length of "name":" with its quotes and colon, so the result starts at the
        // first character of the value. The search takes the first such key and expects no space
        // after the colon.
        const std::string_view text = MoveSetHelpers::defaultMoveSetStrings[info.param];
        const size_t at = text.find("\"name\":\"") + 8;
        return std::string(text.substr(at, text.find('"', at) - at));
    }

protected:
    // In seconds: 200 steps make one second, so Step(400) simulates 2 s.
    static constexpr float kStep = 0.005f;

    explicit BuiltInBodyTest(float floorSize) : floorSize_(floorSize) {}

    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        CompositionRoot::Install();
        engine::Time::SetFixedDeltaTime(kStep);
        engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
        EquipmentTemplates::RegisterTemplates();
        FighterTemplate::RegisterTemplates();
        engine::GameObject* floor = engine::GameObject::Create("Floor");
        // The box is 1 high and centred at y = -0.5, which puts its top face at y = 0.
        floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({floorSize_, 1.0f, floorSize_});
        MoveSetReadResult<MoveSet> read =
            MoveSetJson::ReadMoveSet(MoveSetHelpers::defaultMoveSetStrings[GetParam()]);
        // A fatal failure in SetUp makes the framework skip the test body, so tests can use the
        // set without a null check.
        ASSERT_TRUE(read) << read.error;
        set = read.value;
    }

    /// A fighter playing the set with its default equipment, where the template puts it.
    PlayerHealth* Spawn() { return Spawn(nullptr, true); }
    /// A fighter playing the set at `at`, holding the set's default equipment when armed.
    PlayerHealth* Spawn(const engine::Vector3& at, bool armed) { return Spawn(&at, armed); }
    void Step(int n) { RunFrames(n, double(kStep)); }
    // Measures the simulated body, not the animated skeleton that it follows.
    static engine::Vector3 Hip(PlayerHealth& f) {
        return Generic::FindChildObject(f.physicalPlayer->transform(), "HIP")->transform()->position();
    }

    std::shared_ptr<MoveSet> set;

private:
    // A null position leaves the fighter where the template puts it. The position is set before
    // the move set and the equipment are applied.
    PlayerHealth* Spawn(const engine::Vector3* at, bool armed) {
        engine::GameObject* f = engine::Templates::Instantiate(FighterTemplate::kTemplate);
        if (at) f->transform()->SetPosition(*at);
        auto* health = f->GetComponent<PlayerHealth>();
        health->OnlyPhysical();
        health->playerAnimator->SetMoveSetCopy(*set, false, true);
        if (armed) health->SetEquipment(set->defaultEquipment, false);
        return health;
    }

    float floorSize_;
};

// Gives the first match in stance order, or null when no move has the name. The pointer belongs to
// the set and must not outlive it.
inline const Move* MoveNamed(const MoveSet& set, const std::string& name) {
    for (const auto& stance : set.stanceList)
        for (const auto& m : stance->moveList)
            if (m->name == name) return m.get();
    return nullptr;
}

}  // namespace bw
