/*
 * Tests the store of blood decals, a fixed-size ring of matrices copied to a graphics buffer and
 * drawn as instances. AddParticle writes the slot at currentParticleIndex, wrapping at the end,
 * and a frame sends the changes to the buffer. The quality preference sets the ring's size, which
 * can change while decals are shown. Further tests cover the disabled store, the single shared
 * instance, the spawner that feeds it, and the setup that gives fighter pieces a canvas to paint
 * on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "src/combat/particle_displayer.h"
#include "src/combat/particle_spawner.h"
#include "src/combat/player_config.h"
#include "src/core/preference_store.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::ParticleDisplayer;
using engine::GameObject;
using engine::Vector3;

class BloodDecalTest : public EngineTest {
protected:
    ParticleDisplayer* Store(int quality) {
        // The preference is written before the object is activated, because the store sizes its
        // ring from it when enabled. Mesh and material are assigned while inactive for the same
        // reason.
        bw::PreferenceStore::SetInt("BloodQuality", quality);
        auto* go = engine::GameObject::Create("Decals");
        go->SetActive(false);
        auto* store = go->AddComponent<ParticleDisplayer>();
        store->mesh = engine::Primitives::Quad();
        store->material = std::make_shared<engine::Material>("Unlit/Color");
        go->SetActive(true);
        return store;
    }
    // Column 3 of a transform matrix holds its translation, which is the decal's position.
    static Vector3 SlotPosition(const ParticleDisplayer& s, int i) {
        engine::Vector4 c = s.matrices[size_t(i)].GetColumn(3);
        return Vector3(c.x, c.y, c.z);
    }
    // Each decal is marked by its x position, so a test can tell from a slot which call wrote it.
    static void Add(ParticleDisplayer& s, float x) { s.AddParticle(Vector3(x, 0, 0), Vector3::zero, 1); }
};

TEST_F(BloodDecalTest, QualitySetsTheRingAndOutOfRangeGives500) {
    const std::pair<int, int> table[] = {{1, 3500}, {2, 7000}, {3, 10000}, {4, 15000},
                                         {99, 500}, {-1, 500}, {0, 500}};
    for (auto [quality, size] : table) {
        SCOPED_TRACE(quality);
        ParticleDisplayer* s = Store(quality);
        EXPECT_EQ(s->maxParticles, size);
        EXPECT_EQ(int(s->matrices.size()), size);
        EXPECT_EQ(s->position_buffer_1->count(), size);
        // A matrix is 16 floats of 4 bytes, 64 bytes an instance.
        EXPECT_EQ(s->position_buffer_1->stride(), 64);
        // The draw arguments start with the mesh's index count and then the instance count, so the
        // second has to follow the ring's size.
        EXPECT_EQ(s->args[1], uint32_t(size));
        EXPECT_EQ(s->args[0], uint32_t(s->mesh->GetIndexCount(0)));
        EXPECT_NEAR(SlotPosition(*s, 0).y, -100, 1e-4f) << "parked below the level";
        // Removed at once, because a store that finds another one alive removes itself, and the
        // next case would then test a dying object.
        engine::DestroyImmediate(s->gameObject());
    }
}

TEST_F(BloodDecalTest, DecalsLeaveTheGlobalRandomStreamAlone) {
    // The AI draws its choices from the global stream: blood landing must not move a fight.
    engine::Random::InitState(7);
    // This draw is the reference. The same seed is set again, and after all the decal work the
    // first global draw has to give the same value.
    const float expected = engine::Random::Global().value();
    engine::Random::InitState(7);
    ParticleDisplayer* s = Store(4);
    for (int i = 0; i < 50; ++i) Add(*s, float(i));
    s->ClearParticles();
    EXPECT_EQ(engine::Random::Global().value(), expected);
}

TEST_F(BloodDecalTest, FullRingOverwritesTheOldest) {
    ParticleDisplayer* s = Store(2);
    // Fills slots 0 to 6999 exactly, so the next decal wraps round to slot 0 while slot 1 keeps x
    // 1.
    for (int i = 0; i < 7000; ++i) Add(*s, float(i));
    Add(*s, -5);
    EXPECT_NEAR(SlotPosition(*s, 0).x, -5, 1e-4f);
    EXPECT_NEAR(SlotPosition(*s, 1).x, 1, 1e-4f);
    EXPECT_EQ(s->currentParticleIndex, 1);
    // The length of a rotated and scaled axis is its scale, so this reads the decal's random size
    // back from the matrix.
    const engine::Vector4 col = s->matrices[0].GetColumn(0);
    const float scale = Vector3(col.x, col.y, col.z).magnitude();
    EXPECT_GE(scale, s->minSize - 1e-6f);
    EXPECT_LE(scale, s->maxSize + 1e-6f);
}

TEST_F(BloodDecalTest, ResizingKeepsTheFrontAndRestartsPastTheEnd) {
    ParticleDisplayer* s = Store(4);
    // Slots 0 to 4999 are written. Shrinking to 3500 keeps the first 3500, and the next slot,
    // 5000, no longer exists, so writing starts again at 0.
    for (int i = 0; i < 5000; ++i) Add(*s, float(i));
    bw::PreferenceStore::SetInt("BloodQuality", 1);
    s->LoadSettings(false);
    ASSERT_EQ(s->matrices.size(), 3500u);
    EXPECT_NEAR(SlotPosition(*s, 3499).x, 3499, 1e-3f);
    EXPECT_EQ(s->currentParticleIndex, 0);
    EXPECT_EQ(s->args[1], 3500u);
    EXPECT_EQ(s->position_buffer_1->count(), 3500);

    bw::PreferenceStore::SetInt("BloodQuality", 4);
    s->LoadSettings(false);
    ASSERT_EQ(s->matrices.size(), 15000u);
    EXPECT_NEAR(SlotPosition(*s, 3499).x, 3499, 1e-3f);
    // Slots gained by growing are zero matrices, which collapse the mesh to a point and draw
    // nothing, unlike the parked slots of a new store.
    for (size_t i = 3500; i < 15000; ++i) ASSERT_EQ(s->matrices[i], engine::Matrix4x4::zero) << i;
    // Five 32-bit draw arguments make 20 bytes.
    EXPECT_EQ(s->argsBuffer->data().size(), 20u);
}

TEST_F(BloodDecalTest, SameQualityAgainChangesNothing) {
    ParticleDisplayer* s = Store(3);
    RunFrames(1);
    const int uploads = s->uploadCount();
    // Holds the buffer itself, so the comparison below fails if an equal one was created in its
    // place.
    auto buffer = s->position_buffer_1;
    s->LoadSettings(false);
    RunFrames(1);
    EXPECT_EQ(s->uploadCount(), uploads);
    EXPECT_EQ(s->position_buffer_1, buffer);
}

TEST_F(BloodDecalTest, ManyDecalsInOneFrameMakeOneUploadBoundOnTheMaterial) {
    ParticleDisplayer* s = Store(3);
    // Lets the first upload of the whole ring happen, so that only later ones are counted.
    RunFrames(1);
    const int uploads = s->uploadCount();
    for (int i = 0; i < 100; ++i) Add(*s, float(i));
    RunFrames(1);
    EXPECT_EQ(s->uploadCount(), uploads + 1);
    RunFrames(1);
    EXPECT_EQ(s->uploadCount(), uploads + 1) << "no change, no upload";
    EXPECT_EQ(s->material->GetBuffer("position_buffer_1"), s->position_buffer_1);
    std::vector<engine::Matrix4x4> uploaded;
    s->position_buffer_1->GetData(uploaded);
    EXPECT_EQ(uploaded[99], s->matrices[99]);
    // Later frames send only the slots they wrote, across the ring's end too; the buffer matches the ring.
    s->currentParticleIndex = s->maxParticles - 2;
    // With 10000 slots the writes land in 9998, 9999, 0, 1 and 2, so the changed range is split by
    // the ring's end.
    for (int i = 0; i < 5; ++i) Add(*s, 500.0f + float(i));
    RunFrames(1);
    Add(*s, 600);
    RunFrames(1);
    // One upload for the 100 decals and one for each of the two later frames.
    EXPECT_EQ(s->uploadCount(), uploads + 3);
    s->position_buffer_1->GetData(uploaded);
    EXPECT_TRUE(uploaded == s->matrices);
}

TEST_F(BloodDecalTest, RewindHidesEveryDecalButKeepsTheNextSlot) {
    ParticleDisplayer* s = Store(1);
    for (int i = 0; i < 10; ++i) Add(*s, float(i));
    s->ClearParticles();
    for (int i = 0; i < 3500; ++i) ASSERT_NEAR(SlotPosition(*s, i).y, -100, 1e-3f);
    EXPECT_TRUE(s->displayParticles);
    // Ten decals were added before the clear, and the index stays at 10, so this one lands in slot
    // 10 rather than 0.
    Add(*s, 42);
    EXPECT_NEAR(SlotPosition(*s, 10).x, 42, 1e-4f);
}

TEST_F(BloodDecalTest, DecalRotationFollowsTheSurfaceNormal) {
    struct Case {
        Vector3 normal, euler;
    } cases[] = {
        {{0, 1, 0}, {90, 0, 0}},
        {{0, 0, -1}, {0, 0, 0}},
        {{0, 0, 1}, {0, 180, 0}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = ParticleDisplayer::RotationForNormal(c.normal);
        SCOPED_TRACE(testing::Message() << c.normal.x << "," << c.normal.y << "," << c.normal.z);
        EXPECT_NEAR(e.x, c.euler.x, 1e-3f);
        EXPECT_NEAR(e.y, c.euler.y, 1e-3f);
        EXPECT_NEAR(e.z, c.euler.z, 1e-3f);
        // The decal faces along its local -Z, so turning that axis by the angles must give the
        // normal back. A zero normal has no direction to compare and simply gets zero angles.
        if (c.normal != Vector3::zero) {
            Vector3 back = engine::Quaternion::Euler(e) * Vector3(0, 0, -1);
            EXPECT_NEAR(Vector3::Distance(back, c.normal), 0, 1e-4f);
        }
    }
}

TEST_F(BloodDecalTest, DisabledStoreIgnoresCallsAndRebuildsWhenEnabled) {
    ParticleDisplayer* s = Store(1);
    Add(*s, 3);
    s->SetEnabled(false);
    EXPECT_FALSE(s->hasBuffers());
    // Without buffers these calls return with no effect. The index stays at 1 from the first
    // decal, and after enabling the next one goes to slot 1.
    Add(*s, 4);
    s->ClearParticles();
    s->DisplayParticles();
    s->UpdateInstanceCount();
    s->LoadSettings(false);
    EXPECT_EQ(s->currentParticleIndex, 1);
    s->SetEnabled(true);
    ASSERT_TRUE(s->hasBuffers());
    Add(*s, 5);
    EXPECT_NEAR(SlotPosition(*s, 1).x, 5, 1e-4f);
    RunFrames(1);
    EXPECT_EQ(s->material->GetBuffer("position_buffer_1"), s->position_buffer_1);
}

TEST_F(BloodDecalTest, SecondStoreRemovesItselfAndSpawnerFeedsTheFirst) {
    ParticleDisplayer* first = Store(1);
    ParticleDisplayer* second = Store(1);
    // Gives the second store a frame to be removed before the remaining ones are counted.
    RunFrames(1);
    EXPECT_EQ(ParticleDisplayer::singleton.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<ParticleDisplayer>().size(), 1u);
    (void)second;

    auto* blood = engine::GameObject::Create("Blood");
    blood->AddComponent<engine::ParticleSystem>();
    auto* spawner = blood->AddComponent<bw::ParticleSpawner>();
    RunFrames(1);
    EXPECT_EQ(spawner->particleDisplayer.get(), first);
    spawner->OnParticleCollision(blood);  // no events: nothing added
    EXPECT_EQ(first->currentParticleIndex, 0);
    first->AddBloodSpatter({Vector3(1, 0, 2), Vector3(0, 1, 0), Vector3::zero, {}});
    EXPECT_NEAR(SlotPosition(*first, 0).z, 2, 1e-4f);
}

TEST_F(BloodDecalTest, TestGeneratorAddsABatchEveryPeriod) {
    ParticleDisplayer* s = Store(3);
    s->testAmount = 7;
    // The frames add up to 0.65 s, in which three batches of 7 fall due, leaving the index at 21.
    for (int i = 0; i < 13; ++i) {
        engine::Engine::RunFrame(0.05);
        s->CreateTestParticles();
    }
    EXPECT_EQ(s->currentParticleIndex, 21);  // 0.65 s: three periods
    // Test decals lie just above the ground plane, not at the parking depth of -100.
    EXPECT_NEAR(SlotPosition(*s, 0).y, 0.001f, 1e-5f);
}

TEST_F(BloodDecalTest, PlayerConfigGivesEveryRenderedPieceWithAColliderACanvas) {
    GameObject* root = GameObject::Create("Fighter");
    // The config goes through the tree as it starts, so the pieces are all in place before the
    // root is activated.
    root->SetActive(false);
    GameObject* bone = GameObject::Create("SPINE1", root->transform());
    bone->AddComponent<engine::BoxCollider>();  // a collider but nothing drawn
    GameObject* piece = GameObject::Create("MeshSpine1", bone->transform());
    piece->AddComponent<engine::CapsuleCollider>();
    auto* renderer = piece->AddComponent<engine::MeshRenderer>();
    // Nested under another piece, so a search that stopped at the first match on a branch would
    // miss it.
    GameObject* deep = GameObject::Create("MeshHand", piece->transform());
    deep->AddComponent<engine::SphereCollider>();
    deep->AddComponent<engine::MeshRenderer>();
    GameObject* shown = GameObject::Create("Label", root->transform());
    shown->AddComponent<engine::MeshRenderer>();  // drawn but no collider
    root->AddComponent<bw::PlayerConfig>();
    root->SetActive(true);
    RunFrames(1);
    EXPECT_EQ(bone->GetComponent<bw::PaintableCanvas>(), nullptr);
    EXPECT_EQ(shown->GetComponent<bw::PaintableCanvas>(), nullptr);
    ASSERT_NE(piece->GetComponent<bw::PaintableCanvas>(), nullptr);
    EXPECT_EQ(piece->GetComponent<bw::PaintableCanvas>()->renderer.get(), renderer);
    EXPECT_NE(deep->GetComponent<bw::PaintableCanvas>(), nullptr) << "the whole tree is visited";
}

}  // namespace
}  // namespace bwtest
