// The music player on the offline audio device: intro and loop without a gap, songs following scene loads
// (additive ones too), one manager for the run, the ending, the four volumes in decibels, and clips that
// failed to load.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "src/core/settings_helper.h"
#include "src/flow/flow_services.h"
#include "src/flow/settings_load_scene.h"
#include "src/modes/music_manager.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::MusicManager;
using bw::SongSound;
using engine::AudioDevice;
using engine::AudioSource;
using engine::GameObject;

std::shared_ptr<engine::AudioClip> Constant(int frames, float value) {
    return engine::AudioClip::Create("constant", std::vector<float>(size_t(frames), value), 1, 48000);
}

class MusicTest : public EngineTest {
protected:
    // The device is reset before it is initialized, so no source or clock position from an earlier
    // test reaches this one.
    void SetUp() override {
        EngineTest::SetUp();
        AudioDevice::Reset();
        AudioDevice::Initialize(/*headless=*/true);
        bw::CompositionRoot::Install();
        for (const char* name : {"map_A", "Other", "Preview"})
            if (!engine::SceneManager::HasScene(name))
                engine::SceneManager::RegisterScene(name, [](engine::Scene) {});
        // Settings outlive a single test, and the rendering tests compare exact sample values, so
        // all four volumes go back to full gain before a manager can read them.
        for (auto set : {bw::SettingsHelper::SetMusicVolume, bw::SettingsHelper::SetMasterVolume,
                         bw::SettingsHelper::SetEffectsVolume, bw::SettingsHelper::SetVoiceChatVolume})
            set(1.0f);
        mixer = engine::AudioMixer::CreateDefault();
    }
    // The base tear-down runs while the device still exists. The "audio" phase entry and the
    // device go afterwards, leaving nothing for the next frame loop to call.
    void TearDown() override {
        EngineTest::TearDown();
        engine::Engine::RemovePhaseEntry(engine::FramePhase::Audio, "audio");
        AudioDevice::Reset();
    }
    /// A manager as the main menu places one: three sources that do not play by themselves, then the list.
    MusicManager* Place(std::vector<SongSound> songs) {
        GameObject* object = GameObject::Create("MusicManager");
        // An inactive object holds back the wake-up of its components. The manager starts playing
        // as it wakes, so its sources, mixer and song list must be in place before the activation
        // at the end.
        object->SetActive(false);
        // The sources first: they are enabled when the manager wakes and plays.
        AudioSource* sources[3];
        // The loop variable is a reference to the pointer, so each assignment fills a slot of the
        // array.
        for (AudioSource*& source : sources) {
            source = object->AddComponent<AudioSource>();
            source->SetPlayOnAwake(false);
        }
        auto* manager = object->AddComponent<MusicManager>();
        // The three sources have fixed roles: the first plays the loop, the second the intro and
        // the third the ending.
        manager->audioSource = engine::Ref<AudioSource>(sources[0]);
        manager->startAudioSource = engine::Ref<AudioSource>(sources[1]);
        manager->endAudioSource = engine::Ref<AudioSource>(sources[2]);
        manager->audioMixer = mixer;
        manager->musicList = std::move(songs);
        object->SetActive(true);
        return manager;
    }
    // Each entry gives loop, intro, ending and scene name, in that order. The first entry is also
    // the fallback for additive loads, so its position matters. The "map_A" song has neither intro
    // nor ending.
    std::vector<SongSound> Songs() {
        return {{menuLoop, menuIntro, menuEnd, "default"}, {fightLoop, {}, {}, "map_A"}};
    }
    // Lets two frames pass after the request, so the checks that follow see the manager after it
    // has reacted to the scene change.
    void Load(const char* scene, engine::LoadSceneMode mode = engine::LoadSceneMode::Single) {
        engine::SceneManager::LoadScene(scene, mode);
        RunFrames(2);
    }

    std::shared_ptr<engine::AudioMixer> mixer;
    // Each clip has its own level, and all of them are exact in binary floating point, so tests
    // can compare samples for equality and tell a single clip from a mix of two.
    std::shared_ptr<engine::AudioClip> menuIntro = Constant(4800, 0.25f), menuLoop = Constant(700, 0.5f),
                                       menuEnd = Constant(300, 0.125f), fightLoop = Constant(48000, 0.75f);
};

TEST_F(MusicTest, TheLoopStartsOnTheSampleWhereTheIntroEnds) {
    RunFrames(3);  // the clock inside a frame's worth of samples
    MusicManager* music = Place(Songs());
    ASSERT_EQ(MusicManager::singleton.get(), music);
    EXPECT_EQ(music->currentSceneName, "default");
    EXPECT_TRUE(music->audioSource->loop());
    // The 2100 frames after the intro are three full passes of the 700-frame loop, so the seams
    // between passes are checked too.
    const auto out = AudioDevice::RenderOffline(4800 + 2100);
    // The output interleaves two channels, hence the step of two. Frame 4799 must still be 0.25
    // and frame 4800 already 0.5; a gap would show as 0 and an overlap as 0.75.
    for (int i = 0; i < 6900; ++i) ASSERT_EQ(out[size_t(i) * 2], i < 4800 ? 0.25f : 0.5f) << "frame " << i;
    EXPECT_TRUE(music->audioSource->isPlaying()) << "and it loops";
}

TEST_F(MusicTest, ScenesPlayTheirSongOrKeepTheOneThatPlays) {
    MusicManager* music = Place(Songs());
    // The intro must have run out here, because the later checks read a playing intro source as
    // the sign of a restart.
    RunFrames(30);
    ASSERT_FALSE(music->startAudioSource->isPlaying()) << "the intro is over";
    // A restart would play the intro again.
    Load("Other");
    EXPECT_EQ(music->currentSceneName, "default");
    EXPECT_FALSE(music->startAudioSource->isPlaying()) << "a scene without a song keeps the music";
    EXPECT_TRUE(music->audioSource->isPlaying());

    Load("map_A");
    EXPECT_EQ(music->currentSceneName, "map_A");
    EXPECT_EQ(music->audioSource->clip(), fightLoop);
    EXPECT_FALSE(music->startAudioSource->isPlaying());
    // A source tied to game time would stay where the two frames inside Load left it, well short
    // of the position expected below.
    engine::Time::SetTimeScale(0);
    RunFrames(10);
    EXPECT_GT(music->audioSource->timeSamples(), 7000) << "music ignores the time scale";
    engine::Time::SetTimeScale(1);

    // Additive: a scene without a song switches to the first song unless that one plays already.
    Load("Preview", engine::LoadSceneMode::Additive);
    EXPECT_EQ(music->currentSceneName, "default");
    EXPECT_EQ(music->audioSource->clip(), menuLoop);
    EXPECT_TRUE(music->startAudioSource->isPlaying()) << "the first song from its intro";
    RunFrames(20);
    ASSERT_FALSE(music->startAudioSource->isPlaying());
    // The loop clip would be the same with or without a restart, so the silent intro source is
    // what tells the two cases apart.
    Load("Preview", engine::LoadSceneMode::Additive);
    EXPECT_EQ(music->currentSceneName, "default");
    EXPECT_FALSE(music->startAudioSource->isPlaying()) << "the first song already played: not restarted";
}

TEST_F(MusicTest, ASecondManagerRemovesOnlyItsComponent) {
    MusicManager* first = Place(Songs());
    // Its only song is also named "default", so this manager would have something to play if it
    // took over.
    MusicManager* second = Place({{fightLoop, {}, {}, "default"}});
    // The object is fetched now because the component pointer must not be used once the next frame
    // has removed the component.
    GameObject* secondObject = second->gameObject();
    RunFrames(1);
    EXPECT_EQ(secondObject->GetComponent<MusicManager>(), nullptr);
    EXPECT_FALSE(secondObject->isDestroyRequested());
    for (AudioSource* source : secondObject->GetComponents<AudioSource>()) EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(MusicManager::singleton.get(), first);
    EXPECT_EQ(bw::FlowServices::musicManager.get(), first);
    EXPECT_TRUE(first->startAudioSource->isPlaying());

    // Destruction takes effect during the next frame. Both the singleton and the service reference
    // must then read as empty, so a later manager can take the place.
    engine::Destroy(first->gameObject());
    RunFrames(1);
    EXPECT_FALSE(MusicManager::singleton);
    EXPECT_FALSE(bw::FlowServices::musicManager);
}

TEST_F(MusicTest, EndSongPlaysTheEndingInPlaceOfTheLoop) {
    MusicManager* music = Place(Songs());
    RunFrames(5);
    music->EndSong();
    EXPECT_FALSE(music->audioSource->isPlaying());
    EXPECT_FALSE(music->startAudioSource->isPlaying());
    EXPECT_TRUE(music->endAudioSource->isPlaying());
    EXPECT_EQ(music->endAudioSource->clip(), menuEnd);
    // Exact equality proves the ending sounds alone: a loop still running would add 0.5 and give
    // 0.625.
    EXPECT_EQ(AudioDevice::RenderOffline(1)[0], 0.125f);

    Load("map_A");
    music->EndSong();
    EXPECT_TRUE(music->audioSource->isPlaying()) << "a song without an ending plays on";
}

TEST_F(MusicTest, VolumesReachTheMixerInDecibelsAlsoAfterAnEarlierSettingsLoad) {
    bw::SettingsHelper::SetMusicVolume(0.5f);
    bw::SettingsHelper::SetMasterVolume(0.0001f);
    bw::SettingsHelper::SetEffectsVolume(0.25f);
    bw::SettingsHelper::SetVoiceChatVolume(0.0f);
    // The start-up load ran before any manager existed: nothing to apply then.
    bw::SettingsLoadScene().LoadAudioVolumes();
    // Starts at a value other than the expected 0, so the check passes only if GetFloat writes the
    // result.
    float db = 1;
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_EQ(db, 0.0f);
    Place(Songs());
    // The expected values are 20 times the base-10 logarithm of the volume: 0.5 gives -6.0206 and
    // 0.25 gives -12.0412. A volume of 0 has no finite logarithm and ends at -80, the same level
    // as 0.0001.
    const struct {
        const char* parameter;
        float decibels;
    } expected[] = {{"MusicVolume", -6.0206f},
                    {"MasterVolume", -80.0f},
                    {"EffectsVolume", -12.0412f},
                    {"VoiceChatVolume", -80.0f}};
    for (const auto& e : expected) {
        ASSERT_TRUE(mixer->GetFloat(e.parameter, db)) << e.parameter;
        EXPECT_NEAR(db, e.decibels, 1e-3f) << e.parameter;
    }
    // A later settings load goes through the manager.
    bw::SettingsHelper::SetMusicVolume(1.0f);
    bw::SettingsLoadScene().LoadAudioVolumes();
    ASSERT_TRUE(mixer->GetFloat("MusicVolume", db));
    EXPECT_NEAR(db, 0.0f, 1e-5f);
}

TEST_F(MusicTest, AClipThatFailedToLoadSilencesOnlyItsPart) {
    // The first song has only a loop and the second only an intro, so each missing part is met
    // once while the other part must still play.
    MusicManager* music =
        Place({{menuLoop, nullptr, nullptr, "default"}, {nullptr, menuIntro, nullptr, "map_A"}});
    EXPECT_TRUE(music->audioSource->isPlaying()) << "no intro: the loop at once";
    EXPECT_EQ(AudioDevice::RenderOffline(1)[0], 0.5f);
    Load("map_A");
    EXPECT_TRUE(music->startAudioSource->isPlaying()) << "the intro still plays";
    EXPECT_FALSE(music->audioSource->isPlaying());
    // The current song has no ending clip, so the ending source must stay silent.
    music->EndSong();
    EXPECT_FALSE(music->endAudioSource->isPlaying());
}

}  // namespace
}  // namespace bwtest
