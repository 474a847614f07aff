#pragma once
#include "engine/input/input_device.h"

namespace engine {

/// A game controller by position: buttonSouth/East/West/North (A/B/X/Y on most pads), leftShoulder,
/// rightShoulder, leftTrigger and rightTrigger (0..1), leftStickPress, rightStickPress, select (BACK) and
/// start; leftStick, rightStick and dpad as vectors (+y up) with parts x, y, up, down, left, right (parts
/// 0..1). buttonSouth is also {Submit}; buttonEast {Cancel} and {Back}.
class Gamepad : public InputDevice {
public:
    Gamepad();

    /// The pad used last; null when none is connected.
    static Gamepad* current();

    void Derive(InputControl& changed) override;
};

}  // namespace engine
