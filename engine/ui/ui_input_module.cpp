/*
 * Turns input actions and keyboard events into the UiInputFrame that the UI consumes. Typed text
 * and IME composition arrive through keyboard subscriptions and wait in pendingText_ until Fill
 * moves them into the frame; pointers, navigation and editing keys are polled inside Fill. The
 * actions come from a player, an assigned asset or a built-in default. Hook follows changes of
 * that asset or of the keyboard, Unhook undoes the subscriptions, and Hears keeps out keyboards
 * that the actions or the player do not use.
 */
#include "engine/ui/ui_input_module.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input_action.h"
#include "engine/input/input_action_asset.h"
#include "engine/input/input_system.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/player_input.h"
#include "engine/input/touchscreen.h"

namespace engine {

// Point and Click each bind both mouse and touch; Fill separates them again by device. Renaming
// the map or an action here breaks the "UI/..." lookups in Fill, which then skip that input
// without an error.
std::string UiInputModule::DefaultActionsJson() {
    // The same shape as the game's menu definitions' UI map: the module looks actions up by these names.
    return R"({"name": "DefaultUiActions", "maps": [{"name": "UI", "id": "ui", "actions": [
  {"name": "Navigate", "type": "Value", "id": "nav", "expectedControlType": "Vector2", "initialStateCheck": true},
  {"name": "Submit", "type": "Button", "id": "submit", "expectedControlType": "Button"},
  {"name": "Cancel", "type": "Button", "id": "cancel", "expectedControlType": "Button"},
  {"name": "Point", "type": "PassThrough", "id": "point", "expectedControlType": "Vector2"},
  {"name": "Click", "type": "PassThrough", "id": "click", "expectedControlType": "Button"},
  {"name": "ScrollWheel", "type": "PassThrough", "id": "scroll", "expectedControlType": "Vector2"},
  {"name": "MiddleClick", "type": "PassThrough", "id": "middle", "expectedControlType": ""},
  {"name": "RightClick", "type": "PassThrough", "id": "right", "expectedControlType": ""}],
 "bindings": [
  {"path": "<Gamepad>/leftStick", "action": "Navigate"},
  {"path": "<Gamepad>/dpad", "action": "Navigate"},
  {"name": "Arrows", "path": "2DVector", "action": "Navigate", "isComposite": true},
  {"name": "up", "path": "<Keyboard>/upArrow", "action": "Navigate", "isPartOfComposite": true},
  {"name": "down", "path": "<Keyboard>/downArrow", "action": "Navigate", "isPartOfComposite": true},
  {"name": "left", "path": "<Keyboard>/leftArrow", "action": "Navigate", "isPartOfComposite": true},
  {"name": "right", "path": "<Keyboard>/rightArrow", "action": "Navigate", "isPartOfComposite": true},
  {"path": "*/{Submit}", "action": "Submit"},
  {"path": "*/{Cancel}", "action": "Cancel"},
  {"path": "<Mouse>/position", "action": "Point"},
  {"path": "<Touchscreen>/touch*/position", "action": "Point"},
  {"path": "<Mouse>/leftButton", "action": "Click"},
  {"path": "<Touchscreen>/touch*/press", "action": "Click"},
  {"path": "<Mouse>/scroll", "action": "ScrollWheel"},
  {"path": "<Mouse>/middleButton", "action": "MiddleClick"},
  {"path": "<Mouse>/rightButton", "action": "RightClick"}]}]})";
}

// A set player decides alone: if it has no actions the result is null, with no fallback to the
// assigned or built-in asset. Callers have to handle null.
InputActionAsset* UiInputModule::asset() const {
    if (PlayerInput* p = player.get()) return p->actions();
    if (actionsAsset) return actionsAsset;
    return default_.get();
}

// Starts the clone unhooked. Subscription ids kept from the source would make the clone's Unhook
// cancel the source's subscriptions, and a stale hooked_ would make Hook skip enabling the UI map.
// OnEnable builds a new default asset if the clone needs one.
void UiInputModule::OnCloned(const CloneMap& map) {
    player = map.Remap(player);
    default_.reset();
    hooked_ = nullptr;
    keyboard_ = nullptr;
    textSub_ = compositionSub_ = 0;
}

void UiInputModule::OnEnable() {
    // The default asset survives OnDisable, so enabling again does not parse the JSON a second
    // time.
    if (!player && !actionsAsset && !default_) {
        std::string error;
        default_ = InputActionAsset::FromJson(DefaultActionsJson(), &error);
        if (!default_) Log::Error("The built-in UI actions do not parse: " + error);
    }
    Hook();
}

void UiInputModule::OnDisable() {
    Unhook();
}

// Runs on enable and again on every Fill, and does nothing while asset and keyboard are unchanged.
// A new asset first goes through Unhook, which also clears keyboard_, so the subscriptions below
// are made afresh.
void UiInputModule::Hook() {
    InputActionAsset* a = asset();
    if (a != hooked_) {
        Unhook();
        hooked_ = a;
        if (a)
            if (InputActionMap* ui = a->FindActionMap("UI")) ui->Enable();
    }
    // The keyboard may come after the module (the devices start after the first scene is built).
    Keyboard* k = Keyboard::current();
    // Comparing with keyboard_ prevents a second subscription, which would deliver each typed
    // character twice.
    if (!a || !k || k == keyboard_) return;
    keyboard_ = k;
    // The callback captures this, so Unhook has to run before the module goes away. The text is
    // copied into a string because the view need not outlive the call.
    textSub_ = k->textInput().Subscribe([this](std::string_view t) {
        if (keyboard_ && Hears(*keyboard_))
            pendingText_.push_back({UiTextEvent::Kind::Text, std::string(t), 0, UiKey::None, false});
    });
    compositionSub_ = k->imeComposition().Subscribe([this](std::string_view t) {
        if (keyboard_ && Hears(*keyboard_))
            pendingText_.push_back(
                {UiTextEvent::Kind::Composition, std::string(t), int(t.size()), UiKey::None, false});
    });
}

void UiInputModule::Unhook() {
    // Only the keyboard still current is the one subscribed to; a reset input system took the old one away.
    if (Keyboard* k = Keyboard::current(); k && k == keyboard_) {
        k->textInput().Unsubscribe(textSub_);
        k->imeComposition().Unsubscribe(compositionSub_);
    }
    keyboard_ = nullptr;
    textSub_ = compositionSub_ = 0;
    hooked_ = nullptr;
    // Text not yet collected is dropped, so it cannot turn up in a field after the module is
    // enabled again.
    pendingText_.clear();
}

// The asset's own device list comes first, then the player's devices, and with neither every
// device is heard. A list that is present but empty hears nothing; one naming just a gamepad shuts
// out the keyboard even if the player has it.
bool UiInputModule::Hears(const InputDevice& device) const {
    InputActionAsset* a = asset();
    if (!a) return false;
    if (const auto& only = a->devices()) {
        for (InputDevice* d : *only)
            if (d == &device) return true;
        return false;
    }
    if (PlayerInput* p = player.get()) {
        for (InputDevice* d : p->devices())
            if (d == &device) return true;
        return false;
    }
    return true;
}

void UiInputModule::Fill(UiInputFrame& frame) {
    Hook();
    frame.text = std::move(pendingText_);
    // A moved-from vector has no guaranteed contents, so it is cleared before new events are
    // added.
    pendingText_.clear();
    InputActionAsset* a = asset();
    if (!a) return;
    InputAction* point = a->FindAction("UI/Point");
    InputAction* click = a->FindAction("UI/Click");
    InputAction* right = a->FindAction("UI/RightClick");
    InputAction* middle = a->FindAction("UI/MiddleClick");
    InputAction* scroll = a->FindAction("UI/ScrollWheel");
    // True if one of the action's controls on this very device is pressed; a missing action counts
    // as not pressed.
    auto pressedOn = [](InputAction* action, const InputDevice& d) {
        if (!action) return false;
        for (const InputControl* c : action->ControlsFor(d))
            if (c->isPressed()) return true;
        return false;
    };
    if (point) {
        std::vector<const InputDevice*> seen;
        for (const InputControl* c : point->controls()) {
            const InputDevice& d = c->device();
            // One device can supply several position controls, as a touchscreen does for its
            // touches, so each device is handled once.
            if (std::find(seen.begin(), seen.end(), &d) != seen.end()) continue;
            seen.push_back(&d);
            if (d.layout() == "Touchscreen") {
                // Every finger is its own pointer, by its touch id.
                const auto& screen = static_cast<const Touchscreen&>(d);
                for (int i = 0; i < Touchscreen::kMaxTouches; ++i) {
                    const TouchState& t = screen.touch(i);
                    // A lifted or cancelled finger is left out of the frame, not reported with
                    // down set to false. Whoever reads the frame has to take a missing pointer id
                    // as the release.
                    if (t.touchId == 0 || t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled ||
                        t.phase == TouchPhase::None)
                        continue;
                    UiPointerInput p;
                    p.pointerId = t.touchId;
                    p.position = t.position;
                    p.down[0] = true;
                    frame.pointers.push_back(p);
                }
            } else if (d.layout() == "Mouse") {
                UiPointerInput p;
                // The mouse always uses -1 and is reported even with no button pressed, which is
                // what makes hovering possible. In down, 0 is Click, 1 RightClick and 2
                // MiddleClick.
                p.pointerId = -1;
                p.position = c->ReadVector2();
                p.down[0] = pressedOn(click, d);
                p.down[1] = pressedOn(right, d);
                p.down[2] = pressedOn(middle, d);
                if (scroll)
                    for (const InputControl* s : scroll->ControlsFor(d)) p.scroll += s->ReadVector2();
                frame.pointers.push_back(p);
            }
        }
    }
    // Navigate is read as a current value and persists while held; Submit and Cancel are true only
    // in the frame of the press.
    if (InputAction* nav = a->FindAction("UI/Navigate")) frame.move = nav->ReadVector2();
    if (InputAction* s = a->FindAction("UI/Submit")) frame.submit = s->WasPressedThisFrame();
    if (InputAction* c = a->FindAction("UI/Cancel")) frame.cancel = c->WasPressedThisFrame();

    // Editing keys for a focused field.
    Keyboard* k = Keyboard::current();
    // These keys are read from the keyboard directly, not through actions, so the device filter
    // has to be applied here.
    if (!k || !Hears(*k)) return;
    auto down = [&](const char* name) {
        const InputControl* c = k->TryGetControl(name);
        return c && c->wasPressedThisFrame();
    };
    auto held = [&](const char* name) {
        const InputControl* c = k->TryGetControl(name);
        return c && c->isPressed();
    };
    const bool shift = held("shift"), ctrl = held("ctrl");
    const struct {
        const char* key;
        UiKey ui;
        bool needsCtrl;
    } keys[] = {{"backspace", UiKey::Backspace, false},
                {"delete", UiKey::Delete, false},
                {"leftArrow", UiKey::Left, false},
                {"rightArrow", UiKey::Right, false},
                {"home", UiKey::Home, false},
                {"end", UiKey::End, false},
                {"enter", UiKey::Enter, false},
                {"escape", UiKey::Escape, false},
                {"a", UiKey::SelectAll, true},
                {"c", UiKey::Copy, true},
                {"x", UiKey::Cut, true},
                {"v", UiKey::Paste, true}};
    // Key events follow the text typed in the same frame and come in table order, not in the order
    // pressed. Ctrl+C yields Copy, while C alone yields no key event and arrives as typed text. A
    // key held down gives one event, on the frame it was pressed.
    for (const auto& key : keys)
        if ((!key.needsCtrl || ctrl) && down(key.key))
            frame.text.push_back({UiTextEvent::Kind::Key, "", 0, key.ui, shift});
}

}  // namespace engine
