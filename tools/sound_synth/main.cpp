// sound_synth [output-folder]: synthesizes the combat sounds (the seven collision types, the four organ
// types and lava) as 16-bit mono WAV files, by default into content/sounds. The same seed gives the same
// files, so the committed clips can always be made again.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/combat/combat_sound_files.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_codec.h"
#include "engine/core/paths.h"
#include "engine/math/random.h"

namespace {

constexpr int kRate = 48000;
constexpr float kPi = 3.14159265358979f;
/// Every clip is normalised to this peak (about -1 dBFS): hits must read clearly over music.
constexpr float kPeak = 0.89f;

using Samples = std::vector<float>;

Samples Silence(float seconds) {
    return Samples(size_t(seconds * kRate), 0.0f);
}

float Env(float t, float decay) {
    return std::exp(-t / decay);
}

/// A decaying sine partial added from start (seconds).
void AddPartial(Samples& s, float start, float frequency, float amplitude, float decay) {
    for (size_t i = size_t(start * kRate); i < s.size(); ++i) {
        const float t = float(i) / kRate - start;
        s[i] += amplitude * Env(t, decay) * std::sin(2.0f * kPi * frequency * t);
    }
}

/// A sine whose frequency glides from f0 to f1 over its decay (a body thump).
void AddSweep(Samples& s, float start, float f0, float f1, float amplitude, float decay) {
    float phase = 0.0f;
    for (size_t i = size_t(start * kRate); i < s.size(); ++i) {
        const float t = float(i) / kRate - start;
        const float f = f1 + (f0 - f1) * Env(t, decay * 0.5f);
        phase += 2.0f * kPi * f / kRate;
        s[i] += amplitude * Env(t, decay) * std::sin(phase);
    }
}

/// Noise shaped by an envelope: amplitude * exp(-t / decay), after an attack of `attack` seconds.
Samples Noise(engine::Random& rng, float seconds, float decay, float attack = 0.0f) {
    Samples s = Silence(seconds);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        const float rise = attack > 0.0f ? std::min(t / attack, 1.0f) : 1.0f;
        s[i] = rng.Range(-1.0f, 1.0f) * rise * Env(t, decay);
    }
    return s;
}

/// The RBJ band-pass biquad (constant peak gain), centre frequency and quality.
Samples BandPass(const Samples& in, float frequency, float q) {
    const float w = 2.0f * kPi * frequency / kRate;
    const float alpha = std::sin(w) / (2.0f * q);
    const float a0 = 1.0f + alpha;
    const float b0 = alpha / a0, b2 = -alpha / a0;
    const float a1 = -2.0f * std::cos(w) / a0, a2 = (1.0f - alpha) / a0;
    Samples out(in.size());
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const float y = b0 * in[i] + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = in[i];
        y2 = y1;
        y1 = y;
        out[i] = y;
    }
    return out;
}

/// One-pole low-pass whose cutoff (Hz) may change over time.
Samples LowPass(const Samples& in, const std::function<float(float)>& cutoff) {
    Samples out(in.size());
    float y = 0.0f;
    for (size_t i = 0; i < in.size(); ++i) {
        const float t = float(i) / kRate;
        const float a = 1.0f - std::exp(-2.0f * kPi * cutoff(t) / kRate);
        y += a * (in[i] - y);
        out[i] = y;
    }
    return out;
}

Samples HighPass(const Samples& in, float cutoff) {
    const Samples low = LowPass(in, [=](float) { return cutoff; });
    Samples out(in.size());
    for (size_t i = 0; i < in.size(); ++i) out[i] = in[i] - low[i];
    return out;
}

void Mix(Samples& into, const Samples& add, float gain, float start = 0.0f) {
    const size_t offset = size_t(start * kRate);
    for (size_t i = 0; i < add.size() && offset + i < into.size(); ++i) into[offset + i] += gain * add[i];
}

/// Scales to kPeak and fades the last 5 ms out, so no clip ends in a click.
void Finish(Samples& s) {
    float peak = 0.0f;
    for (float v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0.0f)
        for (float& v : s) v *= kPeak / peak;
    const size_t fade = std::min(s.size(), size_t(0.005f * kRate));
    for (size_t i = 0; i < fade; ++i) s[s.size() - 1 - i] *= float(i) / float(fade);
}

// ---- The clips ----

Samples MetalRing(engine::Random& rng, float seconds, float gain) {
    Samples s = Silence(seconds);
    // Inharmonic partials of a struck bar, the higher ones dying first.
    const float partials[][3] = {
        {1180, 1.0f, 0.22f}, {2430, 0.7f, 0.14f}, {3620, 0.5f, 0.09f}, {5270, 0.35f, 0.05f}};
    for (const auto& p : partials) AddPartial(s, 0.0f, p[0] * rng.Range(0.98f, 1.02f), p[1] * gain, p[2]);
    Mix(s, HighPass(Noise(rng, 0.02f, 0.003f), 2000.0f), 1.5f * gain);
    return s;
}

Samples WoodKnock(engine::Random& rng, float seconds, float gain) {
    Samples s = Silence(seconds);
    Mix(s, BandPass(Noise(rng, seconds, 0.018f), 750.0f, 3.0f), 3.0f * gain);
    AddPartial(s, 0.0f, 230.0f, 0.6f * gain, 0.045f);
    AddPartial(s, 0.0f, 520.0f, 0.4f * gain, 0.03f);
    return s;
}

Samples BodyThud(engine::Random& rng, float seconds, float gain) {
    Samples s = Silence(seconds);
    AddSweep(s, 0.0f, 140.0f, 60.0f, 1.0f * gain, 0.07f);
    Mix(s, LowPass(Noise(rng, seconds, 0.03f), [](float) { return 900.0f; }), 1.2f * gain);
    return s;
}

Samples Default(engine::Random& rng) {
    Samples s = Silence(0.2f);
    Mix(s, BandPass(Noise(rng, 0.2f, 0.012f), 1500.0f, 1.5f), 2.0f);
    AddSweep(s, 0.0f, 180.0f, 90.0f, 0.6f, 0.04f);
    return s;
}

Samples MetalOnMetal(engine::Random& rng) {
    return MetalRing(rng, 0.6f, 1.0f);
}

Samples WoodOnWood(engine::Random& rng) {
    return WoodKnock(rng, 0.25f, 1.0f);
}

Samples MetalOnWood(engine::Random& rng) {
    Samples s = WoodKnock(rng, 0.4f, 1.0f);
    Mix(s, MetalRing(rng, 0.4f, 1.0f), 0.15f);
    return s;
}

Samples WoodOnPlayer(engine::Random& rng) {
    Samples s = BodyThud(rng, 0.3f, 1.0f);
    Mix(s, WoodKnock(rng, 0.3f, 1.0f), 0.5f);
    return s;
}

Samples PlayerOnPlayer(engine::Random& rng) {
    return BodyThud(rng, 0.25f, 1.0f);
}

Samples MetalOnPlayer(engine::Random& rng) {
    Samples s = BodyThud(rng, 0.35f, 1.0f);
    Mix(s, MetalRing(rng, 0.35f, 1.0f), 0.25f);
    return s;
}

Samples OrganSquelch(engine::Random& rng) {
    // Wet: low-passed noise whose cutoff wobbles down, with a soft body hit under it.
    Samples s = LowPass(Noise(rng, 0.35f, 0.12f, 0.002f), [](float t) {
        return 400.0f + 1400.0f * std::exp(-t / 0.08f) * (1.0f + 0.5f * std::sin(2 * kPi * 23 * t));
    });
    AddSweep(s, 0.0f, 110.0f, 55.0f, 0.25f, 0.06f);
    return s;
}

Samples MuscleTear(engine::Random& rng) {
    // Tearing: a run of short crackles over a band of noise.
    Samples s = BandPass(Noise(rng, 0.3f, 0.1f), 1100.0f, 0.9f);
    for (int k = 0; k < 14; ++k) {
        const float at = k == 0 ? 0.0f : rng.Range(0.0f, 0.12f) * std::sqrt(float(k) / 14.0f);
        Mix(s, HighPass(Noise(rng, 0.01f, 0.002f), 1500.0f), rng.Range(1.0f, 2.5f), at);
    }
    return s;
}

Samples VesselSpurt(engine::Random& rng) {
    // A spurt: band noise pulsing a few times.
    Samples s = BandPass(Noise(rng, 0.5f, 0.22f, 0.004f), 900.0f, 1.2f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        s[i] *= 0.55f + 0.45f * std::sin(2.0f * kPi * 9.0f * t);
    }
    return s;
}

Samples BoneCrack(engine::Random& rng) {
    // Splintering clicks within 25 ms, a short hard ring and a thump.
    Samples s = Silence(0.3f);
    for (int k = 0; k < 6; ++k)
        Mix(s, HighPass(Noise(rng, 0.006f, 0.0012f), 2500.0f), rng.Range(2.0f, 4.0f),
            rng.Range(0.0f, 0.025f));
    AddPartial(s, 0.0f, 1850.0f, 0.8f, 0.035f);
    AddSweep(s, 0.0f, 160.0f, 70.0f, 1.2f, 0.06f);
    return s;
}

Samples LavaSizzle(engine::Random& rng) {
    // Sizzle: bright noise that swells and fades, crackles, and low bubbles.
    const float seconds = 0.8f;
    Samples s = HighPass(Noise(rng, seconds, 10.0f), 3000.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = float(i) / kRate;
        s[i] *= std::min(t / 0.03f, 1.0f) * std::exp(-t / 0.35f) * 0.6f;
    }
    for (int k = 0; k < 25; ++k)
        Mix(s, HighPass(Noise(rng, 0.004f, 0.001f), 2000.0f), rng.Range(0.5f, 1.5f), rng.Range(0.0f, 0.6f));
    for (int k = 0; k < 4; ++k) {
        Samples bubble = Silence(0.12f);
        AddSweep(bubble, 0.0f, rng.Range(90.0f, 160.0f), 220.0f, 0.5f, 0.04f);
        Mix(s, bubble, 1.0f, rng.Range(0.05f, 0.55f));
    }
    return s;
}

bool Write(const std::filesystem::path& folder, const char* file, Samples samples) {
    Finish(samples);
    auto clip = engine::AudioClip::Create(file, std::move(samples), 1, kRate);
    if (!clip) return false;
    const std::filesystem::path path = folder / file;
    if (!engine::WavCodec::Save(path, *clip)) return false;
    std::printf("%s  %.3f s\n", path.string().c_str(), double(clip->length()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder = argc > 1
                                             ? std::filesystem::path(argv[1])
                                             : engine::Paths::ContentPath() / bw::CombatSoundFiles::kFolder;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        std::fprintf(stderr, "sound_synth: cannot create %s: %s\n", folder.string().c_str(),
                     ec.message().c_str());
        return 1;
    }
    using bw::CollisionSoundType;
    using bw::OrganType;
    bool ok = true;
    // One generator per clip, so changing one clip leaves the others' files as they were.
    auto make = [&](const char* file, uint32_t seed, Samples (*synth)(engine::Random&)) {
        engine::Random rng(seed);
        ok = Write(folder, file, synth(rng)) && ok;
    };
    const auto& c = bw::CombatSoundFiles::collision;
    const auto& o = bw::CombatSoundFiles::organ;
    make(c[size_t(CollisionSoundType::Default)].file, 11, Default);
    make(c[size_t(CollisionSoundType::MetalOnMetal)].file, 12, MetalOnMetal);
    make(c[size_t(CollisionSoundType::WoodOnWood)].file, 13, WoodOnWood);
    make(c[size_t(CollisionSoundType::MetalOnWood)].file, 14, MetalOnWood);
    make(c[size_t(CollisionSoundType::WoodOnPlayer)].file, 15, WoodOnPlayer);
    make(c[size_t(CollisionSoundType::PlayerOnPlayer)].file, 16, PlayerOnPlayer);
    make(c[size_t(CollisionSoundType::MetalOnPlayer)].file, 17, MetalOnPlayer);
    make(o[size_t(OrganType::Organ)].file, 21, OrganSquelch);
    make(o[size_t(OrganType::Muscle)].file, 22, MuscleTear);
    make(o[size_t(OrganType::BloodVessel)].file, 23, VesselSpurt);
    make(o[size_t(OrganType::Bone)].file, 24, BoneCrack);
    make(bw::CombatSoundFiles::environment[0].file, 31, LavaSizzle);
    return ok ? 0 : 1;
}
