// A four-AI fight on "map_ArenaOfBlades", started as a lobby starts one and stepped headless on the
// simulated clock at the fight's 0.005 s step. Printed: game seconds simulated per wall second; the fight's
// step cost over that of fighter_bench's four standing and swinging fighters, the two run in turn in this
// process ("fight/standing"); heap allocations per frame of the fight (ours apart from Bullet's); and where
// the time goes: queries, physics, animation, AI, damage, the rest. The shares come from a sampling profile
// (one sample per millisecond of CPU time): a sample inside a physics query (ray, sphere cast, overlap)
// counts as queries, whoever asked; any other counts for the innermost game function on its stack (a blade's
// contact calls as damage); samples with no game function are physics when they are in the physics engine,
// else the rest.
#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <sys/time.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/common/heap_count.h"
#include "bench/common/standing_fighters.h"
#include "content/composition_root.h"
#include "content/fighter/fighter_template.h"
#include "content/flow/general_manager_content.h"
#include "content/maps/fight_maps.h"
#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"
#include "src/fighter/player_health.h"
#include "src/modes/game_master.h"
#include "src/modes/game_menu.h"
#include "src/modes/local_fight.h"
#include "src/movesets/move_set_helpers.h"

namespace {

// ---- Sampling profile ----

constexpr int kMaxDepth = 48;
constexpr size_t kMaxSamples = 1 << 18;

struct Sample {
    int depth;
    void* frames[kMaxDepth];
};
std::vector<Sample> g_samples;
std::atomic<size_t> g_sampleCount{0};
std::atomic<bool> g_sampling{false};

void OnProfileTick(int) {
    if (!g_sampling.load(std::memory_order_relaxed)) return;
    const size_t i = g_sampleCount.fetch_add(1, std::memory_order_relaxed);
    if (i >= g_samples.size()) return;
    g_samples[i].depth = ::backtrace(g_samples[i].frames, kMaxDepth);
}

void StartProfile() {
    g_samples.assign(kMaxSamples, Sample{});
    g_sampleCount = 0;
    void* warm[4];
    ::backtrace(warm, 4);  // loads the unwinder before the first signal
    struct sigaction action {};
    action.sa_handler = OnProfileTick;
    action.sa_flags = SA_RESTART;
    sigaction(SIGPROF, &action, nullptr);
    itimerval timer{{0, 1000}, {0, 1000}};
    setitimer(ITIMER_PROF, &timer, nullptr);
    g_sampling = true;
}

void StopProfile() {
    g_sampling = false;
    itimerval off{};
    setitimer(ITIMER_PROF, &off, nullptr);
}

enum Share { kQueries, kPhysics, kAnimation, kAi, kDamage, kOther, kShareCount };
constexpr const char* kShareNames[kShareCount] = {"queries", "physics", "animation", "AI", "damage", "other"};

std::string Demangled(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_sname) return {};
    int status = 0;
    char* name = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : info.dli_sname;
    std::free(name);
    return out;
}

bool Has(const std::string& name, std::initializer_list<const char*> parts) {
    for (const char* p : parts)
        if (name.find(p) != std::string::npos) return true;
    return false;
}

/// The share of a game function; kShareCount for one that is no game code.
Share GameShare(const std::string& name) {
    if (name.rfind("bw::", 0) != 0 && name.find(" bw::") == std::string::npos) return kShareCount;
    if (Has(name, {"PlayerInputAIManager", "AiManager", "PlayerInputManager"})) return kAi;
    if (Has(name,
            {"Blade", "WeaponDamageable", "Weapon::", "Paint", "Particle", "Wound", "SoundManager", "Bleed",
             "PlayerHealth::Die", "PlayerHealth::Handle", "Splitter", "Cutter", "Equipment::"}))
        return kDamage;
    if (Has(name, {"PlayerAnimator", "JointStrength", "ConfigurableJointScript", "JointFollow",
                   "RotatePlayer", "BallMovement", "CharacterUpright", "Hand::", "HingeJointTarget",
                   "TwoHandPositionRig", "GenerateActiveRigidbody"}))
        return kAnimation;
    return kOther;
}

void PrintShares() {
    const size_t n = std::min(g_sampleCount.load(), g_samples.size());
    std::map<void*, Share> gameShare;
    std::map<void*, bool> physicsFrame;
    auto shareOf = [&](void* a) {
        auto it = gameShare.find(a);
        if (it == gameShare.end()) it = gameShare.emplace(a, GameShare(Demangled(a))).first;
        return it->second;
    };
    auto isPhysics = [&](void* a) {
        auto it = physicsFrame.find(a);
        if (it == physicsFrame.end()) {
            const std::string name = Demangled(a);
            it = physicsFrame
                     .emplace(a, Has(name, {"engine::Physics", "engine::Rigidbody", "engine::Collider",
                                            "engine::Joint", "engine::ConfigurableJoint", "bt", "gjk",
                                            "engine::JointSolver"}))
                     .first;
        }
        return it->second;
    };
    std::map<void*, bool> queryFrame;
    auto isQuery = [&](void* a) {
        auto it = queryFrame.find(a);
        if (it == queryFrame.end())
            it = queryFrame
                     .emplace(a, Has(Demangled(a),
                                     {"engine::Physics::Raycast", "engine::Physics::SphereCast",
                                      "engine::Physics::OverlapSphere", "engine::Physics::Linecast"}))
                     .first;
        return it->second;
    };
    long long counts[kShareCount] = {};
    for (size_t i = 0; i < n; ++i) {
        const Sample& s = g_samples[i];
        Share share = kShareCount;
        // Frame 0 and 1 are the signal handler and the signal trampoline.
        for (int f = 2; f < s.depth && share == kShareCount; ++f)
            if (isQuery(s.frames[f])) share = kQueries;
        for (int f = 2; f < s.depth && share == kShareCount; ++f) share = shareOf(s.frames[f]);
        if (share != kQueries && (share == kShareCount || share == kOther)) {
            bool physics = false;
            for (int f = 2; f < s.depth && !physics; ++f) physics = isPhysics(s.frames[f]);
            if (share == kShareCount || physics) share = physics ? kPhysics : kOther;
        }
        ++counts[share];
    }
    std::printf("shares of %zu samples:", n);
    for (int k = 0; k < kShareCount; ++k)
        std::printf(" %s %.1f %%", kShareNames[k], n ? 100.0 * double(counts[k]) / double(n) : 0.0);
    std::printf("\n");
}

// ---- The fight ----

constexpr double kFrame = 1.0 / 60.0;

/// A fresh engine with a four-AI fight started on it.
void StartFight(uint32_t seed) {
    engine::Engine::Reset();
    engine::AudioDevice::Reset();
    bw::CompositionRoot::Install();
    bw::FightMaps::Register();
    bw::PlaceGeneralManager();
    bw::FightSetup setup;
    setup.map = bw::FightMaps::kArenaOfBlades;
    for (const char* set :
         {"moveset_basic_katana", "moveset_basic_halberd", "moveset_basic_rapier", "moveset_basic_kilij"})
        setup.seats.push_back(bw::FightSeat::Ai(bw::MoveSetHelpers::GetMovesetByName(set)));
    setup.seed = seed;
    // Normal speed: the step stays 0.005 s, and a frame carries the most game time.
    setup.timeScale = -1.0f;
    if (!bw::LocalFight::Start(std::move(setup))) std::abort();
    for (int i = 0; i < 600 && !bw::LocalFight::Ready(); ++i) engine::Engine::RunFrame(kFrame);
    if (!bw::LocalFight::Ready()) std::abort();
}

int Alive() {
    int n = 0;
    for (bw::PlayerHealth* p : engine::FindObjectsOfType<bw::PlayerHealth>()) n += p->alive;
    return n;
}

/// Game seconds per wall second over the first gameSeconds of a fight (or until its result).
void BM_FourAiFight(benchmark::State& state) {
    const double gameSeconds = double(state.range(0));
    double game = 0, wall = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        StartFight(seed++);
        state.ResumeTiming();
        const double t0 = engine::Time::time();
        const auto w0 = std::chrono::steady_clock::now();
        while (engine::Time::time() - t0 < gameSeconds && !bw::GameMaster::singleton->result)
            engine::Engine::RunFrame(kFrame);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
        game += engine::Time::time() - t0;
    }
    state.counters["game_s_per_wall_s"] = game / wall;
    state.counters["step_us"] = wall * 1e6 / (game / 0.005);
}
BENCHMARK(BM_FourAiFight)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- The in-fight menu over the fight ----

/// What the hidden menu costs a frame over a running four-AI fight: its Update and the UI's frame step (the
/// canvases' layout and the event systems; the menu's canvas is the only one beside the core manager's
/// labels).
void BM_GameMenuHiddenFrame(benchmark::State& state) {
    StartFight(7);
    bw::GameMenu* menu = bw::GameMenu::singleton.get();
    if (!menu) std::abort();
    for (auto _ : state) {
        menu->Update();
        engine::Ui::ProcessInput();
    }
}
BENCHMARK(BM_GameMenuHiddenFrame)->Unit(benchmark::kMicrosecond);

/// Opening the menu over four fighters (pause, input gating, the list of four rows); the resume that follows
/// is not counted.
void BM_GameMenuOpen(benchmark::State& state) {
    StartFight(8);
    bw::GameMenu* menu = bw::GameMenu::singleton.get();
    if (!menu) std::abort();
    for (auto _ : state) {
        menu->ShowMenu();
        state.PauseTiming();
        menu->ShowMenu();
        engine::Engine::RunFrame(kFrame);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GameMenuOpen)->Unit(benchmark::kMicrosecond)->Iterations(200);

// ---- The fight against the standing fighters ----

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

/// Per round: game seconds [2, 14) of a fresh fight (seed = round), then a swing round of the standing
/// fighters; CPU time per physics step of each. Heap allocations are counted over the fight's frames.
void FightOverStanding(int rounds) {
    std::vector<double> fightUs, standingUs, ratios;
    long long frames = 0, heap = 0, bullet = 0, quietFrames = 0;
    for (int r = 0; r < rounds; ++r) {
        StartFight(uint32_t(r + 1));
        const double t0 = engine::Time::time();
        while (engine::Time::time() - t0 < 2.0) engine::Engine::RunFrame(kFrame);
        const long long steps0 = engine::Time::fixedStepCount();
        const double c0 = CpuSeconds();
        while (engine::Time::time() - t0 < 14.0) {
            const long long h0 = bench::HeapAllocations(), b0 = bench::BulletAllocations();
            engine::Engine::RunFrame(kFrame);
            const long long h = bench::HeapAllocations() - h0;
            heap += h;
            bullet += bench::BulletAllocations() - b0;
            quietFrames += h == 0;
            ++frames;
        }
        const double fight = (CpuSeconds() - c0) * 1e6 / double(engine::Time::fixedStepCount() - steps0);

        bench::StandingFighters standing(bw::FighterTemplate::kSolverIterations,
                                         bw::FighterTemplate::kJointWarmStarting);
        const double s0 = CpuSeconds();
        for (long long i = 0; i < bench::kRoundSteps; ++i) standing.Frame();
        const double still = (CpuSeconds() - s0) * 1e6 / double(bench::kRoundSteps);
        fightUs.push_back(fight);
        standingUs.push_back(still);
        ratios.push_back(fight / still);
    }
    std::printf("fight %.0f us per step, standing %.0f us per step (medians of %d rounds, CPU time)\n",
                Median(fightUs), Median(standingUs), rounds);
    std::printf("fight/standing %.2f\n", Median(ratios));
    std::printf(
        "heap allocations per fight frame: %.1f from our code (%lld of %lld frames none), %.1f Bullet's\n",
        double(heap) / double(std::max(1LL, frames)), quietFrames, frames,
        double(bullet) / double(std::max(1LL, frames)));
}

// The frames a profile looks at, without the fight's start: valgrind --tool=callgrind
// --toggle-collect='*FightFrames*' (FIGHT_BENCH_ROUNDS=0 --benchmark_filter=none for the profiled run only).
[[gnu::noinline]] void FightFrames(double until) {
    while (engine::Time::time() < until) engine::Engine::RunFrame(kFrame);
}

/// The profiled run: FIGHT_BENCH_SECONDS of game time (default 30) of one fight, then its figures.
void ProfiledFight() {
    double seconds = 30.0;
    if (const char* s = std::getenv("FIGHT_BENCH_SECONDS")) seconds = std::max(1.0, std::atof(s));
    StartFight(1);
    const double t0 = engine::Time::time();
    const long long steps0 = engine::Time::fixedStepCount();
    StartProfile();
    const auto w0 = std::chrono::steady_clock::now();
    FightFrames(t0 + seconds);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    StopProfile();
    const double game = engine::Time::time() - t0;
    const long long steps = engine::Time::fixedStepCount() - steps0;
    std::printf(
        "four AI fighters, %.1f game s in %.2f wall s: %.1f game s per wall s, %.0f us per %.4f s step; "
        "%d of 4 alive at the end\n",
        game, wall, game / wall, wall * 1e6 / double(std::max(1LL, steps)),
        double(engine::Time::fixedDeltaTime()), Alive());
    PrintShares();
}

}  // namespace

int main(int argc, char** argv) {
    bench::CountBulletAllocations();
    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // FIGHT_BENCH_ROUNDS: rounds of the fight against the standing fighters (0: none).
    int rounds = 4;
    if (const char* r = std::getenv("FIGHT_BENCH_ROUNDS")) rounds = std::max(0, std::atoi(r));
    if (rounds > 0) FightOverStanding(rounds);
    ProfiledFight();
    engine::Engine::Reset();
    benchmark::Shutdown();
    return 0;
}
