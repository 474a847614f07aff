#pragma once
// Binding paths, processors and interactions as the action system reads them (engine/input only).
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vector2.h"

namespace engine {

class InputControl;
class InputDevice;

namespace detail {

bool EqualsNoCase(std::string_view a, std::string_view b);

/// "<Layout>/a/b", "*/{Usage}", "<Layout>/{Usage}", "<Layout>". Segments may hold '*' wildcards.
struct ControlPath {
    bool valid = false;
    bool anyDevice = false;
    std::string layout;
    std::string usage;
    std::vector<std::string> segments;

    static ControlPath Parse(std::string_view path);
    bool MatchesDevice(const InputDevice& device) const;
    bool MatchesControl(const InputControl& control) const;
    /// The layout is one the game names but no device of ours has (joystick, pen, XR).
    bool AbsentLayout() const;
};

/// Controls of `device` that the path names.
void MatchControls(const ControlPath& path, const InputDevice& device, std::vector<InputControl*>& out);
/// Whether the path can name any control of our layouts (an absent layout counts as known).
bool PathIsKnown(std::string_view path);
/// Logs an empty or unknown binding path once per text.
void LogUnknownPathOnce(std::string_view path, std::string_view action);
/// "W", "Left Stick Up", "Submit".
std::string PathDisplayString(std::string_view path);

struct Processor {
    enum class Kind { AxisDeadzone, Scale } kind = Kind::Scale;
    float min = 0.125f, max = 0.925f, factor = 1.0f;
    std::string name;
    float Apply(float v) const;
    Vector2 Apply(Vector2 v) const;
};
/// "AxisDeadzone,Scale(factor=0.1)" -> processors; unknown ones, and ones with a parameter that is not a
/// finite number in its range (AxisDeadzone's 0..1, Scale's -1000..1000), are logged once and skipped.
std::vector<Processor> ParseProcessors(std::string_view text);
/// Why ParseProcessors would skip a known processor of the text (a parameter out of its range), or "".
/// Unknown processors are no problem here: they may be a later version's, and are kept as written.
std::string ProcessorsProblem(std::string_view text);

struct Interaction {
    std::string name;  // "Tap"
    double duration = 0.2;
};
std::vector<Interaction> ParseInteractions(std::string_view text);

}  // namespace detail
}  // namespace engine
