#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_control.h"

namespace engine {

namespace detail {
struct InputAccess;
}

enum class InputDeviceChange { Added, Removed, Reconnected };

/// A keyboard, mouse, gamepad or touchscreen, real (SDL) or virtual (tests, headless scripts). The input
/// system owns every device; ids are never reused, and a removed device is kept (disconnected) so that a pad
/// plugged in again comes back as the same device with its user.
class InputDevice {
public:
    using Id = uint32_t;

    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;
    virtual ~InputDevice() = default;

    Id id() const { return id_; }
    /// "Keyboard", "Mouse", "Gamepad", "Gamepad2", ... (unique among devices of one run).
    const std::string& name() const { return name_; }
    /// The layout that binding paths name: "Keyboard", "Mouse", "Gamepad", "Touchscreen".
    const std::string& layout() const { return layout_; }
    /// The product name where the platform gives one ("Xbox 360 Controller"), else the layout.
    const std::string& displayName() const { return displayName_; }
    /// Connected (present in InputSystem::devices()).
    bool added() const { return added_; }
    bool isVirtual() const { return virtual_; }
    /// A pointer device (mouse, touchscreen): what "<Pointer>" matches.
    bool isPointer() const { return layout_ == "Mouse" || layout_ == "Touchscreen"; }

    const std::vector<std::unique_ptr<InputControl>>& allControls() const { return controls_; }
    /// By path inside the device, case-insensitive ("leftStick/up"); null when there is none.
    InputControl* TryGetControl(std::string_view path) const;

    /// Updates the controls derived from `changed` (stick parts, d-pad vector, "shift", ...).
    virtual void Derive(InputControl& changed) {}

protected:
    InputDevice(std::string layout, std::string displayName);
    InputControl& AddControl(std::string path, InputControlKind kind, std::string displayName);
    /// Writes a derived control (used inside Derive).
    void WriteDerived(InputControl& control, Vector2 value);
    /// A vector control with synthetic x and y axes and, with `directions`, press-like up/down/left/right.
    InputControl& AddVectorControl(const std::string& path, const std::string& display, bool directions,
                                   bool pointer, bool delta);
    /// Writes x, y and the directions from the vector's value.
    void DeriveVectorParts(InputControl& vector);

private:
    friend class InputSystem;
    friend struct detail::InputAccess;
    Id id_ = 0;
    std::string name_;
    std::string layout_;
    std::string displayName_;
    std::string identity_;  // what recognises a returning pad (platform GUID and serial, or a virtual key)
    bool added_ = false;
    bool virtual_ = false;
    int sdlInstance_ = -1;
    void* sdlHandle_ = nullptr;
    std::vector<std::unique_ptr<InputControl>> controls_;
};

}  // namespace engine
