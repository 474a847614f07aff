/*
 * Checks when a collision, a destroyed organ or lava turns into a sound, which clip and volume it
 * gets, and where it is passed on. Most tests leave physics contacts out: they hand a made-up
 * collision to the weapon or the flesh, which report it to the shared sound manager, and then read
 * the manager's playing sounds, its remembered pairs or a recorder. The manager remembers a
 * colliding pair for half a second of game time, so a test that strikes the same pair twice must
 * step past that window to hear it again. The last test builds a second manager with the real
 * clips and measures the rendered samples.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/combat/combat_sound_files.h"
#include "content/combat/combat_sounds.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "src/combat/equipment.h"
#include "src/combat/sound_manager_multiplayer.h"
#include "src/combat/sound_material.h"
#include "src/combat/weapon_damageable_body_part.h"
#include "tests/src/combat/combat_fixture.h"

namespace bwtest {
namespace {

using bw::CollisionSoundType;
using bw::SoundMaterialType;
using engine::GameObject;
using engine::Vector3;

/// Two colliding objects and hand-made collisions between them, as each side would receive them.
class SoundManagerTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        engine::AudioDevice::Reset();
        sounds = InstallSounds();
        // The sword and the arm stand two units apart and are far thinner than that, so no physics
        // contact between them mixes with the hand-made collisions.
        sword = Box("Sword", {0, 0, 0}, {0.05f, 0.05f, 1}, 1.0f);
        sword->AddComponent<bw::SoundMaterial>()->soundMaterialType = SoundMaterialType::Metal;
        swordItem = sword->AddComponent<bw::Equipment>();
        arm = Box("Arm", {2, 0, 0}, {0.1f, 0.1f, 0.3f}, 5.0f);
        // The arm is flesh without a SoundMaterial. Tests that need a material on it add one
        // themselves, and FirstReporterDecides depends on its absence.
        flesh = arm->AddComponent<bw::WeaponDamageableBodyPart>();
        Steps();
    }
    void TearDown() override {
        engine::AudioDevice::Reset();
        CombatTest::TearDown();
    }

    /// The collision as `self` receives it from `other`.
    static engine::Collision Hit(GameObject* self, GameObject* other, float speed) {
        // Built from the receiver's point of view: collider, body and object belong to the other
        // side, while the contact lists the receiver's collider first. Calling it twice with the
        // arguments swapped gives the two reports of one impact.
        engine::Collision c;
        c.collider = other->GetComponent<engine::Collider>();
        c.rigidbody = other->GetComponent<engine::Rigidbody>();
        c.gameObject = other;
        // The velocity lies along one axis, so its length is exactly the speed passed in, and the
        // expected volume can be read off the argument.
        c.relativeVelocity = Vector3(speed, 0, 0);
        c.contacts.push_back(engine::ContactPoint{Vector3(1, 0, 0), Vector3::up, 0.0f, Vector3::zero,
                                                  self->GetComponent<engine::Collider>(), c.collider});
        return c;
    }

    bw::SoundManager* sounds = nullptr;
    GameObject* sword = nullptr;
    bw::Equipment* swordItem = nullptr;
    GameObject* arm = nullptr;
    bw::WeaponDamageableBodyPart* flesh = nullptr;
};

// The pair table is asked in both orders, because either object may be the one that reports. Metal
// against wood gives WoodOnWood, so no pair in the table leads to MetalOnWood, and the second half
// of the test plays that type directly.
TEST_F(SoundManagerTest, MaterialPairTablePicksTheClip) {
    using M = SoundMaterialType;
    struct Case {
        M a, b;
        CollisionSoundType type;
    };
    const Case cases[] = {
        {M::Metal, M::Metal, CollisionSoundType::MetalOnMetal},
        {M::Metal, M::Wood, CollisionSoundType::WoodOnWood},
        {M::Wood, M::Wood, CollisionSoundType::WoodOnWood},
        {M::Metal, M::Player, CollisionSoundType::PlayerOnPlayer},
        {M::Wood, M::Player, CollisionSoundType::PlayerOnPlayer},
        {M::Player, M::Player, CollisionSoundType::PlayerOnPlayer},
    };
    engine::Collision c;
    c.relativeVelocity = Vector3(0.3f, 0.4f, 0);
    for (const Case& k : cases) {
        EXPECT_EQ(bw::SoundManager::GetCollisionSoundTypeAndVolume(k.a, k.b, c).collisionSoundType, k.type);
        EXPECT_EQ(bw::SoundManager::GetCollisionSoundTypeAndVolume(k.b, k.a, c).collisionSoundType, k.type);
    }
    // The first entry of a type wins; a type without a clip is silent, also when it comes from a recording.
    sounds->collisionSoundList.insert(sounds->collisionSoundList.begin(),
                                      {CollisionSoundType::MetalOnWood, Click("first"), 1.0f});
    sounds->PlaySound(CollisionSoundType::MetalOnWood, Vector3::zero, 0.5f);
    EXPECT_EQ(Playing(*sounds), std::vector<std::string>{"first"});
    // A null clip in the first entry silences the type; the search does not move on to a later
    // entry. The sound started before is still playing, which is why the count below stays at one.
    sounds->collisionSoundList.front().audioClip = nullptr;
    sounds->PlaySound(CollisionSoundType::MetalOnWood, Vector3::zero, 0.5f);
    // Removing the entries covers the other way to have no clip: the type is not in the list at
    // all.
    std::erase_if(sounds->collisionSoundList, [](const bw::CollisionSound& s) {
        return s.collisionSoundType == CollisionSoundType::Default;
    });
    sounds->PlaySound(CollisionSoundType::Default, Vector3::zero, 0.5f);
    EXPECT_EQ(Playing(*sounds).size(), 1u);
}

// Whichever side reports first settles the sound for the pair, even when the result is silence.
// The second report of the same impact must find the pair in existingCollisions and add nothing,
// or one hit would sound twice.
TEST_F(SoundManagerTest, FirstReporterDecides) {
    // The weapon reports first: the flesh has no material, so nothing plays, and the flesh's own report
    // finds the remembered pair.
    swordItem->OnCollisionEnter(Hit(sword, arm, 0.7f));
    flesh->OnCollisionEnter(Hit(arm, sword, 0.7f));
    EXPECT_TRUE(Playing(*sounds).empty());
    EXPECT_EQ(sounds->existingCollisions.size(), 1u);
    // Later the flesh reports first: its side counts as Player.
    Steps(120);
    // The 120 steps are 0.6 s, past the half-second window, so the pair has been forgotten and the
    // next report counts as a new impact.
    EXPECT_TRUE(sounds->existingCollisions.empty());
    flesh->OnCollisionEnter(Hit(arm, sword, 0.7f));
    swordItem->OnCollisionEnter(Hit(sword, arm, 0.7f));
    // Player against the sword's Metal gives PlayerOnPlayer, whose clip is collision5. A single
    // entry also shows that the sword's later report was dropped.
    ASSERT_EQ(Playing(*sounds), std::vector<std::string>{"collision5"});
    EXPECT_FLOAT_EQ(sounds->activeOneShotAudios[0].audioSource->volume(), 0.7f);
}

TEST_F(SoundManagerTest, VolumeFollowsSpeedUpToOneAndZeroIsSilent) {
    arm->AddComponent<bw::SoundMaterial>()->soundMaterialType = SoundMaterialType::Wood;
    int n = 0;
    // The three speeds cover silence, the linear part and the cap: 0 plays nothing, 0.25 plays at
    // volume 0.25, and 3 is cut down to 1.
    for (float speed : {0.0f, 0.25f, 3.0f}) {
        // A fresh pair each time: a new object on the other side.
        ++n;
        GameObject* other = Box("Board" + std::to_string(n), {0, 5.0f * float(n), 0}, {1, 1, 0.1f}, 1.0f);
        other->AddComponent<bw::SoundMaterial>()->soundMaterialType = SoundMaterialType::Wood;
        Steps();
        // Counted after the step, so a clip that ended during it does not disturb the comparison.
        const size_t before = sounds->activeOneShotAudios.size();
        swordItem->OnCollisionEnter(Hit(sword, other, speed));
        if (speed == 0.0f) {
            EXPECT_EQ(sounds->activeOneShotAudios.size(), before);
            continue;
        }
        ASSERT_EQ(sounds->activeOneShotAudios.size(), before + 1);
        EXPECT_FLOAT_EQ(sounds->activeOneShotAudios.back().audioSource->volume(), std::min(speed, 1.0f));
        EXPECT_EQ(sounds->activeOneShotAudios.back().audioSource->clip()->name(),
                  "collision2");  // WoodOnWood
    }
}

TEST_F(SoundManagerTest, SamePairSoundsOncePerHalfSecondOfGameTime) {
    // Clips last 0.5 s and then leave the active list, so that list cannot give a running total
    // over this test. The recorder keeps one entry per sound played.
    auto* recorder = InstallRecorder();  // counts what played
    arm->AddComponent<bw::SoundMaterial>()->soundMaterialType = SoundMaterialType::Metal;
    auto hit = [&] { swordItem->OnCollisionEnter(Hit(sword, arm, 1.0f)); };
    hit();
    Steps(80);  // 0.4 s
    hit();
    EXPECT_EQ(recorder->sounds.size(), 1u);
    Steps(30);  // 0.55 s
    // The silenced hit at 0.4 s did not restart the window. Had it done so, this hit would come
    // 0.15 s into a new one and stay silent.
    hit();
    EXPECT_EQ(recorder->sounds.size(), 2u);
    // At a time scale of 0.25 the window lasts 2 s of real time, and the pitch follows the scale.
    engine::Time::SetTimeScale(0.25f);
    for (int i = 0; i < 300; ++i) engine::Engine::RunFrame(kStep);  // 1.5 s real, 0.375 s game
    hit();
    EXPECT_EQ(recorder->sounds.size(), 2u);
    // Together with the 300 frames before, this makes 2.5 s of real time or 0.625 s of game time
    // since the last sound, which is past the half second.
    for (int i = 0; i < 200; ++i) engine::Engine::RunFrame(kStep);  // 2.5 s real
    hit();
    EXPECT_EQ(recorder->sounds.size(), 3u);
    EXPECT_FLOAT_EQ(sounds->activeOneShotAudios.back().audioSource->pitch(), 0.25f);
}

TEST_F(SoundManagerTest, LavaPlaysOncePerTenthOfASecond) {
    // Ten requests at 0, 0.009 and so on up to 0.081 s fall within one tenth of a second, so the
    // first one plays and the rest are dropped. The positions differ, which shows that the limit
    // is shared by all places.
    for (int i = 0; i < 10; ++i) {
        sounds->PlaySoundForEnvironment(Vector3(float(i), 0, 0), bw::EnvironmentSoundType::Lava);
        engine::Engine::RunFrame(0.009);
    }
    EXPECT_EQ(Playing(*sounds), std::vector<std::string>{"lava"});
    // The clock moves from 0.09 to 0.11 s after the first lava sound, just past the limit.
    engine::Engine::RunFrame(0.02);
    sounds->PlaySoundForEnvironment(Vector3::zero, bw::EnvironmentSoundType::Lava);
    EXPECT_EQ(Playing(*sounds).size(), 2u);
    // An organ destroyed by lava plays the lava sound (throttled too); by a blade its organ sound.
    sounds->PlaySoundForOrganDestoyed(Vector3::zero, bw::OrganType::Bone,
                                      bw::DamageOrigin{bw::EnvironmentSoundType::Lava});
    sounds->PlaySoundForOrganDestoyed(Vector3::zero, bw::OrganType::Bone);
    EXPECT_EQ(Playing(*sounds), (std::vector<std::string>{"lava", "lava", "organ3"}));

    // The tenth of a second is real time: at a quarter of the speed it is not stretched to 0.4 s.
    engine::Time::SetTimeScale(0.25f);
    // The organ sound is still playing, so the lava entries are counted by name instead of taking
    // the size of the list.
    auto lavaPlaying = [&] {
        const std::vector<std::string> playing = Playing(*sounds);
        return std::count(playing.begin(), playing.end(), "lava");
    };
    const struct {
        double realSeconds;
        long lavaAfter;
    } waits[] = {{0.12, 3}, {0.05, 3}, {0.06, 4}};
    // The waits add up from the last lava sound that played: 0.12 s plays the third, 0.05 s is too
    // soon, and 0.05 + 0.06 = 0.11 s plays the fourth. In game time the first wait would be just
    // 0.03 s, and silent.
    for (const auto& w : waits) {
        engine::Engine::RunFrame(w.realSeconds);
        sounds->PlaySoundForEnvironment(Vector3::zero, bw::EnvironmentSoundType::Lava);
        EXPECT_EQ(lavaPlaying(), w.lavaAfter) << "after " << w.realSeconds << " s";
    }
}

TEST_F(SoundManagerTest, CollisionSoundsReachTheReplayAndTheNetwork) {
    auto* recorder = InstallRecorder();
    arm->AddComponent<bw::SoundMaterial>()->soundMaterialType = SoundMaterialType::Metal;
    swordItem->OnCollisionEnter(Hit(sword, arm, 0.5f));
    ASSERT_EQ(recorder->sounds.size(), 1u);
    EXPECT_EQ(recorder->sounds[0].type, CollisionSoundType::MetalOnMetal);
    // The recorded position is the contact point that Hit puts midway between the two objects, not
    // the position of either object.
    EXPECT_EQ(recorder->sounds[0].position, Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ(recorder->sounds[0].volume, 0.5f);
    // Organ and environment sounds are not recorded; nor are sounds while the replay plays back.
    sounds->PlaySoundForOrganDestoyed(Vector3::zero, bw::OrganType::Organ);
    recorder->mode = bw::ReplayMode::Replay;
    sounds->PlaySound(CollisionSoundType::MetalOnMetal, Vector3::zero, 1.0f);
    EXPECT_EQ(recorder->sounds.size(), 1u);

    // A client-only peer is silent for collisions until the server's call arrives.
    InstallNetwork(false, true);
    GameObject* twinObject = GameObject::Create("SoundManagerMultiplayer");
    auto* twin = twinObject->AddComponent<bw::SoundManagerMultiplayer>();
    Steps();
    EXPECT_EQ(sounds->soundManagerMultiplayer.get(), twin);
    EXPECT_TRUE(sounds->localSoundDisabled);
    // These 0.6 s let the earlier clips end and the half-second window pass, so the silence
    // checked below comes from the client role and not from a repeated pair.
    Steps(120);
    const size_t pairs = sounds->existingCollisions.size();  // silent peers keep what they remembered
    swordItem->OnCollisionEnter(Hit(sword, arm, 0.5f));
    EXPECT_EQ(sounds->existingCollisions.size(), pairs);
    EXPECT_TRUE(Playing(*sounds).empty());
    // The server's call plays although localSoundDisabled is set; that flag holds back the peer's
    // own collisions.
    twin->PlaySoundOnClient(CollisionSoundType::WoodOnPlayer, Vector3::zero, 0.8f);
    EXPECT_EQ(Playing(*sounds), std::vector<std::string>{"collision4"});
}

TEST_F(SoundManagerTest, PoolReusesSourcesAndGrowsWhenEmpty) {
    ASSERT_EQ(sounds->pool_oneShotAudio.size(), 64u);
    // Six more than the 64 prepared sources, so the pool has to create new ones instead of
    // dropping sounds or cutting off playing ones. The final false makes the sound non-spatial,
    // which is read back as a spatial blend of 0.
    for (int i = 0; i < 70; ++i) sounds->PlaySound(Click("c"), Vector3::zero, 1.0f, false);
    EXPECT_EQ(sounds->activeOneShotAudios.size(), 70u);
    EXPECT_TRUE(sounds->pool_oneShotAudio.empty());
    EXPECT_EQ(sounds->activeOneShotAudios[0].audioSource->spatialBlend(), 0.0f);
    Steps(110);  // the 0.5 s clips end
    EXPECT_TRUE(sounds->activeOneShotAudios.empty());
    // The six extra sources stay in the pool after use, so it keeps the size of its busiest
    // moment.
    EXPECT_EQ(sounds->pool_oneShotAudio.size(), 70u);
    EXPECT_FALSE(sounds->pool_oneShotAudio[0].gameObject->activeSelf());
}

TEST_F(SoundManagerTest, OfflineRenderOfThreeHitsPeaksWhereTheyWerePlayed) {
    // The real clips from content/sounds, through the game mixer's effects group, on the null device.
    engine::Resources::Register<engine::AudioMixer>("AudioMixer", engine::AudioMixer::CreateDefault());
    // The mixer is registered first, because the manager is expected to hold its effects group as
    // soon as it has been created.
    GameObject* managerObject = bw::CombatSounds::CreateSoundManager();
    bw::SoundManager* real = managerObject->GetComponent<bw::SoundManager>();
    ASSERT_EQ(real->collisionSoundList.size(), size_t(bw::kCollisionSoundTypeCount));
    ASSERT_EQ(real->organTypeSoundList.size(), 4u);
    ASSERT_EQ(real->environmentTypeSoundList.size(), 1u);
    ASSERT_TRUE(real->audioMixerGroupEffects);
    engine::GameObject::Create("Ears")->AddComponent<engine::AudioListener>();

    std::vector<float> out;
    // One 5 ms step at 48 kHz is 240 sample frames. The added half rounds to the nearest whole
    // number, so a product that falls slightly short is not cut to 239 and the audio does not
    // drift against game time.
    const int framesPerFrame = int(kStep * float(engine::AudioDevice::kSampleRate) + 0.5f);
    const double hits[] = {0.1, 0.4, 0.7};
    const CollisionSoundType types[] = {CollisionSoundType::MetalOnMetal, CollisionSoundType::WoodOnWood,
                                        CollisionSoundType::PlayerOnPlayer};
    size_t next = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const double t = frame * double(kStep);
        if (next < 3 && t >= hits[next] - 1e-9) real->PlaySound(types[next++], Vector3(0, 0, 0.5f), 1.0f);
        engine::Engine::RunFrame(kStep);
        // Listener and sources are synced after the frame and before rendering, so that this block
        // already holds a sound started in this turn. Syncing after the render would delay each
        // hit by a block.
        engine::AudioListener::SyncActive();
        engine::AudioSource::SyncAll();
        const std::vector<float> block = engine::AudioDevice::RenderOffline(framesPerFrame);
        out.insert(out.end(), block.begin(), block.end());
    }
    // Silence before the first hit; each hit's loudest sample lies within 30 ms of when it was played.
    auto loudest = [&](double from, double to) {
        float p = 0.0f;
        double at = from;
        // The output is interleaved stereo: a time becomes a sample index with a factor of 2, and
        // i / 2 turns it back. The strict comparison keeps the earliest of equally loud samples.
        for (size_t i = size_t(from * 48000) * 2; i < size_t(to * 48000) * 2 && i < out.size(); ++i)
            if (std::abs(out[i]) > p) {
                p = std::abs(out[i]);
                at = double(i / 2) / 48000.0;
            }
        return std::pair(p, at);
    };
    EXPECT_LT(loudest(0.0, 0.099).first, 1e-4f);
    for (double h : hits) {
        SCOPED_TRACE(h);
        // Hits are 0.3 s apart, so this window holds the start of one hit. It opens 20 ms early so
        // that a sound that comes too soon is found and fails the check against h.
        const auto [p, at] = loudest(h - 0.02, h + 0.08);
        EXPECT_GT(p, 0.3f);
        EXPECT_GE(at, h);
        EXPECT_LE(at, h + 0.03);
    }
}

}  // namespace
}  // namespace bwtest
