/*
 * Keeps cloned editor rows wired to their own controls and fills or refreshes the few controls the
 * rows handle themselves. Each OnCloned passes its references through the clone map; without that
 * a copied row would go on pointing at the template's controls. A control added to a row class
 * therefore needs a line in its OnCloned too.
 */
#include "src/editor/editor_rows.h"

#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/editor/editor_text.h"
#include "src/movesets/move_set.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/option_rows.h"

namespace bw {

// The stance field is not remapped, because it is a shared record and not part of the cloned
// object tree.
void StanceEditor::OnCloned(const engine::CloneMap& map) {
    editButton = map.Remap(editButton);
    copyButton = map.Remap(copyButton);
    deleteButton = map.Remap(deleteButton);
    nameInputField = map.Remap(nameInputField);
    defaultToggle = map.Remap(defaultToggle);
}

void MoveEditor::OnCloned(const engine::CloneMap& map) {
    title = map.Remap(title);
    playButton = map.Remap(playButton);
    editButton = map.Remap(editButton);
    copyButton = map.Remap(copyButton);
    deleteButton = map.Remap(deleteButton);
    listenInputButton = map.Remap(listenInputButton);
    selectInputDropdown = map.Remap(selectInputDropdown);
}

void ChangeStanceEditor::OnCloned(const engine::CloneMap& map) {
    title = map.Remap(title);
    selectInputDropdown = map.Remap(selectInputDropdown);
    selectStanceDropdown = map.Remap(selectStanceDropdown);
    selectInputTypeDropdown = map.Remap(selectInputTypeDropdown);
    stanceChangeTypeDropdown = map.Remap(stanceChangeTypeDropdown);
    deleteButton = map.Remap(deleteButton);
    listenInputButton = map.Remap(listenInputButton);
}

void SingleMoveEditor::FillOptions() {
    engine::Dropdown* dropdown = selectActionDropdown.get();
    if (!dropdown) return;
    std::vector<std::shared_ptr<engine::Dropdown::OptionData>> options;
    // The empty entry takes index 0, which shifts the hand states by one: NoHold is 1, Hold 2 and
    // LooseHold 3.
    options.push_back(std::make_shared<OptionDataWithValue>());
    for (HandState s : {HandState::NoHold, HandState::Hold, HandState::LooseHold}) {
        auto o = std::make_shared<OptionDataWithValue>();
        o->text = EnumExtensions::GetDescription(s);
        // The description is what the user reads, while stringValue carries the enum name, so code
        // can identify the state without depending on the displayed wording.
        o->stringValue = std::string(EnumName(s));
        options.push_back(std::move(o));
    }
    // Clearing first lets the method run again on the same row without doubling the entries.
    dropdown->ClearOptions();
    dropdown->AddOptions(std::move(options));
    // Set without notification, so filling the list is not taken for a choice by the user.
    dropdown->SetValueWithoutNotify(0);
    if (dropdown->captionText) dropdown->captionText->text.clear();
}

void SingleMoveEditor::OnCloned(const engine::CloneMap& map) {
    jointText = map.Remap(jointText);
    selectActionDropdown = map.Remap(selectActionDropdown);
    executionTime = map.Remap(executionTime);
    removeSingleMoveButton = map.Remap(removeSingleMoveButton);
}

void SingleMoveEditorListItem::UpdateEditor() const {
    // An item may lack its keyframe, row or time field; then there is nothing to refresh.
    if (!SingleMove || !SingleMoveEditor || !SingleMoveEditor->executionTime) return;
    SingleMoveEditor->executionTime->SetTextWithoutNotify(EditorText::Decimal(SingleMove->executionTime));
}

}  // namespace bw
