#pragma once
#include <filesystem>
#include <memory>

#include "src/core/settings_reader.h"
#include "src/input/custom_inputs.h"
#include "src/input/user_controls.h"

namespace bw::SettingsHelper {

// The key-binding file's part of the settings hub. It lives beside UserControls because the core library
// cannot see the input library. Four maps take part, in this order: PlayerActionMap, General, ReplayMap,
// MoveEditorMap; Generic always keeps its built-in bindings, and so do the move-editor actions of
// skippableMoveEditorActions (they are bound through modifier combinations and taps).

/// User save folder + "/KeyBindings.json".
std::filesystem::path GetKeyBindingsSavePath();

/// A new wrapper (disabled, owned by the caller) with the file's bindings applied. The whole file is read
/// and checked first: a file that cannot be used changes no binding (kept as "KeyBindings.json.bad"); a row
/// naming no action is ignored; the first row for an action counts. The file is read and reported once, and
/// again only when it changed on disk or was saved; the wrappers between use what that read gave.
std::unique_ptr<UserControls> GetUserControls();
/// Writes the wrapper's bindings: each binding's rebound path when it has one, else its built-in path, and
/// its own processors, else "AxisDeadzone" for stick controls. Without a wrapper it writes an empty file (no
/// binding customised). False when the file could not be written.
bool SaveUserControls(const UserControls* userControls);

/// The file's records for a wrapper, as SaveUserControls writes them.
CustomInputs CustomInputsOf(const UserControls& userControls);
/// Replaces the bindings of every action the rows name (first row wins). Paths and processor strings are used
/// as they stand; ones the input system does not know are noted in report.
void ApplyCustomInputs(UserControls& userControls, const CustomInputs& inputs, SettingsReadReport& report);

}  // namespace bw::SettingsHelper
