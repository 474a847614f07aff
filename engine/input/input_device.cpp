#include "engine/input/input_device.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/touchscreen.h"

namespace engine {
namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct KeyName {
    int scancode;
    const char* name;
    const char* display;  // US layout
};

// Control names by physical key; displays are the US layout's.
const KeyName kKeys[] = {
    {SDL_SCANCODE_A, "a", "A"},
    {SDL_SCANCODE_B, "b", "B"},
    {SDL_SCANCODE_C, "c", "C"},
    {SDL_SCANCODE_D, "d", "D"},
    {SDL_SCANCODE_E, "e", "E"},
    {SDL_SCANCODE_F, "f", "F"},
    {SDL_SCANCODE_G, "g", "G"},
    {SDL_SCANCODE_H, "h", "H"},
    {SDL_SCANCODE_I, "i", "I"},
    {SDL_SCANCODE_J, "j", "J"},
    {SDL_SCANCODE_K, "k", "K"},
    {SDL_SCANCODE_L, "l", "L"},
    {SDL_SCANCODE_M, "m", "M"},
    {SDL_SCANCODE_N, "n", "N"},
    {SDL_SCANCODE_O, "o", "O"},
    {SDL_SCANCODE_P, "p", "P"},
    {SDL_SCANCODE_Q, "q", "Q"},
    {SDL_SCANCODE_R, "r", "R"},
    {SDL_SCANCODE_S, "s", "S"},
    {SDL_SCANCODE_T, "t", "T"},
    {SDL_SCANCODE_U, "u", "U"},
    {SDL_SCANCODE_V, "v", "V"},
    {SDL_SCANCODE_W, "w", "W"},
    {SDL_SCANCODE_X, "x", "X"},
    {SDL_SCANCODE_Y, "y", "Y"},
    {SDL_SCANCODE_Z, "z", "Z"},
    {SDL_SCANCODE_1, "1", "1"},
    {SDL_SCANCODE_2, "2", "2"},
    {SDL_SCANCODE_3, "3", "3"},
    {SDL_SCANCODE_4, "4", "4"},
    {SDL_SCANCODE_5, "5", "5"},
    {SDL_SCANCODE_6, "6", "6"},
    {SDL_SCANCODE_7, "7", "7"},
    {SDL_SCANCODE_8, "8", "8"},
    {SDL_SCANCODE_9, "9", "9"},
    {SDL_SCANCODE_0, "0", "0"},
    {SDL_SCANCODE_RETURN, "enter", "Enter"},
    {SDL_SCANCODE_ESCAPE, "escape", "Escape"},
    {SDL_SCANCODE_BACKSPACE, "backspace", "Backspace"},
    {SDL_SCANCODE_TAB, "tab", "Tab"},
    {SDL_SCANCODE_SPACE, "space", "Space"},
    {SDL_SCANCODE_MINUS, "minus", "-"},
    {SDL_SCANCODE_EQUALS, "equals", "="},
    {SDL_SCANCODE_LEFTBRACKET, "leftBracket", "["},
    {SDL_SCANCODE_RIGHTBRACKET, "rightBracket", "]"},
    {SDL_SCANCODE_BACKSLASH, "backslash", "\\"},
    {SDL_SCANCODE_SEMICOLON, "semicolon", ";"},
    {SDL_SCANCODE_APOSTROPHE, "quote", "'"},
    {SDL_SCANCODE_GRAVE, "backquote", "`"},
    {SDL_SCANCODE_COMMA, "comma", ","},
    {SDL_SCANCODE_PERIOD, "period", "."},
    {SDL_SCANCODE_SLASH, "slash", "/"},
    {SDL_SCANCODE_CAPSLOCK, "capsLock", "Caps Lock"},
    {SDL_SCANCODE_F1, "f1", "F1"},
    {SDL_SCANCODE_F2, "f2", "F2"},
    {SDL_SCANCODE_F3, "f3", "F3"},
    {SDL_SCANCODE_F4, "f4", "F4"},
    {SDL_SCANCODE_F5, "f5", "F5"},
    {SDL_SCANCODE_F6, "f6", "F6"},
    {SDL_SCANCODE_F7, "f7", "F7"},
    {SDL_SCANCODE_F8, "f8", "F8"},
    {SDL_SCANCODE_F9, "f9", "F9"},
    {SDL_SCANCODE_F10, "f10", "F10"},
    {SDL_SCANCODE_F11, "f11", "F11"},
    {SDL_SCANCODE_F12, "f12", "F12"},
    {SDL_SCANCODE_PRINTSCREEN, "printScreen", "Print Screen"},
    {SDL_SCANCODE_SCROLLLOCK, "scrollLock", "Scroll Lock"},
    {SDL_SCANCODE_PAUSE, "pause", "Pause"},
    {SDL_SCANCODE_INSERT, "insert", "Insert"},
    {SDL_SCANCODE_HOME, "home", "Home"},
    {SDL_SCANCODE_PAGEUP, "pageUp", "Page Up"},
    {SDL_SCANCODE_DELETE, "delete", "Delete"},
    {SDL_SCANCODE_END, "end", "End"},
    {SDL_SCANCODE_PAGEDOWN, "pageDown", "Page Down"},
    {SDL_SCANCODE_RIGHT, "rightArrow", "Right Arrow"},
    {SDL_SCANCODE_LEFT, "leftArrow", "Left Arrow"},
    {SDL_SCANCODE_DOWN, "downArrow", "Down Arrow"},
    {SDL_SCANCODE_UP, "upArrow", "Up Arrow"},
    {SDL_SCANCODE_NUMLOCKCLEAR, "numLock", "Num Lock"},
    {SDL_SCANCODE_KP_DIVIDE, "numpadDivide", "Numpad /"},
    {SDL_SCANCODE_KP_MULTIPLY, "numpadMultiply", "Numpad *"},
    {SDL_SCANCODE_KP_MINUS, "numpadMinus", "Numpad -"},
    {SDL_SCANCODE_KP_PLUS, "numpadPlus", "Numpad +"},
    {SDL_SCANCODE_KP_ENTER, "numpadEnter", "Numpad Enter"},
    {SDL_SCANCODE_KP_1, "numpad1", "Numpad 1"},
    {SDL_SCANCODE_KP_2, "numpad2", "Numpad 2"},
    {SDL_SCANCODE_KP_3, "numpad3", "Numpad 3"},
    {SDL_SCANCODE_KP_4, "numpad4", "Numpad 4"},
    {SDL_SCANCODE_KP_5, "numpad5", "Numpad 5"},
    {SDL_SCANCODE_KP_6, "numpad6", "Numpad 6"},
    {SDL_SCANCODE_KP_7, "numpad7", "Numpad 7"},
    {SDL_SCANCODE_KP_8, "numpad8", "Numpad 8"},
    {SDL_SCANCODE_KP_9, "numpad9", "Numpad 9"},
    {SDL_SCANCODE_KP_0, "numpad0", "Numpad 0"},
    {SDL_SCANCODE_KP_PERIOD, "numpadPeriod", "Numpad ."},
    {SDL_SCANCODE_APPLICATION, "contextMenu", "Menu"},
    {SDL_SCANCODE_LCTRL, "leftCtrl", "Left Ctrl"},
    {SDL_SCANCODE_LSHIFT, "leftShift", "Left Shift"},
    {SDL_SCANCODE_LALT, "leftAlt", "Left Alt"},
    {SDL_SCANCODE_LGUI, "leftMeta", "Left Meta"},
    {SDL_SCANCODE_RCTRL, "rightCtrl", "Right Ctrl"},
    {SDL_SCANCODE_RSHIFT, "rightShift", "Right Shift"},
    {SDL_SCANCODE_RALT, "rightAlt", "Right Alt"},
    {SDL_SCANCODE_RGUI, "rightMeta", "Right Meta"},
};

}  // namespace

// ---- InputControl ----

InputControl::InputControl(InputDevice& device, std::string path, InputControlKind kind,
                           std::string displayName)
    : device_(&device), path_(std::move(path)), kind_(kind), displayName_(std::move(displayName)) {}

std::string InputControl::name() const {
    const auto slash = path_.rfind('/');
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

std::string InputControl::layoutPath() const {
    return "<" + device_->layout() + ">/" + path_;
}

float InputControl::magnitude() const {
    return kind_ == InputControlKind::Vector2 ? value_.magnitude() : std::fabs(value_.x);
}

bool InputControl::wasPressedThisFrame() const {
    return pressedUpdate_ == InputSystem::updateCount();
}
bool InputControl::wasReleasedThisFrame() const {
    return releasedUpdate_ == InputSystem::updateCount();
}

// ---- InputDevice ----

InputDevice::InputDevice(std::string layout, std::string displayName)
    : layout_(std::move(layout)), displayName_(std::move(displayName)) {}

InputControl* InputDevice::TryGetControl(std::string_view path) const {
    for (auto& c : controls_)
        if (EqualsNoCase(c->path(), path)) return c.get();
    return nullptr;
}

InputControl& InputDevice::AddControl(std::string path, InputControlKind kind, std::string displayName) {
    controls_.push_back(std::make_unique<InputControl>(*this, std::move(path), kind, std::move(displayName)));
    return *controls_.back();
}

void InputDevice::WriteDerived(InputControl& control, Vector2 value) {
    InputSystem::WriteControl(control, value);
}

InputControl& InputDevice::AddVectorControl(const std::string& path, const std::string& display,
                                            bool directions, bool pointer, bool delta) {
    InputControl& v = AddControl(path, InputControlKind::Vector2, display);
    InputControl& x = AddControl(path + "/x", InputControlKind::Axis, display + " X");
    InputControl& y = AddControl(path + "/y", InputControlKind::Axis, display + " Y");
    for (InputControl* c : {&v, &x, &y}) {
        c->pointer_ = pointer;
        c->delta_ = delta;
    }
    x.synthetic_ = y.synthetic_ = true;
    if (directions) {
        AddControl(path + "/up", InputControlKind::Button, display + " Up");
        AddControl(path + "/down", InputControlKind::Button, display + " Down");
        AddControl(path + "/left", InputControlKind::Button, display + " Left");
        AddControl(path + "/right", InputControlKind::Button, display + " Right");
    }
    return v;
}

void InputDevice::DeriveVectorParts(InputControl& vector) {
    const Vector2 v = vector.ReadVector2();
    const std::string& p = vector.path();
    auto write = [&](const char* part, float value) {
        if (InputControl* c = TryGetControl(p + part)) WriteDerived(*c, {value, 0});
    };
    write("/x", v.x);
    write("/y", v.y);
    write("/up", std::max(v.y, 0.0f));
    write("/down", std::max(-v.y, 0.0f));
    write("/left", std::max(-v.x, 0.0f));
    write("/right", std::max(v.x, 0.0f));
}

// ---- Keyboard ----

Keyboard::Keyboard() : InputDevice("Keyboard", "Keyboard") {
    for (auto& k : kKeys) AddControl(k.name, InputControlKind::Button, k.display);
    TryGetControl("enter")->usages_ = {"Submit"};
    TryGetControl("escape")->usages_ = {"Cancel", "Back"};
    shift_ = &AddControl("shift", InputControlKind::Button, "Shift");
    ctrl_ = &AddControl("ctrl", InputControlKind::Button, "Ctrl");
    alt_ = &AddControl("alt", InputControlKind::Button, "Alt");
    anyKey_ = &AddControl("anyKey", InputControlKind::Button, "Any Key");
    for (auto* c : {shift_, ctrl_, alt_, anyKey_}) c->synthetic_ = true;
}

Keyboard* Keyboard::current() {
    return static_cast<Keyboard*>(InputSystem::GetDevice("Keyboard"));
}

std::string_view Keyboard::ControlNameOfScancode(int scancode) {
    for (auto& k : kKeys)
        if (k.scancode == scancode) return k.name;
    return {};
}

int Keyboard::ScancodeOfControlName(std::string_view name) {
    for (auto& k : kKeys)
        if (EqualsNoCase(k.name, name)) return k.scancode;
    return 0;
}

void Keyboard::RefreshDisplayNames(bool fromPlatform) {
    for (auto& k : kKeys) {
        InputControl* c = TryGetControl(k.name);
        std::string display = k.display;
        if (fromPlatform) {
            const SDL_Keycode code = SDL_GetKeyFromScancode(static_cast<SDL_Scancode>(k.scancode));
            const char* name = code != SDLK_UNKNOWN ? SDL_GetKeyName(code) : "";
            // Letters and symbols follow the layout; named keys keep their own names.
            if (name && name[0] && std::string_view(name).size() <= 2) display = name;
        }
        c->displayName_ = display;
    }
}

void Keyboard::Derive(InputControl& changed) {
    if (&changed == anyKey_) return;
    auto pair = [&](InputControl* both, const char* left, const char* right) {
        const float v = std::max(TryGetControl(left)->ReadValue(), TryGetControl(right)->ReadValue());
        WriteDerived(*both, {v, 0});
    };
    const std::string& n = changed.path();
    if (n == "leftShift" || n == "rightShift") pair(shift_, "leftShift", "rightShift");
    if (n == "leftCtrl" || n == "rightCtrl") pair(ctrl_, "leftCtrl", "rightCtrl");
    if (n == "leftAlt" || n == "rightAlt") pair(alt_, "leftAlt", "rightAlt");
    if (changed.synthetic()) return;
    bool any = false;
    for (auto& c : allControls())
        if (!c->synthetic() && c->isPressed()) any = true;
    WriteDerived(*anyKey_, {any ? 1.0f : 0.0f, 0});
}

// ---- Mouse ----

Mouse::Mouse() : InputDevice("Mouse", "Mouse") {
    AddVectorControl("position", "Position", false, true, false);
    AddVectorControl("delta", "Delta", false, true, true);
    AddVectorControl("scroll", "Scroll", false, true, true);
    AddControl("leftButton", InputControlKind::Button, "Left Button");
    AddControl("rightButton", InputControlKind::Button, "Right Button");
    AddControl("middleButton", InputControlKind::Button, "Middle Button");
    AddControl("forwardButton", InputControlKind::Button, "Forward");
    AddControl("backButton", InputControlKind::Button, "Back");
    AddControl("press", InputControlKind::Button, "Press").synthetic_ = true;
}

Mouse* Mouse::current() {
    return static_cast<Mouse*>(InputSystem::GetDevice("Mouse"));
}

void Mouse::Derive(InputControl& changed) {
    const std::string& p = changed.path();
    if (p == "position" || p == "delta" || p == "scroll") DeriveVectorParts(changed);
    if (p == "leftButton") WriteDerived(*TryGetControl("press"), changed.ReadVector2());
}

// ---- Gamepad ----

Gamepad::Gamepad() : InputDevice("Gamepad", "Gamepad") {
    AddControl("buttonSouth", InputControlKind::Button, "Button South").usages_ = {"Submit"};
    AddControl("buttonEast", InputControlKind::Button, "Button East").usages_ = {"Cancel", "Back"};
    AddControl("buttonWest", InputControlKind::Button, "Button West");
    AddControl("buttonNorth", InputControlKind::Button, "Button North");
    AddControl("leftShoulder", InputControlKind::Button, "Left Shoulder");
    AddControl("rightShoulder", InputControlKind::Button, "Right Shoulder");
    AddControl("leftTrigger", InputControlKind::Button, "Left Trigger");
    AddControl("rightTrigger", InputControlKind::Button, "Right Trigger");
    AddControl("leftStickPress", InputControlKind::Button, "Left Stick Press");
    AddControl("rightStickPress", InputControlKind::Button, "Right Stick Press");
    AddControl("select", InputControlKind::Button, "Select");
    AddControl("start", InputControlKind::Button, "Start");
    AddVectorControl("leftStick", "Left Stick", true, false, false);
    AddVectorControl("rightStick", "Right Stick", true, false, false);
    AddVectorControl("dpad", "D-Pad", true, false, false).synthetic_ = true;
}

Gamepad* Gamepad::current() {
    Gamepad* last = nullptr;
    for (InputDevice* d : InputSystem::devices())
        if (d->layout() == "Gamepad") last = static_cast<Gamepad*>(d);
    return last;
}

void Gamepad::Derive(InputControl& changed) {
    const std::string& p = changed.path();
    if (p == "leftStick" || p == "rightStick") {
        DeriveVectorParts(changed);
    } else if (p.rfind("dpad/", 0) == 0 && changed.isButton()) {
        auto v = [&](const char* part) { return TryGetControl(std::string("dpad/") + part)->ReadValue(); };
        const Vector2 d(v("right") - v("left"), v("up") - v("down"));
        WriteDerived(*TryGetControl("dpad"), d);
        WriteDerived(*TryGetControl("dpad/x"), {d.x, 0});
        WriteDerived(*TryGetControl("dpad/y"), {d.y, 0});
    }
}

// ---- Touchscreen ----

Touchscreen::Touchscreen() : InputDevice("Touchscreen", "Touchscreen") {
    auto addTouch = [&](const std::string& t, const std::string& display) {
        AddVectorControl(t + "/position", display + " Position", false, true, false);
        AddVectorControl(t + "/delta", display + " Delta", false, true, true);
        AddControl(t + "/press", InputControlKind::Button, display + " Press");
        AddControl(t + "/touchId", InputControlKind::Integer, display + " Id").synthetic_ = true;
        AddControl(t + "/phase", InputControlKind::Integer, display + " Phase").synthetic_ = true;
    };
    addTouch("primaryTouch", "Primary Touch");
    AddControl("primaryTouch/tap", InputControlKind::Button, "Primary Touch Tap");
    AddVectorControl("position", "Position", false, true, false);
    AddVectorControl("delta", "Delta", false, true, true);
    AddControl("press", InputControlKind::Button, "Press");
    for (int i = 0; i < kMaxTouches; ++i)
        addTouch("touch" + std::to_string(i), "Touch #" + std::to_string(i));
    for (auto& c : allControls())
        if (c->path().rfind("touch", 0) != 0) c->synthetic_ = true;
}

Touchscreen* Touchscreen::current() {
    return static_cast<Touchscreen*>(InputSystem::GetDevice("Touchscreen"));
}

const TouchState& Touchscreen::touch(int index) const {
    static const TouchState none;
    return index >= 0 && index < kMaxTouches ? touches_[index] : none;
}

void Touchscreen::Derive(InputControl& changed) {
    const std::string& p = changed.path();
    if (p.size() > 2 && (p.ends_with("/position") || p.ends_with("/delta")) &&
        changed.kind() == InputControlKind::Vector2)
        DeriveVectorParts(changed);
    if (p.rfind("touch0/", 0) != 0) return;
    const std::string part = p.substr(7);
    if (part.find('/') != std::string::npos) return;
    if (InputControl* c = TryGetControl("primaryTouch/" + part)) WriteDerived(*c, changed.ReadVector2());
    if (part == "position" || part == "delta" || part == "press")
        if (InputControl* c = TryGetControl(part)) WriteDerived(*c, changed.ReadVector2());
}

}  // namespace engine
