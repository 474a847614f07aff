#pragma once
#include <string>

namespace bw {

// The game's built-in action definitions as JSON texts (the form InputActionAsset reads). Ids are stable
// GUID-like strings derived from each element's place, so that the move-editor menu definition shares the
// menu definition's ids.
const std::string& UserControlsDefinition();
const std::string& MenuInputActionsDefinition();
const std::string& MenuInputActionsMoveEditorDefinition();

}  // namespace bw
