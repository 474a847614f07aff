#pragma once
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Component;
class GameObject;
class Object;

/// The frame, in order. A phase marked per step runs once for every fixed step the frame takes (none, one or
/// several); every other phase runs once per frame. The engine's own work in a phase runs first, then the
/// entries libraries added to it (Engine::AddPhaseEntry), in the order they were added.
enum class FramePhase : unsigned char {
    WindowEvents,
    NetworkReceive,
    Input,
    UiInput,
    FixedUpdate,
    Simulation,
    AfterStep,
    Interpolation,
    FrameUpdate,
    TimersAndRoutines,
    LateUpdate,
    TweensAndUi,
    Render,
    Gui,
    Audio,
    NetworkSend,
    EndOfFrame,
    DestroysAndSceneLoads,
};

struct FramePhaseInfo {
    FramePhase phase;
    const char* name;
    bool perStep;
    /// What runs there: the engine's own work, then the libraries' entries.
    const char* work;
};

// clang-format off
inline constexpr FramePhaseInfo kFramePhases[] = {
    {FramePhase::WindowEvents,          "window events",          false, "render: the window's event pump"},
    {FramePhase::NetworkReceive,        "network receive",        false, "empty for now"},
    {FramePhase::Input,                 "input",                  false, "input: devices, then actions"},
    {FramePhase::UiInput,               "UI input",               false, "ui: canvas layout, event systems"},
    {FramePhase::FixedUpdate,           "fixed update",           true,  "engine: Start, FixedUpdate (the move animator)"},
    {FramePhase::Simulation,            "simulation",             true,  "physics: one step with its contact and trigger calls"},
    {FramePhase::AfterStep,             "after-step",             true,  "sees the poses of the step just simulated"},
    {FramePhase::Interpolation,         "interpolation",          false, "physics: interpolated poses for frame code"},
    {FramePhase::FrameUpdate,           "frame update",           false, "engine: Start, Update (the game's input and AI)"},
    {FramePhase::TimersAndRoutines,     "timers and routines",    false, "engine: due timers, then routines"},
    {FramePhase::LateUpdate,            "late update",            false, "engine: Start, LateUpdate"},
    {FramePhase::TweensAndUi,           "tweens and UI",          false, "ui: tweens"},
    {FramePhase::Render,                "render",                 false, "render: camera pre-render, draw, after-render"},
    {FramePhase::Gui,                   "GUI",                    false, "render: the UI overlay, the immediate-mode pass (OnGUI), presenting"},
    {FramePhase::Audio,                 "audio",                  false, "audio: poses to the mixer"},
    {FramePhase::NetworkSend,           "network send",           false, "empty for now"},
    {FramePhase::EndOfFrame,            "end of frame",           false, ""},
    {FramePhase::DestroysAndSceneLoads, "destroys and scene loads", false, "engine: due destroys, pending scene loads"},
};
// clang-format on
inline constexpr int kFramePhaseCount = int(std::size(kFramePhases));

/// Slots outside the frame's phases.
struct EngineHooks {
    /// Asked by the loop whether the window was closed.
    std::function<bool()> quitRequested;
    /// Run by Engine::Reset once every object is gone: the physics module starts a fresh world, so that a run
    /// after a reset is the same as the first run of a process.
    std::function<void()> physicsReset;
    /// Run last by Engine::Reset: what the game installed for the whole process lets go of it.
    std::function<void()> reset;
};

/// A process-wide variable's way back to its start value, run by Engine::Reset once every object is gone
/// (before EngineHooks::reset), so a test or a run after a reset finds it as a fresh process does. Declare
/// one at namespace scope beside the variable.
class ResetRegistration {
public:
    ResetRegistration(const char* name, void (*reset)());
    ResetRegistration(const ResetRegistration&) = delete;
    ResetRegistration& operator=(const ResetRegistration&) = delete;
};

/// The main loop. A frame advances real time by realDelta; game time advances by realDelta * timeScale
/// (at most Time::maximumDeltaTime); physics steps at the fixed step through an accumulator.
class Engine {
public:
    static EngineHooks& Hooks();

    /// Adds fn to a phase under a name; an entry of that name already there is replaced in its place, so a
    /// library that installs itself again still runs once.
    static void AddPhaseEntry(FramePhase phase, std::string name, std::function<void()> fn);
    static void RemovePhaseEntry(FramePhase phase, std::string_view name);
    /// The entries of a phase, in the order they run.
    static std::vector<std::string> PhaseEntryNames(FramePhase phase);

    /// Runs one frame of realDelta seconds of real time (simulated or measured).
    static void RunFrame(double realDelta);
    /// Runs frames of frameTime until stop() is true or quit was requested.
    static void RunSimulated(double frameTime, const std::function<bool()>& stop);

    /// Runs OnGUI of every active component (the render layer calls it in the GUI phase).
    static void DispatchGUI();

    static void Quit();
    static bool quitRequested();

    /// Destroys every object, clears scenes, timers and time, then runs every ResetRegistration: a fresh
    /// engine (tests, and shutdown). The phases keep their entries.
    static void Reset();

    /// Whether a frame is running (scene loads requested outside one happen at once).
    static bool inFrame();

private:
    // Lifecycle bookkeeping; Engine is the friend of Object, GameObject and Component that does it.
    static void RunAwake(Component* c);
    static void RunEnable(Component* c);
    static void RunDisable(Component* c);
    static void Activate(Component* c);
    static void FlushStarts();
    static void RegisterComponent(Component* c);
    static void UnregisterComponent(Component* c);
    static void RegisterObject(std::unique_ptr<GameObject> g);
    static void CancelTimersOnDisable(Component* c);
    static void StopRoutinesOf(Component* c);
    static void DestroyNow(Object* o);
    static void ProcessDestroys(bool all);
    static void RunTimers();
    static void RunRoutines();
    static void Compact();
    static void AddRoot(GameObject* g);
    static void RemoveRoot(GameObject* g);
    static void SetSceneRecursive(GameObject* g, int scene);
    template <class F>
    static void ForEachStarted(F&& f);
    static void RunPhase(FramePhase phase);

    friend class Timers;
    friend struct Templates;
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneManager;
    friend void Destroy(class Object*, float);
    friend void DestroyImmediate(class Object*);
    friend void DontDestroyOnLoad(class GameObject*);
};

}  // namespace engine
