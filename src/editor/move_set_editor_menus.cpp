// The editor's three-level side menu: stance list, move list, move view; their handlers and commands, back
// navigation, listening for a move's input and the view switch the commands ask for.
#include <algorithm>
#include <cctype>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/generic.h"
#include "src/core/localization_helpers.h"
#include "src/editor/command_invoker.h"
#include "src/editor/editor_text.h"
#include "src/editor/move_set_commands.h"
#include "src/editor/move_set_editor.h"
#include "src/editor/play_move.h"
#include "src/fighter/player_animator.h"
#include "src/flow/event_system_manager.h"
#include "src/flow/general_manager.h"
#include "src/input/user_controls.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/option_rows.h"

namespace bw {

namespace {

using OptionList = std::vector<std::shared_ptr<engine::Dropdown::OptionData>>;

// Keeps the shown text apart from the value. Lookups compare stringValue, so a translated label
// has no influence on which action or enum value is chosen.
std::shared_ptr<OptionDataWithValue> Option(std::string text, std::string value) {
    auto o = std::make_shared<OptionDataWithValue>();
    o->text = std::move(text);
    o->stringValue = std::move(value);
    return o;
}

// Gives an empty string when the index lies outside the options, for example in an empty dropdown.
// The const_cast is there to reach options(); the list is merely read.
std::string SelectedStringValue(const engine::Dropdown& dropdown) {
    auto& options = const_cast<engine::Dropdown&>(dropdown).options();
    const int v = dropdown.value();
    if (v < 0 || v >= int(options.size())) return {};
    return OrlinUIExtensionMethods::MyExtensions::GetStringValue(options[size_t(v)].get());
}

std::string ToLower(std::string s) {
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char can hold for bytes outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

/// Stable sort by name after a rank.
template <class T, class Rank>
void SortByRankThenName(std::vector<std::shared_ptr<T>>& list, Rank rank) {
    // Lower ranks come first, then names in plain string order. Entries equal in both keep their
    // order from the source list, so rows with the same name do not trade places between rebuilds.
    std::stable_sort(list.begin(), list.end(), [&](const auto& a, const auto& b) {
        const int ra = rank(*a), rb = rank(*b);
        if (ra != rb) return ra < rb;
        return a->name < b->name;
    });
}

// Returns null when the list object or the template is absent. Callers then skip the row and carry
// on with the next one.
engine::GameObject* MakeRow(const std::string& templateName, engine::GameObject* parent, int siblingIndex) {
    if (!parent || templateName.empty() || !engine::Templates::Has(templateName)) return nullptr;
    engine::GameObject* row = engine::Templates::Instantiate(templateName, parent->transform());
    row->transform()->SetLocalScale(engine::Vector3::one);
    row->transform()->SetSiblingIndex(siblingIndex);
    return row;
}

void DestroyRowsWith(engine::GameObject* list, bool (*isRow)(const engine::GameObject&)) {
    if (!list) return;
    // Iterates over a copy of the child list, so changes to the hierarchy during the loop cannot
    // disturb it.
    const std::vector<engine::Transform*> children = list->transform()->children();
    for (engine::Transform* child : children) {
        engine::GameObject* row = child->gameObject();
        // Children without a row component stay, so fixed entries in the same list survive a
        // rebuild.
        if (!isRow(*row)) continue;
        // Out of the layout now; gone at the end of the frame (a row's own button may be mid-click).
        row->SetActive(false);
        engine::Destroy(row);
    }
}

bool IsMoveRow(const engine::GameObject& row) {
    return row.GetComponent<MoveEditor>() || row.GetComponent<ChangeStanceEditor>();
}

bool IsStanceRow(const engine::GameObject& row) {
    return row.GetComponent<StanceEditor>() != nullptr;
}

}  // namespace

// The view follows from the selection alone, and a selected move outranks a selected stance.
// Clearing selectedMove while a stance remains therefore leads back to the move list.
EditorMode MoveSetEditor::CurrentEditorMode() const {
    if (selectedMove) return EditorMode::SingleMove;
    if (selectedStance) return EditorMode::Move;
    return EditorMode::Stance;
}

// The stances a stance change can lead to: those of the set except the selected one, compared by
// guid. AddStanceChangeRow builds its options from this order and OnPlayerStanceChanged maps the
// chosen index back through it, so both must keep using the same list.
std::vector<std::shared_ptr<Stance>> MoveSetEditor::potentialStanceChanges() const {
    if (!moveSet) return {};
    if (!selectedStance) return moveSet->stanceList;
    std::vector<std::shared_ptr<Stance>> out;
    for (const auto& s : moveSet->stanceList)
        if (s && s->guid != selectedStance->guid) out.push_back(s);
    return out;
}

// Rebuilds the view that matches the selection. Callers change selectedStance or selectedMove
// first and then call this.
void MoveSetEditor::UpdateMoveMenu(bool swapTwoHandedMode) {
    const int frame = engine::Time::frameCount();
    if (latestMoveMenuUpdate == frame) return;
    const EditorMode mode = CurrentEditorMode();
    // The frame is recorded just when the view changes. If opening a move switches the view in
    // frame 500, further calls in frame 500 return at once, while refreshes within an unchanged
    // view may run several times a frame.
    if (mode != previousEditorMode) latestMoveMenuUpdate = frame;
    previousEditorMode = mode;

    // Off by default; RebuildMoveView turns the inputs on again for the one view that uses them.
    DisplayTimeLineInputs(false);
    // Both lists are emptied whatever the mode, so rows of the view being left do not linger with
    // their listeners.
    DestroyRowsWith(moveSelectPanelList.get(), IsMoveRow);
    DestroyRowsWith(stanceSelectPanelList.get(), IsStanceRow);

    switch (mode) {
        case EditorMode::Stance:
            RebuildStanceList();
            break;
        case EditorMode::Move:
            RebuildMoveList();
            break;
        case EditorMode::SingleMove:
            RebuildMoveView(swapTwoHandedMode);
            break;
    }
    // These follow the rebuild because it sets up the rig and the slider range.
    UpdateTimeLineMoves();
    SetupGizmoForJoint();
    PrepareSelectedMoveForUse();
}

void MoveSetEditor::RebuildStanceList() {
    SwapRig(false, true);
    // The panels are switched before the move set is checked, so the stance view appears, with no
    // rows, even when no set is loaded.
    if (stanceSelectPanel) stanceSelectPanel->SetActive(true);
    if (moveSelectPanel) moveSelectPanel->SetActive(false);
    if (moveEditorPanel) moveEditorPanel->SetActive(false);
    if (!moveSet) return;
    std::vector<std::shared_ptr<Stance>> stances;
    for (const auto& s : moveSet->stanceList)
        if (s) stances.push_back(s);
    // Default stances get rank 0 and the others 1. The sort works on a local list, so the order
    // stored in the move set stays as it is.
    SortByRankThenName(stances, [](const Stance& s) { return s.isDefault ? 0 : 1; });
    // Rows start at sibling index 1, leaving index 0 to a child that is already in the list.
    int index = 1;
    for (const std::shared_ptr<Stance>& stance : stances) {
        engine::GameObject* object = MakeRow(stanceEditorTemplate, stanceSelectPanelList.get(), index++);
        auto* row = object ? object->GetComponent<StanceEditor>() : nullptr;
        if (!row) continue;
        engine::InputField* name = row->nameInputField.get();
        engine::Toggle* toggle = row->defaultToggle.get();
        // Filled in without notification: otherwise building a row could be taken for an edit and
        // issue a command.
        if (name) name->SetTextWithoutNotify(stance->name);
        if (toggle) toggle->SetIsOnWithoutNotify(stance->isDefault);
        if (toggle)
            toggle->onValueChanged.AddListener(
                [this, stance, toggle](bool) { OnStanceDefaultChanged(stance, toggle); });
        // The lambda holds the shared pointer by value, so the stance exists for as long as the
        // row's listener does, even if it has left the move set by then.
        if (row->editButton) row->editButton->onClick.AddListener([this, stance] { SelectStance(stance); });
        if (name)
            name->onEndEdit.AddListener(
                [this, stance, name](const std::string&) { OnStanceNameChanged(stance, name); });
        if (row->deleteButton)
            row->deleteButton->onClick.AddListener([this, stance] { DeleteStance(stance); });
        if (row->copyButton) row->copyButton->onClick.AddListener([this] { CopyPerformed(); });
    }
}

// Needs a selected stance, which UpdateMoveMenu guarantees by calling it in Move mode. Ordinary
// moves are listed first and stance changes after them, with the sibling index running on through
// both groups.
void MoveSetEditor::RebuildMoveList() {
    SwapRig(false, true);
    if (moveSelectPanel) moveSelectPanel->SetActive(true);
    if (moveEditorPanel) moveEditorPanel->SetActive(false);
    if (stanceSelectPanel) stanceSelectPanel->SetActive(false);
    std::vector<std::shared_ptr<Move>> moves, changes;
    for (const auto& m : selectedStance->moveList)
        if (m) (m->stanceChange ? changes : moves).push_back(m);
    // Passive moves come first, then those played at the start, then the rest. A passive "Zen" is
    // thus listed above a clicked "Axe".
    SortByRankThenName(moves, [](const Move& m) {
        return m.inputType == inputType::Passive ? 0 : m.inputType == inputType::PlayAtStart ? 1 : 2;
    });
    SortByRankThenName(changes, [](const Move&) { return 0; });
    int index = 1;
    for (const auto& m : moves) AddMoveRow(m, index++);
    for (const auto& m : changes) AddStanceChangeRow(m, index++);
    UpdateAnimation();
}

// Builds and wires one row. The dropdown is filled before its listener is attached, and the other
// listeners capture the move itself rather than its place in the list.
void MoveSetEditor::AddMoveRow(const std::shared_ptr<Move>& move, int siblingIndex) {
    engine::GameObject* object = MakeRow(moveEditorTemplate, moveSelectPanelList.get(), siblingIndex);
    auto* row = object ? object->GetComponent<MoveEditor>() : nullptr;
    if (!row) return;
    // Captured for the delete button, so the deletion applies to the stance the row was built for,
    // whatever is selected later.
    const std::shared_ptr<Stance> stance = selectedStance;
    if (row->title) row->title->text = move->name;
    if (row->editButton) {
        const auto& list = stance->moveList;
        // The position in the stance's own list, not in the sorted rows. A move stored at index 3
        // may be shown in the first row, and its button still has to pass 3 to SelectMove.
        const int moveIndex = int(std::find(list.begin(), list.end(), move) - list.begin());
        row->editButton->onClick.AddListener([this, moveIndex] { SelectMove(moveIndex); });
    }
    engine::Dropdown* dropdown = row->selectInputDropdown.get();
    if (dropdown) {
        FillActionDropdown(*dropdown, *move);
        dropdown->onValueChanged.AddListener(
            [this, move, dropdown](int) { OnPlayerInputChanged(move, dropdown); });
    }
    if (engine::Button* play = row->playButton.get())
        play->gameObject()->AddComponent<PlayMove>()->move = move;
    if (row->deleteButton)
        row->deleteButton->onClick.AddListener([this, stance, move] { DeleteMove(stance, move); });
    if (row->copyButton) row->copyButton->onClick.AddListener([this] { CopyPerformed(); });
    if (row->listenInputButton)
        row->listenInputButton->onClick.AddListener(
            [this, move, dropdown] { ListenInputMove(move, dropdown); });
    // Such moves are not started by an action, so the controls for choosing, listening for and
    // playing one are hidden. This comes last because the controls are wired above regardless of
    // the type.
    if (move->inputType == inputType::Passive || move->inputType == inputType::PlayAtStart) {
        if (row->playButton) row->playButton->gameObject()->SetActive(false);
        if (row->listenInputButton) row->listenInputButton->gameObject()->SetActive(false);
        if (dropdown) dropdown->gameObject()->SetActive(false);
    }
}

// Like AddMoveRow, but with dropdowns for the target stance, the input type and the kind of
// change, and without a button that opens the move.
void MoveSetEditor::AddStanceChangeRow(const std::shared_ptr<Move>& move, int siblingIndex) {
    engine::GameObject* object = MakeRow(changeStanceEditorTemplate, moveSelectPanelList.get(), siblingIndex);
    auto* row = object ? object->GetComponent<ChangeStanceEditor>() : nullptr;
    if (!row) return;
    const std::shared_ptr<Stance> stance = selectedStance;
    engine::Dropdown* action = row->selectInputDropdown.get();
    if (action) {
        FillActionDropdown(*action, *move);
        action->onValueChanged.AddListener([this, move, action](int) { OnPlayerInputChanged(move, action); });
    }
    if (engine::Dropdown* target = row->selectStanceDropdown.get()) {
        // Falls back to the bracketed key, so a missing translation shows up in the menu instead
        // of an empty entry.
        const std::string back = engine::Localization::GetString(EnumExtensions::LocalizationTableName(),
                                                                 "move_editor_back_to_previous")
                                     .value_or("[[move_editor_back_to_previous]]");
        // Option 0 means going back to the previous stance, which shifts the stances by one. With
        // stances A, B and C and B selected, the options are back, A, C, so a change to C is
        // option 2.
        OptionList options{std::make_shared<engine::Dropdown::OptionData>(back)};
        const auto potential = potentialStanceChanges();
        int selected = 0;
        for (size_t i = 0; i < potential.size(); ++i) {
            options.push_back(std::make_shared<engine::Dropdown::OptionData>(potential[i]->name));
            // The first match is kept. An empty guid, or one that matches no listed stance, leaves
            // option 0 selected.
            if (!move->stanceGuid.empty() && potential[i]->guid == move->stanceGuid && selected == 0)
                selected = int(i) + 1;
        }
        target->ClearOptions();
        target->AddOptions(std::move(options));
        target->SetValueWithoutNotify(selected);
        target->RefreshShownValue();
        target->onValueChanged.AddListener(
            [this, move, target](int) { OnPlayerStanceChanged(move, target); });
    }
    if (engine::Dropdown* types = row->selectInputTypeDropdown.get()) {
        OptionList options;
        for (inputType type : {inputType::OnClick, inputType::HoldDown}) {
            // Holding is offered just for a change that names a target stance and is not of the
            // Replace type; otherwise OnClick is the sole option.
            if (type == inputType::HoldDown &&
                (move->stanceGuid.empty() || move->stanceChangeType == stanceChangeType::Replace))
                continue;
            options.push_back(Option(EnumExtensions::GetDescription(type), std::string(EnumName(type))));
        }
        types->ClearOptions();
        types->AddOptions(std::move(options));
        // Matched by enum name, not by index, since the list may be one entry shorter than the
        // other lists of input types.
        const std::string current(EnumName(move->inputType));
        for (size_t i = 0; i < types->options().size(); ++i)
            if (OrlinUIExtensionMethods::MyExtensions::GetStringValue(types->options()[i].get()) == current)
                types->SetValueWithoutNotify(int(i));
        types->RefreshShownValue();
        types->onValueChanged.AddListener([this, move, types](int) { OnInputTypeChanged(move, types); });
    }
    if (engine::Dropdown* kind = row->stanceChangeTypeDropdown.get()) {
        OptionList options;
        for (stanceChangeType type : {stanceChangeType::Default, stanceChangeType::Replace})
            options.push_back(Option(EnumExtensions::GetDescription(type), std::string(EnumName(type))));
        kind->ClearOptions();
        kind->AddOptions(std::move(options));
        // Uses the enum's number as the option index, so the order of the options above must agree
        // with the numeric values of the enum.
        kind->SetValueWithoutNotify(int(move->stanceChangeType));
        kind->RefreshShownValue();
        kind->onValueChanged.AddListener([this, move, kind](int) { OnStanceChangeTypeChanged(move, kind); });
    }
    if (row->deleteButton)
        row->deleteButton->onClick.AddListener([this, stance, move] { DeleteMove(stance, move); });
    if (row->listenInputButton)
        row->listenInputButton->onClick.AddListener([this, move, action] { ListenInputMove(move, action); });
}

// Needs a selected move, since it dereferences selectedMove without a test. The fields are filled
// without notification, so opening a move does not register as an edit of it.
void MoveSetEditor::RebuildMoveView(bool swapTwoHandedMode) {
    // Keeps the rig kind in use, whereas the two list views pass false here.
    SwapRig(usingIKRig, swapTwoHandedMode);
    DisplayTimeLineInputs(true);
    UpdateDurationUI();
    singleMoveEditorLists.clear();
    if (moveSelectPanel) moveSelectPanel->SetActive(false);
    if (stanceSelectPanel) stanceSelectPanel->SetActive(false);
    if (moveEditorPanel) moveEditorPanel->SetActive(true);
    const Move& move = *selectedMove;
    // The replacement text for an empty name is for display and is not written to the move.
    if (selectedMoveNameEditor)
        selectedMoveNameEditor->SetTextWithoutNotify(move.name.empty() ? "招式" : move.name);
    if (engine::Dropdown* layer = selectedMoveLayerEditor.get()) {
        OptionList options;
        // Eleven options, 0 to 10, so an option's index equals its layer number.
        // UpdateLayerShownValue and OnLayerChanged depend on that and use the dropdown value
        // directly as the layer.
        for (int i = 0; i <= 10; ++i) options.push_back(Option(std::to_string(i), std::to_string(i)));
        layer->ClearOptions();
        layer->AddOptions(std::move(options));
        UpdateLayerShownValue();
    }
    if (MoveDurationField) {
        const std::string text = EditorText::Decimal(move.duration);
        MoveDurationField->SetTextWithoutNotify(text.empty() ? "招式" : text);
    }
    if (engine::Dropdown* types = selectedMoveInputTypeEditor.get()) {
        OptionList options;
        for (inputType type : {inputType::OnClick, inputType::HoldDown, inputType::Continuous,
                               inputType::Passive, inputType::PlayAtStart})
            options.push_back(Option(EnumExtensions::GetDescription(type), std::string(EnumName(type))));
        types->ClearOptions();
        types->AddOptions(std::move(options));
        // Has to follow AddOptions, because it finds the current type by searching the options.
        UpdateInputTypeShownValue();
    }
    if (singleMoveListPanel)
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(
            singleMoveListPanel->GetComponent<engine::RectTransform>());
}

// Lists the player's actions with translated labels and selects the one the move uses. Without a
// controls map the empty option is the sole entry.
void MoveSetEditor::FillActionDropdown(engine::Dropdown& dropdown, const Move& move) const {
    // The empty first option stands for no action; OnPlayerInputChanged turns index 0 back into an
    // empty name.
    OptionList options{Option("", "")};
    if (userControlsMap)
        for (engine::InputAction* action : userControlsMap->PlayerActionMap().actions()) {
            const std::string lower = ToLower(action->name());
            // Tests for a substring regardless of case: "TurnLeft" becomes "turnleft" and is left
            // out, and so would an action called "Return" be.
            if (lower.find("turn") != std::string::npos || lower.find("directional") != std::string::npos)
                continue;
            options.push_back(Option(
                LocalizationHelpers::GetLocalizedTextForInputAction(action->name(), false), action->name()));
        }
    // Stays 0 when the move has no action or its action was filtered out above.
    int selected = 0;
    if (!move.playerInput.empty())
        for (size_t i = 0; i < options.size(); ++i)
            if (OrlinUIExtensionMethods::MyExtensions::GetStringValue(options[i].get()) == move.playerInput) {
                selected = int(i);
                break;
            }
    dropdown.ClearOptions();
    dropdown.AddOptions(std::move(options));
    dropdown.SetValueWithoutNotify(selected);
    dropdown.RefreshShownValue();
    // An action the list lacks (a turn) still shows by its own name.
    if (!move.playerInput.empty() && dropdown.captionText)
        dropdown.captionText->text =
            LocalizationHelpers::GetLocalizedTextForInputAction(move.playerInput, false);
}

// The selection is set before the menu is rebuilt, because the rebuild derives its view from it.
void MoveSetEditor::SelectStance(const std::shared_ptr<Stance>& stance) {
    selectedStance = stance;
    if (PlayerAnimator* a = animator.get()) a->SetStance(stance, false, false, stanceChangeType::Default);
    UpdateMoveMenu(true);
}

// Takes an index into the stance's own moveList. An index out of range, such as one kept from
// before a deletion, is ignored.
void MoveSetEditor::SelectMove(int moveIndex) {
    if (!selectedStance || moveIndex < 0 || moveIndex >= int(selectedStance->moveList.size())) return;
    selectedMove = selectedStance->moveList[size_t(moveIndex)];
    UpdateMoveMenu(true);
    // Comes after the rebuild, which has by then given the slider the new move's range. A time
    // left over from a longer move would otherwise carry over.
    CurrentTimeChanged("0", true);
}

// Puts the animator in the selected stance or, with none selected, in the first default stance of
// the set. If there is none of these, the animator is left as it is.
void MoveSetEditor::ResetStance() {
    std::shared_ptr<Stance> stance = selectedStance;
    if (!stance && moveSet)
        for (const auto& s : moveSet->stanceList)
            if (s && s->isDefault) {
                stance = s;
                break;
            }
    if (!stance) return;
    if (PlayerAnimator* a = animator.get()) a->SetStance(stance, false, true, stanceChangeType::Default);
}

// Tells whether the view for a record is already showing, and switches to it if not. A return of
// true means that the view was right, or that equipment was asked for, and nothing changed; after
// a switch the result is false.
bool MoveSetEditor::CheckCurrentView(const Stance* stance, const Move* move, bool equipment) {
    if (equipment || (stance == selectedStance.get() && move == selectedMove.get())) return true;
    // UpdateMoveMenu would ignore a second switch in this frame. Leaving before the selection is
    // touched keeps the selection and the visible view in step.
    if (latestMoveMenuUpdate == engine::Time::frameCount()) return false;
    // The commands hold the live records; find the shared handles of the same objects.
    std::shared_ptr<Stance> newStance;
    // A record that is no longer found gives a null handle, so the editor lands one level higher:
    // a missing move shows its stance's move list, and a missing stance shows the stance list.
    std::shared_ptr<Move> newMove;
    if (stance && moveSet)
        for (const auto& s : moveSet->stanceList)
            if (s.get() == stance) newStance = s;
    if (newStance && move)
        for (const auto& m : newStance->moveList)
            if (m.get() == move) newMove = m;
    selectedStance = newStance;
    selectedMove = newMove;
    ResetStance();
    UpdateMoveMenu(true);
    if (selectedMove) CurrentTimeChanged("0", true);
    return false;
}

// Goes back one step per press: first the input prompt, then the equipment view, then the move,
// then the stance, and at the top level the question about leaving.
void MoveSetEditor::BackButtonPress() {
    if (!GeneralManager::AllowBackNavigation()) return;
    ClearSelectedJoint();
    SetupGizmoForJoint();
    // Temporary keyframes are dropped on every permitted press, even one that merely closes the
    // input prompt.
    tempSingleMove = nullptr;
    tempSingleMoves.clear();
    if (listenActionForMove) {
        CancelListenActionForMove();
        return;
    }
    if (engine::Camera* equipment = cameraEquipment.get(); equipment && equipment->isActiveAndEnabled()) {
        MoveSetButtonClicked();
        return;
    }
    if (selectedMove) {
        // Just the move is cleared and the stance stays selected, so the next view is its move
        // list and not the stance list.
        selectedMove = nullptr;
    } else if (selectedStance) {
        selectedStance = nullptr;
    } else {
        LeaveConfirm();
        return;
    }
    // Follows the change of selection, because the stance to show depends on it: once
    // selectedStance is cleared, this falls back to the default stance.
    ResetStance();
    UpdateMoveMenu(true);
}

void MoveSetEditor::AddStance() {
    if (!moveSet) return;
    // The new stance is handed to a command instead of being added here, which is what lets Undo
    // take it back. The other edits in this group work the same way.
    CommandInvoker::ExecuteCommand(std::make_shared<AddStanceCommand>(moveSet, std::make_shared<Stance>()));
}

void MoveSetEditor::AddMove() {
    if (!selectedStance) return;
    auto move = std::make_shared<Move>();
    // Gives the new move a time line from 0 to 1 to place keyframes on. AddStanceChange sets no
    // duration.
    move->duration = 1;
    CommandInvoker::ExecuteCommand(std::make_shared<AddMoveCommand>(selectedStance, move));
}

void MoveSetEditor::AddStanceChange() {
    if (!selectedStance) return;
    auto move = std::make_shared<Move>();
    move->stanceChange = true;
    CommandInvoker::ExecuteCommand(std::make_shared<AddMoveCommand>(selectedStance, move));
}

void MoveSetEditor::DeleteStance(const std::shared_ptr<Stance>& stance) {
    if (moveSet && stance)
        CommandInvoker::ExecuteCommand(std::make_shared<DeleteStanceCommand>(moveSet, stance));
}

// The stance is a parameter because the rows pass the one they were built for, which need not be
// the one selected now.
void MoveSetEditor::DeleteMove(const std::shared_ptr<Stance>& stance, const std::shared_ptr<Move>& move) {
    if (stance && move) CommandInvoker::ExecuteCommand(std::make_shared<DeleteMoveCommand>(stance, move));
}

void MoveSetEditor::OnStanceNameChanged(const std::shared_ptr<Stance>& stance, engine::InputField* field) {
    if (moveSet && stance && field)
        CommandInvoker::ExecuteCommand(
            std::make_shared<StanceNameChangeCommand>(moveSet, stance, field->text()));
}

void MoveSetEditor::OnMoveSetNameChanged(engine::InputField* field) {
    if (moveSet && field)
        CommandInvoker::ExecuteCommand(std::make_shared<MoveSetNameChangeCommand>(moveSet, field->text()));
}

// Reads the toggle itself when the event arrives; the row's listener ignores the value that it is
// passed.
void MoveSetEditor::OnStanceDefaultChanged(const std::shared_ptr<Stance>& stance, engine::Toggle* toggle) {
    if (moveSet && stance && toggle)
        CommandInvoker::ExecuteCommand(
            std::make_shared<DefaultStanceChangeCommand>(moveSet, stance, toggle->isOn()));
}

// The command gets the action's name, not its index or label, so the stored input does not depend
// on the language or on the order of the list.
void MoveSetEditor::OnPlayerInputChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown) {
    if (!move || !dropdown) return;
    const std::string action = dropdown->value() == 0 ? std::string() : SelectedStringValue(*dropdown);
    CommandInvoker::ExecuteCommand(std::make_shared<ChangeMoveActionCommand>(selectedStance, move, action));
}

void MoveSetEditor::OnPlayerStanceChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown) {
    if (!move || !dropdown) return;
    const auto potential = potentialStanceChanges();
    // Undoes the shift by one made for the first option. With options back, A, C, value 2 becomes
    // index 1 and yields the guid of C, while value 0 becomes -1 and yields an empty guid, meaning
    // back to the previous stance.
    const int index = dropdown->value() - 1;
    const std::string guid =
        index >= 0 && index < int(potential.size()) ? potential[size_t(index)]->guid : "";
    CommandInvoker::ExecuteCommand(
        std::make_shared<ChangeTargetStanceForStanceChangeCommand>(selectedStance, move, guid));
}

void MoveSetEditor::OnNameChanged(const std::shared_ptr<Move>& move, const std::string& text) {
    if (move)
        CommandInvoker::ExecuteCommand(std::make_shared<MoveNameChangeCommand>(selectedStance, move, text));
}

void MoveSetEditor::OnLayerChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown) {
    // Choosing the layer that the move already has issues no command, so the history gains no step
    // that changes nothing.
    if (!move || !dropdown || dropdown->value() == move->layer) return;
    try {
        CommandInvoker::ExecuteCommand(
            std::make_shared<MoveLayerChangeCommand>(selectedStance, move, dropdown->value()));
    } catch (const std::exception&) {
        // A failed layer change leaves the move as it was; nothing to tell the player.
    }
}

// Does nothing if the option's value names no input type or the type is unchanged. It serves both
// the move view and the stance change rows, hence the lookup by name instead of by index.
void MoveSetEditor::OnInputTypeChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown) {
    if (!move || !dropdown) return;
    const std::optional<inputType> chosen = EnumFromName<inputType>(SelectedStringValue(*dropdown), true);
    if (!chosen || *chosen == move->inputType) return;
    std::vector<std::shared_ptr<JointMove>> added;
    // A passive move should have a keyframe for each of the animator's joints. The joints that
    // lack one get a keyframe at time 0 holding their present rotation. With 3 joints already
    // covered out of 10, 7 are added.
    if (*chosen == inputType::Passive)
        if (PlayerAnimator* a = animator.get())
            for (const FighterJoint& joint : a->FighterJoints) {
                if (MoveSetHelpers::MoveForJointExistsInList(*move, joint.jointType)) continue;
                auto keyframe = std::make_shared<JointMove>();
                keyframe->joint = joint.jointType;
                keyframe->executionTime = 0;
                // A joint without an object still gets its keyframe, but no target rotation is set
                // on it.
                if (joint.joint)
                    keyframe->targetRotation = NullableVector3(joint.joint->transform()->localEulerAngles());
                added.push_back(std::move(keyframe));
            }
    // The keyframes travel with the type change in one command, so they belong to the same undo
    // step.
    CommandInvoker::ExecuteCommand(
        std::make_shared<MoveInputTypeChangeCommand>(selectedStance, move, *chosen, std::move(added)));
}

void MoveSetEditor::OnStanceChangeTypeChanged(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown) {
    if (!move || !dropdown) return;
    const std::optional<stanceChangeType> chosen =
        EnumFromName<stanceChangeType>(SelectedStringValue(*dropdown), true);
    if (!chosen || *chosen == move->stanceChangeType) return;
    CommandInvoker::ExecuteCommand(
        std::make_shared<MoveStanceChangeTypeChangeCommand>(selectedStance, move, *chosen));
}

// Text that does not convert to a number is ignored and no command is issued. Values above
// kMaxDuration are cut down to it before the command sees them.
void MoveSetEditor::OnDurationChanged() {
    if (!selectedMove || !MoveDurationField) return;
    try {
        float value = 0;
        std::string shown;
        if (!Generic::ConvertToRoundedFloat(MoveDurationField->text(), value, shown)) return;
        CommandInvoker::ExecuteCommand(std::make_shared<MoveDurationChangeCommand>(
            selectedStance, selectedMove, std::min(value, kMaxDuration)));
    } catch (const std::exception& e) {
        engine::Log::Exception(std::string("Move duration: ") + e.what());
    }
}

void MoveSetEditor::UpdateDurationUI() {
    if (!selectedMove) return;
    const float duration = selectedMove->duration;
    if (MoveDurationField) MoveDurationField->SetTextWithoutNotify(EditorText::Decimal(duration));
    // A duration of 0 or less (a stance change's) leaves the slider a single point at 0.
    if (timeLineSlider)
        timeLineSlider->SetRange(0, std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f);
    UpdateTimeLineMoves();
}

// Valid because the layer options are numbered from 0 without gaps, so the layer is also the
// option index.
void MoveSetEditor::UpdateLayerShownValue() {
    engine::Dropdown* layer = selectedMoveLayerEditor.get();
    if (!selectedMove || !layer) return;
    layer->SetValueWithoutNotify(selectedMove->layer);
    layer->RefreshShownValue();
}

void MoveSetEditor::UpdateInputTypeShownValue() {
    engine::Dropdown* types = selectedMoveInputTypeEditor.get();
    if (!selectedMove || !types) return;
    const std::string current(EnumName(selectedMove->inputType));
    // Searches the options for the type's name, so the order in which RebuildMoveView lists the
    // types can change without touching this.
    for (size_t i = 0; i < types->options().size(); ++i)
        if (OrlinUIExtensionMethods::MyExtensions::GetStringValue(types->options()[i].get()) == current)
            types->SetValueWithoutNotify(int(i));
    types->RefreshShownValue();
}

// Starts waiting for an action to assign to the move. ActivatePlayerAction ends the wait, as does
// going back, and both do so through CancelListenActionForMove.
void MoveSetEditor::ListenInputMove(const std::shared_ptr<Move>& move, engine::Dropdown* dropdown) {
    if (!move) return;
    // A prompt still open from an earlier request is removed first, so two of them never stand at
    // once. The new request then takes over the move and dropdown.
    if (listenActionForMoveDialog) listenActionForMoveDialog->DestroyPanel();
    listenActionForMoveDialog.reset();
    if (!infoDialogTemplate.empty() && engine::Templates::Has(infoDialogTemplate))
        if (engine::GameObject* made = engine::Templates::Instantiate(infoDialogTemplate))
            if (auto* dialog = made->GetComponent<BasicInfoDialog>()) {
                dialog->SetText(LocalizationHelpers::LocalizedText("txt_press_a_action_button"), -1);
                listenActionForMoveDialog = engine::Ref<BasicInfoDialog>(dialog);
            }
    // Listening starts even if no dialog could be made, since the prompt is for display and the
    // state below is what counts.
    listenActionForMove = move;
    listenActionForMoveDropdown = engine::Ref<engine::Dropdown>(dropdown);
    listenStartFrame_ = engine::Time::frameCount();
    // With UI events off, the awaited press cannot also operate a button in the menu. Whatever is
    // switched off here must be switched on again in CancelListenActionForMove.
    if (EventSystemManager* events = EventSystemManager::singletonEventSystemManager.get())
        events->DisableEventSystem();
    DisableControls();
}

void MoveSetEditor::ActivatePlayerAction(const PlayerAction& action) {
    // The press that opened the prompt (the pad's south button submits and is an action) and any release
    // neither assign nor end it.
    if (!listenActionForMove || action.type == ActionType::End ||
        engine::Time::frameCount() == listenStartFrame_)
        return;
    // An action without a name assigns nothing, yet it still ends the wait.
    if (!action.name.empty())
        CommandInvoker::ExecuteCommand(
            std::make_shared<ChangeMoveActionCommand>(selectedStance, listenActionForMove, action.name));
    // Comes after the command, because it resets listenActionForMove, which the command needs.
    CancelListenActionForMove();
}

void MoveSetEditor::CancelListenActionForMove() {
    // Read before the fields are cleared, as the test further down could no longer tell. A
    // leftover dialog counts as listening too.
    const bool listening = listenActionForMove != nullptr || listenActionForMoveDialog;
    listenActionForMove = nullptr;
    listenActionForMoveDropdown.reset();
    if (BasicInfoDialog* dialog = listenActionForMoveDialog.get()) dialog->DestroyPanel();
    listenActionForMoveDialog.reset();
    // When nothing was being awaited, the controls and the event system stay as they are. A stray
    // call therefore cannot enable something that another part of the program has switched off.
    if (!listening) return;
    EnableControls();
    if (EventSystemManager* events = EventSystemManager::singletonEventSystemManager.get())
        events->EnableEventSystem();
}

}  // namespace bw
