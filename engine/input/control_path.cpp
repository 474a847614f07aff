/*
 * Turns the text of input bindings into checked structures and applies them. ControlPath::Parse
 * splits a path into a device part and a control part, and MatchControls tests these against a
 * device's controls; the known-path check and the display names build on the same two steps. When
 * no live device fits, built-in prototype devices stand in. Processor and interaction texts share
 * one call parser, and whatever cannot be used is skipped with a warning or left at its default.
 * Names are compared without regard to case throughout.
 */
#include "engine/input/detail/control_path.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "engine/core/log.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/touchscreen.h"

namespace engine::detail {
namespace {

char Lower(char c) {
    // std::tolower is undefined for negative values other than EOF, which a plain char above 127
    // can be.
    return char(std::tolower(static_cast<unsigned char>(c)));
}

// '*' matches any run of characters.
bool Glob(std::string_view pattern, std::string_view text) {
    if (pattern.empty()) return text.empty();
    if (pattern[0] == '*') {
        // Tries each length for the star, from nothing up to the whole text: "*stick" matches
        // "leftStick" once the star has taken 4 characters. The bound includes text.size() so that
        // a trailing star can take everything.
        for (size_t i = 0; i <= text.size(); ++i)
            if (Glob(pattern.substr(1), text.substr(i))) return true;
        return false;
    }
    return !text.empty() && Lower(pattern[0]) == Lower(text[0]) && Glob(pattern.substr(1), text.substr(1));
}

// Empty pieces are kept, so n separators always give n + 1 pieces and an empty string gives one
// empty piece. Parse depends on this to reject paths such as "<Gamepad>/a//b".
std::vector<std::string> Split(std::string_view s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t end = s.find(sep, start);
        out.emplace_back(
            s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return out;
}

// One unconnected device of each layout: what a path is checked and displayed against when none is plugged
// in.
const std::vector<const InputDevice*>& Prototypes() {
    // Function-local statics are built on the first call and live until the program ends, so
    // control pointers found in them stay valid.
    static const Keyboard keyboard;
    static const Mouse mouse;
    static const Gamepad gamepad;
    static const Touchscreen touchscreen;
    static const std::vector<const InputDevice*> all = {&keyboard, &mouse, &gamepad, &touchscreen};
    return all;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return std::string(s);
}

// "Name(a=1,b=2)" items separated by commas outside parentheses (or by ';').
std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> ParseCalls(
    std::string_view text) {
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> out;
    int depth = 0;
    size_t start = 0;
    // Handles the text from start up to end and steps over the separator. Blank items are dropped,
    // an unclosed '(' runs to the end of the item, and parameters without '=' are ignored.
    auto flush = [&](size_t end) {
        const std::string item = Trim(text.substr(start, end - start));
        start = end + 1;
        if (item.empty()) return;
        const auto open = item.find('(');
        std::vector<std::pair<std::string, std::string>> params;
        if (open != std::string::npos) {
            const auto close = item.rfind(')');
            const std::string inner =
                item.substr(open + 1, (close == std::string::npos ? item.size() : close) - open - 1);
            for (auto& p : Split(inner, ',')) {
                const auto eq = p.find('=');
                if (eq == std::string::npos) continue;
                params.emplace_back(Trim(p.substr(0, eq)), Trim(p.substr(eq + 1)));
            }
        }
        out.emplace_back(Trim(item.substr(0, open)), std::move(params));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(') ++depth;
        if (text[i] == ')') --depth;
        // Only separators outside parentheses end an item, so
        // "AxisDeadzone(min=0.2,max=0.9),Scale(factor=2)" gives two items, not three. A stray ')'
        // takes the depth below zero, which still counts as outside.
        if ((text[i] == ',' || text[i] == ';') && depth <= 0) flush(i);
    }
    flush(text.size());
    return out;
}

bool ParseFloat(const std::string& s, float& out) {
    char* end = nullptr;
    const float v = std::strtof(s.c_str(), &end);
    // The whole string must be a number, so "1.5x" fails, and the finite check turns away "inf",
    // "nan" and overflowing values. On failure out keeps its earlier value, which is how defaults
    // survive.
    if (!end || *end != '\0' || s.empty() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string FormatRange(float lo, float hi) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%g..%g", double(lo), double(hi));
    return buffer;
}

void LogOnce(const std::string& message) {
    static std::set<std::string> logged;
    if (logged.insert(message).second) Log::Warning(message);
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

// Each early return leaves valid false, though some fields may already be filled, so callers have
// to check valid first. "<Gamepad>/leftStick/up" gives the layout Gamepad and two segments;
// "<Gamepad>" alone is valid, while "*" alone is not.
ControlPath ControlPath::Parse(std::string_view path) {
    ControlPath p;
    if (path.empty()) return p;
    std::string_view rest;
    if (path[0] == '*') {
        p.anyDevice = true;
        rest = path.substr(1);
    } else if (path[0] == '<') {
        const auto close = path.find('>');
        if (close == std::string_view::npos || close == 1) return p;
        p.layout = std::string(path.substr(1, close - 1));
        rest = path.substr(close + 1);
    } else {
        return p;
    }
    if (!rest.empty()) {
        if (rest[0] != '/') return p;
        rest.remove_prefix(1);
        // Requires at least one character between the braces, because an empty usage tells
        // MatchesControl to compare segments instead.
        if (rest.size() > 2 && rest.front() == '{' && rest.back() == '}') {
            p.usage = std::string(rest.substr(1, rest.size() - 2));
        } else {
            p.segments = Split(rest, '/');
            for (auto& s : p.segments)
                if (s.empty()) return p;
        }
    } else if (p.anyDevice) {
        return p;
    }
    p.valid = true;
    return p;
}

bool ControlPath::AbsentLayout() const {
    return EqualsNoCase(layout, "Joystick") || EqualsNoCase(layout, "Pen") ||
           EqualsNoCase(layout, "XRController");
}

bool ControlPath::MatchesDevice(const InputDevice& device) const {
    if (!valid) return false;
    if (anyDevice) return true;
    // Pointer names a family of devices rather than one layout, so the device itself is asked.
    if (EqualsNoCase(layout, "Pointer")) return device.isPointer();
    return EqualsNoCase(layout, device.layout());
}

bool ControlPath::MatchesControl(const InputControl& control) const {
    if (!usage.empty()) {
        for (auto& u : control.usages())
            if (EqualsNoCase(u, usage)) return true;
        return false;
    }
    const auto parts = Split(control.path(), '/');
    if (parts.size() != segments.size()) return false;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!Glob(segments[i], parts[i])) return false;
    return true;
}

// Appends to out without clearing it, which lets PathIsKnown gather matches over several devices.
// A path with only a layout names a device and adds no controls.
void MatchControls(const ControlPath& path, const InputDevice& device, std::vector<InputControl*>& out) {
    if (!path.MatchesDevice(device) || (path.segments.empty() && path.usage.empty())) return;
    for (auto& c : device.allControls())
        if (path.MatchesControl(*c)) out.push_back(c.get());
}

bool PathIsKnown(std::string_view text) {
    const ControlPath p = ControlPath::Parse(text);
    if (!p.valid) return false;
    if (p.AbsentLayout()) return true;
    std::vector<InputControl*> found;
    bool layoutKnown = p.anyDevice;
    for (const InputDevice* d : Prototypes()) {
        layoutKnown = layoutKnown || p.MatchesDevice(*d);
        MatchControls(p, *d, found);
    }
    if (!layoutKnown) return false;
    // A bare layout is known as soon as a prototype fits it; a path with segments or a usage must
    // also find at least one control.
    return p.segments.empty() && p.usage.empty() ? true : !found.empty();
}

// The action is part of the message only for an empty path, so those are logged once per action,
// while a bad path shared by several actions is logged once in all.
void LogUnknownPathOnce(std::string_view path, std::string_view action) {
    if (path.empty())
        LogOnce("Input: a binding of action '" + std::string(action) + "' has no path; it matches nothing");
    else
        LogOnce("Input: binding path '" + std::string(path) + "' matches no control; it is ignored");
}

std::string PathDisplayString(std::string_view text) {
    const ControlPath p = ControlPath::Parse(text);
    if (!p.valid) return std::string(text);
    if (!p.usage.empty()) return p.usage;
    // The live device first (the keyboard's names follow its layout), then the prototype.
    std::vector<const InputDevice*> devices;
    for (InputDevice* d : InputSystem::devices()) devices.push_back(d);
    for (const InputDevice* d : Prototypes()) devices.push_back(d);
    for (const InputDevice* d : devices) {
        std::vector<InputControl*> found;
        MatchControls(p, *d, found);
        if (!found.empty()) return found.front()->displayName();
    }
    std::string out;
    // Nothing matched, so the text itself has to serve: "<Pen>/tip/x" shows as "tip/x", and a bare
    // "<Pen>" as "Pen".
    for (auto& s : p.segments) out += (out.empty() ? "" : "/") + s;
    return out.empty() ? p.layout : out;
}

float Processor::Apply(float v) const {
    if (kind == Kind::Scale) return v * factor;
    const float a = std::fabs(v);
    if (a < min) return 0.0f;
    if (a >= max) return std::copysign(1.0f, v);
    // Stretches the span between min and max over 0..1 and restores the sign, so output starts
    // from 0 at the edge of the dead zone without a jump. With the defaults 0.125 and 0.925, an
    // input of -0.525 gives -(0.4 / 0.8) = -0.5.
    return std::copysign((a - min) / (max - min), v);
}

Vector2 Processor::Apply(Vector2 v) const {
    // Each axis has its own dead zone: with the defaults, (0.1, 1) becomes (0, 1).
    return {Apply(v.x), Apply(v.y)};
}

namespace {

// A scale turns a stick's -1..1 or a mouse delta of pixels into what an action reads; the game's own are
// 0.1, and beyond a thousand one pixel already turns a camera past any use (3e38 makes it infinite).
constexpr float kMaxScaleFactor = 1000.0f;

// Fills p from one call of a processors text; the reason when the call is not applied as written.
std::string ProcessorFrom(const std::string& name,
                          const std::vector<std::pair<std::string, std::string>>& params, Processor& p) {
    // The name is set before the parameters are read, so it remains when one of them is bad.
    // ProcessorsProblem tells a known processor with a bad value from an unknown one by whether
    // the name is empty.
    p.name = name;
    auto number = [&](const std::string& key, const std::string& text, float lo, float hi, float& out) {
        float v = 0;
        if (!ParseFloat(text, v) || v < lo || v > hi)
            return name + "'s " + key + " '" + text + "' is not a number in " + FormatRange(lo, hi);
        out = v;
        return std::string();
    };
    if (EqualsNoCase(name, "AxisDeadzone")) {
        p.kind = Processor::Kind::AxisDeadzone;
        for (auto& [k, v] : params) {
            std::string why;
            if (EqualsNoCase(k, "min")) why = number("min", v, 0.0f, 1.0f, p.min);
            if (EqualsNoCase(k, "max")) why = number("max", v, 0.0f, 1.0f, p.max);
            if (!why.empty()) return why;
        }
        // Runs after all parameters, so their order does not matter. Giving only min=0.95 leaves
        // max at 0.925; it is raised to about 0.9501 so that Apply never divides by zero.
        if (!(p.max > p.min)) p.max = p.min + 0.0001f;
        return "";
    }
    if (EqualsNoCase(name, "Scale")) {
        p.kind = Processor::Kind::Scale;
        for (auto& [k, v] : params) {
            if (!EqualsNoCase(k, "factor")) continue;
            std::string why = number("factor", v, -kMaxScaleFactor, kMaxScaleFactor, p.factor);
            if (!why.empty()) return why;
        }
        return "";
    }
    p.name.clear();  // not one of ours
    return "unknown processor '" + name + "'";
}

}  // namespace

std::vector<Processor> ParseProcessors(std::string_view text) {
    std::vector<Processor> out;
    for (auto& [name, params] : ParseCalls(text)) {
        Processor p;
        const std::string why = ProcessorFrom(name, params, p);
        if (!why.empty()) {
            LogOnce("Input: " + why + "; the processor is skipped");
            // Only the faulty item is left out; the others keep the order of the text, which
            // matters because a dead zone before a scale differs from one after it.
            continue;
        }
        out.push_back(p);
    }
    return out;
}

std::string ProcessorsProblem(std::string_view text) {
    for (auto& [name, params] : ParseCalls(text)) {
        Processor p;
        std::string why = ProcessorFrom(name, params, p);
        if (!why.empty() && !p.name.empty()) return why;
    }
    return "";
}

std::vector<Interaction> ParseInteractions(std::string_view text) {
    std::vector<Interaction> out;
    for (auto& [name, params] : ParseCalls(text)) {
        if (!EqualsNoCase(name, "Tap")) {
            LogOnce("Input: unknown interaction '" + name + "' skipped");
            continue;
        }
        Interaction i;
        i.name = "Tap";
        for (auto& [k, v] : params) {
            float d = 0;
            // A duration that is not a number or not above zero is passed over without a warning,
            // so "Tap(duration=0)" keeps the default 0.2.
            if (EqualsNoCase(k, "duration") && ParseFloat(v, d) && d > 0) i.duration = d;
        }
        out.push_back(i);
    }
    return out;
}

}  // namespace engine::detail
