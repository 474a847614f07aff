// Four fighters standing with swords and swinging in turn on a floor, stepped at 0.005 s: the whole step
// (move animators, joint followers, hands, physics).
//
// Today's configuration (40 solver iterations, every joint row started at zero) and the fighter's own
// (FighterTemplate::kSolverIterations, warm-started joint rows) run on the same scene in alternating blocks
// of one swing round each, so that load on the machine hits both alike. Printed: time per step of each, the
// speedup of the fighter's over today's, game seconds per wall second, the tracking error of each (mean angle
// between every driven joint's target and its pose) and heap allocations per physics step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/common/heap_count.h"
#include "bench/common/standing_fighters.h"
#include "content/fighter/fighter_template.h"

namespace {

using Arena = bench::StandingFighters;
using bench::kRoundSteps;

struct SolverConfig {
    const char* name;
    int iterations;
    float warmStarting;
};
constexpr SolverConfig kToday{"today", 40, 0.0f};  // every joint row started from zero
SolverConfig kFighter{"fighter", bw::FighterTemplate::kSolverIterations,
                      bw::FighterTemplate::kJointWarmStarting};

void Use(const SolverConfig& c) {
    bench::UseSolver(c.iterations, c.warmStarting);
}

// The frames a profile looks at, without the settling ones: valgrind --tool=callgrind
// --toggle-collect='*MeasuredFrames*'.
[[gnu::noinline]] long long MeasuredFrames(Arena& arena, benchmark::State& state) {
    long long frames = 0;
    for (auto _ : state) {
        arena.Frame();
        ++frames;
    }
    return frames;
}

void BM_FourFightersStep(benchmark::State& state) {
    Arena arena(kFighter.iterations, kFighter.warmStarting);
    const double p0 = arena.physicsSeconds;
    const long long frames = MeasuredFrames(arena, state);
    state.counters["physics_us"] = benchmark::Counter((arena.physicsSeconds - p0) * 1e6 / double(frames));
    state.counters["armed_fighters"] = arena.ArmedFighters();
}
BENCHMARK(BM_FourFightersStep)->Unit(benchmark::kMicrosecond);

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// Today's configuration and the fighter's on one scene, one swing round each in turn.
void Interleaved(int rounds) {
    Arena arena(kFighter.iterations, kFighter.warmStarting);
    struct Measure {
        std::vector<double> stepUs, physicsUs;
        double errorSum = 0;
        long long errorSamples = 0, steps = 0, allocations = 0;
    } today, fighter;
    std::vector<double> speedups;
    // A switch of configuration settles within a few steps; the first steps of a block are not measured.
    constexpr long long kSettle = 20;
    auto block = [&](const SolverConfig& config, Measure& m) {
        Use(config);
        for (long long i = 0; i < kSettle; ++i) arena.Frame();
        const double p0 = arena.physicsSeconds;
        const long long a0 = arena.physicsAllocations;
        const long long n = kRoundSteps - kSettle;
        const auto t0 = std::chrono::steady_clock::now();
        for (long long i = 0; i < n; ++i) {
            arena.Frame();
            if (i % 4 == 0) {
                m.errorSum += arena.TrackingError();
                ++m.errorSamples;
            }
        }
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
        m.stepUs.push_back(us / double(n));
        m.physicsUs.push_back((arena.physicsSeconds - p0) * 1e6 / double(n));
        m.allocations += arena.physicsAllocations - a0;
        m.steps += n;
        return us / double(n);
    };
    for (int r = 0; r < rounds; ++r) {
        // Alternate which goes first, so neither always follows the other's settling.
        double old, now;
        if (r % 2 == 0) {
            old = block(kToday, today);
            now = block(kFighter, fighter);
        } else {
            now = block(kFighter, fighter);
            old = block(kToday, today);
        }
        speedups.push_back(old / now);
    }
    auto report = [](const SolverConfig& c, const Measure& m) {
        std::printf(
            "%s: %d iterations, warm starting %.2f: %.1f us/step (physics %.1f us), tracking error %.2f deg, "
            "%.2f heap allocations per physics step\n",
            c.name, c.iterations, double(c.warmStarting), Median(m.stepUs), Median(m.physicsUs),
            m.errorSum / double(std::max(1LL, m.errorSamples)),
            double(m.allocations) / double(std::max(1LL, m.steps)));
    };
    std::printf("four fighters, interleaved over %d rounds of %lld steps (medians):\n", rounds, kRoundSteps);
    report(kToday, today);
    report(kFighter, fighter);
    std::printf("speedup %.2f\n", Median(speedups));
    std::printf("game seconds per wall second %.1f (fighter's configuration)\n",
                double(bench::kStandingStep) * 1e6 / Median(fighter.stepUs));
    std::printf("armed fighters at the end: %d of 4\n", arena.ArmedFighters());
}

}  // namespace

int main(int argc, char** argv) {
    bench::CountBulletAllocations();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // FIGHTER_BENCH_ROUNDS: rounds of the comparison (0: none, for a profile of the fighter's configuration
    // alone); FIGHTER_BENCH_ITERATIONS and FIGHTER_BENCH_WARM_STARTING: try other settings for the fighter's.
    int rounds = 12;
    if (const char* r = std::getenv("FIGHTER_BENCH_ROUNDS")) rounds = std::max(0, std::atoi(r));
    if (const char* n = std::getenv("FIGHTER_BENCH_ITERATIONS"))
        kFighter.iterations = std::max(1, std::atoi(n));
    if (const char* w = std::getenv("FIGHTER_BENCH_WARM_STARTING"))
        kFighter.warmStarting = float(std::atof(w));
    if (rounds > 0) Interleaved(rounds);
    benchmark::Shutdown();
    return 0;
}
