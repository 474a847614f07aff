/*
 * Start registers the operation with the input system, control changes then pick a candidate, and
 * Tick completes once the settle deadline passes. Complete and Cancel both unregister before
 * running a callback, so started_ is already false there and the callback may call Start again.
 */
#include "engine/input/rebinding_operation.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"

namespace engine {

RebindingOperation::RebindingOperation(InputAction& action, int bindingIndex)
    : action_(&action), bindingIndex_(bindingIndex), alive_(action.actionMap().asset().alive_) {}

// Unregisters, since the input system was handed this raw pointer.
RebindingOperation::~RebindingOperation() {
    Stop();
}

RebindingOperation& RebindingOperation::OnComplete(std::function<void(RebindingOperation&)> callback) {
    onComplete_ = std::move(callback);
    return *this;
}

RebindingOperation& RebindingOperation::OnCancel(std::function<void(RebindingOperation&)> callback) {
    onCancel_ = std::move(callback);
    return *this;
}

RebindingOperation& RebindingOperation::Start() {
    if (started_) return *this;
    started_ = true;
    completed_ = canceled_ = false;
    candidate_ = nullptr;
    candidateMagnitude_ = 0.0f;
    InputSystem::RegisterRebinding(this);
    return *this;
}

void RebindingOperation::Stop() {
    if (!started_) return;
    started_ = false;
    InputSystem::UnregisterRebinding(this);
}

bool RebindingOperation::OnControlChanged(const InputControl& c, double now) {
    if (!c.isButton() || c.synthetic() || c.pointer()) return false;
    const float m = c.magnitude();
    // The candidate survives its own release, and that release is still claimed so that no action
    // sees it.
    if (m < InputControl::kPressPoint) return candidate_ == &c;
    if (!candidate_ || m > candidateMagnitude_) {
        // Only a different control restarts the wait. If one reaches 0.6 at 1.00 s and another 0.9
        // at 1.05 s, the deadline moves to 1.15 s.
        if (candidate_ != &c) deadline_ = now + kSettleTime;
        candidate_ = &c;
        candidateMagnitude_ = m;
    }
    return true;
}

void RebindingOperation::Tick(double now) {
    if (started_ && candidate_ && now + 1e-9 >= deadline_) Complete();
}

void RebindingOperation::Complete() {
    if (!started_) return;
    if (!candidate_) {
        Cancel();
        return;
    }
    Stop();
    // action_ is a raw pointer, so the asset's liveness flag must be checked before it is used;
    // when the asset is gone, neither callback runs.
    auto asset = alive_.lock();
    if (!asset || !*asset) {
        Log::Warning("Rebinding finished after its actions were disposed; nothing changed");
        return;
    }
    action_->ApplyBindingOverride(bindingIndex_, candidate_->layoutPath());
    completed_ = true;
    if (onComplete_) onComplete_(*this);
}

void RebindingOperation::Cancel() {
    if (!started_) return;
    Stop();
    canceled_ = true;
    if (onCancel_) onCancel_(*this);
}

void RebindingOperation::Dispose() {
    Stop();
    onComplete_ = nullptr;
    onCancel_ = nullptr;
}

}  // namespace engine
