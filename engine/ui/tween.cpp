/*
 * Animates properties of objects over time from one shared list that UpdateAll steps. A factory
 * such as LocalMove hands Make a begin function; the first Play or Complete runs it to read the
 * start value and obtain the function that applies progress. Step feeds that function eased
 * progress until Complete applies the exact end and runs the on-complete handler. The life block
 * is checked before the raw target pointer is used, so a tween whose target is gone just ends.
 */
#include "engine/ui/tween.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {
std::vector<std::shared_ptr<Tween>>& Tweens() {
    static std::vector<std::shared_ptr<Tween>> t;
    return t;
}

const ResetRegistration resetTweens("Tween", [] { Tween::KillAll(); });
}  // namespace

// Input is clamped but output may leave 0..1: OutBack at 0.5 gives about 1.09 before settling at
// 1. That overshoot is why the factories interpolate unclamped.
float Tween::Evaluate(Ease e, float t) {
    t = Mathf::Clamp01(t);
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
    }
    return t;
}

// Nothing is read from the target yet. A null target makes the tween Done from the start, so Play
// and Complete return before begin could dereference it.
std::shared_ptr<Tween> Tween::Make(Object* target, float duration,
                                   std::function<std::function<void(float)>()> begin) {
    auto t = std::shared_ptr<Tween>(new Tween());
    if (target) t->life_ = target->lifeBlock();
    t->duration_ = std::max(duration, 0.0f);
    t->begin_ = std::move(begin);
    if (!target) t->state_ = State::Done;
    Tweens().push_back(t);
    return t;
}

// The start is read when the tween first plays, not when it is created, so it continues from
// wherever the target is by then.
std::shared_ptr<Tween> Tween::LocalMove(Transform* target, Vector3 to, float duration) {
    return Make(target, duration, [target, to] {
        const Vector3 from = target->localPosition();
        return std::function<void(float)>(
            [=](float k) { target->SetLocalPosition(Vector3::LerpUnclamped(from, to, k)); });
    });
}

std::shared_ptr<Tween> Tween::AnchoredMove(RectTransform* target, Vector2 to, float duration) {
    return Make(target, duration, [target, to] {
        const Vector2 from = target->anchoredPosition;
        return std::function<void(float)>(
            [=](float k) { target->anchoredPosition = Vector2::LerpUnclamped(from, to, k); });
    });
}

std::shared_ptr<Tween> Tween::Scale(Transform* target, Vector3 to, float duration) {
    return Make(target, duration, [target, to] {
        const Vector3 from = target->localScale();
        return std::function<void(float)>(
            [=](float k) { target->SetLocalScale(Vector3::LerpUnclamped(from, to, k)); });
    });
}

std::shared_ptr<Tween> Tween::Rotate(Transform* target, Vector3 to, float duration) {
    return Make(target, duration, [target, to] {
        // A read-back 350 becomes -10, so turning to 0 covers 10 degrees instead of 350.
        Vector3 from = target->localEulerAngles();
        // Read-back angles lie in 0..360; a target given near zero starts from the same side.
        for (int i = 0; i < 3; ++i)
            if (from[i] > 180.0f) from[i] -= 360.0f;
        return std::function<void(float)>(
            [=](float k) { target->SetLocalEulerAngles(Vector3::LerpUnclamped(from, to, k)); });
    });
}

std::shared_ptr<Tween> Tween::ColorTo(Graphic* target, Color to, float duration) {
    return Make(target, duration, [target, to] {
        const Color from = target->color;
        return std::function<void(float)>(
            [=](float k) { target->color = Color::LerpUnclamped(from, to, k); });
    });
}

std::shared_ptr<Tween> Tween::TextTo(Text* target, std::string to, float duration) {
    return Make(target, duration, [target, to] {
        const std::u32string chars = utf8::Decode(to);
        return std::function<void(float)>([=](float k) {
            // Counts decoded characters, so no UTF-8 sequence is cut; progress is clamped because
            // easing may overshoot. Of 10 characters, 0.25 shows 3 (2.5 rounded up).
            const size_t n =
                std::min(chars.size(), size_t(std::lround(Mathf::Clamp01(k) * float(chars.size()))));
            target->text = utf8::Encode(std::u32string_view(chars).substr(0, n));
        });
    });
}

std::shared_ptr<Tween> Tween::Alpha(CanvasGroup* target, float to, float duration) {
    return Make(target, duration, [target, to] {
        const float from = target->alpha;
        return std::function<void(float)>(
            [=](float k) { target->alpha = Mathf::LerpUnclamped(from, to, k); });
    });
}

bool Tween::Alive() const {
    return life_ && life_->object;
}

Tween& Tween::Play() {
    if (state_ == State::Done) return *this;
    if (!Alive()) {
        Kill();
        return *this;
    }
    if (!begun_) {
        begun_ = true;
        apply_ = begin_();
    }
    state_ = State::Playing;
    // A zero duration finishes inside Play, so the on-complete handler must be set before this
    // call to run.
    if (duration_ <= 0) Complete();
    return *this;
}

Tween& Tween::Pause() {
    if (state_ == State::Playing) state_ = State::Paused;
    return *this;
}

void Tween::Complete() {
    if (state_ == State::Done) return;
    if (!Alive()) {
        Kill();
        return;
    }
    if (!begun_) {
        begun_ = true;
        apply_ = begin_();
    }
    elapsed_ = duration_;
    apply_(1.0f);
    // Done is set and the handler moved out before it runs, so a handler that calls Complete or
    // Kill on this tween cannot run itself twice.
    state_ = State::Done;
    auto done = std::move(onComplete_);
    onComplete_ = nullptr;
    if (done) done();
}

// Leaves the target at its last applied value and drops the handler without calling it.
void Tween::Kill() {
    state_ = State::Done;
    onComplete_ = nullptr;
}

void Tween::Step(float dt) {
    if (state_ != State::Playing) return;
    if (!Alive()) {
        Kill();
        return;
    }
    elapsed_ += dt;
    // The small tolerance lets a sum of frame times that rounds just short of the duration finish
    // now rather than a frame later.
    if (elapsed_ + 1e-6f >= duration_) {
        Complete();
        return;
    }
    apply_(Evaluate(ease_, elapsed_ / duration_));
}

void Tween::UpdateAll() {
    // A copy: on-complete handlers may create tweens.
    const auto tweens = Tweens();
    // Tweens made by a handler get their first step on the next update. If a handler calls
    // KillAll, the copy keeps the rest alive and Step skips them as Done.
    for (const auto& t : tweens) t->Step(t->realTime_ ? Time::unscaledDeltaTime() : Time::deltaTime());
    std::erase_if(Tweens(), [](const std::shared_ptr<Tween>& t) { return !t->isActive(); });
}

void Tween::KillAll() {
    // Callers may still hold these tweens, so they are marked Done before the list lets go of
    // them.
    for (auto& t : Tweens()) t->Kill();
    Tweens().clear();
}

int Tween::activeCount() {
    int n = 0;
    for (auto& t : Tweens()) n += t->isActive();
    return n;
}

}  // namespace engine
