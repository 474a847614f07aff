#pragma once
#include <functional>

namespace engine {

class Component;

enum class TimeKind { Game, Real };

/// Delayed calls, repeating calls and per-frame routines of one component. They run after Update,
/// in the order they fall due. Those of a destroyed component never run; routines stop when the object
/// is deactivated; calls made with cancelOnDisable end when the component is disabled.
class Timers {
public:
    explicit Timers(Component* owner) : owner_(owner) {}

    /// Calls fn once, delay seconds of game (or real) time from now; 0 runs in this frame's timer pass.
    int After(double delay, std::function<void()> fn, TimeKind kind = TimeKind::Game,
              bool cancelOnDisable = false);
    /// Calls fn first after firstDelay (0: in this frame's timer pass), then every period.
    int Every(double firstDelay, double period, std::function<void()> fn, TimeKind kind = TimeKind::Game,
              bool cancelOnDisable = false);
    void Cancel(int id);
    void CancelAll();
    bool IsPending(int id) const;
    /// True while any call of this component is pending.
    bool AnyPending() const;

    /// Runs perFrame at once, then once per frame after Update, until it returns false.
    int StartRoutine(std::function<bool()> perFrame);
    void StopRoutine(int id);
    void StopAllRoutines();
    bool IsRoutineRunning(int id) const;

private:
    Component* owner_;
};

}  // namespace engine
