#pragma once
#include <functional>
#include <memory>

namespace engine {

class Component;
class GameObject;
class Object;

/// Slots the other engine modules fill; the loop calls each one that is set, in this order per frame:
/// input, then per fixed step (FixedUpdate, physicsStep), afterFixedSteps, Update, timers, LateUpdate, render
/// (camera pre-render, draw, after-render), gui (the immediate-mode pass), audio, endOfFrame.
struct EngineHooks {
    std::function<void()> input;
    /// One physics step of Time::fixedDeltaTime, followed by contact and trigger calls.
    std::function<void()> physicsStep;
    /// Once per frame after the fixed steps, before Update (interpolated poses for frame code).
    std::function<void()> afterFixedSteps;
    std::function<void()> render;
    std::function<void()> gui;
    std::function<void()> audio;
    std::function<void()> endOfFrame;
    /// Asked by the loop whether the window was closed.
    std::function<bool()> quitRequested;
    /// Run by Engine::Reset once every object is gone: the physics module starts a fresh world, so that a run
    /// after a reset is the same as the first run of a process.
    std::function<void()> physicsReset;
    /// Run last by Engine::Reset: clears what the game installed for the whole process (its service slots).
    std::function<void()> reset;
};

/// The main loop. A frame advances real time by realDelta; game time advances by realDelta * timeScale
/// (at most Time::maximumDeltaTime); physics steps at the fixed step through an accumulator.
class Engine {
public:
    static EngineHooks& Hooks();

    /// Runs one frame of realDelta seconds of real time (simulated or measured).
    static void RunFrame(double realDelta);
    /// Runs frames of frameTime until stop() is true or quit was requested.
    static void RunSimulated(double frameTime, const std::function<bool()>& stop);

    /// Runs OnGUI of every active component (the render and UI layers call it inside their gui slot).
    static void DispatchGUI();

    static void Quit();
    static bool quitRequested();

    /// Destroys every object, clears scenes, timers and time: a fresh engine (tests, and shutdown).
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
