#pragma once
#include <string>
#include <string_view>

#include "engine/core/event.h"
#include "engine/input/input_device.h"

namespace engine {

/// Keys by physical position (scancode): "w" is the key in W's place on a US layout, whatever the layout
/// prints on it. "shift", "ctrl" and "alt" are either side; "anyKey" is any key. Display names follow the
/// active layout where a window is open, else the US names.
class Keyboard : public InputDevice {
public:
    Keyboard();

    /// The keyboard (there is one); null before the input system starts.
    static Keyboard* current();

    /// The control name of an SDL scancode ("w", "leftShift", "f5"); empty for keys the game does not know.
    static std::string_view ControlNameOfScancode(int scancode);
    /// The SDL scancode of a control name; 0 when unknown.
    static int ScancodeOfControlName(std::string_view name);

    /// Typed text (UTF-8), for the UI's text fields.
    Event<std::string_view>& textInput() { return textInput_; }
    /// The IME's composition string while the user composes (empty when it ends).
    Event<std::string_view>& imeComposition() { return imeComposition_; }

    /// Re-reads the key names from the platform's layout (on start and when the layout changes).
    void RefreshDisplayNames(bool fromPlatform);

    void Derive(InputControl& changed) override;

private:
    Event<std::string_view> textInput_;
    Event<std::string_view> imeComposition_;
    InputControl* shift_ = nullptr;
    InputControl* ctrl_ = nullptr;
    InputControl* alt_ = nullptr;
    InputControl* anyKey_ = nullptr;
};

}  // namespace engine
