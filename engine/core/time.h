#pragma once

namespace engine {

/// Game time advances by real time times timeScale; physics steps at fixedDeltaTime of game time.
/// Inside FixedUpdate, time() is the step's time and deltaTime() is the step.
/// Game time is a double here; callers that store floats narrow it themselves.
class Time {
public:
    /// Scaled frame delta in seconds (the fixed step inside FixedUpdate), at most maximumDeltaTime.
    static float deltaTime();
    static float unscaledDeltaTime();
    /// deltaTime of the frames smoothed over about the last five (the same inside FixedUpdate); 0 before
    /// the first frame.
    static float smoothDeltaTime();
    /// Game time in seconds.
    static double time();
    static double fixedTime();
    static double unscaledTime();
    /// Real seconds since start-up; on the simulated clock of headless runs this is simulated too.
    static double realtimeSinceStartup();
    static float fixedDeltaTime();
    /// Takes effect from the next step.
    static void SetFixedDeltaTime(float seconds);
    static float timeScale();
    static void SetTimeScale(float scale);
    /// Game time one frame may advance at most (0.333 s).
    static float maximumDeltaTime();
    static int frameCount();
    /// Fixed steps taken since start.
    static long long fixedStepCount();
    static bool inFixedTimeStep();

private:
    friend class Engine;
    /// The next smoothed frame time after a frame of `delta`.
    static float Smooth(float smoothed, float delta) {
        return smoothed <= 0 ? delta : smoothed + (delta - smoothed) * 0.2f;
    }
    static inline double time_ = 0, fixedTime_ = 0, unscaledTime_ = 0, realtime_ = 0;
    static inline float delta_ = 0, smoothDelta_ = 0, unscaledDelta_ = 0, fixedDelta_ = 0.02f,
                        timeScale_ = 1.f;
    static inline double frameDelta_ = 0, frameTime_ = 0;
    static inline int frameCount_ = 0;
    static inline long long fixedSteps_ = 0;
    static inline bool inFixed_ = false;
};

inline float Time::deltaTime() {
    return delta_;
}
inline float Time::smoothDeltaTime() {
    return smoothDelta_;
}
inline float Time::unscaledDeltaTime() {
    return unscaledDelta_;
}
inline double Time::time() {
    return time_;
}
inline double Time::fixedTime() {
    return fixedTime_;
}
inline double Time::unscaledTime() {
    return unscaledTime_;
}
inline double Time::realtimeSinceStartup() {
    return realtime_;
}
inline float Time::fixedDeltaTime() {
    return fixedDelta_;
}
inline float Time::timeScale() {
    return timeScale_;
}
inline float Time::maximumDeltaTime() {
    return 0.3333333f;
}
inline int Time::frameCount() {
    return frameCount_;
}
inline long long Time::fixedStepCount() {
    return fixedSteps_;
}
inline bool Time::inFixedTimeStep() {
    return inFixed_;
}

}  // namespace engine
