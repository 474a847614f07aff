#pragma once
#include <functional>
#include <memory>

namespace engine {

class InputAction;
namespace detail {
struct InputAccess;
}

class InputControl;

/// Waits for the control one binding should take: the first button pressed, or an axis part moved past
/// 0.5 (pointer position, delta and scroll never count). It completes kSettleTime after that unless a more
/// actuated control comes first, and writes the control's generic path ("<Gamepad>/leftStick/up") as the
/// binding's override. Controls it hears reach no action until they are released, so binding Escape does not
/// also go back. Cancel leaves the binding as it was.
class RebindingOperation {
public:
    static constexpr double kSettleTime = 0.1;

    RebindingOperation(InputAction& action, int bindingIndex);
    ~RebindingOperation();
    RebindingOperation(const RebindingOperation&) = delete;
    RebindingOperation& operator=(const RebindingOperation&) = delete;

    RebindingOperation& OnComplete(std::function<void(RebindingOperation&)> callback);
    RebindingOperation& OnCancel(std::function<void(RebindingOperation&)> callback);
    RebindingOperation& Start();
    /// Takes the current candidate now (cancels when there is none).
    void Complete();
    void Cancel();
    /// Stops listening; no callback runs.
    void Dispose();

    bool started() const { return started_; }
    bool completed() const { return completed_; }
    bool canceled() const { return canceled_; }
    /// The control taken (or the candidate while settling); null when none.
    const InputControl* selectedControl() const { return candidate_; }
    int bindingIndex() const { return bindingIndex_; }

private:
    friend class InputSystem;
    friend struct detail::InputAccess;
    /// A control changed while listening; true when it is a candidate (and so kept from the actions).
    bool OnControlChanged(const InputControl& control, double now);
    void Tick(double now);
    void Stop();

    InputAction* action_;
    int bindingIndex_;
    std::weak_ptr<bool> alive_;  // the action's asset
    std::function<void(RebindingOperation&)> onComplete_;
    std::function<void(RebindingOperation&)> onCancel_;
    const InputControl* candidate_ = nullptr;
    float candidateMagnitude_ = 0.0f;
    double deadline_ = 0.0;
    bool started_ = false;
    bool completed_ = false;
    bool canceled_ = false;
};

}  // namespace engine
