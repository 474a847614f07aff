/*
 * Checks what happens when a body part is destroyed: when a bone shields its organ, what kills or
 * bleeds the fighter, how muscles weaken joints, and how lava and a client-only peer differ from
 * an ordinary hit. A test builds its parts under the chest, calls Steps so they wake and register
 * with the health, bone or joints they serve, and then calls Destory. Results are read from the
 * part, from the shared PlayerHealth, and from the recorder and sound fakes where a test installs
 * them. Registration comes first: a part destroyed before that step would not yet be linked to
 * what it affects.
 */
#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "engine/render/particle_system.h"
#include "src/combat/damaging_map_part.h"
#include "src/combat/weapon_damageable_body_part.h"
#include "src/combat/weapon_damageable_part.h"
#include "src/combat/weapon_damageable_part_multiplayer_handler.h"
#include "src/core/prefab_pool.h"
#include "src/fighter/joint_strength.h"
#include "src/fighter/player_health.h"
#include "tests/src/combat/combat_fixture.h"

namespace bwtest {
namespace {

using bw::DeathReason;
using bw::OrganType;
using bw::WeaponDamageablePart;
using engine::GameObject;
using engine::Vector3;

/// One fighter root with a chest body (flesh) under which the parts hang.
class DamageablePartTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        BuildFighter(Vector3(0, 1.3f, 0));
    }
    // Overwrites fighter, health and chest, so later Part calls hang on the newest fighter. An
    // earlier fighter stays in the scene, and a test that builds several must therefore place them
    // apart.
    void BuildFighter(Vector3 at) {
        fighter = GameObject::Create("Fighter");
        health = fighter->AddComponent<bw::PlayerHealth>();
        chest = Box("SPINE2", at, {0.3f, 0.3f, 0.2f}, 20.0f, fighter->transform());
        chest->AddComponent<bw::WeaponDamageableBodyPart>();
    }

    // The defaults describe a harmless trigger organ, so a test names just the fields it cares
    // about. Designated initializers must follow this declaration order. Bones pass trigger =
    // false to be solid.
    struct Spec {
        OrganType type = OrganType::Organ;
        bool lethal = false;
        bool vessel = false;
        DeathReason reason = DeathReason::Unknown;
        WeaponDamageablePart* protectingBone = nullptr;
        bool bloodFlow = false;
        bool trigger = true;
    };
    /// A part built inactive, so it wakes with its authored fields.
    WeaponDamageablePart* Part(const char* name, Spec s, GameObject* parent = nullptr) {
        GameObject* g = GameObject::Create(name, (parent ? parent : chest)->transform());
        g->SetActive(false);
        auto* c = g->AddComponent<engine::SphereCollider>();
        c->SetRadius(0.04f);
        c->SetIsTrigger(s.trigger);
        auto* p = g->AddComponent<WeaponDamageablePart>();
        p->organType = s.type;
        p->lethal = s.lethal;
        p->bloodVessel = s.vessel;
        p->deathReason = s.reason;
        p->protectingBone = s.protectingBone;
        // With playOnAwake off, any emission seen later was started by the part and not by waking.
        // The part is given only the object and finds the particle system on it by itself.
        if (s.bloodFlow) {
            GameObject* flow = GameObject::Create("BloodFlow", g->transform());
            flow->AddComponent<engine::ParticleSystem>()->main.playOnAwake = false;
            p->bloodFlowParticles = flow;
        }
        g->SetActive(true);
        return p;
    }

    GameObject* fighter = nullptr;
    bw::PlayerHealth* health = nullptr;
    GameObject* chest = nullptr;
};

TEST_F(DamageablePartTest, OrganBehindItsBoneWaitsForTheBoneWithinOneFrame) {
    auto* ribs = Part("Ribs", {.type = OrganType::Bone, .trigger = false});
    auto* heart = Part("Heart", {.lethal = true, .reason = DeathReason::Heart, .protectingBone = ribs});
    Steps();
    ASSERT_EQ(ribs->protectedOrgans.size(), 1u);

    // Touched while the bone holds: nothing, and the wait ends with the next frame.
    heart->Destory();
    EXPECT_FALSE(heart->destroyed);
    EXPECT_TRUE(heart->destroyPendingProtectingBone);
    // The pending flag lasts until this step. A bone broken afterwards no longer takes the organ
    // with it, which is why ribs can go below while the heart stays whole.
    Steps();
    EXPECT_FALSE(heart->destroyPendingProtectingBone);
    ribs->Destory();
    EXPECT_TRUE(ribs->destroyed);
    EXPECT_FALSE(heart->destroyed);
    EXPECT_TRUE(health->alive);
    // Afterwards the next touch goes through.
    heart->Destory();
    EXPECT_TRUE(heart->destroyed);
    EXPECT_FALSE(health->alive);

    // Organ and bone hit in the same frame: both go, the organ with the origin it was hit with.
    auto* skull = Part("Skull", {.type = OrganType::Bone, .trigger = false});
    auto* brain = Part("Brain", {.lethal = true, .reason = DeathReason::Brain, .protectingBone = skull});
    auto* recorder = InstallRecorder();
    Steps();
    brain->Destory(bw::DamageOrigin{bw::EnvironmentSoundType::Lava});
    // No step runs between the two hits, so the brain is still pending when the skull breaks and
    // is released by it. The skull is recorded first, which puts the brain at index 1 with its own
    // Lava origin, although the skull was hit without one.
    skull->Destory();
    EXPECT_TRUE(brain->destroyed);
    ASSERT_EQ(recorder->parts.size(), 2u);
    EXPECT_EQ(recorder->parts[1].origin->environmentSoundType, bw::EnvironmentSoundType::Lava);
}

TEST_F(DamageablePartTest, LethalPartsKillWithTheirReasonAndVesselsBleed) {
    struct Case {
        bool lethal, vessel;
        bool dies;
        double bleedAmount;
    };
    // A lethal vessel kills at once and adds no bleeding; a plain vessel bleeds; a lethal organ kills.
    for (Case c :
         {Case{true, false, true, 0.0}, Case{true, true, true, 0.0}, Case{false, true, false, 0.0666}}) {
        SCOPED_TRACE(testing::Message() << "lethal " << c.lethal << " vessel " << c.vessel);
        // Each case gets a fresh fighter, since death and bleeding stay on a PlayerHealth. The
        // formula gives x = 5, 15 and 10 for the three cases, clear of each other and of the one
        // SetUp puts at 0.
        BuildFighter(Vector3(5.0f * float(c.lethal + 2 * c.vessel), 1.3f, 0));
        auto* part = Part("Part", {.type = c.vessel ? OrganType::BloodVessel : OrganType::Organ,
                                   .lethal = c.lethal,
                                   .vessel = c.vessel,
                                   .reason = DeathReason::Aorta});
        Steps();
        part->Destory();
        // No step follows Destory, so death and bleeding must already be set by the call itself.
        EXPECT_EQ(!health->alive, c.dies);
        if (c.dies) {
            EXPECT_EQ(health->deathReason, DeathReason::Aorta);
        }
        EXPECT_DOUBLE_EQ(health->bleedAmount, c.bleedAmount);
        EXPECT_EQ(health->bleeding, c.bleedAmount > 0);
        if (c.bleedAmount > 0) {
            EXPECT_LT(health->bloodAmount, 2.0);
        }
    }
}

TEST_F(DamageablePartTest, SecondDestroyChangesNothing) {
    auto* sounds = InstallSounds();
    auto* recorder = InstallRecorder();
    auto* vessel = Part("Vessel", {.type = OrganType::BloodVessel, .vessel = true, .bloodFlow = true});
    Steps();
    // The vessel has entered itself in the health's list during the step, before anything was hit.
    ASSERT_EQ(health->bleedableOrgans.size(), 1u);
    vessel->Destory();
    vessel->Destory();
    vessel->ActivateBleed();
    // One vessel adds 0.0666 once. If the second Destory or the direct ActivateBleed counted
    // again, this would read 0.1332 or more, and the sound and the record would double as well.
    EXPECT_DOUBLE_EQ(health->bleedAmount, 0.0666);
    EXPECT_EQ(Playing(*sounds), std::vector<std::string>{"organ2"});
    EXPECT_EQ(recorder->parts.size(), 1u);
    EXPECT_TRUE(vessel->bloodFlowParticles->activeSelf());
    EXPECT_TRUE(vessel->bloodFlowParticleSystem->isEmitting());
    // Death stops the blood flow and records the stop.
    health->Die(DeathReason::Heart);
    EXPECT_FALSE(vessel->bloodFlowParticleSystem->isEmitting());
    ASSERT_EQ(recorder->parts.size(), 2u);
    EXPECT_TRUE(recorder->parts[1].stop);
}

TEST_F(DamageablePartTest, MuscleStepsDownEveryJointItServesOnce) {
    // Strengths sit on the muscle's parent bone; a linked muscle serves only the joint of that name.
    auto* elbow = chest->AddComponent<bw::JointStrength>();
    elbow->jointName = "ELBOW_LEFT";
    auto* wrist = chest->AddComponent<bw::JointStrength>();
    wrist->jointName = "WRIST_LEFT";
    auto* muscle = Part("Muscle", {.type = OrganType::Muscle});
    GameObject* wristBone = GameObject::Create("WRIST_LEFT");
    GameObject* linkedObject = GameObject::Create("Linked", chest->transform());
    // Built by hand because Spec has no field for the link, which has to be set before the part
    // wakes and collects its joints.
    linkedObject->SetActive(false);
    auto* linked = linkedObject->AddComponent<WeaponDamageablePart>();
    linked->organType = OrganType::Muscle;
    linked->jointStrengthLinkedGameObject = wristBone;
    linkedObject->SetActive(true);
    Steps();
    // Without a link the muscle takes both strengths on its parent. The linked one compares the
    // name of wristBone with jointName and keeps the wrist alone.
    ASSERT_EQ(muscle->jointStrengths.size(), 2u);
    ASSERT_EQ(linked->jointStrengths.size(), 1u);

    muscle->Destory();
    EXPECT_EQ(elbow->instancesOfDamage, 1);
    EXPECT_EQ(wrist->instancesOfDamage, 1);
    EXPECT_FLOAT_EQ(elbow->currentPercent, 10.0f);
    linked->Destory();
    EXPECT_EQ(elbow->instancesOfDamage, 1);
    EXPECT_EQ(wrist->instancesOfDamage, 2);
    // The wrist has now lost both muscles that serve it, so it drops from 10 to 5 percent, while
    // the elbow stays at one instance of damage.
    EXPECT_FLOAT_EQ(wrist->currentPercent, 5.0f);
    EXPECT_EQ(elbow->muscleList.size(), 1u);
    EXPECT_EQ(wrist->muscleList.size(), 2u);
}

TEST_F(DamageablePartTest, BrokenBonesCollideWithNothing) {
    // A limb held up by its bone alone; broken, the bone holds nothing up any more.
    Box("Floor", {0, -0.5f, 0}, {4, 1, 4});
    // The slab's top is at 0.6 + 0.05 = 0.65, and the bone's sphere has a radius of 0.04, so the
    // limb comes to rest at 0.69. The floor spans 0 down to -1, so a final height below -1 means
    // the limb passed through both.
    Box("Slab", {0, 0.6f, 0}, {1, 0.1f, 1});
    engine::Physics::SetGravity({0, -9.81f, 0});
    GameObject* limb = GameObject::Create("Limb");
    limb->transform()->SetPosition({0, 1.0f, 0});
    limb->AddComponent<engine::Rigidbody>()->SetMass(2.0f);
    auto* bone = Part("Femur", {.type = OrganType::Bone, .trigger = false}, limb);
    Steps(200);
    EXPECT_NEAR(limb->transform()->position().y, 0.69f, 0.02f);  // lying on the slab
    bone->Destory();
    EXPECT_EQ(bone->gameObject()->layer(), bw::CombatLayers::kBrokenBone);
    // All 32 layers are covered, the broken bone layer itself included, so two broken bones do not
    // collide with each other either.
    for (int layer = 0; layer < 32; ++layer)
        EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(bw::CombatLayers::kBrokenBone, layer)) << layer;
    Steps(200);
    EXPECT_LT(limb->transform()->position().y, -1.0f);
}

TEST_F(DamageablePartTest, LavaDestroysOrgansWithoutBloodFlowAndMarksFlesh) {
    auto* sounds = InstallSounds();
    auto* recorder = InstallRecorder();
    engine::Templates::Register("Test/LavaSpark", [] {
        GameObject* g = GameObject::Create("LavaSpark");
        g->AddComponent<engine::ParticleSystem>()->main.startLifetime = engine::MinMaxCurve(0.2f, 0.5f);
        return g;
    });
    GameObject* poolObject = GameObject::Create("Pool");
    // Kept inactive until the prefab and the count are set, so the pool wakes with both.
    poolObject->SetActive(false);
    auto* pool = poolObject->AddComponent<bw::PrefabPool>();
    pool->prefab = "Test/LavaSpark";
    pool->objectCount = 4;
    poolObject->SetActive(true);
    GameObject* lava = Box("Lava", {0, 0, 0}, {4, 0.2f, 4}, 0.0f, nullptr, true);
    auto* hazard = lava->AddComponent<bw::DamagingMapPart>();
    hazard->prefabPoolParticles = pool;

    auto* organ = Part("Liver", {.lethal = true, .reason = DeathReason::Liver, .bloodFlow = true});
    Steps();
    // The fighter's chest sinks into the lava: its trigger organ and its flesh enter the hazard's trigger.
    chest->GetComponent<engine::Rigidbody>()->SetVelocity({0, -2.0f, 0});
    // The limit of 200 rounds makes a missed trigger fail at the assertion below instead of
    // looping forever.
    for (int i = 0; i < 200 && !organ->destroyed; ++i) Steps();
    ASSERT_TRUE(organ->destroyed);
    EXPECT_EQ(health->deathReason, DeathReason::Liver);
    EXPECT_FALSE(organ->bloodFlowParticles->activeSelf());
    ASSERT_FALSE(recorder->parts.empty());
    EXPECT_EQ(recorder->parts[0].origin->environmentSoundType, bw::EnvironmentSoundType::Lava);
    // One lava sound although the flesh and the organ both asked within 0.1 s; no organ sound.
    EXPECT_EQ(Playing(*sounds), std::vector<std::string>{"lava"});
    // The flesh got a spark from the pool at its closest point.
    ASSERT_EQ(pool->activePrefabPoolObjects.size(), 1u);
    bw::PrefabPoolObject& spark = *pool->activePrefabPoolObjects[0];
    EXPECT_TRUE(spark.gameObject->activeSelf());
    EXPECT_TRUE(spark.particleSystem->isPlaying());
    ASSERT_TRUE(spark.removeAtTime.has_value());
    // The removal time uses the longer end of the 0.2 to 0.5 s lifetime, so no particle is cut
    // short. The tolerance covers the short time since the flesh was touched.
    EXPECT_NEAR(*spark.removeAtTime, engine::Time::time() + 0.5, 0.1);
    // The spark goes back to the pool when its time comes.
    Steps(120);
    EXPECT_TRUE(pool->activePrefabPoolObjects.empty());
    EXPECT_EQ(pool->pool_prefabPoolObject.size(), 4u);
}

TEST_F(DamageablePartTest, ClientOnlyPeerShowsWhatTheServerDestroys) {
    InstallNetwork(false, true);
    auto* vessel = Part("Vessel", {.type = OrganType::BloodVessel, .vessel = true, .bloodFlow = true});
    auto* relay = fighter->AddComponent<bw::WeaponDamageablePartMultiplayerHandler>();
    relay->weaponDamageableParts.emplace_back(vessel);
    Steps();
    // On this peer a local hit decides nothing. The part changes only when the relay passes on
    // what the server did.
    vessel->Destory();
    EXPECT_FALSE(vessel->destroyed);
    relay->DestroyOnClient(5, {});  // out of range: ignored
    // The index is the part's place in weaponDamageableParts, so that list must have the same
    // order on both peers. The call shows the bleeding and the blood flow but leaves destroyed
    // false.
    relay->DestroyOnClient(0, {});
    EXPECT_FALSE(vessel->destroyed);
    EXPECT_TRUE(vessel->bleedActive);
    EXPECT_TRUE(health->bleeding);
    EXPECT_TRUE(vessel->bloodFlowParticleSystem->isEmitting());
    relay->StopDestroyOnClient(0);
    EXPECT_FALSE(vessel->bloodFlowParticleSystem->isEmitting());
}

}  // namespace
}  // namespace bwtest
