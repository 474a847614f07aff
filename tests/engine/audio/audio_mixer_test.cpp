/*
 * Checks the mixer alone first: decibel conversion, exposed parameters, group layout and the gain
 * of nested groups. The routing tests then attach voices of an AudioEngine to mixer groups and
 * read the result of a parameter in the rendered samples. One voice is panned hard left and the
 * other hard right, so each channel carries the gain of one group. Parameter changes reach voices
 * that already play, with no new SetSettings call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_mixer.h"
#include "tests/engine/audio/audio_test_clips.h"

using namespace engine;

TEST(AudioMixer, DecibelsToGain) {
    // The gain is 10^(db / 20), so -20 gives 0.1. At -80 that formula would still give 0.0001, but
    // the conversion cuts to exactly 0 there, hence the zero tolerance.
    struct Case {
        float db, gain, tolerance;
    };
    for (const Case& c : std::vector<Case>{{0.f, 1.f, 0.f},
                                           {-6.0206f, 0.5f, 1e-4f},
                                           {-20.f, 0.1f, 1e-6f},
                                           {6.0206f, 2.f, 1e-4f},
                                           {-79.9f, 1.0116e-4f, 1e-7f},
                                           {-80.f, 0.f, 0.f},
                                           {-200.f, 0.f, 0.f}})
        EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, c.tolerance) << c.db << " dB";
    EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(1.f), 0.f);
    EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(0.f), -80.f);
}

TEST(AudioMixer, ExposedParametersSetGetClampAndClear) {
    auto mixer = AudioMixer::CreateDefault();
    ASSERT_TRUE(mixer);
    for (const char* name : {"MasterVolume", "EffectsVolume", "MusicVolume", "VoiceChatVolume"}) {
        // Starts at a value the parameter does not have, so a GetFloat that returns true without
        // writing is caught.
        float v = 123.f;
        ASSERT_TRUE(mixer->GetFloat(name, v)) << name;
        EXPECT_EQ(v, 0.f) << name;
        ASSERT_TRUE(mixer->SetFloat(name, -12.5f));
        mixer->GetFloat(name, v);
        EXPECT_EQ(v, -12.5f);
        ASSERT_TRUE(mixer->ClearFloat(name));
        mixer->GetFloat(name, v);
        EXPECT_EQ(v, 0.f);
    }
    float v = 0.f;
    // An out-of-range number is accepted and stored as kMinDecibels, while NaN below is refused
    // and leaves the stored value alone.
    EXPECT_TRUE(mixer->SetFloat("MusicVolume", -500.f));
    mixer->GetFloat("MusicVolume", v);
    EXPECT_EQ(v, AudioMixer::kMinDecibels);
    EXPECT_FALSE(mixer->SetFloat("MusicVolume", std::nanf("")));
    mixer->GetFloat("MusicVolume", v);
    EXPECT_EQ(v, AudioMixer::kMinDecibels);
    EXPECT_FALSE(mixer->SetFloat("Volume", 0.f));
    // Parameter names must match in case.
    EXPECT_FALSE(mixer->GetFloat("musicvolume", v));
    EXPECT_FALSE(mixer->ClearFloat(""));
}

TEST(AudioMixer, DefaultLayoutRoutesEveryGroupIntoMaster) {
    auto mixer = AudioMixer::CreateDefault();
    auto master = mixer->FindGroup("Master");
    ASSERT_TRUE(master);
    EXPECT_EQ(master, mixer->master());
    EXPECT_EQ(master->parent(), nullptr);
    for (const char* name : {"Effects", "Music", "VoiceChat"}) {
        auto g = mixer->FindGroup(name);
        ASSERT_TRUE(g) << name;
        EXPECT_EQ(g->parent(), master.get()) << name;
        EXPECT_EQ(g->audioMixer(), mixer.get());
    }
    EXPECT_FALSE(mixer->FindGroup("Sfx"));
    EXPECT_EQ(mixer->FindMatchingGroups("").size(), 4u);
    EXPECT_EQ(mixer->FindMatchingGroups("Effects").size(), 1u);

    // A group handed out keeps its mixer alive.
    auto effects = mixer->FindGroup("Effects");
    mixer.reset();
    EXPECT_EQ(effects->parent()->name(), "Master");
}

TEST(AudioMixer, CreateRejectsBrokenLayouts) {
    using G = AudioMixer::GroupDesc;
    EXPECT_FALSE(AudioMixer::Create("m", {}));
    EXPECT_FALSE(AudioMixer::Create("m", {{"Master", "Other", ""}}));
    // A parent must name a group in the list. Two groups with one name, or two that expose one
    // parameter, are refused below.
    EXPECT_FALSE(AudioMixer::Create("m", {G{"Master", "", ""}, G{"Fx", "Nowhere", ""}}));
    EXPECT_FALSE(AudioMixer::Create("m", {G{"Master", "", ""}, G{"Master", "Master", ""}}));
    EXPECT_FALSE(AudioMixer::Create("m", {G{"Master", "", "V"}, G{"Fx", "Master", "V"}}));
    auto nested =
        AudioMixer::Create("m", {G{"Master", "", "A"}, G{"Fx", "Master", "B"}, G{"Hits", "Fx", "C"}});
    ASSERT_TRUE(nested);
    nested->SetFloat("A", -6.0206f);
    nested->SetFloat("B", -6.0206f);
    // Gains multiply up the chain of parents: 0.5 for Master, 0.5 for Fx and 1 for the untouched
    // Hits give 0.25.
    EXPECT_NEAR(nested->FindGroup("Hits")->EffectiveGain(), 0.25f, 1e-4f);
}

// The mixer's gains as heard at the output, with Effects panned left and Music panned right.
class MixerRouting : public ::testing::Test {
protected:
    void SetUp() override {
        // Must be set before AddVoice, which reads the clip and starts the voice at once.
        clip = bwtest::ConstantClip(48000, 0.5f);
        effects = AddVoice("Effects", -1.f);
        music = AddVoice("Music", 1.f);
    }
    AudioEngine::VoiceId AddVoice(const char* group, float pan) {
        const auto id = core.CreateVoice();
        AudioVoiceSettings s;
        s.clip = clip;
        s.output = mixer->FindGroup(group);
        s.panStereo = pan;
        core.SetSettings(id, s);
        core.Play(id);
        return id;
    }
    /// (left, right) of a frame well after every gain ramp.
    std::pair<float, float> Hear() {
        const auto out = bwtest::RenderBlocks(core, 1024);
        // Index 2000 is the left sample of frame 1000. A call uses up 1024 of the clip's 48000
        // frames, so the seven steps below end long before the clip does.
        return {out[2000], out[2001]};
    }
    AudioEngine core;
    std::shared_ptr<AudioMixer> mixer = AudioMixer::CreateDefault();
    std::shared_ptr<AudioClip> clip;
    AudioEngine::VoiceId effects = 0, music = 0;
};

TEST_F(MixerRouting, GroupVolumesScaleOnlyTheirOwnSources) {
    struct Step {
        const char* parameter;
        float db;
        float left, right;
    };
    // The steps add up, so their order matters. Effects stays at -80 dB through the fifth row and
    // keeps the left at 0; the sixth lifts it while Master is still halved, giving 0.5 * 0.5 =
    // 0.25. No voice plays through VoiceChat, so its row changes nothing.
    const std::vector<Step> steps = {
        {"EffectsVolume", 0.f, 0.5f, 0.5f},     {"EffectsVolume", -6.0206f, 0.25f, 0.5f},
        {"EffectsVolume", -80.f, 0.f, 0.5f},    {"VoiceChatVolume", -80.f, 0.f, 0.5f},
        {"MasterVolume", -6.0206f, 0.f, 0.25f}, {"EffectsVolume", 0.f, 0.25f, 0.25f},
        {"MasterVolume", -80.f, 0.f, 0.f},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(mixer->SetFloat(s.parameter, s.db));
        auto [left, right] = Hear();
        EXPECT_NEAR(left, s.left, 1e-4f) << s.parameter << " " << s.db;
        EXPECT_NEAR(right, s.right, 1e-4f) << s.parameter << " " << s.db;
    }
}

TEST_F(MixerRouting, SilencedBeforeStartIsSilentFromTheFirstSample) {
    // SetUp has started the voices but nothing is rendered yet, so the first sample must use this
    // gain directly instead of ramping down to it.
    mixer->SetFloat("EffectsVolume", -80.f);
    core.Play(effects);
    core.Play(music);
    const auto out = bwtest::RenderBlocks(core, 512);
    for (size_t i = 0; i < out.size(); i += 2) {
        ASSERT_EQ(out[i], 0.f) << i;
        ASSERT_EQ(out[i + 1], 0.5f) << i;
    }
}
