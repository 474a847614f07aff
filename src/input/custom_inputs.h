#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/settings_reader.h"

namespace bw {

// KeyBindings.json: the player's bindings of the four maps that can be rebound, one entry per action.

/// One binding: its control path ("<Keyboard>/w") and its processors ("AxisDeadzone", "Scale(factor=0.1)")
/// or null.
struct CustomKeyBind {
    std::string bindingPath;
    std::optional<std::string> processors;
};

/// One action's bindings in binding order.
struct CustomInputActionBind {
    std::vector<CustomKeyBind> customKeyBind;
    std::string inputActionName;
};

/// The root of KeyBindings.json.
struct CustomInputs {
    std::vector<CustomInputActionBind> customInputActions;
};

/// The file form (two-space indent, the records' member order) and its untrusted reader.
namespace KeyBindingsJson {

std::string Write(const CustomInputs& inputs);
/// Checks the whole text before anything uses it: a customInputActions that is missing or not a list, a row
/// or binding that is not a record, or a member of the wrong type refuses the file. An empty text gives no
/// rows.
SettingsRead<CustomInputs> Read(std::string_view text);

}  // namespace KeyBindingsJson
}  // namespace bw
