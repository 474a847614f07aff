/*
 * Console tools for looking at the input bindings and for watching input arrive. RunInputListings
 * prints a control asset or the bindings and ends, while RunInputProbe subscribes to device
 * changes and to the user actions, then runs frames and prints what they report, from a fixed
 * script when headless or from real devices in a window. Both return nullopt when their option is
 * absent, and otherwise an exit code. InitializeInput sets up the input system that the probe
 * depends on, so it has to run before the probe.
 */
#include "app/input_tools.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/command_line.h"
#include "engine/core/engine.h"
#include "engine/core/paths.h"
#include "engine/input/input_system.h"
#include "src/input/menu_input_actions.h"
#include "src/input/user_controls.h"

namespace bw {
namespace {

using engine::InputAction;
using engine::InputSystem;

// Names must match exactly. Anything else, including the empty name used when the option has no
// value, gives null, which the caller turns into a usage message and exit code 2.
std::unique_ptr<InputActionWrapper> MakeWrapper(const std::string& name) {
    if (name == "UserControls") return std::make_unique<UserControls>();
    if (name == "MenuInputActions") return std::make_unique<MenuInputActions>();
    if (name == "MenuInputActionsMoveEditor") return std::make_unique<MenuInputActionsMoveEditor>();
    return nullptr;
}

// Builds one line from map, action, phase, value, control and device. Only Vector2 actions print
// two numbers; others use x alone, so 0.6 becomes "0.600". An event without a control prints "-"
// for both control and device.
std::string Describe(const InputAction::CallbackContext& c) {
    char value[64];
    if (c.action->expectedControlType() == "Vector2")
        std::snprintf(value, sizeof value, "(%.3f, %.3f)", c.value.x, c.value.y);
    else
        std::snprintf(value, sizeof value, "%.3f", c.value.x);
    std::string out = c.action->actionMap().name() + "/" + c.action->name() + " " +
                      engine::InputActionPhaseName(c.phase) + " value=" + value;
    out += " control=" + (c.control ? c.control->path() : std::string("-"));
    out += " device=" + (c.control ? c.control->device().name() : std::string("-"));
    return out;
}

const char* ChangeName(engine::InputDeviceChange change) {
    switch (change) {
        case engine::InputDeviceChange::Added:
            return "added";
        case engine::InputDeviceChange::Removed:
            return "removed";
        case engine::InputDeviceChange::Reconnected:
            return "reconnected";
    }
    return "changed";
}

// The headless probe's script: one step per frame.
void PlayScriptStep(int frame, engine::Gamepad*& pad) {
    using engine::Vector2;
    // Steps 4 to 10 dereference the pad that step 1 creates, so the frames must be played in order
    // from the start. Numbers without a case queue nothing and just let a frame pass.
    switch (frame) {
        case 1:
            pad = &InputSystem::AddVirtualGamepad("probe-pad");
            break;
        case 2:
            InputSystem::QueueKey("w", true);
            break;
        case 3:
            InputSystem::QueueKey("w", false);
            break;
        case 4:
            InputSystem::QueueValue(*pad, "leftStick", Vector2(0.1f, 0.05f));
            break;  // inside the dead zone
        case 5:
            InputSystem::QueueValue(*pad, "leftStick", Vector2(-0.8f, 0.0f));
            break;
        case 6:
            // Back to the centre, so the stick's release is seen before the next control is tried.
            InputSystem::QueueValue(*pad, "leftStick", Vector2());
            break;
        case 7:
            InputSystem::QueueButton(*pad, "dpad/left", true);
            break;
        case 8:
            InputSystem::QueueButton(*pad, "dpad/left", false);
            break;
        case 9:
            InputSystem::QueueValue(*pad, "rightTrigger", 0.6f);
            break;
        case 10:
            // The pointer must not be used after this until step 11 gives it a new pad.
            InputSystem::RemoveDevice(*pad);
            break;  // unplugged mid-press
        case 11:
            // Carries the same name as the pad just removed, so the output shows how a returning
            // device is reported.
            pad = &InputSystem::AddVirtualGamepad("probe-pad");
            break;
        case 12:
            InputSystem::QueueMouseMove({640, 360}, {20, -10});
            break;
        case 14:
            InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", true);
            break;
        case 15:
            InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", false);
            break;
        case 16:
            // The modifier goes down a frame before the letter, so it is already held when s
            // arrives. Both are let go in one later frame, the letter first.
            InputSystem::QueueKey("leftCtrl", true);
            break;
        case 17:
            InputSystem::QueueKey("s", true);
            break;
        case 18:
            InputSystem::QueueKey("s", false);
            InputSystem::QueueKey("leftCtrl", false);
            break;
        case 19:
            // No release is queued for this key, so whatever ends the press has to come from the
            // loss of focus; the remaining frames leave time for it to be printed.
            InputSystem::QueueKey("escape", true);
            InputSystem::QueueFocus(false);  // focus lost while held
            break;
        default:
            break;
    }
}

}  // namespace

// Answers at most one listing: with both options given, the dump is printed and the bindings are
// not.
std::optional<int> RunInputListings() {
    using engine::CommandLine;
    if (CommandLine::Has("--dump-controls")) {
        const std::string name = CommandLine::Value("--dump-controls").value_or("");
        auto wrapper = MakeWrapper(name);
        if (!wrapper) {
            std::fprintf(stderr,
                         "--dump-controls needs UserControls, MenuInputActions or "
                         "MenuInputActionsMoveEditor, got '%s'\n",
                         name.c_str());
            return 2;
        }
        std::printf("%s\n", wrapper->asset()->ToJson(4).c_str());
        return 0;
    }
    if (CommandLine::Has("--bindings")) {
        UserControls controls;
        for (InputAction* a : controls.actions())
            std::printf("%s/%s: %s\n", a->actionMap().name().c_str(), a->name().c_str(),
                        a->GetBindingDisplayString().c_str());
        return 0;
    }
    return std::nullopt;
}

// The headless flag is handed on to the input system, and the gamepad mapping file is looked for
// in the persistent data folder, outside the program's own files.
void InitializeInput(bool headless) {
    engine::InputSettings settings;
    settings.headless = headless;
    settings.mappingFile = engine::Paths::PersistentDataPath() / "gamecontrollerdb.txt";
    InputSystem::Initialize(settings);
}

std::optional<int> RunInputProbe(bool headless) {
    if (!engine::CommandLine::Has("--input-probe")) return std::nullopt;
    // Devices already connected are listed here in the same format as later changes, because the
    // subscription below is made after they were added.
    for (engine::InputDevice* d : InputSystem::devices())
        std::printf("device %s %s (%s)\n", d->name().c_str(), "present", d->displayName().c_str());
    // The handler captures nothing, so it holds no reference to this function's locals. Flushing
    // after each line makes events show at once even when the output goes to a pipe or file.
    InputSystem::deviceChanged().Subscribe([](engine::InputDevice& d, engine::InputDeviceChange change) {
        std::printf("device %s %s (%s)\n", d.name().c_str(), ChangeName(change), d.displayName().c_str());
        std::fflush(stdout);
    });
    UserControls controls;
    auto print = [](const InputAction::CallbackContext& c) {
        std::printf("%s\n", Describe(c).c_str());
        std::fflush(stdout);
    };
    // One handler serves the three phases, so a press can be followed from start to end.
    // Subscribing comes before Enable so that the first event is not missed.
    for (InputAction* a : controls.actions()) {
        a->started.Subscribe(print);
        a->performed.Subscribe(print);
        a->canceled.Subscribe(print);
    }
    controls.Enable();
    if (headless) {
        engine::Gamepad* pad = nullptr;
        // Input is queued before the frame runs, so that frame can handle it. The count goes
        // beyond the last scripted step, 19, to let its effects appear.
        for (int frame = 0; frame <= 22; ++frame) {
            PlayScriptStep(frame, pad);
            engine::Engine::RunFrame(1.0 / 60.0);
        }
        std::printf("probe script done\n");
    } else {
        std::printf(
            "probe running: press keys and buttons, plug pads in and out; close the window to stop\n");
        std::fflush(stdout);
        // The window follows the real clock: each frame is given the time since the one before,
        // and the first gets almost none.
        auto last = std::chrono::steady_clock::now();
        while (!engine::Engine::quitRequested()) {
            auto now = std::chrono::steady_clock::now();
            engine::Engine::RunFrame(std::chrono::duration<double>(now - last).count());
            last = now;
        }
    }
    // Both branches end here, the windowed one after a quit request; the actions are switched off
    // before the wrapper is disposed.
    controls.Disable();
    controls.Dispose();
    return 0;
}

}  // namespace bw
