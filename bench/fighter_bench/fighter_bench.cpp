// Four fighters standing with swords and swinging in turn on a floor, stepped at 0.005 s: the whole step
// (move animators, joint followers, hands, physics) and, measured inside the same steps, the physics step
// alone for the same bodies; at the solver iterations fighters need and at the default 10.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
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
#include "engine/physics/physics.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"

namespace {

constexpr float kStep = 0.005f;

struct Arena {
    std::vector<bw::PlayerHealth*> fighters;
    long long steps = 0;

    explicit Arena(int iterations) {
        engine::Engine::Reset();
        engine::Log::SetStderrMinimum(engine::LogType::Error);
        engine::Time::SetFixedDeltaTime(kStep);
        engine::Physics::SetGravity({0, -9.81f, 0});
        engine::Physics::SetDefaultSolverIterations(iterations);
        bw::FighterTemplate::RegisterTemplates();
        bw::TestSword::RegisterTemplates();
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
            bw::TestSword::PutInHand(*engine::Templates::Instantiate(bw::TestSword::kTemplate), *f->rightHand, *f);
            fighters.push_back(f);
        }
        for (int i = 0; i < 400; ++i) Frame();  // settled in the stance
    }
    ~Arena() { engine::Engine::Reset(); }

    /// One frame of one physics step; every 0.4 s the next fighter swings (held for 0.8 s).
    void Frame() {
        const long long phase = steps % 80;
        bw::PlayerHealth* f = fighters[size_t(steps / 80 % 4)];
        if (phase == 0) f->playerAnimator->ActivatePlayerAction({"Action5", bw::ActionType::Start, 1});
        if (phase == 79) f->playerAnimator->ActivatePlayerAction({"Action5", bw::ActionType::End, 0});
        engine::Engine::RunFrame(double(kStep));
        ++steps;
    }
};

void BM_FourFightersStep(benchmark::State& state) {
    Arena arena(int(state.range(0)));
    // Times the physics slot inside each frame: the same bodies in the same states as the whole step.
    std::function<void()> physics = engine::Engine::Hooks().physicsStep;
    double physicsSeconds = 0;
    engine::Engine::Hooks().physicsStep = [&] {
        const auto t0 = std::chrono::steady_clock::now();
        physics();
        physicsSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    long long frames = 0;
    for (auto _ : state) {
        arena.Frame();
        ++frames;
    }
    engine::Engine::Hooks().physicsStep = physics;
    int standing = 0;
    for (auto* f : arena.fighters) standing += f->alive && f->rightHand->grabbed && f->transform()->Find("PlayerModelPhysics");
    state.counters["physics_us"] = benchmark::Counter(physicsSeconds * 1e6 / double(frames));
    state.counters["armed_fighters"] = standing;
}

}  // namespace

BENCHMARK(BM_FourFightersStep)->Arg(bw::FighterTemplate::kSolverIterations)->Arg(10)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
