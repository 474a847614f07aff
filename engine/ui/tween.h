#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Object;
class RectTransform;
class Text;
class Transform;

/// A value animated from where it is when played to a target over a duration. Tweens are created paused;
/// Play starts them. They advance in the frame's render slot by game time (so time scale 0 stops them),
/// or by real time with SetUpdate(true); at the duration the value is exactly the target and on-complete
/// runs once. A tween whose target is destroyed stops silently.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    enum class Ease { Linear, InQuad, OutQuad, InOutQuad, OutCubic, OutBack };

    static std::shared_ptr<Tween> LocalMove(Transform* target, Vector3 to, float duration);
    static std::shared_ptr<Tween> AnchoredMove(RectTransform* target, Vector2 to, float duration);
    static std::shared_ptr<Tween> Scale(Transform* target, Vector3 to, float duration);
    /// Local Euler angles, interpolated numerically from the current ones: 1080 turns three full times.
    static std::shared_ptr<Tween> Rotate(Transform* target, Vector3 toEuler, float duration);
    static std::shared_ptr<Tween> ColorTo(Graphic* target, Color to, float duration);
    /// Reveals `to` character by character (the text is replaced at the start).
    static std::shared_ptr<Tween> TextTo(Text* target, std::string to, float duration);
    static std::shared_ptr<Tween> Alpha(CanvasGroup* target, float to, float duration);

    Tween& SetEase(Ease e) {
        ease_ = e;
        return *this;
    }
    /// True: real (unscaled) time; false (default): game time.
    Tween& SetUpdate(bool realTime) {
        realTime_ = realTime;
        return *this;
    }
    Tween& OnComplete(std::function<void()> f) {
        onComplete_ = std::move(f);
        return *this;
    }
    Tween& Play();
    Tween& Pause();
    /// Jumps to the end and runs on-complete.
    void Complete();
    /// Stops without completing.
    void Kill();

    /// Not yet completed or killed (paused counts as active).
    bool isActive() const { return state_ != State::Done; }
    bool isPlaying() const { return state_ == State::Playing; }
    float elapsed() const { return elapsed_; }
    float duration() const { return duration_; }

    static float Evaluate(Ease e, float t);
    /// Advances every playing tween by the frame's time.
    static void UpdateAll();
    static void KillAll();
    static int activeCount();

private:
    enum class State { Paused, Playing, Done };
    static std::shared_ptr<Tween> Make(Object* target, float duration,
                                       std::function<std::function<void(float)>()> begin);
    void Step(float dt);
    bool Alive() const;

    std::shared_ptr<LifeBlock> life_;
    float duration_ = 0, elapsed_ = 0;
    Ease ease_ = Ease::OutQuad;
    bool realTime_ = false;
    State state_ = State::Paused;
    bool begun_ = false;
    std::function<std::function<void(float)>()> begin_;
    std::function<void(float)> apply_;
    std::function<void()> onComplete_;
};

}  // namespace engine
