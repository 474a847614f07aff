/*
 * Drives component lifecycles, frame phases, timers and destruction from one shared Registry.
 * RunFrame advances the clocks, runs as many fixed steps as have built up, then the per-frame
 * calls, and carries out queued destroys last. Component callbacks run through Guarded, so one
 * that throws is logged and the frame goes on. Callbacks may add, disable or destroy things in the
 * middle of a walk, so registry entries are nulled or marked first and erased once the walk is
 * over.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <array>
#include <exception>

#include "engine/core/application.h"
#include "engine/core/detail/registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace engine {
namespace detail {

Registry& R() {
    static Registry r;
    return r;
}

const std::vector<Component*>& AllComponents() {
    return R().components;
}

}  // namespace detail

using namespace detail;

void Engine::RegisterComponent(Component* c) {
    auto& r = R();
    // Remembering the slot lets UnregisterComponent clear it without a search.
    c->registryIndex_ = r.components.size();
    r.components.push_back(c);
}

void Engine::UnregisterComponent(Component* c) {
    auto& r = R();
    if (c->registryIndex_ < r.components.size() && r.components[c->registryIndex_] == c) {
        // The slot is emptied, not erased, so that indices held by a running ForEachStarted stay
        // valid until Compact.
        r.components[c->registryIndex_] = nullptr;
        r.compactComponents = true;
    }
    c->registryIndex_ = SIZE_MAX;
}

void Engine::RegisterObject(std::unique_ptr<GameObject> g) {
    auto& r = R();
    g->registryIndex_ = r.objects.size();
    r.objects.push_back(std::move(g));
}

namespace {
int g_callbackDepth = 0;  // inside a component call, destruction always waits

// Runs one callback, logging whatever it throws. The depth counter covers nested callbacks and
// tells Destroy that component code is still on the stack.
template <class F>
void Guarded(F&& f) {
    struct Depth {
        Depth() { ++g_callbackDepth; }
        ~Depth() { --g_callbackDepth; }
    } depth;
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(e.what());
    } catch (...) {
        Log::Exception("unknown exception");
    }
}
}  // namespace

void Engine::RunAwake(Component* c) {
    if (c->awoken_) return;
    // Set before the call, so an Awake that activates its own object again is not entered twice,
    // and one that throws is not repeated.
    c->awoken_ = true;
    Guarded([&] { c->Awake(); });
}

void Engine::RunEnable(Component* c) {
    if (c->onEnableCalled_ || c->isDestroyRequested() || c->gameObject_->isDestroyRequested()) return;
    c->onEnableCalled_ = true;
    Guarded([&] { c->OnEnable(); });
    // OnEnable may have disabled the component again, which clears onEnableCalled_; then it is not
    // queued. The queued flag keeps it from entering the list twice.
    if (!c->started_ && !c->queuedForStart_ && c->onEnableCalled_) {
        c->queuedForStart_ = true;
        R().pendingStart.push_back(c);
    }
}

void Engine::RunDisable(Component* c) {
    // OnDisable runs only as the partner of an earlier OnEnable. The flag is cleared before the
    // callback, so disabling again from inside OnDisable does nothing. Routines are not stopped
    // here, only timers that asked for it.
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    CancelTimersOnDisable(c);
    Guarded([&] { c->OnDisable(); });
}

void Engine::Activate(Component* c) {
    RunAwake(c);
    // Everything is checked after Awake, which may have disabled the component, deactivated its
    // object or requested its destruction.
    if (c->enabled_ && c->gameObject_->activeInHierarchy() && !c->isDestroyRequested()) RunEnable(c);
}

void Engine::CancelTimersOnDisable(Component* c) {
    // Entries are only marked, since this can be called from within a timer callback; RunTimers
    // erases them after its walk.
    for (auto& t : R().timers)
        if (t.owner == c && t.cancelOnDisable) t.cancelled = true;
}

void Engine::StopRoutinesOf(Component* c) {
    for (auto& rt : R().routines)
        if (rt.owner == c) rt.stopped = true;
}

void Engine::FlushStarts() {
    auto& r = R();
    // Start may enable more components; they join the same flush.
    for (size_t i = 0; i < r.pendingStart.size(); ++i) {
        Component* c = r.pendingStart[i];
        if (!c) continue;
        r.pendingStart[i] = nullptr;
        // Cleared even when Start is skipped below, so a component that was disabled while waiting
        // is queued again by its next RunEnable.
        c->queuedForStart_ = false;
        if (c->started_ || !c->isActiveAndEnabled() || c->gameObject_->isDestroyRequested()) continue;
        c->started_ = true;
        Guarded([&] { c->Start(); });
    }
    r.pendingStart.clear();
}

// Calls f on each started, enabled component of an active object, in creation order. The
// conditions are tested just before each call, because an earlier callback in the same walk may
// have changed them.
template <class F>
void Engine::ForEachStarted(F&& f) {
    auto& list = R().components;
    // The count is fixed at entry, so components registered during the walk wait for a later one.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy() ||
            c->destroyRequested_ || c->gameObject_->destroyRequested_)
            continue;
        Guarded([&] { f(c); });
    }
}

void Engine::RunTimers() {
    auto& r = R();
    // Both clocks are read once, so every timer in this pass is judged against the same moment.
    const double game = Time::time();
    const double real = Time::realtimeSinceStartup();
    for (size_t i = 0; i < r.timers.size(); ++i) {
        // Copy what we need: the list may grow while a call runs.
        auto& t = r.timers[i];
        if (t.cancelled || !t.life->object) {
            t.cancelled = true;
            continue;
        }
        const double now = t.kind == TimeKind::Game ? game : real;
        int runs = 0;
        // A repeating timer catches up on missed periods: due at 1.0 with period 0.5 and now 2.2,
        // it runs for 1.0, 1.5 and 2.0 and is next due at 2.5. After 1000 runs the rest waits for
        // the next frame.
        while (!r.timers[i].cancelled && r.timers[i].life->object && r.timers[i].due <= now + 1e-9 &&
               runs < 1000) {
            ++runs;
            auto fn = r.timers[i].fn;
            // The entry is updated before its call, so the callback can cancel its own repeat.
            // Adding the period to the due time, not to now, keeps the rhythm from drifting.
            if (r.timers[i].period > 0)
                r.timers[i].due += r.timers[i].period;
            else
                r.timers[i].cancelled = true;
            Guarded([&] { fn(); });
        }
    }
    std::erase_if(r.timers, [](const TimerEntry& t) { return t.cancelled || !t.life->object; });
}

void Engine::RunRoutines() {
    auto& r = R();
    // A routine started during this pass has already had its first step in StartRoutine, so it
    // waits for the next frame.
    const size_t n = r.routines.size();
    for (size_t i = 0; i < n; ++i) {
        if (r.routines[i].stopped || !r.routines[i].life->object) {
            r.routines[i].stopped = true;
            continue;
        }
        auto fn = r.routines[i].fn;
        // Stays false when the routine throws, which ends it.
        bool more = false;
        Guarded([&] { more = fn(); });
        if (!more) r.routines[i].stopped = true;
    }
    std::erase_if(r.routines, [](const RoutineEntry& e) { return e.stopped || !e.life->object; });
}

static void CollectSubtree(GameObject* g, std::vector<GameObject*>& out) {
    out.push_back(g);
    for (Transform* child : g->transform()->children()) CollectSubtree(child->gameObject(), out);
}

namespace {
// A component destroyed before its Start leaves the start queue, which holds raw pointers.
void DropPendingStart(std::vector<Component*>& pending, Component* c) {
    for (Component*& p : pending)
        if (p == c) p = nullptr;
}
}  // namespace

// Destroys at once and without queueing. A game object takes its whole subtree along in separate
// passes, so every OnDisable comes before the first OnDestroy, and no memory is freed until all
// callbacks are done.
void Engine::DestroyNow(Object* o) {
    if (!o) return;
    auto& r = R();
    if (auto* g = dynamic_cast<GameObject*>(o)) {
        std::vector<GameObject*> tree;
        CollectSubtree(g, tree);
        // The whole tree is marked first, so RunEnable refuses any component in it that a callback
        // tries to enable.
        for (GameObject* x : tree) x->destroyRequested_ = true;
        for (GameObject* x : tree)
            for (auto& c : x->components_) {
                c->destroyRequested_ = true;
                RunDisable(c.get());
                StopRoutinesOf(c.get());
            }
        for (GameObject* x : tree)
            for (auto& c : x->components_)
                if (c->awoken_) Guarded([&] { c->OnDestroy(); });
        // Children created by OnDestroy calls join the teardown.
        tree.clear();
        CollectSubtree(g, tree);
        g->transform()->DetachFromParent();
        RemoveRoot(g);
        for (GameObject* x : tree) {
            for (auto& c : x->components_) {
                if (c->queuedForStart_) DropPendingStart(r.pendingStart, c.get());
                if (c.get() != x->transform_) UnregisterComponent(c.get());
                // With the life blocks emptied before anything is freed, timers, routines and
                // queued destroys that refer to these components drop out by themselves.
                c->life_->object = nullptr;
            }
        }
        for (GameObject* x : tree) {
            if (x->registryIndex_ < r.objects.size() && r.objects[x->registryIndex_].get() == x) {
                // Frees the object but leaves an empty slot, so the other objects' registryIndex_
                // values hold until Compact.
                r.objects[x->registryIndex_].reset();
                r.compactObjects = true;
            }
        }
        return;
    }
    auto* c = dynamic_cast<Component*>(o);
    if (!c || !c->gameObject_) return;
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("Destroying a Transform is not allowed; destroy its game object");
        return;
    }
    c->destroyRequested_ = true;
    RunDisable(c);
    StopRoutinesOf(c);
    if (c->awoken_) Guarded([&] { c->OnDestroy(); });
    if (c->queuedForStart_) DropPendingStart(r.pendingStart, c);
    UnregisterComponent(c);
    // Erasing the owning pointer frees the component, so this has to come last.
    auto& list = c->gameObject_->components_;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void Engine::ProcessDestroys(bool all) {
    auto& r = R();
    // OnDestroy may queue further destroys, and each pass picks up those of the one before. After
    // 16 passes the remainder stays queued for the next call.
    for (int pass = 0; pass < 16 && !r.destroys.empty(); ++pass) {
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& d : r.destroys) {
            // The object is already gone, for instance because it was queued twice.
            if (!d.life->object) continue;
            if (all || d.due <= Time::time() + 1e-9)
                due.push_back(d);
            else
                later.push_back(d);
        }
        // The queue is replaced before any callback runs, so requests made by OnDestroy are added
        // to it and not lost.
        r.destroys = std::move(later);
        if (due.empty()) break;
        // The life check is repeated because destroying a parent earlier in this batch also takes
        // its queued children.
        for (auto& d : due)
            if (d.life->object) DestroyNow(d.object);
    }
}

// Closes the gaps left by destruction and renumbers the rest: with A, empty, B, the index of B
// goes from 2 to 1. No walk over these lists may be under way when it runs.
void Engine::Compact() {
    auto& r = R();
    if (r.compactComponents) {
        std::erase(r.components, nullptr);
        for (size_t i = 0; i < r.components.size(); ++i) r.components[i]->registryIndex_ = i;
        r.compactComponents = false;
    }
    if (r.compactObjects) {
        std::erase_if(r.objects, [](auto& p) { return !p; });
        for (size_t i = 0; i < r.objects.size(); ++i) r.objects[i]->registryIndex_ = i;
        r.compactObjects = false;
    }
}

EngineHooks& Engine::Hooks() {
    static EngineHooks hooks;
    return hooks;
}

namespace {
// Phases() is indexed by the enum value, so the table has to list the phases in exactly that
// order.
static_assert([] {
    for (int i = 0; i < kFramePhaseCount; ++i)
        if (int(kFramePhases[i].phase) != i) return false;
    return true;
}());

struct PhaseEntry {
    std::string name;
    std::function<void()> fn;
    bool removed = false;
};

struct PhaseList {
    // Shared, so an entry replaced while it runs finishes.
    std::vector<std::shared_ptr<PhaseEntry>> entries;
    // While the phase runs, a removed entry is only marked, and dropped once the phase is done.
    int running = 0;
    bool anyRemoved = false;
};

std::array<PhaseList, kFramePhaseCount>& Phases() {
    static std::array<PhaseList, kFramePhaseCount> phases;
    return phases;
}

struct Resetter {
    const char* name;
    void (*reset)();
};

// Registrations are statics of other translation units; the list is built on first use.
std::vector<Resetter>& Resetters() {
    static std::vector<Resetter> resetters;
    return resetters;
}
}  // namespace

ResetRegistration::ResetRegistration(const char* name, void (*reset)()) {
    Resetters().push_back({name, reset});
}

void Engine::AddPhaseEntry(FramePhase phase, std::string name, std::function<void()> fn) {
    auto entry = std::make_shared<PhaseEntry>(PhaseEntry{std::move(name), std::move(fn)});
    auto& list = Phases()[size_t(phase)].entries;
    for (auto& e : list)
        if (!e->removed && e->name == entry->name) {
            // An entry with the same name is replaced in place and keeps its turn in the phase; a
            // new name goes to the end.
            e = std::move(entry);
            return;
        }
    list.push_back(std::move(entry));
}

void Engine::RemovePhaseEntry(FramePhase phase, std::string_view name) {
    auto& list = Phases()[size_t(phase)];
    for (auto& e : list.entries)
        if (e->name == name) {
            e->removed = true;
            list.anyRemoved = true;
        }
    // Erasing during a run would shift the entries under RunPhase's index, so then the last
    // RunPhase to finish does it.
    if (list.running == 0) {
        std::erase_if(list.entries, [](const auto& e) { return e->removed; });
        list.anyRemoved = false;
    }
}

std::vector<std::string> Engine::PhaseEntryNames(FramePhase phase) {
    std::vector<std::string> names;
    for (const auto& e : Phases()[size_t(phase)].entries)
        if (!e->removed) names.push_back(e->name);
    return names;
}

void Engine::RunPhase(FramePhase phase) {
    auto& list = Phases()[size_t(phase)];
    if (list.entries.empty()) return;
    ++list.running;
    // The size is read again each time, so an entry added by another entry of this phase still
    // runs in the same pass.
    for (size_t i = 0; i < list.entries.size(); ++i) {
        const std::shared_ptr<PhaseEntry> entry = list.entries[i];
        if (!entry->removed) Guarded([&] { entry->fn(); });
    }
    if (--list.running == 0 && list.anyRemoved) {
        std::erase_if(list.entries, [](const auto& e) { return e->removed; });
        list.anyRemoved = false;
    }
}

bool Engine::inFrame() {
    return R().inFrame;
}

void Engine::RunFrame(double realDelta) {
    auto& r = R();
    auto& hooks = Hooks();
    EnsureActiveScene();
    r.inFrame = true;

    Time::unscaledDelta_ = float(realDelta);
    Time::unscaledTime_ += realDelta;
    Time::realtime_ += realDelta;
    // The cap limits how many fixed steps one long frame can demand. Only game time is capped; the
    // unscaled clocks take the full delta.
    const double scaled = std::min(realDelta * double(Time::timeScale_), double(Time::maximumDeltaTime()));

    RunPhase(FramePhase::WindowEvents);
    RunPhase(FramePhase::NetworkReceive);
    RunPhase(FramePhase::Input);
    RunPhase(FramePhase::UiInput);

    Time::frameDelta_ += scaled;  // the fixed-step accumulator
    // With a step of 0.02 and 0.055 built up, two steps run and 0.015 is carried to the next
    // frame. The small tolerance keeps rounding from delaying a step that is due.
    while (Time::fixedDelta_ > 0 && Time::frameDelta_ + 1e-9 >= Time::fixedDelta_) {
        // Read once, so a FixedUpdate that changes the step length does not alter how much this
        // step takes from the accumulator.
        const double step = Time::fixedDelta_;
        Time::inFixed_ = true;
        Time::fixedTime_ += step;
        // During a step, game time reads the fixed clock; after the loop it is set to the frame
        // clock, which also includes the time not yet stepped.
        Time::time_ = Time::fixedTime_;
        Time::delta_ = float(step);
        FlushStarts();
        ForEachStarted([](Component* c) { c->FixedUpdate(); });
        RunPhase(FramePhase::FixedUpdate);
        RunPhase(FramePhase::Simulation);
        RunPhase(FramePhase::AfterStep);
        Time::frameDelta_ -= step;
        ++Time::fixedSteps_;
        Time::inFixed_ = false;
    }

    Time::frameTime_ += scaled;
    Time::time_ = Time::frameTime_;
    Time::delta_ = float(scaled);
    Time::smoothDelta_ = Time::Smooth(Time::smoothDelta_, Time::delta_);
    RunPhase(FramePhase::Interpolation);

    FlushStarts();
    ForEachStarted([](Component* c) { c->Update(); });
    RunPhase(FramePhase::FrameUpdate);
    RunTimers();
    RunRoutines();
    RunPhase(FramePhase::TimersAndRoutines);
    // Updates, timers and routines may have enabled components, and these need their Start before
    // LateUpdate.
    FlushStarts();
    ForEachStarted([](Component* c) { c->LateUpdate(); });
    RunPhase(FramePhase::LateUpdate);
    RunPhase(FramePhase::TweensAndUi);
    RunPhase(FramePhase::Render);
    RunPhase(FramePhase::Gui);
    RunPhase(FramePhase::Audio);
    RunPhase(FramePhase::NetworkSend);
    RunPhase(FramePhase::EndOfFrame);

    // Destruction waits until the phases above are done, so objects destroyed during the frame
    // stay valid in memory for them. Compact follows the scene work to close the gaps from both.
    ProcessDestroys(false);
    SceneManager::ProcessPending();
    Compact();
    RunPhase(FramePhase::DestroysAndSceneLoads);
    ++Time::frameCount_;
    r.inFrame = false;
    // The hook can only raise the quit flag; a false answer does not withdraw an earlier Quit.
    if (hooks.quitRequested && hooks.quitRequested()) r.quit = true;
}

void Engine::RunSimulated(double frameTime, const std::function<bool()>& stop) {
    while (!quitRequested() && !(stop && stop())) RunFrame(frameTime);
}

void Engine::DispatchGUI() {
    ForEachStarted([](Component* c) { c->OnGUI(); });
}

void Engine::Quit() {
    R().quit = true;
}
bool Engine::quitRequested() {
    return R().quit;
}

void Engine::Reset() {
    auto& r = R();
    // Destroy every root of every scene, persistent one included.
    for (int guard = 0; guard < 64; ++guard) {
        // The search starts over after each destroy, since OnDestroy callbacks may change the root
        // lists.
        GameObject* root = nullptr;
        for (auto& s : r.scenes)
            if (s && !s->roots.empty()) {
                root = s->roots.front();
                break;
            }
        if (!root) break;
        DestroyNow(root);
    }
    r.destroys.clear();
    Compact();
    r.objects.clear();
    r.components.clear();
    r.pendingStart.clear();
    r.timers.clear();
    r.routines.clear();
    SceneManager::Reset();
    r.quit = false;
    r.inFrame = false;
    Time::time_ = Time::fixedTime_ = Time::unscaledTime_ = Time::realtime_ = 0;
    Time::delta_ = Time::smoothDelta_ = Time::unscaledDelta_ = 0;
    Time::frameDelta_ = Time::frameTime_ = 0;
    Time::fixedDelta_ = 0.02f;
    Time::timeScale_ = 1.f;
    Time::frameCount_ = 0;
    Time::fixedSteps_ = 0;
    if (Hooks().physicsReset) Hooks().physicsReset();
    // These run after the objects are gone and physics is reset, so no component callback from the
    // teardown can refill the state they clear.
    for (const Resetter& resetter : Resetters()) resetter.reset();
    if (Hooks().reset) Hooks().reset();
}

void Time::SetFixedDeltaTime(float seconds) {
    // Zero and negative values are ignored and the old step stays, since the step loop could not
    // advance with them.
    if (seconds > 0) fixedDelta_ = seconds;
}
void Time::SetTimeScale(float scale) {
    // Zero stops game time, while timers on real time keep running.
    timeScale_ = scale < 0 ? 0 : scale;
}

void Destroy(Object* object, float delaySeconds) {
    if (!object) return;
    auto& r = R();
    if (delaySeconds <= 0) {
        // From now on the object (and everything under it) gets only OnDisable and OnDestroy.
        object->destroyRequested_ = true;
        if (auto* g = dynamic_cast<GameObject*>(object))
            g->VisitHierarchy(true, [](const GameObject* x) {
                const_cast<GameObject*>(x)->destroyRequested_ = true;
                return true;
            });
    }
    // Holding the life block lets the queue notice when the object dies before its time. A
    // negative delay counts as none.
    r.destroys.push_back({object, object->lifeBlock(), Time::time() + std::max(0.f, delaySeconds)});
    // Between frames, with no component callback on the stack, nothing can still be using the
    // object, so it goes at once; otherwise it waits for the end of the frame.
    if (!r.inFrame && g_callbackDepth == 0 && delaySeconds <= 0) Engine::ProcessDestroys(false);
}

void DestroyImmediate(Object* object) {
    Engine::DestroyNow(object);
}

void DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Scenes hold whole hierarchies by their roots, so the entire tree around the object moves,
    // not just the object.
    GameObject* root = object->transform()->root()->gameObject();
    SceneManager::MoveGameObjectToScene(root, SceneManager::persistentScene());
}

// ---- Component enable ----

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before Awake or on an inactive object only the flag changes; activation reads it later.
    if (!gameObject_ || !gameObject_->activeInHierarchy() || !awoken_) return;
    if (enabled)
        Engine::RunEnable(this);
    else
        Engine::RunDisable(this);
}

// ---- Timers ----

int Timers::After(double delay, std::function<void()> fn, TimeKind kind, bool cancelOnDisable) {
    return Every(delay, 0, std::move(fn), kind, cancelOnDisable);
}

int Timers::Every(double firstDelay, double period, std::function<void()> fn, TimeKind kind,
                  bool cancelOnDisable) {
    auto& r = R();
    const double now = kind == TimeKind::Game ? Time::time() : Time::realtimeSinceStartup();
    // Timers and routines draw from one counter that starts at 1, so an id of 0 can serve as none.
    int id = ++r.nextTimerId;
    r.timers.push_back({id, owner_, owner_->lifeBlock(), now + std::max(0.0, firstDelay), period, kind,
                        cancelOnDisable, false, std::move(fn)});
    return id;
}

void Timers::Cancel(int id) {
    for (auto& t : R().timers)
        if (t.id == id) t.cancelled = true;
}

void Timers::CancelAll() {
    for (auto& t : R().timers)
        if (t.owner == owner_) t.cancelled = true;
}

bool Timers::IsPending(int id) const {
    for (auto& t : R().timers)
        if (t.id == id) return !t.cancelled && t.life->object;
    return false;
}

bool Timers::AnyPending() const {
    for (auto& t : R().timers)
        if (t.owner == owner_ && !t.cancelled && t.life->object) return true;
    return false;
}

int Timers::StartRoutine(std::function<bool()> perFrame) {
    auto& r = R();
    int id = ++r.nextTimerId;
    bool more = false;
    // The first step runs right here, before the caller has the id. If it finishes or throws,
    // nothing is stored and the returned id reads as not running.
    Guarded([&] { more = perFrame(); });
    if (more) r.routines.push_back({id, owner_, owner_->lifeBlock(), false, std::move(perFrame)});
    return id;
}

void Timers::StopRoutine(int id) {
    for (auto& rt : R().routines)
        if (rt.id == id) rt.stopped = true;
}

void Timers::StopAllRoutines() {
    Engine::StopRoutinesOf(owner_);
}

bool Timers::IsRoutineRunning(int id) const {
    for (auto& rt : R().routines)
        if (rt.id == id) return !rt.stopped && rt.life->object;
    return false;
}

}  // namespace engine
