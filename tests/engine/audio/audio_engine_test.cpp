/*
 * Drives an AudioEngine directly, with no audio device, and checks the stereo samples it renders.
 * A test creates a voice, gives it settings, starts it and then renders; the clock and voice
 * positions move by the frames rendered, so expected values are exact frame counts at 48000 per
 * second. Constant clips make a sample show the gain on it, and ramp clips make it tell the clip
 * position. The rolloff, panning and pitch tables build a new engine for each row, so no voice or
 * clock value carries over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_engine.h"
#include "tests/engine/audio/audio_test_clips.h"

using namespace engine;
using bwtest::AudibleFrames;
using bwtest::ConstantClip;
using bwtest::RenderBlocks;

namespace {

class MixingCore : public ::testing::Test {
protected:
    // Creates a voice that is set up but not started. The settings come in by value, so the
    // caller's own copy still lacks the clip; a test that calls SetSettings again must fill it in
    // first.
    AudioEngine::VoiceId Voice(std::shared_ptr<AudioClip> clip, AudioVoiceSettings s = {}) {
        const auto id = core.CreateVoice();
        s.clip = std::move(clip);
        core.SetSettings(id, s);
        return id;
    }
    AudioEngine core{48000};
};

// Returns a frame number, not a sample index: a first non-zero value at index 6 or 7 gives 3.
// Silence gives -1, which cannot be mistaken for frame 0.
int FirstAudible(const std::vector<float>& stereo) {
    for (size_t i = 0; i < stereo.size(); i += 2)
        if (stereo[i] != 0.f || stereo[i + 1] != 0.f) return static_cast<int>(i / 2);
    return -1;
}

}  // namespace

TEST_F(MixingCore, ScheduledStartBeginsAtTheExactSample) {
    // Start times that fall inside a block, on a block boundary and in the first block.
    for (int startFrame : {1000, 1536, 3, 0}) {
        AudioEngine fresh;
        const auto id = fresh.CreateVoice();
        AudioVoiceSettings s;
        s.clip = ConstantClip(100);
        fresh.SetSettings(id, s);
        RenderBlocks(fresh, 96, 96);  // the clock no longer at 0
        // The time is absolute, so the offset is added to the clock. With blocks of 512, frame
        // 1000 lies 488 frames into the second block and 1536 is the first frame of the fourth.
        fresh.PlayScheduled(id, fresh.dspTime() + startFrame / 48000.0);
        EXPECT_TRUE(fresh.IsPlaying(id));
        const auto out = RenderBlocks(fresh, 4096, 512);
        EXPECT_EQ(FirstAudible(out), startFrame);
        // The whole clip must come out even when a block border cuts it: from 1000 it runs to
        // 1099, across the border at 1024.
        EXPECT_EQ(AudibleFrames(out), 100) << startFrame;
    }
}

TEST_F(MixingCore, ScheduledLoopFollowsTheIntroWithoutAGap) {
    auto intro = ConstantClip(1234, 0.25f);
    auto main = ConstantClip(700, 0.5f);
    const auto introVoice = Voice(intro);
    AudioVoiceSettings looping;
    looping.loop = true;
    const auto mainVoice = Voice(main, looping);
    RenderBlocks(core, 333, 333);

    core.Play(introVoice);
    core.PlayScheduled(mainVoice, core.dspTime() + intro->length());
    // Blocks of 441 put the changeover at frame 1234 inside the third block, 352 frames in, so
    // both voices sound within one Render call.
    const auto out = RenderBlocks(core, 1234 + 700 * 3, 441);
    // An overlap would read 0.75 and a gap 0, so an error of a single frame fails.
    for (int i = 0; i < 1234 + 700 * 3; ++i) ASSERT_EQ(out[i * 2], i < 1234 ? 0.25f : 0.5f) << "frame " << i;
    EXPECT_FALSE(core.IsPlaying(introVoice));
    EXPECT_TRUE(core.IsPlaying(mainVoice));
    EXPECT_EQ(core.GetTimeSamples(mainVoice), 0);  // three whole loops
}

TEST_F(MixingCore, ScheduledTimeInThePastStartsAtOnce) {
    const auto id = Voice(ConstantClip(10));
    RenderBlocks(core, 1000);
    core.PlayScheduled(id, 0.001);
    EXPECT_EQ(FirstAudible(RenderBlocks(core, 512)), 0);
}

TEST_F(MixingCore, LogarithmicAndLinearRolloffFollowTheirFormulas) {
    struct Case {
        AudioRolloffMode mode;
        float distance;
        float gain;
    };
    // The gain is minDistance / distance, with the distance held between 2 and 20: 4 gives 2 / 4 =
    // 0.5, and 200 gives the same 0.1 as 20.
    const auto log = AudioRolloffMode::Logarithmic;
    // The gain falls evenly from 1 at 2 to 0 at 20: distance 11 gives (20 - 11) / (20 - 2) = 0.5.
    const auto lin = AudioRolloffMode::Linear;
    // minDistance 2, maxDistance 20.
    const std::vector<Case> cases = {
        {log, 0.f, 1.f},   {log, 1.f, 1.f},   {log, 2.f, 1.f},    {log, 4.f, 0.5f}, {log, 8.f, 0.25f},
        {log, 10.f, 0.2f}, {log, 20.f, 0.1f}, {log, 200.f, 0.1f}, {lin, 1.f, 1.f},  {lin, 2.f, 1.f},
        {lin, 11.f, 0.5f}, {lin, 20.f, 0.f},  {lin, 30.f, 0.f},
    };
    // Starts above the highest gain so that the first row passes. The check needs the logarithmic
    // rows in order of growing distance.
    float previous = 2.f;
    for (const Case& c : cases) {
        AudioEngine fresh;
        AudioVoiceSettings s;
        s.clip = ConstantClip(1024);
        s.spatialBlend = 1.f;
        s.rolloffMode = c.mode;
        s.minDistance = 2.f;
        s.maxDistance = 20.f;
        s.position = {0.f, 0.f, c.distance};  // straight ahead: no panning
        const auto id = fresh.CreateVoice();
        fresh.SetSettings(id, s);
        fresh.Play(id);
        const auto out = RenderBlocks(fresh, 512);
        EXPECT_NEAR(out[100], c.gain, 1e-6f) << (c.mode == log ? "log " : "linear ") << c.distance;
        EXPECT_EQ(out[100], out[101]);
        if (c.mode == log) {
            EXPECT_LE(out[100], previous) << "louder further away at " << c.distance;
            previous = out[100];
        }
    }
}

TEST_F(MixingCore, SpatialBlendMixesFlatAndPositionedGain) {
    AudioVoiceSettings s;
    s.spatialBlend = 0.5f;
    s.minDistance = 1.f;
    s.position = {0.f, 0.f, 4.f};  // 3D gain 0.25
    const auto id = Voice(ConstantClip(1024), s);
    core.Play(id);
    // Half the flat gain plus half the 3D gain: 0.5 * 1 + 0.5 * 0.25 = 0.625.
    EXPECT_NEAR(RenderBlocks(core, 64)[10], 0.625f, 1e-6f);
}

TEST_F(MixingCore, SourceRightOfTheListenerIsLouderOnTheRight) {
    struct Case {
        Vector3 source;
        // The side depends on the source's direction along this axis: (3, 0, 1) lies 3 units along
        // +X, so it is on the right, and on the left once the axis is reversed.
        Vector3 listenerRight;
        bool louderRight;
    };
    const std::vector<Case> cases = {
        {{3.f, 0.f, 1.f}, Vector3::right, true},
        {{-3.f, 0.f, 1.f}, Vector3::right, false},
        {{3.f, 0.f, 1.f}, Vector3::left, false},      // listener turned round
        {{0.f, 0.f, -5.f}, Vector3::forward, false},  // ears whose right is +Z hear -Z on the left
    };
    for (const Case& c : cases) {
        AudioEngine fresh;
        AudioVoiceSettings s;
        s.clip = ConstantClip(1024);
        s.spatialBlend = 1.f;
        s.position = c.source;
        const auto id = fresh.CreateVoice();
        fresh.SetSettings(id, s);
        fresh.SetListener(Vector3::zero, c.listenerRight);
        fresh.Play(id);
        const auto out = RenderBlocks(fresh, 64);
        const float left = out[20], right = out[21];
        if (c.louderRight)
            EXPECT_GT(right, left * 2.f) << c.source.x;
        else
            EXPECT_GT(left, right * 2.f) << c.source.x;
    }
    // A flat sound ignores where it is.
    AudioVoiceSettings flat;
    flat.position = {100.f, 0.f, 0.f};
    const auto id = Voice(ConstantClip(64), flat);
    core.Play(id);
    const auto out = RenderBlocks(core, 64);
    EXPECT_EQ(out[20], 1.f);
    EXPECT_EQ(out[21], 1.f);
}

TEST_F(MixingCore, PitchChangesLengthAndZeroPitchIsSilent) {
    struct Case {
        float pitch;
        int clipRate;
        // Clip frames * (48000 / clipRate) / pitch: 4800 frames at rate 24000 and pitch 1.5 last
        // 4800 * 2 / 1.5 = 6400 output frames.
        int audibleFrames;
    };
    const std::vector<Case> cases = {
        {1.f, 48000, 4800}, {2.f, 48000, 2400}, {0.5f, 48000, 9600}, {1.f, 24000, 9600}, {1.5f, 24000, 6400}};
    for (const Case& c : cases) {
        AudioEngine fresh;
        AudioVoiceSettings s;
        s.clip = ConstantClip(4800, 1.f, c.clipRate);
        s.pitch = c.pitch;
        const auto id = fresh.CreateVoice();
        fresh.SetSettings(id, s);
        fresh.Play(id);
        const auto out = RenderBlocks(fresh, 12000);
        EXPECT_EQ(AudibleFrames(out), c.audibleFrames) << "pitch " << c.pitch << " at " << c.clipRate;
        EXPECT_FALSE(fresh.IsPlaying(id));
    }

    for (float pitch : {0.f, -1.f, std::nanf("")}) {
        AudioVoiceSettings s;
        s.pitch = pitch;
        const auto id = Voice(ConstantClip(100), s);
        core.Play(id);
        const auto out = RenderBlocks(core, 1000);
        EXPECT_EQ(AudibleFrames(out), 0) << pitch;
        EXPECT_TRUE(core.IsPlaying(id));  // held where it is, not ended
        EXPECT_EQ(core.GetTimeSamples(id), 0);
        core.DestroyVoice(id);
    }
}

TEST_F(MixingCore, PitchResamplesBetweenSamples) {
    AudioVoiceSettings s;
    s.pitch = 0.5f;
    const auto id = Voice(bwtest::RampClip(100), s);
    core.Play(id);
    const auto out = RenderBlocks(core, 8);
    // Frame i reads clip position i / 2, so odd frames fall between samples: frame 3 is at 1.5,
    // halfway between 0.01 and 0.02, which gives 0.015.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(out[i * 2], 0.005f * i, 1e-6f) << i;
}

TEST_F(MixingCore, TimeOffsetSeekPauseAndStop) {
    auto clip = bwtest::RampClip(1000);
    const auto id = Voice(clip);
    core.SetTimeSamples(id, 250);
    EXPECT_EQ(core.GetTimeSamples(id), 250);
    core.Play(id);
    auto out = RenderBlocks(core, 100);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_EQ(core.GetTimeSamples(id), 350);
    EXPECT_DOUBLE_EQ(core.GetTime(id), 350.0 / 48000.0);

    core.Pause(id);
    EXPECT_FALSE(core.IsPlaying(id));
    EXPECT_EQ(AudibleFrames(RenderBlocks(core, 500)), 0);
    EXPECT_EQ(core.GetTimeSamples(id), 350);
    core.Play(id);  // resumes, does not restart
    out = RenderBlocks(core, 10);
    EXPECT_FLOAT_EQ(out[0], 0.35f);

    core.SetTime(id, 800.0 / 48000.0);  // seek while playing
    out = RenderBlocks(core, 10);
    EXPECT_FLOAT_EQ(out[0], 0.8f);

    core.SetTimeSamples(id, 99999);  // clamped into the clip
    EXPECT_EQ(core.GetTimeSamples(id), 999);

    core.Stop(id);
    EXPECT_FALSE(core.IsPlaying(id));
    EXPECT_EQ(core.GetTimeSamples(id), 0);
    core.Play(id);
    out = RenderBlocks(core, 10);
    // Reads frame 1, because frame 0 of the ramp is 0 and would look like silence.
    EXPECT_FLOAT_EQ(out[2], 0.001f);
}

TEST_F(MixingCore, LoopWrapsAndOneShotsPlayBesideTheClip) {
    AudioVoiceSettings s;
    s.loop = true;
    s.volume = 0.5f;
    const auto id = Voice(bwtest::RampClip(100), s);
    core.Play(id);
    core.PlayOneShot(id, ConstantClip(50, 1.f), 0.5f);
    auto out = RenderBlocks(core, 250);
    EXPECT_FLOAT_EQ(out[10 * 2], 0.5f * 0.1f + 0.25f);  // clip + one-shot at volume 0.5 * 0.5
    EXPECT_FLOAT_EQ(out[60 * 2], 0.5f * 0.6f);          // one-shot over
    EXPECT_FLOAT_EQ(out[130 * 2], 0.5f * 0.3f);         // second time round
    // 250 frames round a 100-frame loop end at 250 - 200 = 50; the one-shot does not move this
    // position.
    EXPECT_EQ(core.GetTimeSamples(id), 50);

    // Off-sample steps carry their fraction round the loop and blend the last sample into the first.
    AudioVoiceSettings slow;
    slow.loop = true;
    slow.pitch = 0.75f;
    const auto wrap = Voice(
        AudioClip::Create("tenths", {.1f, .2f, .3f, .4f, .5f, .6f, .7f, .8f, .9f, 1.f}, 1, 48000), slow);
    core.Stop(id);
    core.Play(wrap);
    // The first block of 5 ends at position 3.75, so the fraction must also survive from one
    // Render call to the next.
    out = RenderBlocks(core, 16, 5);
    EXPECT_FLOAT_EQ(out[13 * 2], 1.f - 0.9f * 0.75f);  // position 9.75: between the last sample and the first
    EXPECT_FLOAT_EQ(out[14 * 2], 0.15f);               // position 10.5 wraps to 0.5
    core.Stop(wrap);

    // One-shots alone keep a source playing until they end.
    core.Stop(id);
    core.PlayOneShot(id, ConstantClip(100, 1.f));
    EXPECT_TRUE(core.IsPlaying(id));
    RenderBlocks(core, 100);
    EXPECT_FALSE(core.IsPlaying(id));
    EXPECT_EQ(core.ActiveVoiceCount(), 0);
}

TEST_F(MixingCore, ReplacingTheClipStopsTheSource) {
    auto clip = ConstantClip(48000);
    AudioVoiceSettings s;
    const auto id = Voice(clip, s);
    core.Play(id);
    RenderBlocks(core, 100);
    // Voice filled in its own copy of the settings, so the clip must be set here. The same clip
    // object with a new volume leaves playback running.
    s.clip = clip;
    s.volume = 0.7f;
    core.SetSettings(id, s);
    EXPECT_TRUE(core.IsPlaying(id));
    // Equal contents do not make it the same clip: a new object stops the voice and takes its
    // position from 100 back to 0.
    s.clip = ConstantClip(48000);
    core.SetSettings(id, s);
    EXPECT_FALSE(core.IsPlaying(id));
    EXPECT_EQ(core.GetTimeSamples(id), 0);
}

TEST_F(MixingCore, VolumeChangeOnAPlayingVoiceRampsOverTheRampTime) {
    auto clip = ConstantClip(48000);
    AudioVoiceSettings s;
    const auto id = Voice(clip, s);
    core.Play(id);
    RenderBlocks(core, 100);
    s.clip = clip;
    s.volume = 0.f;
    core.SetSettings(id, s);
    // The 1024 frames must exceed kRampFrames, since the sample just after the ramp is read below.
    const auto out = RenderBlocks(core, 1024, 100);
    float previous = 1.f;
    for (int i = 0; i < AudioEngine::kRampFrames; ++i) {
        const float v = out[i * 2];
        // An even ramp from 1 to 0 falls by 1 / kRampFrames a frame; twice that is allowed, so
        // rounding passes and a jump fails.
        ASSERT_LT(previous - v, 2.f / AudioEngine::kRampFrames) << "jump at " << i;
        ASSERT_LE(v, previous) << i;
        previous = v;
    }
    EXPECT_EQ(out[AudioEngine::kRampFrames * 2], 0.f);
    EXPECT_TRUE(core.IsPlaying(id));  // same clip: still playing, just silent
}

TEST_F(MixingCore, MuteSilencesButKeepsTime) {
    AudioVoiceSettings s;
    s.mute = true;
    const auto id = Voice(ConstantClip(1000), s);
    core.Play(id);
    EXPECT_EQ(AudibleFrames(RenderBlocks(core, 400)), 0);
    EXPECT_EQ(core.GetTimeSamples(id), 400);
}

TEST_F(MixingCore, RenderWithoutOutputAdvancesLikeRendering) {
    const auto a = Voice(ConstantClip(3000));
    core.Play(a);
    // With a null output there is nothing to write, but the clock and the voices still move on.
    core.Render(nullptr, 1000);
    EXPECT_EQ(core.renderedFrames(), 1000);
    EXPECT_DOUBLE_EQ(core.dspTime(), 1000.0 / 48000.0);
    EXPECT_EQ(core.GetTimeSamples(a), 1000);
    core.Render(nullptr, 5000);
    EXPECT_FALSE(core.IsPlaying(a));
}

TEST_F(MixingCore, CallsOnUnknownVoicesAreIgnored) {
    const auto id = Voice(ConstantClip(10));
    // Leaves an id that was valid once. The calls below must find no voice behind it, and the
    // queries fall back to false and 0.
    core.DestroyVoice(id);
    core.Play(id);
    core.PlayOneShot(id, ConstantClip(10));
    core.SetTime(id, 1.0);
    EXPECT_FALSE(core.IsPlaying(id));
    EXPECT_EQ(core.GetTimeSamples(id), 0);
    EXPECT_EQ(AudibleFrames(RenderBlocks(core, 64)), 0);
    core.Play(0);
}
