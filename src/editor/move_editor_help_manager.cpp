/*
 * Builds one help dialog from a template on the first request, by button or by the first-load
 * setting in Start, and on later requests only reactivates its canvas through the reference it
 * kept.
 */
#include "src/editor/move_editor_help_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/localization.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/enum_extensions.h"

namespace bw {

void MoveEditorHelpManager::Start() {
    if (engine::Button* b = openHelpButton.get()) b->onClick.AddListener([this] { OpenHelp(); });
    if (SettingsHelper::GetFirstMoveEditorLoad()) OpenHelp();
}

void MoveEditorHelpManager::OnCloned(const engine::CloneMap& map) {
    openHelpButton = map.Remap(openHelpButton);
    // A clone starts without a dialog, so its first OpenHelp builds one of its own instead of
    // reopening the one it was cloned beside.
    existingDialog.reset();
}

void MoveEditorHelpManager::OpenHelp() {
    BasicConfirmDialog* dialog = existingDialog.get();
    if (!dialog) {
        if (confirmDialogTemplate.empty() || !engine::Templates::Has(confirmDialogTemplate)) return;
        engine::GameObject* made = engine::Templates::Instantiate(confirmDialogTemplate);
        dialog = made ? made->GetComponent<BasicConfirmDialog>() : nullptr;
        if (!dialog) return;
        const std::string text =
            engine::Localization::GetString(EnumExtensions::LocalizationTableName(), kHelpTextKey)
                .value_or("");
        dialog->SetText(text, LocalizationHelpers::LocalizedText("btn_help"), true);
        dialog->doNotDestroy = true;
        existingDialog = engine::Ref<BasicConfirmDialog>(dialog);
    } else if (dialog->canvas) {
        dialog->canvas->gameObject()->SetActive(true);
    }
    // Reached by a new and a reopened dialog alike, so the selection lands on the OK button each
    // time help opens.
    if (engine::EventSystem* events = engine::EventSystem::current(); events && dialog->okButton)
        events->SetSelectedGameObject(dialog->okButton->gameObject());
}

}  // namespace bw
