// Four fighters' move animators with every joint keyed, stepped at 0.005 s: time and heap allocations per
// step.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "content/fighter/fighter_skeleton.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"

// Every allocation of the process passes through here, so a step that allocates shows up in the count.
namespace {
// Relaxed order is enough for the additions: only the total matters, and no other data is
// published through it.
std::atomic<long long> gAllocations{0};

// malloc(0) may return null, which would look like a failure here, so an empty request asks for
// one byte.
void* CountedAlloc(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* CountedAlignedAlloc(std::size_t size, std::align_val_t align) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    const std::size_t a = static_cast<std::size_t>(align);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc traditionally
    // requires: 100 bytes at alignment 64 become (100 + 63) / 64 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) {
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return CountedAlignedAlloc(size, align);
}
// free accepts blocks from both malloc and aligned_alloc, so every form of delete below can ignore
// the size and the alignment.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using bw::JointType;

// Serves as both the fixed step and the frame time, which is what ties one RunFrame to one physics
// step. Change both together.
constexpr double kStep = 0.005;
constexpr int kFighters = 4;
// 400 steps of 0.005 s are 2 s of game time, longer than the 1.2 s sway and more than three rounds
// of the 0.6 s attack, so the measured steps come after each move has played through.
constexpr int kWarmUpSteps = 400;

std::shared_ptr<bw::JointMove> Key(JointType joint, double time, float x, float y, float z) {
    auto k = std::make_shared<bw::JointMove>();
    k->joint = joint;
    k->executionTime = time;
    k->targetRotation = bw::NullableVector3(x, y, z);
    return k;
}

// A passive sway (three keyframes per joint) and a looping attack on layer 1 (four keyframes per joint).
std::shared_ptr<bw::MoveSet> EveryJointKeyed() {
    // The passive keys sit at 0, 0.4 and 0.8 s of 1.2 s, the attack keys at 0, 0.15, 0.3 and 0.45
    // s of 0.6 s, so both moves have time left after their last key.
    auto passive = std::make_shared<bw::Move>();
    passive->inputType = bw::inputType::Passive;
    passive->duration = 1.2f;
    auto attack = std::make_shared<bw::Move>();
    attack->inputType = bw::inputType::Continuous;
    attack->playerInput = "Action1";
    attack->layer = 1;
    attack->duration = 0.6f;
    for (const auto& bone : bw::FighterSkeleton::Bones()) {
        // Scales the angles by joint so that joints do not all turn alike: a joint numbered 5 gets
        // s = 1.5, and its second passive key has x = 7.5.
        const float s = 1.0f + float(bone.joint) * 0.1f;
        for (int i = 0; i < 3; ++i)
            passive->jointMoveList.push_back(Key(bone.joint, 0.4 * i, 5.f * s * i, -3.f * i, 2.f));
        // i % 2 swings x between 0 and 20 * s from key to key, while y climbs through 0, 10, 20
        // and 30.
        for (int i = 0; i < 4; ++i)
            attack->jointMoveList.push_back(
                Key(bone.joint, 0.15 * i, 20.f * s * (i % 2), 10.f * i, -8.f * s));
    }
    auto stance = std::make_shared<bw::Stance>();
    stance->isDefault = true;
    stance->moveList = {passive, attack};
    auto set = std::make_shared<bw::MoveSet>();
    set->stanceList = {stance};
    return set;
}

// Both benchmarks build the same fighters, moves and warm-up; only the animate flag differs, so
// the gap between their results is the animators' share. The returned pointers are not owning, and
// Run uses them only before its closing Reset.
std::vector<bw::PlayerAnimator*> SetUpFighters(bool animate) {
    // The benchmark library may call a benchmark function several times, so each call starts from
    // a reset engine.
    engine::Engine::Reset();
    engine::Log::SetStderrMinimum(engine::LogType::Warning);
    engine::Time::SetFixedDeltaTime(float(kStep));
    bw::FighterSkeleton::RegisterTemplates();
    std::vector<bw::PlayerAnimator*> animators;
    for (int i = 0; i < kFighters; ++i) {
        auto* root = engine::GameObject::Create("Fighter");
        root->AddComponent<bw::PlayerHealth>();
        auto* anim =
            engine::Templates::Instantiate(bw::FighterSkeleton::kAnimatedTemplate, root->transform());
        anim->SetName("PlayerModelAnimation");
        animators.push_back(anim->GetComponent<bw::PlayerAnimator>());
    }
    engine::Engine::RunFrame(kStep);
    const auto cached = EveryJointKeyed();
    for (auto* a : animators) {
        a->SetMoveSetCopy(*cached, false, false);
        // The name must equal the attack's playerInput, or the attack on layer 1 is not the move
        // being asked for.
        a->ActivatePlayerAction({"Action1", bw::ActionType::Start, 0.0f});
        a->animateAtFixedUpdate = animate;
    }
    for (int i = 0; i < kWarmUpSteps; ++i) engine::Engine::RunFrame(kStep);
    return animators;
}

void Run(benchmark::State& state, bool animate) {
    auto animators = SetUpFighters(animate);
    long long steps = 0;
    // Read after the set-up and warm-up, so their allocations stay out of the difference taken
    // below.
    const long long before = gAllocations.load();
    for (auto _ : state) {
        engine::Engine::RunFrame(kStep);
        ++steps;
    }
    const long long allocations = gAllocations.load() - before;
    state.counters["allocs_per_step"] = double(allocations) / double(steps);
    // Taken from the first fighter alone, as all four get the same moves, and read before Reset.
    state.counters["records_per_fighter"] = double(animators[0]->RunningSingleMoves.size());
    engine::Engine::Reset();
}

// One engine frame of one 0.005 s physics step with four fighters whose animators run.
void BM_FourAnimatorsStep(benchmark::State& state) {
    Run(state, true);
}
// The same frame with the animators switched off: the engine's own share of the step.
void BM_EngineStepWithoutAnimation(benchmark::State& state) {
    Run(state, false);
}

}  // namespace

BENCHMARK(BM_FourAnimatorsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineStepWithoutAnimation)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
