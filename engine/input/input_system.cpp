#include "engine/input/input_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/detail/input_state.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/rebinding_operation.h"
#include "engine/render/window.h"

namespace engine {
namespace detail {

InputState& S() {
    // Never destroyed: assets torn down during static destruction still unregister here.
    static InputState* state = new InputState;
    return *state;
}

UserRecord* UserOfDevice(const InputDevice& device) {
    for (auto& [id, u] : S().users) {
        for (InputDevice* d : u.paired)
            if (d == &device) return &u;
        for (InputDevice* d : u.lost)
            if (d == &device) return &u;
    }
    return nullptr;
}

}  // namespace detail

using detail::QueuedInput;
using detail::S;
using Access = detail::InputAccess;

namespace detail {

// The helpers that keep devices' and controls' bookkeeping.
struct InputAccess {
    static double Now() { return Time::unscaledTime(); }

    template <class T>
    static T& AddDevice(std::unique_ptr<T> device, bool isVirtual, std::string identity,
                        std::string displayName = {}) {
        auto& s = S();
        T& d = *device;
        d.id_ = s.nextDeviceId++;
        d.virtual_ = isVirtual;
        d.identity_ = std::move(identity);
        if (!displayName.empty()) d.displayName_ = std::move(displayName);
        if (d.layout() == "Gamepad") {
            ++s.gamepadsNamed;
            d.name_ = s.gamepadsNamed == 1 ? "Gamepad" : "Gamepad" + std::to_string(s.gamepadsNamed);
        } else {
            d.name_ = d.layout();
        }
        d.added_ = true;
        s.devices.push_back(std::move(device));
        InputSystem::BumpResolveEpoch();
        s.deviceChanged.Invoke(d, InputDeviceChange::Added);
        return d;
    }

    static InputDevice* FindLost(const std::string& identity) {
        if (identity.empty()) return nullptr;
        for (auto& d : S().devices)
            if (!d->added() && d->identity_ == identity) return d.get();
        return nullptr;
    }

    static void Reconnect(InputDevice& d) {
        d.added_ = true;
        if (auto* u = detail::UserOfDevice(d)) {
            std::erase(u->lost, &d);
            u->paired.push_back(&d);
            S().userChange.Invoke(InputUser(u->id), InputUserChange::DeviceRegained, &d);
        }
        InputSystem::BumpResolveEpoch();
        S().deviceChanged.Invoke(d, InputDeviceChange::Reconnected);
    }

    // ---- SDL ----

    static const char* PadButtonName(int button) {
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A:
                return "buttonSouth";
            case SDL_CONTROLLER_BUTTON_B:
                return "buttonEast";
            case SDL_CONTROLLER_BUTTON_X:
                return "buttonWest";
            case SDL_CONTROLLER_BUTTON_Y:
                return "buttonNorth";
            case SDL_CONTROLLER_BUTTON_BACK:
                return "select";
            case SDL_CONTROLLER_BUTTON_START:
                return "start";
            case SDL_CONTROLLER_BUTTON_LEFTSTICK:
                return "leftStickPress";
            case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
                return "rightStickPress";
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                return "leftShoulder";
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                return "rightShoulder";
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                return "dpad/up";
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                return "dpad/down";
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                return "dpad/left";
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                return "dpad/right";
            default:
                return nullptr;
        }
    }

    static InputDevice* PadOfInstance(int instance) {
        for (auto& d : S().devices)
            if (d->added() && d->sdlInstance_ == instance) return d.get();
        return nullptr;
    }

    static float AxisValue(int raw) { return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f); }

    static void LoadMappingLines(const std::string& text, const std::string& source) {
        // A junk file would otherwise give a warning per line.
        constexpr int kReportedBadLines = 5;
        int added = 0, skipped = 0, bad = 0;
        size_t start = 0;
        int lineNo = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(start, end - start);
            start = end + 1;
            ++lineNo;
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            const auto platform = line.find("platform:");
            if (platform != std::string::npos && line.compare(platform + 9, 5, "Linux") != 0) continue;
            if (added + bad >= InputSettings::kMaxMappingLines) {
                ++skipped;
                continue;
            }
            if (SDL_GameControllerAddMapping(line.c_str()) >= 0) {
                ++added;
            } else if (++bad <= kReportedBadLines) {
                Log::Warning(source + " line " + std::to_string(lineNo) + ": bad pad mapping skipped (" +
                             SDL_GetError() + ")");
            }
        }
        if (bad > kReportedBadLines)
            Log::Warning(source + ": " + std::to_string(bad - kReportedBadLines) +
                         " more bad pad mappings skipped");
        if (skipped > 0)
            Log::Warning(source + ": only the first " + std::to_string(InputSettings::kMaxMappingLines) +
                         " pad mappings for this platform are used; " + std::to_string(skipped) +
                         " more skipped");
    }

    static void LoadMappingFile(const std::filesystem::path& path) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return;
        std::string why;
        std::optional<std::string> text = Files::ReadText(path, &why, InputSettings::kMaxMappingFileBytes);
        if (!text) {
            Log::Warning("Pad mappings in " + path.string() + " not used: " + why);
            return;
        }
        LoadMappingLines(*text, path.string());
    }

    static void OpenPad(int index) {
        if (!SDL_IsGameController(index)) {
            char guid[64];
            SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
            if (S().unmappedJoysticks.insert(guid).second) {
                const char* name = SDL_JoystickNameForIndex(index);
                Log::Warning(
                    std::string("Joystick '") + (name ? name : "?") + "' (GUID " + guid +
                    ") has no pad mapping; add one to gamecontrollerdb.txt or SDL_GAMECONTROLLERCONFIG");
            }
            return;
        }
        const int instance = SDL_JoystickGetDeviceInstanceID(index);
        if (PadOfInstance(instance)) return;
        SDL_GameController* pad = SDL_GameControllerOpen(index);
        if (!pad) {
            Log::Warning(std::string("A pad could not be opened: ") + SDL_GetError());
            return;
        }
        char guid[64];
        SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(index), guid, sizeof guid);
        const char* serial = SDL_GameControllerGetSerial(pad);
        const char* path = SDL_GameControllerPath(pad);
        // The serial tells identical pads apart; without one the port does, so a pad back in its port is the
        // same.
        const std::string identity =
            std::string(guid) + "/" + (serial && serial[0] ? serial : (path ? path : ""));
        const char* name = SDL_GameControllerName(pad);
        InputDevice* d = FindLost(identity);
        if (d) {
            d->sdlInstance_ = instance;
            d->sdlHandle_ = pad;
            Reconnect(*d);
            return;
        }
        auto& g = AddDevice(std::make_unique<Gamepad>(), false, identity, name ? name : "Gamepad");
        g.sdlInstance_ = instance;
        g.sdlHandle_ = pad;
    }

    static void ClosePad(InputDevice& d) {
        if (d.sdlHandle_) SDL_GameControllerClose(static_cast<SDL_GameController*>(d.sdlHandle_));
        d.sdlHandle_ = nullptr;
        d.sdlInstance_ = -1;
    }

    static Vector2 DrawableScale(int& drawableHeight) {
        auto* window = static_cast<SDL_Window*>(Window::nativeHandle());
        int ww = 1, wh = 1, dw = 1, dh = 1;
        if (window) {
            SDL_GetWindowSize(window, &ww, &wh);
            SDL_GL_GetDrawableSize(window, &dw, &dh);
        }
        drawableHeight = std::max(dh, 1);
        return {float(std::max(dw, 1)) / float(std::max(ww, 1)),
                float(std::max(dh, 1)) / float(std::max(wh, 1))};
    }

    static Touchscreen& TouchscreenForSdl() {
        if (Touchscreen* t = Touchscreen::current()) return *t;
        if (InputDevice* lost = FindLost("sdl-touch")) {
            Reconnect(*lost);
            return static_cast<Touchscreen&>(*lost);
        }
        return AddDevice(std::make_unique<Touchscreen>(), false, "sdl-touch");
    }

    static int SlotOfFinger(int64_t finger, bool create) {
        auto& s = S();
        for (int i = 0; i < Touchscreen::kMaxTouches; ++i)
            if (s.slotUsed[i] && s.fingerOfSlot[i] == finger) return i;
        if (!create) return -1;
        for (int i = 0; i < Touchscreen::kMaxTouches; ++i)
            if (!s.slotUsed[i]) {
                s.slotUsed[i] = true;
                s.fingerOfSlot[i] = finger;
                return i;
            }
        return -1;
    }

    // ---- applying events ----

    static void ReleaseAll(InputDevice& device) {
        for (auto& c : device.allControls()) {
            if (c->synthetic() || c->kind() == InputControlKind::Integer) continue;
            if (c->pointer() && !c->delta_) continue;  // the pointer stays where it is
            if (c->ReadVector2().x != 0.0f || c->ReadVector2().y != 0.0f)
                InputSystem::QueueValue(device, c->path(), Vector2());
        }
    }

    static void EvaluateAssets(bool initialOnly) {
        auto& s = S();
        const auto assets = s.assets;
        for (InputActionAsset* a : assets)
            if (std::find(s.assets.begin(), s.assets.end(), a) != s.assets.end()) a->Evaluate(initialOnly);
    }

    static void ApplyTouch(const QueuedInput& q) {
        auto& screen = static_cast<Touchscreen&>(*q.device);
        TouchState& t = screen.touches_[q.slot];
        const std::string base = "touch" + std::to_string(q.slot) + "/";
        auto write = [&](const char* part, Vector2 v) {
            if (InputControl* c = screen.TryGetControl(base + part)) InputSystem::WriteControl(*c, v);
        };
        const double now = Now();
        auto& s = S();
        if (q.phase == TouchPhase::Began) {
            t = TouchState{};
            t.touchId = s.nextTouchId++;
            t.startPosition = q.value;
            t.startTime = now;
            t.position = q.value;
        }
        if (t.touchId == 0) return;  // moved or ended without a start
        const Vector2 delta(q.value.x - t.position.x, q.value.y - t.position.y);
        InputControl* deltaControl = screen.TryGetControl(base + "delta");
        Vector2 frameDelta = delta;
        if (deltaControl->deltaUpdate_ == s.updateCount) frameDelta += deltaControl->ReadVector2();
        deltaControl->deltaUpdate_ = s.updateCount;
        t.position = q.value;
        t.delta = frameDelta;
        t.phase = q.phase;
        write("touchId", {float(t.touchId), 0});
        write("phase", {float(int(q.phase)), 0});
        write("position", q.value);
        write("delta", frameDelta);
        const bool down =
            q.phase == TouchPhase::Began || q.phase == TouchPhase::Moved || q.phase == TouchPhase::Stationary;
        write("press", {down ? 1.0f : 0.0f, 0});
        if (q.slot == 0 && q.phase == TouchPhase::Ended && now - t.startTime <= Touchscreen::kTapTime) {
            InputControl* tap = screen.TryGetControl("primaryTouch/tap");
            InputSystem::WriteControl(*tap, {1, 0});
            EvaluateAssets(false);
            ++s.serial;
            InputSystem::WriteControl(*tap, {0, 0});
        }
    }

    static void AfterEvent() {
        auto& s = S();
        // Rebinding operations hear every change first; what they take reaches no action.
        if (!s.rebinds.empty()) {
            const double now = Now();
            for (auto& d : s.devices)
                for (auto& c : d->allControls())
                    if (c->changedSerial_ == s.serial) {
                        const auto ops = s.rebinds;
                        for (RebindingOperation* op : ops)
                            // A control released while the operation settles is free again: held back
                            // after its release, its next press would reach no action either.
                            if (std::find(s.rebinds.begin(), s.rebinds.end(), op) != s.rebinds.end() &&
                                op->OnControlChanged(*c, now) &&
                                c->magnitude() >= InputControl::kReleasePoint)
                                s.suppressed.insert(c.get());
                    }
        }
        EvaluateAssets(false);
        const auto pressed = std::move(s.pressed);
        s.pressed.clear();
        for (InputControl* c : pressed) {
            s.anyButton.Invoke(*c);
            if (s.listenUnpaired > 0 && !detail::UserOfDevice(c->device())) s.unpairedUsed.Invoke(*c);
        }
    }
};

}  // namespace detail

// ---- public ----

void InputSystem::Initialize(const InputSettings& settings) {
    auto& s = S();
    Engine::AddPhaseEntry(FramePhase::Input, "input system", [] { InputSystem::Update(); });
    if (s.initialized) return;
    s.initialized = true;
    s.headless = settings.headless;
    if (!settings.headless) {
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Warning(std::string("No pads: SDL's game-controller subsystem failed to start: ") +
                         SDL_GetError());
        } else {
            s.sdl = true;
            if (const char* env = std::getenv("SDL_GAMECONTROLLERCONFIG"))
                Access::LoadMappingLines(env, "SDL_GAMECONTROLLERCONFIG");
            if (!settings.mappingFile.empty()) Access::LoadMappingFile(settings.mappingFile);
        }
        s.windowSubscription =
            Window::eventReceived().Subscribe([](const SDL_Event& e) { HandleSdlEvent(e); });
    }
    Access::AddDevice(std::make_unique<Keyboard>(), settings.headless, "keyboard");
    Access::AddDevice(std::make_unique<Mouse>(), settings.headless, "mouse");
    Keyboard::current()->RefreshDisplayNames(!settings.headless && Window::isOpen());
    if (s.sdl) {
        // Pads already plugged in are announced as added events too; open them now so they exist from the
        // start.
        for (int i = 0; i < SDL_NumJoysticks(); ++i) Access::OpenPad(i);
        if (SDL_GetNumTouchDevices() > 0) Access::TouchscreenForSdl();
    }
}

void InputSystem::Reset() {
    auto& s = S();
    for (RebindingOperation* op : std::vector<RebindingOperation*>(s.rebinds)) op->Stop();
    for (auto& d : s.devices) Access::ClosePad(*d);
    if (s.windowSubscription) Window::eventReceived().Unsubscribe(s.windowSubscription);
    if (s.sdl) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (Mouse::current() && Mouse::cursorLocked()) Mouse::SetCursorLocked(false);
    const auto assets = s.assets;
    const uint64_t epoch = s.epoch;
    s = detail::InputState{};
    s.assets = assets;
    s.epoch = epoch + 1;  // assets resolve again against the new devices
    for (auto* a : s.assets) {
        a->userId_ = 0;
        a->devices_.reset();
    }
}

bool InputSystem::headless() {
    return S().headless;
}

int InputSystem::updateCount() {
    return S().updateCount;
}

std::vector<InputDevice*> InputSystem::devices() {
    std::vector<InputDevice*> out;
    for (auto& d : S().devices)
        if (d->added()) out.push_back(d.get());
    return out;
}

InputDevice* InputSystem::GetDevice(std::string_view name) {
    for (auto& d : S().devices)
        if (d->added() && d->name() == name) return d.get();
    return nullptr;
}

InputDevice* InputSystem::GetDeviceById(InputDevice::Id id) {
    for (auto& d : S().devices)
        if (d->id() == id) return d.get();
    return nullptr;
}

Event<InputDevice&, InputDeviceChange>& InputSystem::deviceChanged() {
    return S().deviceChanged;
}

Event<const InputControl&>& InputSystem::onAnyButtonPress() {
    return S().anyButton;
}

Gamepad& InputSystem::AddVirtualGamepad(std::string identity) {
    if (InputDevice* lost = Access::FindLost(identity)) {
        Access::Reconnect(*lost);
        return static_cast<Gamepad&>(*lost);
    }
    if (identity.empty()) identity = "virtual-pad-" + std::to_string(S().nextDeviceId);
    return Access::AddDevice(std::make_unique<Gamepad>(), true, identity);
}

Touchscreen& InputSystem::AddVirtualTouchscreen() {
    if (Touchscreen* t = Touchscreen::current()) return *t;
    if (InputDevice* lost = Access::FindLost("virtual-touch")) {
        Access::Reconnect(*lost);
        return static_cast<Touchscreen&>(*lost);
    }
    return Access::AddDevice(std::make_unique<Touchscreen>(), true, "virtual-touch");
}

void InputSystem::RemoveDevice(InputDevice& device) {
    if (!device.added()) return;
    // Held controls are released first, so their actions cancel while the device still counts.
    Access::ReleaseAll(device);
    QueuedInput q;
    q.kind = QueuedInput::Kind::Remove;
    q.device = &device;
    S().queue.push_back(q);
}

void InputSystem::QueueRemoveDevice(InputDevice& device) {
    RemoveDevice(device);
}

void InputSystem::QueueValue(InputDevice& device, std::string_view controlPath, Vector2 value) {
    InputControl* c = device.TryGetControl(controlPath);
    if (!c) {
        Log::Warning("Input: " + device.name() + " has no control '" + std::string(controlPath) + "'");
        return;
    }
    QueuedInput q;
    q.control = c;
    q.device = &device;
    q.value = value;
    S().queue.push_back(q);
}

void InputSystem::QueueValue(InputDevice& device, std::string_view controlPath, float value) {
    QueueValue(device, controlPath, Vector2(value, 0));
}

void InputSystem::QueueButton(InputDevice& device, std::string_view controlPath, bool down) {
    QueueValue(device, controlPath, down ? 1.0f : 0.0f);
}

void InputSystem::QueueKey(std::string_view key, bool down) {
    if (Keyboard* k = Keyboard::current()) QueueButton(*k, key, down);
}

void InputSystem::QueueMouseMove(Vector2 position, Vector2 delta) {
    Mouse* m = Mouse::current();
    if (!m) return;
    QueueValue(*m, "position", position);
    QueuedInput q;
    q.control = m->TryGetControl("delta");
    q.device = m;
    q.value = delta;
    q.accumulate = true;
    S().queue.push_back(q);
}

void InputSystem::QueueTouch(Touchscreen& screen, int slot, TouchPhase phase, Vector2 position) {
    if (slot < 0 || slot >= Touchscreen::kMaxTouches) return;
    QueuedInput q;
    q.kind = QueuedInput::Kind::Touch;
    q.device = &screen;
    q.slot = slot;
    q.phase = phase;
    q.value = position;
    S().queue.push_back(q);
}

void InputSystem::QueueText(std::string_view text) {
    QueuedInput q;
    q.kind = QueuedInput::Kind::Text;
    q.text = text;
    S().queue.push_back(q);
}

void InputSystem::QueueFocus(bool focused) {
    QueuedInput q;
    q.kind = QueuedInput::Kind::Focus;
    q.focused = focused;
    S().queue.push_back(q);
}

void InputSystem::HandleSdlEvent(const SDL_Event& e) {
    auto& s = S();
    if (!s.initialized) return;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            const auto name = Keyboard::ControlNameOfScancode(e.key.keysym.scancode);
            if (!name.empty()) QueueKey(name, e.type == SDL_KEYDOWN);
            break;
        }
        case SDL_TEXTINPUT:
            QueueText(e.text.text);
            break;
        case SDL_TEXTEDITING: {
            QueuedInput q;
            q.kind = QueuedInput::Kind::Composition;
            q.text = e.edit.text;
            s.queue.push_back(q);
            break;
        }
        case SDL_KEYMAPCHANGED:
            if (Keyboard* k = Keyboard::current()) k->RefreshDisplayNames(true);
            break;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            int dh = 1;
            const Vector2 scale = Access::DrawableScale(dh);
            QueueMouseMove({float(e.motion.x) * scale.x, float(dh) - float(e.motion.y) * scale.y},
                           {float(e.motion.xrel) * scale.x, -float(e.motion.yrel) * scale.y});
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || !Mouse::current()) break;
            const char* name = nullptr;
            switch (e.button.button) {
                case SDL_BUTTON_LEFT:
                    name = "leftButton";
                    break;
                case SDL_BUTTON_RIGHT:
                    name = "rightButton";
                    break;
                case SDL_BUTTON_MIDDLE:
                    name = "middleButton";
                    break;
                case SDL_BUTTON_X1:
                    name = "backButton";
                    break;
                case SDL_BUTTON_X2:
                    name = "forwardButton";
                    break;
                default:
                    break;
            }
            if (name) QueueButton(*Mouse::current(), name, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID || !Mouse::current()) break;
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            QueuedInput q;
            q.control = Mouse::current()->TryGetControl("scroll");
            q.device = Mouse::current();
            q.value = {e.wheel.preciseX * flip, e.wheel.preciseY * flip};
            q.accumulate = true;
            s.queue.push_back(q);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) QueueFocus(false);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) QueueFocus(true);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            Access::OpenPad(e.cdevice.which);
            break;
        case SDL_JOYDEVICEADDED:
            if (!SDL_IsGameController(e.jdevice.which)) Access::OpenPad(e.jdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (InputDevice* d = Access::PadOfInstance(e.cdevice.which)) RemoveDevice(*d);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (InputDevice* d = Access::PadOfInstance(e.cbutton.which))
                if (const char* name = Access::PadButtonName(e.cbutton.button))
                    QueueButton(*d, name, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        case SDL_CONTROLLERAXISMOTION: {
            InputDevice* d = Access::PadOfInstance(e.caxis.which);
            if (!d) break;
            auto* pad = static_cast<SDL_GameController*>(d->sdlHandle_);
            auto stick = [&](const char* path, SDL_GameControllerAxis ax, SDL_GameControllerAxis ay) {
                // SDL's y grows downwards; ours grows upwards.
                const Vector2 v(Access::AxisValue(SDL_GameControllerGetAxis(pad, ax)),
                                -Access::AxisValue(SDL_GameControllerGetAxis(pad, ay)));
                QueueValue(*d, path, v);
            };
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX:
                case SDL_CONTROLLER_AXIS_LEFTY:
                    stick("leftStick", SDL_CONTROLLER_AXIS_LEFTX, SDL_CONTROLLER_AXIS_LEFTY);
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    stick("rightStick", SDL_CONTROLLER_AXIS_RIGHTX, SDL_CONTROLLER_AXIS_RIGHTY);
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    QueueValue(*d, "leftTrigger", std::max(Access::AxisValue(e.caxis.value), 0.0f));
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    QueueValue(*d, "rightTrigger", std::max(Access::AxisValue(e.caxis.value), 0.0f));
                    break;
                default:
                    break;
            }
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Touchscreen& screen = Access::TouchscreenForSdl();
            const int slot = Access::SlotOfFinger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            int dw = 1, dh = 1;
            if (auto* window = static_cast<SDL_Window*>(Window::nativeHandle()))
                SDL_GL_GetDrawableSize(window, &dw, &dh);
            const Vector2 pos(e.tfinger.x * float(dw), (1.0f - e.tfinger.y) * float(dh));
            const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            QueueTouch(screen, slot, phase, pos);
            if (e.type == SDL_FINGERUP) s.slotUsed[slot] = false;
            break;
        }
        default:
            break;
    }
}

// ---- the update ----

void InputSystem::WriteControl(InputControl& c, Vector2 value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return;
    if (c.kind_ != InputControlKind::Vector2) value.y = 0;
    if (c.value_.x == value.x && c.value_.y == value.y) return;
    auto& s = S();
    c.value_ = value;
    c.changedSerial_ = s.serial;
    const float m = c.magnitude();
    if (!c.pressed_ && m >= InputControl::kPressPoint) {
        c.pressed_ = true;
        c.pressedSerial_ = s.serial;
        c.pressedUpdate_ = s.updateCount;
        if (c.isButton() && !c.synthetic() && !c.pointer()) s.pressed.push_back(&c);
    } else if (c.pressed_ && m < InputControl::kReleasePoint) {
        c.pressed_ = false;
        c.releasedSerial_ = s.serial;
        c.releasedUpdate_ = s.updateCount;
    }
    if (m < InputControl::kReleasePoint) s.suppressed.erase(&c);
    c.device().Derive(c);
}

void InputSystem::Update() {
    auto& s = S();
    ++s.updateCount;
    Access::EvaluateAssets(true);
    s.applying = std::move(s.queue);
    s.queue.clear();
    for (size_t i = 0; i < s.applying.size(); ++i) {
        QueuedInput q = s.applying[i];
        ++s.serial;
        switch (q.kind) {
            case QueuedInput::Kind::Value: {
                if (!q.device->added()) break;
                Vector2 v = q.value;
                if (q.control->delta_) {
                    if (q.accumulate && q.control->deltaUpdate_ == s.updateCount)
                        v += q.control->ReadVector2();
                    q.control->deltaUpdate_ = s.updateCount;
                }
                WriteControl(*q.control, v);
                Access::AfterEvent();
                break;
            }
            case QueuedInput::Kind::Touch:
                if (!q.device->added()) break;
                Access::ApplyTouch(q);
                Access::AfterEvent();
                break;
            case QueuedInput::Kind::Focus:
                if (!q.focused) {
                    for (auto& d : s.devices)
                        if (d->added()) Access::ReleaseAll(*d);
                    // The releases go right after this event, before anything queued later.
                    std::vector<QueuedInput> releases = std::move(s.queue);
                    s.queue.clear();
                    s.applying.insert(s.applying.begin() + long(i) + 1, releases.begin(), releases.end());
                }
                break;
            case QueuedInput::Kind::Remove: {
                InputDevice& d = *q.device;
                if (!d.added()) break;
                d.added_ = false;
                Access::ClosePad(d);
                if (auto* u = detail::UserOfDevice(d)) {
                    std::erase(u->paired, &d);
                    u->lost.push_back(&d);
                    s.userChange.Invoke(InputUser(u->id), InputUserChange::DeviceLost, &d);
                }
                BumpResolveEpoch();
                s.deviceChanged.Invoke(d, InputDeviceChange::Removed);
                break;
            }
            case QueuedInput::Kind::Text:
                if (Keyboard* k = Keyboard::current()) k->textInput().Invoke(q.text);
                break;
            case QueuedInput::Kind::Composition:
                if (Keyboard* k = Keyboard::current()) k->imeComposition().Invoke(q.text);
                break;
        }
    }
    s.applying.clear();
    // A frame without motion reads no delta.
    for (auto& d : s.devices) {
        if (!d->added()) continue;
        for (auto& c : d->allControls())
            if (c->delta_ && c->kind() == InputControlKind::Vector2 && c->deltaUpdate_ != s.updateCount &&
                (c->value_.x != 0 || c->value_.y != 0)) {
                ++s.serial;
                WriteControl(*c, Vector2());
                Access::AfterEvent();
            }
    }
    const double now = Access::Now();
    for (InputActionAsset* a : std::vector<InputActionAsset*>(s.assets))
        if (std::find(s.assets.begin(), s.assets.end(), a) != s.assets.end()) a->Tick(now);
    for (RebindingOperation* op : std::vector<RebindingOperation*>(s.rebinds))
        if (std::find(s.rebinds.begin(), s.rebinds.end(), op) != s.rebinds.end()) op->Tick(now);
}

// ---- for the action system ----

void InputSystem::RegisterAsset(InputActionAsset* asset) {
    S().assets.push_back(asset);
}
void InputSystem::UnregisterAsset(InputActionAsset* asset) {
    auto& s = S();
    std::erase(s.assets, asset);
    for (auto& [id, u] : s.users)
        if (u.actions == asset) u.actions = nullptr;
}
void InputSystem::RegisterRebinding(RebindingOperation* op) {
    S().rebinds.push_back(op);
}
void InputSystem::UnregisterRebinding(RebindingOperation* op) {
    std::erase(S().rebinds, op);
}
uint64_t InputSystem::resolveEpoch() {
    return S().epoch;
}
void InputSystem::BumpResolveEpoch() {
    ++S().epoch;
}
uint64_t InputSystem::eventSerial() {
    return S().serial;
}
bool InputSystem::IsSuppressed(const InputControl& control) {
    return S().suppressed.count(&control) != 0;
}

// ---- Mouse cursor ----

void Mouse::SetCursorLocked(bool locked) {
    if (S().sdl || (!S().headless && Window::isOpen()))
        SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
    S().cursorLocked = locked;
}

bool Mouse::cursorLocked() {
    return S().cursorLocked;
}

}  // namespace engine
