#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

class InputDevice;
namespace detail {
struct InputAccess;
}

/// What a control reads: a button (0 or 1, or a press-like axis such as a trigger or a stick direction,
/// 0..1), a signed axis (-1..1, or pixels for pointer axes), a two-axis vector, or a whole number (touch ids,
/// phases).
enum class InputControlKind { Button, Axis, Vector2, Integer };

/// One readable control of a device ("leftStick/up", "w", "position"). Devices own their controls; a control
/// lives as long as its device (devices are kept until the input system resets, even after removal).
class InputControl {
public:
    /// An actuation at or past this counts as pressed; below kReleasePoint it counts as released again.
    static constexpr float kPressPoint = 0.5f;
    static constexpr float kReleasePoint = 0.375f;

    InputControl(InputDevice& device, std::string path, InputControlKind kind, std::string displayName);
    InputControl(const InputControl&) = delete;
    InputControl& operator=(const InputControl&) = delete;

    /// The last path segment ("up" of "leftStick/up").
    std::string name() const;
    /// The path inside the device ("leftStick/up").
    const std::string& path() const { return path_; }
    /// "<Layout>/path": the form a binding override stores.
    std::string layoutPath() const;
    const std::string& displayName() const { return displayName_; }
    InputControlKind kind() const { return kind_; }
    bool isButton() const { return kind_ == InputControlKind::Button; }
    InputDevice& device() const { return *device_; }

    float ReadValue() const { return value_.x; }
    Vector2 ReadVector2() const { return value_; }
    /// |value| for scalars, length for vectors.
    float magnitude() const;
    /// Pressed with hysteresis: from kPressPoint until it falls below kReleasePoint.
    bool isPressed() const { return pressed_; }
    bool wasPressedThisFrame() const;
    bool wasReleasedThisFrame() const;

    /// Usages such as "Submit", "Cancel", "Back" (matched by "*/{Submit}").
    const std::vector<std::string>& usages() const { return usages_; }
    /// Derived or aggregate controls ("anyKey", "shift", "leftStick/x"): never taken by a rebinding.
    bool synthetic() const { return synthetic_; }
    /// Pointer position, delta and scroll: never taken by a rebinding or reported as device activity.
    bool pointer() const { return pointer_; }

private:
    friend class InputDevice;
    friend class InputSystem;
    friend class Keyboard;
    friend class Mouse;
    friend class Gamepad;
    friend class Touchscreen;
    friend class InputActionAsset;
    friend class RebindingOperation;
    friend struct Source;
    friend struct detail::InputAccess;

    InputDevice* device_;
    std::string path_;
    InputControlKind kind_;
    std::string displayName_;
    std::vector<std::string> usages_;
    bool synthetic_ = false;
    bool pointer_ = false;

    bool delta_ = false;  // resets to zero in a frame without motion
    Vector2 value_;
    bool pressed_ = false;
    uint64_t changedSerial_ = 0;  // event serial of the last change
    uint64_t pressedSerial_ = 0;  // ... of the last press and release transitions
    uint64_t releasedSerial_ = 0;
    int pressedUpdate_ = -1;
    int releasedUpdate_ = -1;
    int deltaUpdate_ = -1;
};

}  // namespace engine
