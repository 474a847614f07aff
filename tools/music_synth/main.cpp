// music_synth [output-folder]: synthesizes the game's music as 16-bit mono WAV files, by default into
// content/music: the menu song (an intro, a loop that follows it without a gap, an ending) and the fight
// song's loop. Loops wrap their notes' tails round to their start, so the last sample leads into the first.
// The same run gives the same files.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "content/modes/music_content.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_codec.h"
#include "engine/core/paths.h"
#include "engine/math/random.h"

namespace {

/// Half the effects' rate: music is soft-edged, and each clip stays well under 1 MB.
constexpr int kRate = 22050;
constexpr float kPi = 3.14159265358979f;
/// Music peaks lower than the effects (about -4 dBFS), so hits stay clear over it.
constexpr float kPeak = 0.63f;

/// A clip being written; notes past its end wrap round to its start when it loops.
struct Track {
    std::vector<float> s;
    bool loop = false;
    float bpm = 100.0f;

    Track(float bars, float beatsPerMinute, bool looping)
        : s(size_t(bars * 4.0f * 60.0f / beatsPerMinute * kRate), 0.0f), loop(looping), bpm(beatsPerMinute) {}
    float Beat(float beats) const { return beats * 60.0f / bpm; }
    void Add(long long i, float v) {
        const long long n = (long long)s.size();
        if (loop)
            s[size_t(((i % n) + n) % n)] += v;
        else if (i >= 0 && i < n)
            s[size_t(i)] += v;
    }
};

float Note(int midi) {
    return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
}

/// A plucked string: harmonics that die away faster the higher they are.
void Pluck(Track& t, float beat, int midi, float amplitude, float decay = 1.2f) {
    const float f = Note(midi);
    const long long start = (long long)(t.Beat(beat) * kRate);
    const int length = int(decay * 4.0f * kRate);
    for (int i = 0; i < length; ++i) {
        const float x = float(i) / kRate;
        float v = 0.0f;
        for (int k = 1; k <= 5; ++k)
            v += std::sin(2.0f * kPi * f * float(k) * x) * std::exp(-x * float(k) / decay) / float(k * k);
        const float attack = std::min(x / 0.004f, 1.0f);
        t.Add(start + i, amplitude * attack * v);
    }
}

/// A soft held chord tone: slow swell, slight beating between two detuned voices.
void Pad(Track& t, float beat, float beats, int midi, float amplitude) {
    const float f = Note(midi);
    const long long start = (long long)(t.Beat(beat) * kRate);
    const float held = t.Beat(beats);
    const int length = int((held + 0.6f) * kRate);
    for (int i = 0; i < length; ++i) {
        const float x = float(i) / kRate;
        const float env = std::min(x / 0.5f, 1.0f) * (x < held ? 1.0f : std::exp(-(x - held) / 0.2f));
        const float v = std::sin(2.0f * kPi * f * x) + 0.6f * std::sin(2.0f * kPi * f * 1.003f * x) +
                        0.25f * std::sin(4.0f * kPi * f * x);
        t.Add(start + i, amplitude * env * v);
    }
}

/// A round bass note.
void Bass(Track& t, float beat, float beats, int midi, float amplitude) {
    const float f = Note(midi);
    const long long start = (long long)(t.Beat(beat) * kRate);
    const float held = t.Beat(beats);
    const int length = int((held + 0.08f) * kRate);
    for (int i = 0; i < length; ++i) {
        const float x = float(i) / kRate;
        const float env = std::min(x / 0.01f, 1.0f) * (x < held ? std::exp(-x / 1.5f) : 0.0f) +
                          (x >= held ? std::exp(-(x - held) / 0.02f) * std::exp(-held / 1.5f) : 0.0f);
        const float v = std::sin(2.0f * kPi * f * x) + 0.3f * std::sin(4.0f * kPi * f * x);
        t.Add(start + i, amplitude * env * v);
    }
}

void Kick(Track& t, float beat, float amplitude) {
    const long long start = (long long)(t.Beat(beat) * kRate);
    float phase = 0.0f;
    for (int i = 0; i < int(0.35f * kRate); ++i) {
        const float x = float(i) / kRate;
        phase += 2.0f * kPi * (45.0f + 110.0f * std::exp(-x / 0.03f)) / kRate;
        t.Add(start + i, amplitude * std::exp(-x / 0.12f) * std::sin(phase));
    }
}

/// Noise with a one-pole high pass: a snare (long, lower) or a hat (short, bright).
void Hiss(Track& t, engine::Random& rng, float beat, float amplitude, float decay, float brightness) {
    const long long start = (long long)(t.Beat(beat) * kRate);
    float low = 0.0f;
    for (int i = 0; i < int(decay * 6.0f * kRate); ++i) {
        const float x = float(i) / kRate;
        const float n = rng.Range(-1.0f, 1.0f);
        low += (n - low) * (1.0f - brightness);
        t.Add(start + i, amplitude * std::exp(-x / decay) * (n - low));
    }
}

// D minor pentatonic (D F G A C) over i - VI - III - VII.
constexpr int kD = 62, kF = 65, kG = 67, kA = 69, kC = 72;
struct Chord {
    int root;
    int third;
    int fifth;
};
constexpr Chord kProgression[4] = {{50, 65, 69}, {46, 62, 65}, {53, 65, 69}, {48, 64, 67}};

void MenuBar(Track& t, float bar, const Chord& chord, const int (&melody)[8], bool withMelody) {
    const float b = bar * 4.0f;
    for (int tone : {chord.third, chord.fifth}) Pad(t, b, 4.0f, tone - 12, 0.06f);
    Bass(t, b, 2.0f, chord.root - 12, 0.22f);
    Bass(t, b + 2.0f, 2.0f, chord.root - 12, 0.16f);
    // An arpeggio of eighths under the tune.
    const int arpeggio[4] = {chord.root + 12, chord.third, chord.fifth, chord.third};
    for (int i = 0; i < 8; ++i) Pluck(t, b + 0.5f * float(i), arpeggio[i % 4], 0.05f, 0.5f);
    if (!withMelody) return;
    for (int i = 0; i < 8; ++i)
        if (melody[i]) Pluck(t, b + 0.5f * float(i), melody[i] + 12, 0.16f, 1.0f);
}

constexpr int kMenuTune[8][8] = {
    {kD, 0, kF, kG, kA, 0, kG, 0}, {kF, 0, kD, 0, kC - 12, kD, 0, 0}, {kA, 0, kC, 0, kA, kG, kF, 0},
    {kG, 0, 0, kA, kG, 0, kF, 0},  {kD, kF, kG, 0, kA, 0, kC, 0},     {kA, kG, kF, 0, kD, 0, kF, 0},
    {kG, 0, kA, 0, kC, 0, kA, kG}, {kD, 0, 0, 0, 0, 0, 0, 0},
};
constexpr float kMenuTempo = 96.0f;

std::vector<float> MenuIntro() {
    Track t(2, kMenuTempo, false);
    MenuBar(t, 0, kProgression[2], kMenuTune[0], false);
    MenuBar(t, 1, kProgression[3], kMenuTune[0], false);
    return t.s;
}

std::vector<float> MenuLoop() {
    Track t(8, kMenuTempo, true);
    for (int bar = 0; bar < 8; ++bar) MenuBar(t, float(bar), kProgression[bar % 4], kMenuTune[bar], true);
    return t.s;
}

std::vector<float> MenuEnding() {
    Track t(3, kMenuTempo, false);
    MenuBar(t, 0, kProgression[3], kMenuTune[7], false);
    // The tonic, struck once and left to ring.
    for (int tone : {50, 62, 65, 69, 74}) Pluck(t, 4.0f, tone, 0.12f, 1.6f);
    Pad(t, 4.0f, 4.0f, 57, 0.05f);
    return t.s;
}

std::vector<float> FightLoop() {
    Track t(8, 140.0f, true);
    engine::Random rng(41);
    const int riff[8] = {50, 50, 53, 50, 55, 50, 53, 48};
    for (int bar = 0; bar < 8; ++bar) {
        const float b = float(bar) * 4.0f;
        const Chord& chord = kProgression[(bar / 2) % 4];
        for (int beat = 0; beat < 4; ++beat) {
            Kick(t, b + float(beat), beat % 2 == 0 ? 0.5f : 0.3f);
            if (beat % 2 == 1) Hiss(t, rng, b + float(beat), 0.22f, 0.07f, 0.35f);
            for (int half = 0; half < 2; ++half)
                Hiss(t, rng, b + float(beat) + 0.5f * float(half), 0.06f, 0.015f, 0.05f);
        }
        for (int i = 0; i < 8; ++i)
            Bass(t, b + 0.5f * float(i), 0.45f, riff[i] - 12 + (chord.root - 50), 0.2f);
        // A low string motif every second bar.
        if (bar % 2 == 1)
            for (int i = 0; i < 4; ++i) Pluck(t, b + float(i), chord.fifth + (i % 2 ? 0 : 12), 0.1f, 0.6f);
        for (int tone : {chord.third, chord.fifth}) Pad(t, b, 4.0f, tone - 12, 0.035f);
    }
    return t.s;
}

/// Scales to kPeak; a one-shot clip also fades its last 10 ms, a loop stays as it is (it wraps).
void Finish(std::vector<float>& s, bool loop) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0.0f)
        for (float& v : s) v *= kPeak / peak;
    if (loop) return;
    const size_t fade = std::min(s.size(), size_t(0.01f * kRate));
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / float(fade);
}

bool Write(const std::filesystem::path& folder, const char* file, std::vector<float> samples, bool loop) {
    Finish(samples, loop);
    auto clip = engine::AudioClip::Create(file, std::move(samples), 1, kRate);
    if (!clip) return false;
    const std::filesystem::path path = folder / file;
    if (!engine::WavCodec::Save(path, *clip)) return false;
    std::printf("%s  %.3f s\n", path.string().c_str(), double(clip->length()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : engine::Paths::ContentPath() / bw::MusicContent::kFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "music_synth: cannot create %s: %s\n", folder.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    namespace M = bw::MusicContent;
    bool ok = Write(folder, M::kMenuIntro, MenuIntro(), false);
    ok = Write(folder, M::kMenuLoop, MenuLoop(), true) && ok;
    ok = Write(folder, M::kMenuEnding, MenuEnding(), false) && ok;
    ok = Write(folder, M::kFightLoop, FightLoop(), true) && ok;
    return ok ? 0 : 1;
}
