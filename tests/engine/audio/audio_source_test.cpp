/*
 * Checks playback through AudioSource and AudioListener components on the headless device.
 * Playback moves on in two ways: RunFrames runs engine frames, whose audio entry advances the
 * device, and RenderOffline mixes samples on the spot and returns them. Reading a sample therefore
 * also uses it up, and the order of the calls decides which position is heard. The last test opens
 * SDL instead, where another thread does the mixing and the test can only wait for the result.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "tests/engine/audio/audio_test_clips.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using bwtest::ConstantClip;

namespace {

/// A fresh engine on the null audio device, with the audio frame hook installed.
class AudioSourceTest : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Clears what an earlier test left in the shared device. The clock has to start at 0,
        // because a test below compares it with an exact frame count.
        AudioDevice::Reset();
        AudioDevice::Initialize(/*headless=*/true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // Engine holds this entry, not the fixture, so it is taken out by name before the device
        // it serves is reset.
        Engine::RemovePhaseEntry(FramePhase::Audio, "audio");
        AudioDevice::Reset();
    }
    AudioSource* Source(const char* name, std::shared_ptr<AudioClip> clip) {
        auto* source = GameObject::Create(name)->AddComponent<AudioSource>();
        // The clip arrives after AddComponent, so the new source has nothing to play on awake and
        // stays silent until a test starts it.
        source->SetClip(std::move(clip));
        return source;
    }
    /// (left, right) of one frame rendered now.
    static std::pair<float, float> Hear() {
        const auto out = AudioDevice::RenderOffline(1);
        return {out[0], out[1]};
    }
};

}  // namespace

TEST_F(AudioSourceTest, IntroThenScheduledLoopOnTwoSourcesIsGapless) {
    auto intro = ConstantClip(4321, 0.25f);
    auto loop = ConstantClip(1000, 0.5f);
    auto* introSource = Source("intro", intro);
    auto* mainSource = Source("main", loop);
    mainSource->SetLoop(true);
    RunFrames(3);  // the clock is somewhere inside a frame's worth of samples

    introSource->Play();
    // Nothing is rendered between Play and this clock reading, so the loop begins exactly 4321
    // frames after the intro.
    mainSource->PlayScheduled(AudioSettings::dspTime() + intro->length());
    EXPECT_TRUE(mainSource->isPlaying());
    const auto out = AudioDevice::RenderOffline(4321 + 2500);
    for (int i = 0; i < 4321 + 2500; ++i) ASSERT_EQ(out[i * 2], i < 4321 ? 0.25f : 0.5f) << "frame " << i;
    EXPECT_FALSE(introSource->isPlaying());
    // 2500 frames round a 1000-frame loop end at 2500 - 2000 = 500.
    EXPECT_EQ(mainSource->timeSamples(), 500);
}

TEST_F(AudioSourceTest, FramesAdvanceTheNullDeviceClockAndPlayback) {
    auto* source = Source("s", ConstantClip(24000));  // half a second
    source->Play();
    // A frame lasts 1/60 s, or 800 samples. 29 frames give 23200 of the clip's 24000, so the next
    // one ends it.
    RunFrames(29);
    EXPECT_DOUBLE_EQ(AudioSettings::dspTime(), 29.0 * 800 / 48000);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 29.0f / 60.0f, 1e-6f);
    RunFrames(1);
    EXPECT_FALSE(source->isPlaying());

    // Frame times that are not whole samples carry their fractions over.
    const double before = AudioSettings::dspTime();
    // A frame of 1/144 s is 333.33 samples. Dropping the fractions would give 2331 after seven
    // frames instead of 2333.33, which is outside the one-sample tolerance.
    RunFrames(7, 1.0 / 144.0);
    EXPECT_NEAR(AudioSettings::dspTime() - before, 7.0 / 144.0, 1.0 / 48000);
}

TEST_F(AudioSourceTest, PanningFollowsTheListenerAndSourceTransforms) {
    auto* listenerObject = GameObject::Create("ears");
    listenerObject->AddComponent<AudioListener>();
    listenerObject->transform()->SetRotation(Quaternion::Euler(0.f, 180.f, 0.f));  // facing -Z: right is -X
    auto* source = Source("s", ConstantClip(480000));
    source->SetSpatialBlend(1.f);
    source->transform()->SetPosition({4.f, 0.f, 0.f});
    source->Play();
    // Transforms are applied to the mix when a frame runs, so one has to pass before listening.
    RunFrames(1);
    auto [left, right] = Hear();
    EXPECT_GT(left, 0.1f);
    EXPECT_LT(right, 0.01f);

    listenerObject->transform()->SetRotation(Quaternion::identity);
    RunFrames(2);  // past the gain ramp
    std::tie(left, right) = Hear();
    EXPECT_GT(right, 0.1f);
    EXPECT_LT(left, 0.01f);

    // Moving the source away by the rolloff: 4 m -> 8 m halves it.
    const float near = right;
    source->transform()->SetPosition({8.f, 0.f, 0.f});
    RunFrames(2);
    EXPECT_NEAR(Hear().second, near / 2, 1e-5f);

    AudioListener::SetVolume(0.5f);
    // The listener volume needs no engine frame, only its gain ramp. Half for distance and half
    // for volume leave a quarter of near.
    AudioDevice::RenderOffline(AudioEngine::kRampFrames);
    EXPECT_NEAR(Hear().second, near / 4, 1e-5f);
}

TEST_F(AudioSourceTest, EnablingPlaysOnAwakeAndDisablingStops) {
    auto* source = Source("s", ConstantClip(48000));
    GameObject* object = source->gameObject();
    EXPECT_FALSE(source->isPlaying());  // the clip came after the first OnEnable
    // Switching the object off and on enables the source again, this time with a clip to play.
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());

    source->SetPlayOnAwake(false);
    object->SetActive(true);
    EXPECT_FALSE(source->isPlaying());

    std::vector<std::string> warnings;
    // The handler refers to the local warnings vector, so it must be unsubscribed before the test
    // returns.
    const int sub = Log::messageReceived().Subscribe([&](std::string_view m, std::string_view, LogType t) {
        if (t == LogType::Warning) warnings.emplace_back(m);
    });
    source->SetEnabled(false);
    source->Play();
    Log::messageReceived().Unsubscribe(sub);
    EXPECT_FALSE(source->isPlaying());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("disabled audio source"), std::string::npos);
}

TEST_F(AudioSourceTest, OneShotsUseTheSourceVolumeAndGroup) {
    auto mixer = AudioMixer::CreateDefault();
    auto* source = Source("s", nullptr);
    source->SetOutputAudioMixerGroup(mixer->FindGroup("Effects"));
    source->SetVolume(0.5f);
    source->PlayOneShot(ConstantClip(100, 1.f), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FLOAT_EQ(Hear().first, 0.25f);
    mixer->SetFloat("EffectsVolume", -80.f);
    // This clip must outlast kRampFrames, or the zero read below would only show that it had
    // ended.
    source->PlayOneShot(ConstantClip(1000, 1.f));
    AudioDevice::RenderOffline(AudioEngine::kRampFrames);
    EXPECT_EQ(Hear().first, 0.f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, CopiesGetTheirOwnVoice) {
    auto* source = Source("s", ConstantClip(1000));
    source->SetPitch(2.f);
    // Without this the copy could start by itself on being enabled, and the check that playback is
    // not copied would fail.
    source->SetPlayOnAwake(false);
    source->Play();
    GameObject* copy = Instantiate(source->gameObject());
    auto* copied = copy->GetComponent<AudioSource>();
    ASSERT_TRUE(copied);
    EXPECT_NE(copied->voiceId(), source->voiceId());
    EXPECT_EQ(copied->clip(), source->clip());
    EXPECT_EQ(copied->pitch(), 2.f);
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_TRUE(source->isPlaying());
    // Destroying the object ends its voice too, which the active count of 0 shows. The source
    // pointer must not be used after this.
    DestroyImmediate(source->gameObject());
    EXPECT_FALSE(copied->isPlaying());
    EXPECT_EQ(AudioDevice::engine().ActiveVoiceCount(), 0);
}

// SDL's dummy driver runs the real callback path on SDL's audio thread without sound hardware.
TEST_F(AudioSourceTest, SdlDeviceMixesOnItsOwnThread) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(AudioDevice::OpenSdl());
    EXPECT_EQ(AudioDevice::backend(), AudioBackend::Sdl);
    auto* source = Source("s", ConstantClip(4800));
    source->Play();
    // While SDL's thread does the mixing, offline rendering returns no samples.
    EXPECT_TRUE(AudioDevice::RenderOffline(16).empty());
    // The clip lasts 4800 / 48000 = 0.1 s. The loop gives up after 400 waits of 5 ms, about 2 s,
    // so a stalled device fails the test instead of hanging it.
    for (int i = 0; i < 400 && source->isPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_GE(AudioSettings::dspTime(), 0.1);
    AudioDevice::OpenNull();
    EXPECT_EQ(AudioDevice::backend(), AudioBackend::Null);
    ::unsetenv("SDL_AUDIODRIVER");
}
