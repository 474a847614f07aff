/*
 * Builds the game's input definitions as JSON text. Definition is a small builder that works by
 * position: Map opens a map, Action opens an action in it, and Bind or Composite attach to the
 * action opened last, so the order of calls decides where a binding lands. BuildUserControls and
 * BuildMenu drive it, and the three public functions each keep their finished text for the rest of
 * the run. Ids are hashed from names and paths, so they stay equal between runs but change when an
 * element is renamed.
 */
#include "src/input/input_definitions.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace bw {
namespace {

using Json = nlohmann::ordered_json;

// Equal keys give equal ids, so a caller must pass a key that is unique within the definition.
std::string Guid(const std::string& key) {
    // Two FNV-1a hashes of the element's place give 128 stable bits.
    uint64_t a = 1469598103934665603ull, b = 1099511628211ull ^ 0x9e3779b97f4a7c15ull;
    for (unsigned char c : key) {
        a = (a ^ c) * 1099511628211ull;
        // The extra constant and the other start value keep b from following a, although both use
        // the same multiplier.
        b = (b ^ c) * 0x100000001b3ull + 0x7f4a7c15ull;
    }
    char buf[40];
    // The fixed 4 and the 0x8000 give the text the shape of a version 4 GUID. Since b >> 50 is at
    // most 0x3fff, the fourth group runs from 8000 to bfff. The 36 characters and the terminator
    // fit in buf.
    std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-%04x-%012llx", unsigned(a >> 32),
                  unsigned((a >> 16) & 0xffff), unsigned(a & 0xfff), unsigned(0x8000 | (b >> 50)),
                  static_cast<unsigned long long>(b & 0xffffffffffffull));
    return buf;
}

// One control of a composite binding. The role must be a part name that the composite type knows,
// such as "up" for a 2DVector or "modifier" for OneModifier.
struct Part {
    std::string role, path, groups;
};

// Collects maps and schemes in ordered JSON, so members are written in the order they are set. Map
// must be called before Action, and Action before Bind or Composite, because they append to the
// last map and use the remembered names.
class Definition {
public:
    explicit Definition(std::string name) : name_(std::move(name)) { idBase_ = name_; }

    void Map(const std::string& name) {
        // action_ is not reset here, so a binding added before the new map's first Action would
        // carry the name of an action from the previous map.
        map_ = name;
        Json m;
        m["name"] = name;
        m["id"] = Guid(idBase_ + "/" + name);
        m["actions"] = Json::array();
        m["bindings"] = Json::array();
        maps_.push_back(std::move(m));
    }
    // With initialStateCheck the action also responds to a control that is already held when it is
    // enabled, instead of waiting for the next change.
    void Action(const std::string& name, const char* type, const char* expected, const char* processors = "",
                bool initialStateCheck = false) {
        action_ = name;
        Json a;
        a["name"] = name;
        a["type"] = type;
        a["id"] = Guid(idBase_ + "/" + map_ + "/" + name);
        a["expectedControlType"] = expected;
        a["processors"] = processors;
        a["interactions"] = "";
        a["initialStateCheck"] = initialStateCheck;
        maps_.back()["actions"].push_back(std::move(a));
    }
    void Bind(const std::string& path, const std::string& groups = "", const std::string& processors = "",
              const std::string& interactions = "") {
        // The path also serves as the id key, so binding one path twice to the same action would
        // give both entries the same id.
        Add("", path, interactions, processors, groups, false, false, path);
    }
    // Writes the composite's own row and then its parts. Parts belong to the composite row before
    // them, so nothing may come between. The composite type goes in the path field. For "Dpad"
    // named "WASD", the keys are "Dpad/WASD" for the row and "WASD/up/<Keyboard>/w" for a part.
    void Composite(const std::string& composite, const std::string& name, const std::vector<Part>& parts) {
        Add(name, composite, "", "", "", true, false, composite + "/" + name);
        for (auto& p : parts)
            Add(p.role, p.path, "", "", p.groups, false, true, name + "/" + p.role + "/" + p.path);
    }
    // The scheme name doubles as its binding group, so it must match the group text given to Bind.
    // Since no device is optional or an alternative, the scheme needs each one listed.
    void Scheme(const std::string& name, const std::vector<std::string>& devices) {
        Json s;
        s["name"] = name;
        s["bindingGroup"] = name;
        s["devices"] = Json::array();
        for (auto& d : devices)
            s["devices"].push_back(Json{{"devicePath", d}, {"isOptional", false}, {"isOR", false}});
        schemes_.push_back(std::move(s));
    }
    std::string Text() const {
        Json root;
        root["name"] = name_;
        root["maps"] = maps_;
        root["controlSchemes"] = schemes_;
        return root.dump(4);
    }

private:
    // Bindings lie in one flat list per map and refer to their action by name. The id key is the
    // full place of the binding, for example
    // "UserControls/PlayerActionMap/Move_Forward/<Keyboard>/w".
    void Add(const std::string& name, const std::string& path, const std::string& interactions,
             const std::string& processors, const std::string& groups, bool composite, bool part,
             const std::string& key) {
        Json b;
        b["name"] = name;
        b["id"] = Guid(idBase_ + "/" + map_ + "/" + action_ + "/" + key);
        b["path"] = path;
        b["interactions"] = interactions;
        b["processors"] = processors;
        b["groups"] = groups;
        b["action"] = action_;
        b["isComposite"] = composite;
        b["isPartOfComposite"] = part;
        maps_.back()["bindings"].push_back(std::move(b));
    }

public:
    // The first part of each id. It starts as the definition's name; a replacement must be set
    // before the first Map call, since ids are computed as elements are added.
    std::string idBase_;

private:
    std::string name_;
    std::string map_, action_;
    Json maps_ = Json::array();
    Json schemes_ = Json::array();
};

// The player map comes from a table because its rows share one shape; the others are written as
// calls, since some need composites or interactions. Action names are lookup keys:
// InputActionWrapper::Action throws for a missing one, and saved key bindings store them too.
std::string BuildUserControls() {
    Definition d("UserControls");
    d.Map("PlayerActionMap");
    // One action with its plain paths in binding order. A path that needs its own processor cannot
    // be given here.
    struct Row {
        const char* name;
        const char* type;
        const char* expected;
        const char* processors;
        bool check;
        std::vector<std::string> paths;
    };
    const Row rows[] = {
        {"Move_Forward",
         "Button",
         "Button",
         "AxisDeadzone",
         false,
         {"<Gamepad>/leftStick/up", "<Gamepad>/dpad/up", "<Keyboard>/w"}},
        {"Move_Back",
         "Button",
         "Button",
         "AxisDeadzone",
         false,
         {"<Gamepad>/leftStick/down", "<Gamepad>/dpad/down", "<Keyboard>/s"}},
        {"Move_Left",
         "Button",
         "Button",
         "AxisDeadzone",
         false,
         {"<Gamepad>/leftStick/left", "<Gamepad>/dpad/left", "<Keyboard>/a"}},
        {"Move_Right",
         "Button",
         "Button",
         "AxisDeadzone",
         false,
         {"<Gamepad>/leftStick/right", "<Gamepad>/dpad/right", "<Keyboard>/d"}},
        {"Turn_Left", "Value", "Button", "AxisDeadzone", true, {"<Gamepad>/rightStick/left", "<Keyboard>/q"}},
        {"Turn_Right",
         "Value",
         "Button",
         "AxisDeadzone",
         true,
         {"<Gamepad>/rightStick/right", "<Keyboard>/e"}},
        {"Turn_Up", "Value", "Button", "AxisDeadzone", true, {"<Gamepad>/rightStick/up", "<Keyboard>/f"}},
        {"Turn_Down", "Value", "Axis", "AxisDeadzone", true, {"<Gamepad>/rightStick/down", "<Keyboard>/r"}},
        {"Turn_Mouse_Vertical", "Value", "Axis", "", true, {}},
        {"Turn_Mouse_Horizontal", "Value", "Axis", "", true, {}},
        {"Action1", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/buttonWest", "<Keyboard>/j"}},
        {"Action2", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/rightTrigger", "<Keyboard>/k"}},
        {"Action3", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/buttonEast", "<Keyboard>/l"}},
        {"Action4", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/leftShoulder", "<Keyboard>/u"}},
        {"Action5", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/buttonNorth", "<Keyboard>/i"}},
        {"Action6", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/rightShoulder", "<Keyboard>/o"}},
        {"Action7", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/dpad/left", "<Keyboard>/m"}},
        {"Action8", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/buttonSouth", "<Keyboard>/comma"}},
        {"Action9", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/dpad/right", "<Keyboard>/period"}},
        {"Action10",
         "Button",
         "Button",
         "AxisDeadzone",
         false,
         {"<Gamepad>/leftTrigger", "<Keyboard>/semicolon", "<Keyboard>/leftShift"}},
        {"Action11", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/dpad/up", "<Keyboard>/p"}},
        {"Action12", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/dpad/down", "<Keyboard>/slash"}},
        {"Action13", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/leftStickPress", "<Keyboard>/h"}},
        {"Action14",
         "Button",
         "Button",
         "AxisDeadzone",
         false,
         {"<Gamepad>/rightStickPress", "<Keyboard>/n"}},
        {"Action15", "Button", "Button", "AxisDeadzone", false, {"<Gamepad>/select", "<Keyboard>/c"}},
        {"Directional_Action1", "Button", "Button", "AxisDeadzone", false, {"<Mouse>/leftButton"}},
        {"Directional_Action2", "Button", "Button", "AxisDeadzone", false, {"<Mouse>/rightButton"}},
    };
    for (auto& r : rows) {
        d.Action(r.name, r.type, r.expected, r.processors, r.check);
        for (auto& p : r.paths) d.Bind(p);
        // The two mouse rows have no paths because their binding carries a processor: a movement
        // of 30 becomes 3. The scale sits on the binding, so it would not affect another binding
        // added to the same action.
        if (std::string(r.name) == "Turn_Mouse_Vertical") d.Bind("<Mouse>/delta/y", "", "Scale(factor=0.1)");
        if (std::string(r.name) == "Turn_Mouse_Horizontal")
            d.Bind("<Mouse>/delta/x", "", "Scale(factor=0.1)");
    }

    d.Map("MoveEditorMap");
    auto button = [&](const char* name) { d.Action(name, "Button", "Button"); };
    // Opens the action and gives it one composite, whose binding control counts only while the
    // modifier is held.
    auto oneModifier = [&](const char* name, const char* modifier, const char* binding) {
        button(name);
        d.Composite("OneModifier", "One Modifier", {{"modifier", modifier, ""}, {"binding", binding, ""}});
    };
    button("Save_Move");
    d.Bind("<Keyboard>/s");
    button("Delete");
    d.Bind("<Keyboard>/delete");
    button("Focus_Camera");
    d.Bind("<Keyboard>/f");
    button("Left_Click");
    // Tap needs a quick press and release, so holding the button for a drag does not count as a
    // click. Drag_Select uses the same button with shift.
    d.Bind("<Mouse>/leftButton", "", "", "Tap");
    button("Right_Click");
    d.Bind("<Mouse>/rightButton", "", "", "Tap");
    oneModifier("Drag_Select", "<Keyboard>/shift", "<Mouse>/leftButton");
    oneModifier("Copy", "<Keyboard>/ctrl", "<Keyboard>/c");
    oneModifier("Paste", "<Keyboard>/ctrl", "<Keyboard>/v");
    button("Back");
    d.Bind("<Keyboard>/escape");
    button("EditMode_Rotate");
    d.Bind("<Keyboard>/e");
    button("EditMode_Move");
    d.Bind("<Keyboard>/w");
    oneModifier("Undo", "<Keyboard>/ctrl", "<Keyboard>/z");
    button("Redo");
    // Uses ctrl and z like Undo; the second modifier is what sets the two apart.
    d.Composite("TwoModifiers", "Two Modifiers",
                {{"modifier1", "<Keyboard>/ctrl", ""},
                 {"modifier2", "<Keyboard>/shift", ""},
                 {"binding", "<Keyboard>/z", ""}});
    oneModifier("Save", "<Keyboard>/ctrl", "<Keyboard>/s");

    d.Map("ReplayMap");
    button("ToggleToolbarVisibility");
    d.Bind("<Keyboard>/enter");
    d.Bind("<Keyboard>/e");
    button("TogglePlay");
    d.Bind("<Keyboard>/space");
    for (int i = 1; i <= 6; ++i) {
        // The temporary string lives until the call ends, and Action copies the name, so no
        // pointer is left behind. For i = 3 this gives SetReplaySpeed3 on "<Keyboard>/3".
        button(("SetReplaySpeed" + std::to_string(i)).c_str());
        d.Bind("<Keyboard>/" + std::to_string(i));
    }
    for (int i = 1; i <= 3; ++i) {
        button(("SetCameraMode" + std::to_string(i)).c_str());
        // The function keys, not the digits: SetCameraMode2 is on "<Keyboard>/f2".
        d.Bind("<Keyboard>/f" + std::to_string(i));
    }
    button("PreviousPlayer");
    d.Bind("<Keyboard>/z");
    button("NextPlayer");
    d.Bind("<Keyboard>/x");

    d.Map("Generic");
    button("OpenMenu");
    d.Bind("<Keyboard>/escape");
    d.Bind("<Gamepad>/start");
    button("Back");
    // Matches by usage instead of by name: a control marked Back on whichever device has one.
    d.Bind("*/{Back}");

    d.Map("General");
    button("Chat");
    d.Bind("<Keyboard>/y");
    // Has no binding, so no control triggers it from this definition, but it can be found by name.
    button("Restart");
    button("SaveReplay");
    d.Bind("<Keyboard>/f5");
    button("PushToTalk");
    d.Bind("<Keyboard>/v");
    return d.Text();
}

// Builds both menu definitions, which differ in the root name and in the keyboard parts. With
// arrowsOnly the letter keys are left out; MoveEditorMap binds w and s to actions of its own.
std::string BuildMenu(const std::string& name, bool arrowsOnly) {
    Definition d(name);
    d.idBase_ = "MenuInputActions";  // both menu definitions share their ids
    // Gives eight parts, or four with arrowsOnly. Two parts may share a role, so either w or the
    // up arrow drives "up".
    auto keys = [&](const std::string& groups) {
        std::vector<Part> parts;
        const char* roles[4][3] = {{"up", "w", "upArrow"},
                                   {"down", "s", "downArrow"},
                                   {"left", "a", "leftArrow"},
                                   {"right", "d", "rightArrow"}};
        for (auto& r : roles) {
            if (!arrowsOnly) parts.push_back({r[0], std::string("<Keyboard>/") + r[1], groups});
            parts.push_back({r[0], std::string("<Keyboard>/") + r[2], groups});
        }
        return parts;
    };
    d.Map("Player");
    d.Action("Move", "Value", "Vector2", "", true);
    // Groups are separated by semicolons, and a leading one adds no group, so ";Gamepad" still
    // means Gamepad.
    d.Bind("<Gamepad>/leftStick", ";Gamepad");
    // The name stays WASD even with arrowsOnly. It is part of the id key, so the arrow parts have
    // the same ids in both definitions.
    d.Composite("Dpad", "WASD", keys(";Keyboard&Mouse"));
    d.Bind("<XRController>/{Primary2DAxis}", "XR");
    d.Bind("<Joystick>/stick", "Joystick");
    d.Action("Look", "Value", "Vector2", "", true);
    d.Bind("<Gamepad>/rightStick", ";Gamepad");
    d.Bind("<Pointer>/delta", ";Keyboard&Mouse;Touch");
    d.Bind("<Joystick>/{Hatswitch}", "Joystick");
    d.Action("Fire", "Button", "Button");
    d.Bind("<Gamepad>/rightTrigger", ";Gamepad");
    d.Bind("<Mouse>/leftButton", ";Keyboard&Mouse");
    d.Bind("<Touchscreen>/primaryTouch/tap", ";Touch");
    d.Bind("<Joystick>/trigger", "Joystick");
    d.Bind("<XRController>/{PrimaryAction}", "XR");

    d.Map("UI");
    d.Action("Navigate", "Value", "Vector2", "", true);
    {
        std::vector<Part> pad;
        // The role is also the last path element, as in "<Gamepad>/leftStick/up". Pairing four
        // roles with two sticks gives eight parts, so either stick can navigate.
        for (const char* role : {"up", "down", "left", "right"})
            for (const char* stick : {"leftStick", "rightStick"})
                pad.push_back({role, std::string("<Gamepad>/") + stick + "/" + role, ";Gamepad"});
        d.Composite("2DVector", "Gamepad", pad);
    }
    d.Bind("<Gamepad>/dpad", ";Gamepad");
    // This action has several 2DVector composites; their different names keep the ids of the
    // composite rows apart.
    d.Composite("2DVector", "Joystick",
                {{"up", "<Joystick>/stick/up", "Joystick"},
                 {"down", "<Joystick>/stick/down", "Joystick"},
                 {"left", "<Joystick>/stick/left", "Joystick"},
                 {"right", "<Joystick>/stick/right", "Joystick"}});
    d.Composite("2DVector", "Keyboard", keys("Keyboard&Mouse"));
    d.Action("Submit", "Button", "Button");
    d.Bind("*/{Submit}");
    d.Bind("<Joystick>/trigger");
    d.Action("Cancel", "Button", "Button");
    d.Bind("*/{Cancel}");
    // PassThrough reports changes from each bound control without choosing one as the driver, so
    // the mouse, pen and touches do not suppress one another.
    d.Action("Point", "PassThrough", "Vector2");
    d.Bind("<Mouse>/position", "Keyboard&Mouse");
    d.Bind("<Pen>/position", "Keyboard&Mouse");
    // The wildcard covers the separate touch slots, so a second finger is reported as well as the
    // first.
    d.Bind("<Touchscreen>/touch*/position", "Touch");
    d.Action("Click", "PassThrough", "Button");
    d.Bind("<Mouse>/leftButton", ";Keyboard&Mouse");
    d.Bind("<Pen>/tip", ";Keyboard&Mouse");
    d.Bind("<Touchscreen>/touch*/press", "Touch");
    d.Bind("<XRController>/trigger", "XR");
    d.Action("ScrollWheel", "PassThrough", "Vector2");
    d.Bind("<Mouse>/scroll", ";Keyboard&Mouse");
    d.Action("MiddleClick", "PassThrough", "");
    d.Bind("<Mouse>/middleButton", ";Keyboard&Mouse");
    d.Action("RightClick", "PassThrough", "");
    d.Bind("<Mouse>/rightButton", ";Keyboard&Mouse");
    d.Action("TrackedDevicePosition", "PassThrough", "Vector3");
    d.Bind("<XRController>/devicePosition", "XR");
    d.Action("TrackedDeviceOrientation", "PassThrough", "Quaternion");
    d.Bind("<XRController>/deviceRotation", "XR");

    // These names must equal the groups used in the bindings above, or a scheme would select
    // nothing.
    d.Scheme("Keyboard&Mouse", {"<Keyboard>", "<Mouse>"});
    d.Scheme("Gamepad", {"<Gamepad>"});
    d.Scheme("Touch", {"<Touchscreen>"});
    d.Scheme("Joystick", {"<Joystick>"});
    d.Scheme("XR", {"<XRController>"});
    return d.Text();
}

}  // namespace

const std::string& UserControlsDefinition() {
    // A local static is built on the first call, even if several threads arrive at once, and the
    // returned reference stays valid until the program ends.
    static const std::string text = BuildUserControls();
    return text;
}

const std::string& MenuInputActionsDefinition() {
    static const std::string text = BuildMenu("MenuInputActions", false);
    return text;
}

const std::string& MenuInputActionsMoveEditorDefinition() {
    // Since the ids match those of the other menu definition, an id alone does not tell which of
    // the two an element came from.
    static const std::string text = BuildMenu("MenuInputActionsMoveEditor", true);
    return text;
}

}  // namespace bw
