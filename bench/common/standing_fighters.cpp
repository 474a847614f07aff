/*
 * Builds a physics scene of four armed fighters on a floor and steps it one frame at a time, so
 * benchmarks can measure a repeatable load. The constructor resets the engine, sets up solver,
 * floor and fighters, hooks a clock around the simulation phase and runs the scene until it
 * settles. After that the caller drives it through Frame, which also picks who swings. The time
 * and allocation totals already include the settling frames, so callers measure by difference. The
 * engine is global state, so building a second scene wipes the first.
 */
#include "bench/common/standing_fighters.h"

#include <chrono>

#include "bench/common/heap_count.h"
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

namespace bench {

// Can also be called between frames of a live scene, which is how two configurations are compared
// on the same fighters.
void UseSolver(int iterations, float warmStarting) {
    engine::Physics::SetDefaultSolverIterations(iterations);
    engine::Physics::SetJointWarmStarting(warmStarting);
}

StandingFighters::StandingFighters(int iterations, float warmStarting) {
    engine::Engine::Reset();
    engine::Log::SetStderrMinimum(engine::LogType::Error);
    engine::Time::SetFixedDeltaTime(kStandingStep);
    engine::Physics::SetGravity({0, -9.81f, 0});
    bw::FighterTemplate::RegisterTemplates();
    bw::TestSword::RegisterTemplates();
    UseSolver(iterations, warmStarting);
    auto* floor = engine::GameObject::Create("Floor");
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, where the fighters are
    // placed.
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<engine::BoxCollider>()->SetSize({60, 1, 60});
    for (int i = 0; i < 4; ++i) {
        auto* g = engine::Templates::Instantiate(bw::FighterTemplate::kTemplate);
        // Gives a 2 x 2 grid with 3 between neighbours: i = 2 lands at (-1.5, 0, 1.5), turned by
        // 180 degrees.
        g->transform()->SetPosition({float(i % 2) * 3.0f - 1.5f, 0, float(i / 2) * 3.0f - 1.5f});
        g->transform()->SetRotation(engine::Quaternion::Euler(0, 90.0f * float(i), 0));
        auto* f = g->GetComponent<bw::PlayerHealth>();
        f->OnlyPhysical();
        f->playerAnimator->SetMoveSet(bw::FighterDemoMoveSet::Build(), false, true);
        bw::TestSword::PutInHand(*engine::Templates::Instantiate(bw::TestSword::kTemplate), *f->rightHand,
                                 *f);
        fighters.push_back(f);
    }
    // The simulation phase, timed and its allocations counted: the clock starts as the step's fixed update
    // ends and stops as its after-step begins.
    engine::Engine::AddPhaseEntry(engine::FramePhase::FixedUpdate, kClock, [this] {
        stepAllocations_ = HeapAllocations() + BulletAllocations();
        stepStart_ = std::chrono::steady_clock::now();
    });
    engine::Engine::AddPhaseEntry(engine::FramePhase::AfterStep, kClock, [this] {
        physicsSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart_).count();
        physicsAllocations += HeapAllocations() + BulletAllocations() - stepAllocations_;
    });
    // 400 steps are five whole swing turns, so the last swing has just been released and the next
    // Frame starts fighter 1's.
    for (int i = 0; i < 400; ++i) Frame();  // settled in the stance
    for (auto* f : fighters)
        for (auto* j : f->GetComponentsInChildren<engine::ConfigurableJoint>())
            if (j->angularXDrive().positionSpring > 0) driven.push_back(j);
}

StandingFighters::~StandingFighters() {
    // Both callbacks capture this, so they must be gone before the members are.
    engine::Engine::RemovePhaseEntry(engine::FramePhase::FixedUpdate, kClock);
    engine::Engine::RemovePhaseEntry(engine::FramePhase::AfterStep, kClock);
    engine::Engine::Reset();
}

void StandingFighters::Frame() {
    const long long phase = steps % kSwingSteps;
    // At step 165 the phase is 5 and the fighter is 2, whose swing began at step 160 and ends at
    // 239.
    bw::PlayerHealth* f = fighters[size_t(steps / kSwingSteps % 4)];
    if (phase == 0) f->playerAnimator->ActivatePlayerAction({"Action5", bw::ActionType::Start, 1});
    if (phase == kSwingSteps - 1)
        f->playerAnimator->ActivatePlayerAction({"Action5", bw::ActionType::End, 0});
    engine::Engine::RunFrame(double(kStandingStep));
    ++steps;
}

double StandingFighters::TrackingError() const {
    double sum = 0;
    for (const auto* j : driven) sum += j->driveError();
    return driven.empty() ? 0 : sum / double(driven.size());
}

int StandingFighters::ArmedFighters() const {
    int n = 0;
    for (auto* f : fighters)
        n += f->alive && f->rightHand->grabbed && f->transform()->Find("PlayerModelPhysics") != nullptr;
    return n;
}

}  // namespace bench
