#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_device.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/touchscreen.h"

union SDL_Event;

namespace engine {

class InputActionAsset;
class RebindingOperation;

struct InputSettings {
    /// No SDL at all: only virtual devices (a keyboard and a mouse to start with; tests add pads).
    bool headless = true;
    /// Extra pad mappings, one SDL mapping line each; a bad line is logged and skipped. Empty: none. Only a
    /// regular file of at most kMaxMappingFileBytes is read, and only its first kMaxMappingLines lines for
    /// this platform are added (the rest are counted in one line).
    std::filesystem::path mappingFile;
    /// The community mapping file covers every platform in well under a megabyte and grows slowly; four
    /// give it room for years.
    static constexpr uintmax_t kMaxMappingFileBytes = 4u << 20;
    /// SDL searches its whole list for every mapping added, so n lines cost n squared: this many take about
    /// a tenth of a second and leave the community file's Linux lines room to grow.
    static constexpr int kMaxMappingLines = 2000;
};

/// The device layer and the action system's driver. Everything happens on the game thread: SDL events arrive
/// through Window::eventReceived while the window pumps them, virtual events through the Queue calls; both go
/// into one queue that Update (the engine's input slot, right after the window's pump) applies in order.
/// Every applied event changes control values and at once re-evaluates the enabled actions of every asset,
/// so a key pressed and released inside one frame still gives started, performed and canceled.
///
/// Device ids are never reused (0 is no device). A removed device keeps its id, name and user pairing
/// while disconnected and gets them back when the same pad returns.
class InputSystem {
public:
    /// Starts the device layer and installs Update in the engine's input slot (once). Headless, or where
    /// SDL's game-controller subsystem fails to start, only virtual devices exist.
    static void Initialize(const InputSettings& settings = {});
    /// Closes every device and forgets devices, users, queued events and rebinding operations. Assets that
    /// outlive it resolve their bindings again against the new devices.
    static void Reset();
    static bool headless();

    /// Applies the queued events, resets deltas of a frame without motion, and runs timeouts (Tap,
    /// rebinding).
    static void Update();
    /// Input updates run so far (the frame counter of "this frame" queries).
    static int updateCount();

    /// Connected devices, in the order they were added.
    static std::vector<InputDevice*> devices();
    static InputDevice* GetDevice(std::string_view name);
    static InputDevice* GetDeviceById(InputDevice::Id id);
    /// (device, change) for added, removed and reconnected devices.
    static Event<InputDevice&, InputDeviceChange>& deviceChanged();
    /// Any button control pressed on any device (keys, pad buttons, mouse buttons, triggers, stick parts).
    static Event<const InputControl&>& onAnyButtonPress();

    // Virtual devices. `identity` recognises a returning device: adding one with the identity of a removed
    // device reconnects that device.
    static Gamepad& AddVirtualGamepad(std::string identity = {});
    static Touchscreen& AddVirtualTouchscreen();
    static void RemoveDevice(InputDevice& device);

    // Injected events (virtual devices and tests); applied by the next Update, in order.
    static void QueueValue(InputDevice& device, std::string_view controlPath, Vector2 value);
    static void QueueValue(InputDevice& device, std::string_view controlPath, float value);
    static void QueueButton(InputDevice& device, std::string_view controlPath, bool down);
    /// A key by control name ("w", "leftCtrl").
    static void QueueKey(std::string_view key, bool down);
    /// Mouse motion in drawable pixels, origin bottom left; the delta adds to the frame's delta.
    static void QueueMouseMove(Vector2 position, Vector2 delta);
    /// Touch `slot` (0..9) with its phase; Began starts a new touch id.
    static void QueueTouch(Touchscreen& screen, int slot, TouchPhase phase, Vector2 position);
    static void QueueText(std::string_view text);
    static void QueueRemoveDevice(InputDevice& device);
    /// Window focus: losing it releases every held control (their actions cancel).
    static void QueueFocus(bool focused);

    /// Translates one SDL event into queued events (called from Window::eventReceived).
    static void HandleSdlEvent(const SDL_Event& event);

    // For the action system (assets, users, rebinding) and the devices.
    /// Sets a control's value, records press transitions and derives dependent controls.
    static void WriteControl(InputControl& control, Vector2 value);
    static void RegisterAsset(InputActionAsset* asset);
    static void UnregisterAsset(InputActionAsset* asset);
    static void RegisterRebinding(RebindingOperation* op);
    static void UnregisterRebinding(RebindingOperation* op);
    /// Bumped whenever devices or pairings change; assets resolve their bindings again when it moved.
    static uint64_t resolveEpoch();
    static void BumpResolveEpoch();
    /// Serial of the event being applied (controls changed by it carry it).
    static uint64_t eventSerial();
    static bool IsSuppressed(const InputControl& control);
};

}  // namespace engine
