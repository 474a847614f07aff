#pragma once
#include "engine/input/input_device.h"

namespace engine {

enum class TouchPhase { None = 0, Began = 1, Moved = 2, Ended = 3, Canceled = 4, Stationary = 5 };

/// One finger as the touchscreen reports it. Positions in drawable pixels, origin bottom left.
struct TouchState {
    int touchId = 0;  // 0: no touch in this slot; ids count up from 1 and are never reused in a run
    TouchPhase phase = TouchPhase::None;
    Vector2 position;
    Vector2 delta;  // since the previous frame
    Vector2 startPosition;
    double startTime = 0.0;  // unscaled seconds
};

/// Up to kMaxTouches fingers: touch0..touch9 with position, delta, press, touchId and phase; primaryTouch
/// (and the device's own position, delta and press) follow touch 0; primaryTouch/tap pulses when a touch 0
/// ends within 0.2 s. Only present where the platform has a touch device (never on a plain desktop) or as a
/// virtual device.
class Touchscreen : public InputDevice {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr double kTapTime = 0.2;

    Touchscreen();

    /// The touchscreen; null when there is none.
    static Touchscreen* current();

    /// Touch slot 0..kMaxTouches-1 (the editor and touch widgets read 0 and 1).
    const TouchState& touch(int index) const;

    void Derive(InputControl& changed) override;

private:
    friend class InputSystem;
    friend struct detail::InputAccess;
    TouchState touches_[kMaxTouches];
};

}  // namespace engine
