#pragma once
#include <optional>
#include <string>

namespace engine {

/// One binding as stored: a control path, or a composite ("OneModifier", "Dpad", ...) followed by its parts
/// (named by role). Strings stay exactly as stored ("Scale(factor=0.1)", ";Gamepad").
struct InputBinding {
    std::string name;
    std::string id;
    std::string path;
    std::string interactions;
    std::string processors;
    /// Binding groups separated by ';' (empty entries are ignored when matching).
    std::string groups;
    /// The action's name.
    std::string action;
    bool isComposite = false;
    bool isPartOfComposite = false;
    /// Replaces path while set; an empty override disables the binding.
    std::optional<std::string> overridePath;

    const std::string& effectivePath() const { return overridePath ? *overridePath : path; }
    bool hasOverride() const { return overridePath.has_value(); }

    /// A mask matches bindings on every field it sets: path (against the effective path, case-insensitive),
    /// groups (any one of the mask's groups among the binding's), name, id, action.
    bool Matches(const InputBinding& mask) const;
    static InputBinding MaskByGroup(std::string group);
    static InputBinding MaskByPath(std::string path);
};

}  // namespace engine
