// Four fighters standing with swords and swinging in turn on a floor, stepped at 0.005 s: the whole step
// (move animators, joint followers, hands, physics).
//
// Today's configuration (40 solver iterations, every joint row started at zero) and the fighter's own
// (FighterTemplate::kSolverIterations, warm-started joint rows) run on the same scene in alternating blocks
// of one swing round each, so that load on the machine hits both alike. Printed: time per step of each, the
// speedup of the fighter's over today's, game seconds per wall second, the tracking error of each (mean angle
// between every driven joint's target and its pose) and heap allocations per physics step.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <vector>

#include "content/fighter/fighter_demo_move_set.h"
#include "content/fighter/fighter_template.h"
#include "content/weapons/test_sword.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"

// ---- Heap allocations: operator new and Bullet's allocator, counted ----

namespace {
std::atomic<long long> g_allocations{0};

void* CountedMalloc(size_t size) {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* BulletAlloc(size_t size) {
    return CountedMalloc(size);
}
void BulletFree(void* p) {
    std::free(p);
}
}  // namespace

// The replacements below pair malloc with free, which the compiler cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size) {
    if (void* p = CountedMalloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size) {
    return operator new(size);
}
void* operator new(size_t size, std::align_val_t align) {
    ++g_allocations;
    const size_t a = size_t(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t align) {
    return operator new(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

constexpr float kStep = 0.005f;
/// Steps between one fighter's swing and the next's; a swing is held until just before the next one.
constexpr long long kSwingSteps = 80;
/// One round: each of the four fighters swings once.
constexpr long long kRoundSteps = 4 * kSwingSteps;

struct SolverConfig {
    const char* name;
    int iterations;
    float warmStarting;
};
constexpr SolverConfig kToday{"today", 40, 0.0f};  // every joint row started from zero
SolverConfig kFighter{"fighter", bw::FighterTemplate::kSolverIterations,
                      bw::FighterTemplate::kJointWarmStarting};

void Use(const SolverConfig& c) {
    engine::Physics::SetDefaultSolverIterations(c.iterations);
    engine::Physics::SetJointWarmStarting(c.warmStarting);
}

struct Arena {
    std::vector<bw::PlayerHealth*> fighters;
    std::vector<engine::ConfigurableJoint*> driven;
    long long steps = 0;
    double physicsSeconds = 0;
    long long physicsAllocations = 0;
    static constexpr const char* kClock = "bench physics clock";
    long long stepAllocations = 0;
    std::chrono::steady_clock::time_point stepStart;

    explicit Arena(const SolverConfig& config) {
        engine::Engine::Reset();
        engine::Log::SetStderrMinimum(engine::LogType::Error);
        engine::Time::SetFixedDeltaTime(kStep);
        engine::Physics::SetGravity({0, -9.81f, 0});
        bw::FighterTemplate::RegisterTemplates();
        bw::TestSword::RegisterTemplates();
        Use(config);
        auto* floor = engine::GameObject::Create("Floor");
        floor->transform()->SetPosition({0, -0.5f, 0});
        floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
        for (int i = 0; i < 4; ++i) {
            auto* g = engine::Templates::Instantiate(bw::FighterTemplate::kTemplate);
            g->transform()->SetPosition({float(i % 2) * 3.0f - 1.5f, 0, float(i / 2) * 3.0f - 1.5f});
            g->transform()->SetRotation(engine::Quaternion::Euler(0, 90.0f * float(i), 0));
            auto* f = g->GetComponent<bw::PlayerHealth>();
            f->OnlyPhysical();
            f->playerAnimator->SetMoveSet(bw::FighterDemoMoveSet::Build(), false, true);
            bw::TestSword::PutInHand(*engine::Templates::Instantiate(bw::TestSword::kTemplate), *f->rightHand,
                                     *f);
            fighters.push_back(f);
        }
        // The simulation phase, timed and its allocations counted: the clock starts as the step's fixed
        // update ends and stops as its after-step begins.
        engine::Engine::AddPhaseEntry(engine::FramePhase::FixedUpdate, kClock, [this] {
            stepAllocations = g_allocations.load();
            stepStart = std::chrono::steady_clock::now();
        });
        engine::Engine::AddPhaseEntry(engine::FramePhase::AfterStep, kClock, [this] {
            physicsSeconds +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
            physicsAllocations += g_allocations.load() - stepAllocations;
        });
        for (int i = 0; i < 400; ++i) Frame();  // settled in the stance
        for (auto* f : fighters)
            for (auto* j : f->GetComponentsInChildren<engine::ConfigurableJoint>())
                if (j->angularXDrive().positionSpring > 0) driven.push_back(j);
    }
    ~Arena() {
        engine::Engine::RemovePhaseEntry(engine::FramePhase::FixedUpdate, kClock);
        engine::Engine::RemovePhaseEntry(engine::FramePhase::AfterStep, kClock);
        engine::Engine::Reset();
    }

    /// One frame of one physics step; every kSwingSteps the next fighter swings.
    void Frame() {
        const long long phase = steps % kSwingSteps;
        bw::PlayerHealth* f = fighters[size_t(steps / kSwingSteps % 4)];
        if (phase == 0) f->playerAnimator->ActivatePlayerAction({"Action5", bw::ActionType::Start, 1});
        if (phase == kSwingSteps - 1)
            f->playerAnimator->ActivatePlayerAction({"Action5", bw::ActionType::End, 0});
        engine::Engine::RunFrame(double(kStep));
        ++steps;
    }

    /// Mean over the driven joints of the angle between target and pose, degrees.
    double TrackingError() const {
        double sum = 0;
        for (const auto* j : driven) sum += j->driveError();
        return driven.empty() ? 0 : sum / double(driven.size());
    }

    int ArmedFighters() const {
        int n = 0;
        for (auto* f : fighters)
            n += f->alive && f->rightHand->grabbed && f->transform()->Find("PlayerModelPhysics") != nullptr;
        return n;
    }
};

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
    Arena arena(kFighter);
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
    Arena arena(kFighter);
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
                double(kStep) * 1e6 / Median(fighter.stepUs));
    std::printf("armed fighters at the end: %d of 4\n", arena.ArmedFighters());
}

}  // namespace

int main(int argc, char** argv) {
    btAlignedAllocSetCustom(BulletAlloc, BulletFree);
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
