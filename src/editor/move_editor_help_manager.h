#pragma once
#include <string>

#include "engine/core/component.h"

namespace engine {
class Button;
}

namespace bw {

class BasicConfirmDialog;

/// The editor's help: a one-button dialog made once and shown again on each later request; it opens by
/// itself on the very first editor visit of a save folder.
class MoveEditorHelpManager : public engine::Cloneable<MoveEditorHelpManager> {
public:
    /// The help text's key in the game's string table.
    static constexpr const char* kHelpTextKey = "move_editor_help_text";

    engine::Ref<engine::Button> openHelpButton;
    /// Template name (engine::Templates).
    std::string confirmDialogTemplate;
    engine::Ref<BasicConfirmDialog> existingDialog;

    void Start() override;
    void OnCloned(const engine::CloneMap& map) override;
    void OpenHelp();
};

}  // namespace bw
