#pragma once
#include "engine/input/input_device.h"

namespace engine {

/// Position in drawable pixels with the origin at the bottom left; delta in pixels per frame with +y up;
/// scroll in wheel steps (+y away from the user). Buttons: leftButton, rightButton, middleButton,
/// forwardButton, backButton; "press" is the left button as the pointer's press.
class Mouse : public InputDevice {
public:
    Mouse();

    /// The mouse (there is one); null before the input system starts.
    static Mouse* current();

    /// Locks and hides the cursor (relative motion, for turning the camera); false unlocks it.
    static void SetCursorLocked(bool locked);
    static bool cursorLocked();

    void Derive(InputControl& changed) override;
};

}  // namespace engine
