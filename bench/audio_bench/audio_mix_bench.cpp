#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_engine.h"
#include "engine/audio/audio_mixer.h"

using namespace engine;

// One device block (512 frames, about 10.7 ms at 48 kHz) with N spatial voices playing, as in a busy fight
// where every pooled one-shot source sounds at once, and with `music` flat 2D voices on the Music group
// besides them (the music player's intro, loop and ending at once at the clips' own 22050 Hz, its worst
// case). The callback must stay far below the block's duration.
static void MixBlock(benchmark::State& state, int music) {
    const int voices = static_cast<int>(state.range(0));
    AudioEngine core(48000);
    auto mixer = AudioMixer::CreateDefault();
    std::vector<float> samples(44100 * 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(static_cast<float>(i) * 0.05f) * 0.1f;
    auto clip = AudioClip::Create("hit", samples, 1, 44100);
    auto song = AudioClip::Create("song", std::vector<float>(22050 * 20, 0.1f), 1, 22050);
    for (int i = 0; i < voices + music; ++i) {
        const auto id = core.CreateVoice();
        AudioVoiceSettings s;
        s.loop = true;
        if (i < voices) {
            s.clip = clip;
            s.pitch = 0.8f + 0.01f * i;
            s.spatialBlend = 1.0f;
            s.position = {static_cast<float>(i % 8) - 4.0f, 0.0f, static_cast<float>(i / 8)};
            s.output = mixer->FindGroup("Effects");
        } else {
            s.clip = song;
            s.output = mixer->FindGroup("Music");
        }
        core.SetSettings(id, s);
        core.Play(id);
    }
    std::vector<float> out(512 * 2);
    for (auto _ : state) {
        core.Render(out.data(), 512);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 512 * (voices + music));
}
static void BM_MixBlock(benchmark::State& state) {
    MixBlock(state, 0);
}
static void BM_MixBlockWithMusic(benchmark::State& state) {
    MixBlock(state, 3);
}
BENCHMARK(BM_MixBlock)->Arg(1)->Arg(16)->Arg(64);
BENCHMARK(BM_MixBlockWithMusic)->Arg(0)->Arg(16);
BENCHMARK_MAIN();
