/*
 * Builds the scenes that the combat tests run in and records what combat code reports to its
 * neighbours. CombatTest gives a world without gravity, with the fight's collision layers and one
 * physics step per frame, plus helpers for boxes, sounds and fakes. FighterCombatTest builds on it
 * with gravity, registered templates and a floor, so that fighters can stand. The fakes are
 * components on new scene objects, installed into the shared service slots. A test sets them up
 * first, then advances time with Steps and reads what they collected.
 */
#pragma once
// Headless Bullet scenes at the fight's 0.005 s step, with fakes for the neighbours combat reports to.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/combat/combat_content.h"
#include "content/composition_root.h"
#include "content/fighter/fighter_template.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "src/combat/combat_layers.h"
#include "src/combat/combat_services.h"
#include "src/combat/sound_manager.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/move_set.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// What the replay recorder was told.
class FakeReplayRecorder : public engine::Component, public bw::ICombatReplayRecorder {
public:
    struct PartEvent {
        int id;
        // Points to the object passed in and does not own it, so it can be followed only while
        // that object exists; comparing addresses is the usual use.
        engine::GameObject* player;
        bool stop;
        std::optional<bw::DamageOrigin> origin;
    };
    struct SoundEvent {
        bw::CollisionSoundType type;
        engine::Vector3 position;
        float volume;
    };
    // Public so that a test can change what replayMode reports in the middle of a scene.
    bw::ReplayMode mode = bw::ReplayMode::Record;
    std::vector<PartEvent> parts;
    std::vector<SoundEvent> sounds;
    // Counts the calls only; the same equipment added twice counts as two.
    int equipment = 0;

    bw::ReplayMode replayMode() const override { return mode; }
    void AddEquipmentToRecording(bw::Equipment&) override { ++equipment; }
    void RecordDamageablePart(int id, engine::GameObject& player, bool stop,
                              std::optional<bw::DamageOrigin> origin) override {
        parts.push_back({id, &player, stop, origin});
    }
    void RecordSound(bw::CollisionSoundType type, const engine::Vector3& p, float v) override {
        sounds.push_back({type, p, v});
    }
};

/// A network session with a chosen role.
class FakeNetwork : public engine::Component, public bw::INetworkSession {
public:
    // The two flags give four roles. The defaults make a pure client; both set is a host, which is
    // server and client but not client-only; both clear means that no session is active.
    bool server = false;
    bool client = true;
    bool IsActive() const override { return server || client; }
    bool IsClientOnly() const override { return client && !server; }
    bool IsClientActive() const override { return client; }
    bool IsServer() const override { return server; }
    // Each object gets the same id, so this fake cannot tell objects apart by network id.
    uint32_t NetworkIdOf(const engine::GameObject&) const override { return 0; }
    void InitPlayerHealthOnControllers(bw::PlayerHealth&) override {}
};

class CombatTest : public EngineTest {
protected:
    // Serves both as the fixed step and as the frame length, which keeps a frame at one physics
    // step. Changing only one of the uses would break that.
    static constexpr float kStep = 0.005f;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Warning);
        bw::CompositionRoot::Install();
        // Bodies then move only when a test or a contact moves them.
        engine::Physics::SetGravity(engine::Vector3::zero);
        // Switches collision back on for each pair of the 32 layers. This has to come before
        // Setup, or it would wipe out the pairs that Setup ignores.
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) engine::Physics::IgnoreLayerCollision(a, b, false);
        bw::CombatLayers::Setup();
        engine::Time::SetFixedDeltaTime(kStep);
        engine::Time::SetTimeScale(1.0f);
    }
    /// Frames of exactly one physics step each.
    static void Steps(int n = 1) {
        // Simulated time is n times 0.005 s, so Steps(200) is one second.
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(kStep);
    }

    /// A box collider on a new object; with mass > 0 also a body without gravity.
    static engine::GameObject* Box(const std::string& name, engine::Vector3 position, engine::Vector3 size,
                                   float mass = 0.0f, engine::Transform* parent = nullptr,
                                   bool trigger = false) {
        engine::GameObject* g =
            parent ? engine::GameObject::Create(name, parent) : engine::GameObject::Create(name);
        // Set after parenting and in world space, so position does not depend on where the parent
        // is.
        g->transform()->SetPosition(position);
        auto* c = g->AddComponent<engine::BoxCollider>();
        c->SetSize(size);
        c->SetIsTrigger(trigger);
        // Without a body the box is a fixed obstacle. With one it still ignores gravity, also in
        // the fighter fixture, where the world has some.
        if (mass > 0.0f) {
            auto* rb = g->AddComponent<engine::Rigidbody>();
            rb->SetMass(mass);
            rb->SetUseGravity(false);
        }
        return g;
    }

    FakeReplayRecorder* InstallRecorder() {
        // The scene object owns the recorder; the returned pointer is for reading the events and
        // setting the mode.
        auto* r = engine::GameObject::Create("Replay")->AddComponent<FakeReplayRecorder>();
        bw::CombatServices::replayRecorder.Install(r);
        return r;
    }

    FakeNetwork* InstallNetwork(bool server, bool client) {
        auto* n = engine::GameObject::Create("Network")->AddComponent<FakeNetwork>();
        // The role is in place before the session is installed, so the defaults are never visible
        // through the service.
        n->server = server;
        n->client = client;
        bw::FighterServices::network.Install(n);
        return n;
    }

    /// A short named click, so tests see which clip a source plays.
    static std::shared_ptr<engine::AudioClip> Click(const std::string& name, float seconds = 0.5f) {
        // A single full sample followed by silence: 0.5 s gives 24000 samples. The length must
        // come to at least one sample, since the first is written directly.
        std::vector<float> samples(size_t(seconds * 48000.0f), 0.0f);
        samples[0] = 1.0f;
        return engine::AudioClip::Create(name, std::move(samples), 1, 48000);
    }

    /// A sound manager with one named clip per collision type, organ type and lava.
    bw::SoundManager* InstallSounds() {
        engine::GameObject* g = engine::GameObject::Create("SoundManager");
        // Kept inactive while the lists are filled, so that the manager starts up with complete
        // tables once it is activated.
        g->SetActive(false);
        auto* m = g->AddComponent<bw::SoundManager>();
        for (int t = 0; t < bw::kCollisionSoundTypeCount; ++t)
            m->collisionSoundList.push_back(
                {bw::CollisionSoundType(t), Click("collision" + std::to_string(t)), 1.0f});
        // Covers the organ types with values 0 to 3. The number goes into the clip name, so
        // "organ2" in a result stands for type 2.
        for (int t = 0; t < 4; ++t)
            m->organTypeSoundList.push_back({bw::OrganType(t), Click("organ" + std::to_string(t))});
        m->environmentTypeSoundList.push_back({bw::EnvironmentSoundType::Lava, Click("lava")});
        g->SetActive(true);
        return m;
    }

    /// Names of the clips the manager's sources play now.
    static std::vector<std::string> Playing(const bw::SoundManager& m) {
        std::vector<std::string> out;
        // Entries without a source or a clip are skipped, so the result can be shorter than the
        // manager's list; the order is kept.
        for (const bw::OneShotAudio& a : m.activeOneShotAudios)
            if (a.audioSource && a.audioSource->clip()) out.push_back(a.audioSource->clip()->name());
        return out;
    }
};

/// Fighters from the template, with the combat parts and the equipment templates, on a floor with gravity.
class FighterCombatTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // Must follow the base setup, which sets gravity to zero.
        engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
        bw::CombatContent::Register();
        bw::FighterTemplate::RegisterTemplates();
        // Centred half a unit down and one unit high, so its top lies at y = 0; it reaches 30
        // units from the origin along x and z.
        Box("Floor", {0.0f, -0.5f, 0.0f}, {60.0f, 1.0f, 60.0f});
    }
    void TearDown() override {
        // The iteration count is a global physics setting, put back to 10 so that a value changed
        // during one test does not reach the next.
        engine::Physics::SetDefaultSolverIterations(10);
        CombatTest::TearDown();
    }

    /// A fight fighter (only the physical body seen) at position, turned by yaw degrees.
    static bw::PlayerHealth* Spawn(engine::Vector3 position = {}, float yaw = 0.0f) {
        // Needs the templates registered in SetUp. The object is created first and then placed, so
        // no step runs with it at the template's position.
        engine::GameObject* f = engine::Templates::Instantiate(bw::FighterTemplate::kTemplate);
        f->transform()->SetPosition(position);
        f->transform()->SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        auto* health = f->GetComponent<bw::PlayerHealth>();
        health->OnlyPhysical();
        return health;
    }

    static bw::EquippedEquipment Item(bw::EquipmentType type, bw::EquipmentPosition position,
                                      float startHold = 0.0f, bool reverse = false) {
        // Type and position are stored as plain integers, hence the casts; the hold type is 1 for
        // a reversed grip and 0 for a normal one.
        bw::EquippedEquipment e;
        e.equipmentTypeInt = int(type);
        e.positionInt = int(position);
        e.equipmentStartHoldPosition = startHold;
        e.equipmentStartHoldTypeInt = reverse ? 1 : 0;
        return e;
    }
};

}  // namespace bwtest
