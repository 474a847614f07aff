#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/combat/equipment_templates.h"
#include "content/composition_root.h"
#include "content/fighter/fighter_template.h"
#include "content/maps/fight_maps.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "src/combat/sound_manager.h"
#include "src/combat/sound_material.h"
#include "src/fighter/navigation_layers.h"
#include "src/fighter/player_health.h"
#include "src/modes/map_layers.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::FightMaps;
using engine::GameObject;
using engine::Vector3;

class FightMapTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Error);
        engine::AudioDevice::Reset();
        bw::CompositionRoot::Install();
        FightMaps::Register();
        engine::Time::SetFixedDeltaTime(0.005f);
    }
    void TearDown() override {
        engine::NavMesh::SetData(nullptr);
        engine::AudioDevice::Reset();
        EngineTest::TearDown();
    }
    void Load(const std::string& map) {
        ASSERT_TRUE(engine::SceneManager::LoadScene(map));
        RunFrames(1);
    }
    static bool HasSoundMaterial(const engine::Collider& c) {
        GameObject* g = c.gameObject();
        if (g->GetComponent<bw::SoundMaterial>()) return true;
        GameObject* parent = g->ParentObject();
        return parent && parent->GetComponent<bw::SoundMaterial>();
    }
    /// Hits on the line from a to b against the given layers.
    static bool Hits(const Vector3& a, const Vector3& b, int mask) {
        engine::RaycastHit hit;
        return engine::Physics::Linecast(a, b, hit, mask, engine::QueryTriggerInteraction::Ignore);
    }
};

TEST_F(FightMapTest, EveryMapIsReadyForAFight) {
    for (const std::string& map : FightMaps::Names()) {
        SCOPED_TRACE(map);
        ASSERT_EQ(map.rfind("map_", 0), 0u);
        Load(map);
        GameObject* camera = GameObject::Find("Main Camera");
        ASSERT_TRUE(camera && camera->GetComponent<engine::Camera>());
        EXPECT_TRUE(camera->GetComponent<engine::AudioListener>());
        EXPECT_TRUE(engine::Light::mainLight());
        EXPECT_TRUE(GameObject::Find("Managers"));
        GameObject* holder = GameObject::Find("SpawnPoints");
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->transform()->childCount(), 4);
        // Each point stands on the navigation mesh and faces the middle; every seat can walk to every other.
        ASSERT_TRUE(engine::NavMesh::data());
        std::vector<Vector3> points;
        for (int i = 0; i < 4; ++i) {
            engine::Transform* p = holder->transform()->GetChild(i);
            points.push_back(p->position());
            Vector3 toMiddle = -p->position();
            toMiddle.y = 0.0f;
            EXPECT_GT(Vector3::Dot(p->forward(), toMiddle.normalized()), 0.99f);
            EXPECT_TRUE(engine::Physics::OverlapSphere(p->position() + Vector3(0, 0.9f, 0), 0.6f,
                                                       bw::MapLayers::kMapPartMask)
                            .empty())
                << "something stands on spawn point " << i + 1;
        }
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                engine::NavMeshPath path;
                ASSERT_TRUE(engine::NavMesh::CalculatePath(points[size_t(i)] + Vector3(0, 1.5f, 0),
                                                           points[size_t(j)] + Vector3(0, 1.5f, 0),
                                                           engine::NavMesh::AllAreas, path));
                EXPECT_EQ(path.status, engine::NavMeshPathStatus::PathComplete);
            }
        // Every surface sounds when struck, and something solid stands on "MapPart".
        int mapParts = 0;
        for (engine::Collider* c : engine::FindObjectsOfType<engine::Collider>()) {
            if (c->isTrigger() || c->gameObject()->layer() == bw::NavigationLayers::kRaycastOnly) continue;
            EXPECT_TRUE(HasSoundMaterial(*c)) << c->gameObject()->name();
            mapParts += c->gameObject()->layer() == bw::MapLayers::kMapPart;
        }
        EXPECT_GT(mapParts, 0);
        EXPECT_EQ(engine::LayerMask::LayerToName(bw::MapLayers::kMapPart), "MapPart");
    }
}

TEST_F(FightMapTest, TheMapsDifferInShape) {
    const Vector3 eye(0, 0.7f, 0);
    // The arena: walled on all sides, nothing in the middle.
    Load(FightMaps::kArenaOfBlades);
    for (const Vector3& d : {Vector3(1, 0, 0), Vector3(-1, 0, 0), Vector3(0, 0, 1), Vector3(0, 0, -1)})
        EXPECT_TRUE(Hits(eye, eye + d * 9.0f, bw::MapLayers::kMapPartMask));
    // The hall: long and narrow, its pillars seen by the AI's line tests, carved out of the mesh.
    Load(FightMaps::kColonnade);
    EXPECT_TRUE(Hits(eye, eye + Vector3(7, 0, 0), bw::MapLayers::kMapPartMask));
    EXPECT_FALSE(Hits(eye, eye + Vector3(0, 0, 11.5f), bw::MapLayers::kMapPartMask));
    EXPECT_TRUE(Hits({-2.4f, 0.5f, -11.0f}, {-2.4f, 0.5f, 11.0f}, 1 << bw::NavigationLayers::kRaycastOnly));
    engine::NavMeshHit hit;
    EXPECT_TRUE(engine::NavMesh::SamplePosition({0, 0, 0}, hit, 0.2f, engine::NavMesh::AllAreas));
    EXPECT_FALSE(engine::NavMesh::SamplePosition({-2.4f, 0, 2.0f}, hit, 0.2f, engine::NavMesh::AllAreas));
    // The ring: no walls, and its mesh ends at the octagon's edge, not at its bounding square's corner.
    Load(FightMaps::kHighRing);
    EXPECT_FALSE(Hits(eye, eye + Vector3(9, 0, 0), bw::MapLayers::kMapPartMask));
    EXPECT_TRUE(engine::NavMesh::SamplePosition({5.4f, 0, 0}, hit, 0.2f, engine::NavMesh::AllAreas));
    EXPECT_FALSE(engine::NavMesh::SamplePosition({4.6f, 0, 4.6f}, hit, 0.2f, engine::NavMesh::AllAreas));
}

/// The audio a scene makes from now on, frame by frame through the offline device.
class Microphone {
public:
    void Frame(double seconds) {
        engine::Engine::RunFrame(seconds);
        engine::AudioListener::SyncActive();
        engine::AudioSource::SyncAll();
        for (float s :
             engine::AudioDevice::RenderOffline(int(seconds * engine::AudioDevice::kSampleRate + 0.5)))
            peak = std::max(peak, std::fabs(s));
    }
    float peak = 0.0f;
};

// A blade or a shield on a body, and a body on the floor, each make their sound whichever side reports
// the contact first.
TEST_F(FightMapTest, HitsOnABodyAndFallsOnTheFloorSound) {
    Load(FightMaps::kArenaOfBlades);
    auto* sounds = engine::FindObjectOfType<bw::SoundManager>();
    ASSERT_TRUE(sounds);
    // The shield is older than the fighter, so its own report of the contact comes first, as a weapon of
    // a fighter spawned earlier does.
    GameObject* shield =
        engine::Templates::Instantiate(bw::EquipmentTemplates::TemplateName(bw::EquipmentType::Shield));
    shield->transform()->SetPosition({4.0f, 0.5f, 4.0f});
    GameObject* f = engine::Templates::Instantiate(bw::FighterTemplate::kTemplate);
    auto* fighter = f->GetComponent<bw::PlayerHealth>();
    fighter->OnlyPhysical();
    Microphone mic;
    for (int i = 0; i < 90; ++i) mic.Frame(1.0 / 60.0);
    // Standing still is silent.
    sounds->activeOneShotAudios.clear();
    mic.peak = 0.0f;
    for (int i = 0; i < 30; ++i) mic.Frame(1.0 / 60.0);
    ASSERT_TRUE(fighter->alive);
    EXPECT_EQ(mic.peak, 0.0f);

    // The shield thrown at the chest.
    const Vector3 chest = fighter->cameraPoint->transform()->position();
    shield->transform()->SetPosition(chest + Vector3(0, -0.1f, 0.6f));
    auto* body = shield->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(body);
    body->SetVelocity({0, 0, -4.0f});
    body->SetAngularVelocity(Vector3::zero);
    // Heard where it struck, not only at the feet the blow staggers.
    bool heardAtChest = false;
    for (int i = 0; i < 30 && !heardAtChest; ++i) {
        mic.Frame(1.0 / 60.0);
        for (const bw::OneShotAudio& a : sounds->activeOneShotAudios)
            heardAtChest |= a.gameObject->transform()->position().y > chest.y - 0.5f;
    }
    EXPECT_TRUE(heardAtChest) << "the hit on the body is silent";
    EXPECT_GT(mic.peak, 0.0f);
    engine::Destroy(shield);
    for (int i = 0; i < 60; ++i) mic.Frame(1.0 / 60.0);

    // Dead, the body drops onto the floor.
    mic.peak = 0.0f;
    fighter->Die(bw::DeathReason::Heart);
    for (int i = 0; i < 180 && mic.peak == 0.0f; ++i) mic.Frame(1.0 / 60.0);
    EXPECT_GT(mic.peak, 0.0f) << "the fall on the floor is silent";
}

}  // namespace
}  // namespace bwtest
