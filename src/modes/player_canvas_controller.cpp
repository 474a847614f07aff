/*
 * Drives one seat's lobby canvas or, in the move editor's picker scene, a list of move sets to
 * edit, create, paste and delete. Awake makes the panels and wires the buttons for one of these
 * two uses. Once a seat is known, DoInitializations creates the preview fighter and then the list;
 * a click in the list writes the full move set to the seat and refreshes equipment and points.
 * Changes of list or panel end in UpdateButtonPaths, which rebuilds the controller navigation,
 * including the ways into neighbouring canvases.
 */
#include "src/modes/player_canvas_controller.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/platform/clipboard.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/localization_helpers.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/flow/flow_services.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/game_settings_panel.h"
#include "src/modes/load_scene_on_click.h"
#include "src/modes/lobby_local_manager.h"
#include "src/modes/modes_services.h"
#include "src/movesets/game_settings_helper.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_json.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/ui_helpers.h"
#include "src/ui/ui_settings.h"

namespace bw {

namespace {

using engine::Button;
using Utils::ButtonState;
using Utils::UIHelpers;

// Switches the whole object, not just the component; a null component is ignored.
void SetShown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

// Tests the hierarchy, so a button under a hidden parent counts as hidden too. The navigation code
// relies on this when it chooses between alternative targets.
bool Shown(const engine::Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

// Replaces the button's whole navigation, so earlier changes made by Retarget or by hand are lost.
// A null target leaves that direction without a destination.
void Explicit(Button* b, engine::Selectable* up, engine::Selectable* down, engine::Selectable* left,
              engine::Selectable* right) {
    if (!b) return;
    engine::Navigation n;
    n.mode = engine::Navigation::Mode::Explicit;
    n.selectOnUp = up;
    n.selectOnDown = down;
    n.selectOnLeft = left;
    n.selectOnRight = right;
    b->navigation = n;
}

/// Changes some targets of a control's navigation and leaves the rest; the mode becomes explicit.
template <class F>
void Retarget(Button* b, F&& change) {
    if (!b) return;
    engine::Navigation n = b->navigation;
    n.mode = engine::Navigation::Mode::Explicit;
    change(n);
    b->navigation = n;
}

}  // namespace

bool PlayerCanvasController::singleplayerLobby() {
    return engine::SceneManager::GetActiveScene().name() == "LobbySingleplayer";
}

void PlayerCanvasController::Awake() {
    // Must be known before WireButtons, which branches on it, and before the list is loaded.
    moveSetEditorSelect = engine::SceneManager::GetActiveScene().name() == kMoveEditorPickerScene;
    SetShown(removePlayerButton.get(), false);
    SetShown(spectatorToggle.get(), false);
    if (readyButtonObject) readyButton = readyButtonObject->GetComponent<Button>();
    SetShown(applyButton.get(), false);
    if (backButton) {
        backButton->onClick.AddListener([this] { BackButtonClicked(); });
        UIHelpers::SetButtonColor(backButton.get(), ButtonState::Basic);
    }
    if (!EquipmentEditorTemplate.empty() && panelsHolder) {
        if (engine::GameObject* panel =
                engine::Templates::Instantiate(EquipmentEditorTemplate, panelsHolder.get())) {
            // The panel is known here by its interface alone, so each component is tested in turn
            // and the first match is taken.
            for (const auto& c : panel->components())
                if (auto* p = dynamic_cast<IEquipmentPanel*>(c.get())) {
                    equipmentPanel = engine::Ref<IEquipmentPanel>(p);
                    break;
                }
            if (equipmentPanel) {
                equipmentPanel->Hide();
                equipmentPanel->SetPlayerCanvasController(this);
            }
        }
    }
    if (!GameSettingsTemplate.empty() && panelsHolder) {
        if (engine::GameObject* panel =
                engine::Templates::Instantiate(GameSettingsTemplate, panelsHolder.get())) {
            gameSettingsPanel = panel->GetComponentInChildren<GameSettingsPanel>(true);
            panel->SetActive(false);
        }
    }
    WireButtons();
    // Comes after the wiring because the picker's own seat is made there.
    UpdateEquipmentPoints();
}

// Wires one of two button sets. The picker branch returns early, so its lobby buttons are hidden
// and get no listeners; the lobby branch hides the picker's buttons instead. In both cases the
// listeners are added once, from Awake.
void PlayerCanvasController::WireButtons() {
    Button* picker[] = {selectMoveSetButton.get(),          newMoveSetButton.get(),
                        deleteMoveSetButton.get(),          copyMoveSetButton.get(),
                        copyToClipboardMoveSetButton.get(), pasteFromClipboardMoveSetButton.get()};
    if (moveSetEditorSelect) {
        if (selectMoveSetButton)
            selectMoveSetButton->onClick.AddListener([this] { SelectMoveSetButtonClicked(); });
        if (newMoveSetButton) newMoveSetButton->onClick.AddListener([this] { NewMoveSetButtonClicked(); });
        if (deleteMoveSetButton)
            deleteMoveSetButton->onClick.AddListener([this] { DeleteMoveSetButtonClicked(); });
        if (copyMoveSetButton) copyMoveSetButton->onClick.AddListener([this] { CopyMoveSetButtonClicked(); });
        if (copyToClipboardMoveSetButton)
            copyToClipboardMoveSetButton->onClick.AddListener(
                [this] { CopyToClipboardMoveSetButtonClicked(); });
        if (pasteFromClipboardMoveSetButton)
            pasteFromClipboardMoveSetButton->onClick.AddListener(
                [this] { PasteFromClipboardMoveSetButtonClicked(); });
        for (Button* b : picker)
            if (b)
                UIHelpers::SetButtonColor(
                    b, b == deleteMoveSetButton.get() ? ButtonState::NotReady : ButtonState::Basic);
        SetShown(readyButton.get(), false);
        SetShown(equipmentButton.get(), false);
        SetShown(moveSetButton.get(), false);
        SetShown(gameSettingsButton.get(), false);
        for (Button* b : picker) SetShown(b, b != copyMoveSetButton.get());
        // The picker has no lobby to hand it a seat, so the canvas makes its own, and the
        // selection code can work on it as on a lobby seat.
        ownSeat_ = std::make_shared<LobbyPlayer>();
        lobbyPlayer = ownSeat_;
        return;
    }
    if (readyButton) {
        readyButton->onClick.AddListener([this] { ReadyClicked(); });
        UIHelpers::SetButtonColor(readyButton.get(), ButtonState::NotReady);
    }
    if (equipmentButton) {
        equipmentButton->onClick.AddListener([this] { SetVisiblePanel(Panel::Equipment); });
        UIHelpers::SetButtonColor(equipmentButton.get(), ButtonState::Basic);
    }
    if (moveSetButton) {
        moveSetButton->onClick.AddListener([this] { SetVisiblePanel(Panel::MoveSets); });
        UIHelpers::SetButtonColor(moveSetButton.get(), ButtonState::Basic);
    }
    // Local matches choose their settings before the lobby: the settings button is networked only.
    SetShown(gameSettingsButton.get(), false);
    if (applyButton) applyButton->onClick.AddListener([this] { ApplyClicked(); });
    for (Button* b : picker) SetShown(b, false);
}

void PlayerCanvasController::Start() {
    // The local overload of RegisterLobbyItems just stores the seat, so the fighter and the list
    // are made here, as they are for the picker's own seat. The other overload has already made
    // them; the test for an empty list then keeps a second fighter from being created.
    if (moveSetButtonList.empty() && seat()) DoInitializations();
    const std::string& name = gameObject()->name();
    // Matched on the exact object name, so renaming the template or numbering its instances
    // differently turns this step off.
    if ((name == "PlayerMoveSetCanvas(Clone)3" || name == "PlayerMoveSetCanvas(Clone)4") &&
        pressAnyButtonTextPanel) {
        // The lower seats' join panel leaves out the first two lines (they repeat the upper seats').
        engine::Transform* t = pressAnyButtonTextPanel->transform();
        // The minimum copes with a panel that has fewer than two children.
        for (int i = 0; i < std::min(2, t->childCount()); ++i) t->GetChild(i)->gameObject()->SetActive(false);
    }
}

void PlayerCanvasController::Update() {}

void PlayerCanvasController::OnDestroy() {
    if (tempLobbyCamera) engine::Destroy(tempLobbyCamera.get());
    // The preview fighter is created without a parent, so it does not go away with the canvas. It
    // is recorded here only when there is a temporary camera.
    if (tempPlayerCharacter) engine::Destroy(tempPlayerCharacter.get());
}

void PlayerCanvasController::OnCloned(const engine::CloneMap&) {}

// Ties the canvas to a seat on this device. The stored manager also marks the canvas as sharing
// the screen, which moves the preview fighter aside, and it is asked to check the lobby after each
// ready click. The fighter and list follow in Start.
void PlayerCanvasController::RegisterLobbyItems(LobbyLocalManager* manager,
                                                const std::shared_ptr<LobbyLocalPlayer>& seatToShow) {
    lobbyManager = manager;
    lobbyPlayer = seatToShow;
    seatToShow->SetPlayerCanvasContoller(this);
    if (!seatToShow->ai() && removePlayerButton) {
        SetShown(removePlayerButton.get(), true);
        // A canvas can be registered again for another seat; without this, one click would also
        // unregister the earlier one.
        removePlayerButton->onClick.RemoveAllListeners();
        // The weak pointer keeps the button from holding the seat alive, and a click after the
        // seat is gone does nothing.
        std::weak_ptr<LobbyLocalPlayer> weak = seatToShow;
        removePlayerButton->onClick.AddListener([weak] {
            if (auto s = weak.lock()) s->UnregisterPlayer(true);
        });
    }
    // The seat may have no fighter yet at this point; CreatePlayerCharacterForMoveSelect hands it
    // to the panel later if the panel still has none.
    if (equipmentPanel) {
        equipmentPanel->SetLobbyPlayer(seatToShow);
        equipmentPanel->SetPlayerHealth(seatToShow->playerHealth());
    }
    SetShown(backButton.get(), false);
    if (seatToShow->ai() && readyButtonObject) readyButtonObject->SetActive(false);
}

// Ties the canvas to a seat without a local manager and builds fighter and list at once instead of
// waiting for Start. With no manager set, the fighter stands centred and a ready click triggers no
// lobby check from here.
void PlayerCanvasController::RegisterLobbyItems(const std::shared_ptr<LobbyPlayer>& seatToShow) {
    lobbyPlayer = seatToShow;
    seatToShow->SetPlayerCanvasContoller(this);
    if (equipmentPanel) {
        equipmentPanel->SetLobbyPlayer(seatToShow);
        equipmentPanel->SetPlayerHealth(seatToShow->playerHealth());
    }
    DoInitializations();
}

// The fighter comes first because filling the list can select a move set, and that refreshes the
// seat's preview and the equipment panel.
void PlayerCanvasController::DoInitializations() {
    CreatePlayerCharacterForMoveSelect();
    GenerateMoveSetButtons(false);
    // The toggle is only brought in line with the seat, so its change listeners must not run.
    if (auto s = seat(); s && spectatorToggle) spectatorToggle->SetIsOnWithoutNotify(s->GetSpectator());
}

// Places a display fighter before the seat's camera, or the main camera if the seat has none, and
// gives its health component to the seat. With no camera at all the fighter stays where its
// template puts it. A template without PlayerHealth is logged and its object destroyed, so the
// seat is left unchanged.
void PlayerCanvasController::CreatePlayerCharacterForMoveSelect() {
    auto s = seat();
    if (!s || playerCharacterTemplate.empty()) return;
    engine::Camera* cam = s->GetCamera();
    if (!cam) cam = engine::Camera::main();
    engine::GameObject* fighter = engine::Templates::Instantiate(playerCharacterTemplate);
    if (!fighter) return;
    auto* health = fighter->GetComponent<PlayerHealth>();
    if (!health) {
        engine::Log::Error("Preview fighter template \"" + playerCharacterTemplate +
                           "\" has no PlayerHealth");
        engine::Destroy(fighter);
        return;
    }
    const bool sameDevice = bool(lobbyManager);
    if (cam) {
        const engine::Transform* ct = cam->transform();
        // The offset runs along the world's axes and is not turned with the camera. A camera at
        // (0, 1, -10) puts the fighter at (2, 0, -6) on a shared device and at (0, 0, -6)
        // otherwise.
        fighter->transform()->SetPositionAndRotation(
            ct->position() + engine::Vector3(sameDevice ? 2.0f : 0.0f, -1.0f, 4.0f), ct->rotation());
    }
    s->SetPlayerHealth(health);
    health->ai = s->ai();
    // The fighter has just taken the camera's rotation, so half a turn about the world's up axis
    // makes it face back towards the camera. Multiplying from the left is what makes the axis the
    // world's and not the fighter's own.
    fighter->transform()->SetRotation(engine::Quaternion::AngleAxis(180, engine::Vector3::up) *
                                      fighter->transform()->rotation());
    health->OnlyAnimation();
    if (sameDevice && health->playerAnimator) {
        // A fighter standing to the side gets 22 degrees more on its body alone; the root keeps
        // its half turn.
        engine::Transform* body = health->playerAnimator->transform();
        body->SetRotation(engine::Quaternion::AngleAxis(22, engine::Vector3::up) * body->rotation());
    }
    if (tempLobbyCamera) tempPlayerCharacter = fighter;
    if (equipmentPanel && !equipmentPanel->GetPlayerHealth()) equipmentPanel->SetPlayerHealth(health);
}

// Both the buttons and the automatic first choice come from this one filtered list. A canvas
// without a seat is filtered as for a human player.
MoveSetList PlayerCanvasController::ListedMoveSets() const {
    auto s = seat();
    return MoveSetHelpers::FilterMovesets(MoveSetHelpers::LoadMoveSetsJson(moveSetEditorSelect),
                                          s && s->ai());
}

// Centre of entry i, measured from the panel's top left corner with y running down and a gap of 2
// between entries. For a size of 200 by 40, entry 0 is at (100, -20), entry 1 at (100, -62) and
// entry 2 at (100, -104).
engine::Vector2 PlayerCanvasController::ListButtonPosition(engine::Vector2 size, int i) {
    return {size.x / 2, -(size.y / 2 + size.y * float(i) + 2.0f * float(i))};
}

// Rebuilds the list from nothing and restores the seat's selection in it. Pass true for reload
// after the stored move sets have changed. In a lobby, a seat whose set is not listed is given
// another one; in the picker nothing is selected automatically.
void PlayerCanvasController::GenerateMoveSetButtons(bool reload) {
    moveSetButtonList.clear();
    // Walks a copy of the child list, so destroying children cannot disturb the loop.
    if (moveSetsButtonPanel)
        for (engine::Transform* child : std::vector<engine::Transform*>(moveSetsButtonPanel->children()))
            engine::Destroy(child->gameObject());
    // Must come before ListedMoveSets, or a set just saved or deleted would still be read from the
    // loaded ones.
    if (reload) MoveSetHelpers::ClearLoadedMoveSets();
    const MoveSetList sets = ListedMoveSets();
    auto s = seat();
    const std::shared_ptr<const MoveSet> current = s ? s->GetMoveSet() : nullptr;
    Button* selected = nullptr;
    for (size_t i = 0; i < sets.size(); ++i) {
        const auto& set = sets[i];
        const std::string& tmpl =
            set->communityMoveset ? communityMovesetButtonTemplate : moveSetButtonTemplate;
        engine::GameObject* object = engine::Templates::Instantiate(tmpl);
        Button* button = object ? object->GetComponent<Button>() : nullptr;
        if (!button) {
            if (object) engine::Destroy(object);
            // An entry whose template yields no button is left out. Positions come from i, so the
            // entries after it do not move up.
            continue;
        }
        std::vector<engine::Text*> texts = object->GetComponentsInChildren<engine::Text>(true);
        if (!texts.empty()) texts[0]->text = set->name;
        if (set->communityMoveset && texts.size() > 1)
            texts[1]->text =
                LocalizationHelpers::LocalizedText("txt_community_moveset", {set->GetCreatorName()});
        if (i > 0) UIHelpers::SetButtonColor(button, ButtonState::Basic);
        // The button is held by a reference that is tested on the click, and the set is captured
        // by value, so the entry does not depend on the local list, which is gone by then.
        button->onClick.AddListener([this, b = engine::Ref<Button>(button), set] {
            if (b) MoveSetButtonClicked(b.get(), set);
        });
        auto* rt = object->GetComponent<engine::RectTransform>();
        if (moveSetsButtonPanel) object->transform()->SetParent(moveSetsButtonPanel.get(), false);
        object->transform()->SetLocalScale({1, 1, 1});
        if (rt) {
            object->transform()->SetLocalPosition({0, 0, 0});
            // Both anchors sit at the parent's top left corner, the origin that ListButtonPosition
            // counts from.
            rt->anchorMin = rt->anchorMax = {0, 1};
            rt->anchoredPosition = ListButtonPosition(rt->sizeDelta, int(i));
        }
        object->transform()->SetSiblingIndex(int(i));
        if (i == 0) buttonToActivate = object;
        moveSetButtonList.emplace_back(button);
        // Compared by content, since a reload can produce new objects for the same sets. If
        // several entries are equal, the last one is marked.
        if (current && set->Equals(*current)) selected = button;
    }
    if (selected) {
        SetSelectedMoveUI(selected);
    } else if (s && !sets.empty() && !moveSetButtonList.empty() && !moveSetEditorSelect) {
        // A seat whose move set the match does not allow takes the first one listed.
        MoveSetButtonClicked(moveSetButtonList.front().get(), sets.front());
    }
    // The old buttons are being destroyed, so paths that led to them have to be laid again.
    UpdateButtonPaths();
}

// Resets the whole list before marking one entry, so the caller need not know which one was marked
// before.
void PlayerCanvasController::SetButtonAsSelected(Button* button) {
    for (const auto& b : moveSetButtonList) UIHelpers::SetButtonColor(b.get(), ButtonState::Basic);
    UIHelpers::SetButtonColor(button, ButtonState::Selected);
}

// Makes a list entry the seat's move set. SetSelectedMoveUI, by contrast, marks an entry that the
// seat already holds and leaves the seat's set alone.
void PlayerCanvasController::MoveSetButtonClicked(Button* button,
                                                  const std::shared_ptr<const MoveSet>& moveSet) {
    SetButtonAsSelected(button);
    std::shared_ptr<const MoveSet> full = moveSet;
    // A listed set may not be fully loaded yet. If it has a file name, the full set is fetched
    // now; one without a file name is passed on as it is. When fetching gives nothing, the seat
    // keeps its previous set.
    if (moveSet && !moveSet->loaded && !moveSet->fileName.empty())
        full = MoveSetHelpers::GetFullMoveSet(*moveSet, bool(FlowServices::network.get()));
    if (auto s = seat(); full && s) s->SetMoveSet(full);
    // Built-in and community sets are not in the store: nothing to delete.
    if (moveSetEditorSelect && deleteMoveSetButton)
        deleteMoveSetButton->SetInteractable(moveSet && !moveSet->fileName.empty());
    // Runs after the seat has its new set, so that the panel and the points line show that set's
    // equipment.
    if (equipmentPanel) equipmentPanel->UpdateEquipmentInfo(true, true);
    UpdateEquipmentPoints();
}

// Shows an existing choice: marks the entry, scrolls it into view and refreshes preview, equipment
// and points. The seat's move set is not written, so restoring a selection after a rebuild does
// not count as a new choice.
void PlayerCanvasController::SetSelectedMoveUI(Button* button) {
    SetButtonAsSelected(button);
    if (moveSetsButtonScrollRect && button)
        UIHelpers::SnapScrollViewTo(button->GetComponent<engine::RectTransform>(),
                                    moveSetsButtonScrollRect.get());
    if (auto s = seat()) s->UpdatePreviewVisuals();
    if (equipmentPanel) equipmentPanel->UpdateEquipmentInfo(true, true);
    UpdateEquipmentPoints();
}

// Builds the count, the limit and the unit. With 5 points worn and a limit of 10 it gives 5/10
// before the unit; with a limit of 0 the slash part is dropped, and with null equipment the count
// is empty, leaving /10. If the loadout fails the ready check, the count alone is wrapped in the
// not-ready colour.
std::string PlayerCanvasController::EquipmentPointsLine(const std::vector<EquippedEquipment>* equipment) {
    std::string a =
        equipment ? std::to_string(GameSettingsHelper::CountEquippedEquipmentPoints(*equipment)) : "";
    std::string b;
    const IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    if (settings && settings->EquipmentPoints() > 0) {
        b = "/" + std::to_string(settings->EquipmentPoints());
        if (equipment && !GameSettingsHelper::CheckCanPlayerReadyByEquipmentPoints(*equipment))
            a = "<color=#" +
                engine::ColorUtility::ToHtmlStringRGBA(BasicUI::UISettings::BasicButtonNotReadyColor()) +
                ">" + a + "</color>";
    }
    return a + b + "分数";
}

void PlayerCanvasController::UpdateEquipmentPoints() {
    if (!EquipmentPointsText) return;
    auto s = seat();
    EquipmentPointsText->text = EquipmentPointsLine(s ? &s->GetSelectedEquipment() : nullptr);
}

// Reads the state back from the seat; a canvas without a seat shows as not ready.
void PlayerCanvasController::UpdateReadyButtonColor() {
    auto s = seat();
    if (readyButton)
        UIHelpers::SetButtonColor(readyButton.get(),
                                  s && s->playerReadyState() ? ButtonState::Ready : ButtonState::NotReady);
}

void PlayerCanvasController::ShowPressAnyButtonText(const std::string& title) {
    if (pressToJoinPlayerTitle) pressToJoinPlayerTitle->text = title;
    ShowPressAnyButtonText();
}

void PlayerCanvasController::ShowPressAnyButtonText() {
    if (pressAnyButtonTextPanel) pressAnyButtonTextPanel->SetActive(true);
}

void PlayerCanvasController::HidePressAnyButtonText() {
    if (pressAnyButtonTextPanel) pressAnyButtonTextPanel->SetActive(false);
}

void PlayerCanvasController::DisplayInfoMessage(const std::string& text) {
    // Recorded before the template test, so the message is kept even when no dialog can be shown.
    lastMessage = text;
    if (infoDialogTemplate.empty()) return;
    engine::GameObject* dialog = engine::Templates::Instantiate(infoDialogTemplate);
    auto* info = dialog ? dialog->GetComponent<BasicInfoDialog>() : nullptr;
    if (!info) return;
    auto s = seat();
    info->SetCanvasCamera(s ? s->GetCamera() : nullptr);
    info->SetText(text, 1);
}

// Ignored until the seat has a move set. The seat changes first, because both the button colour
// and the lobby's check depend on its new state.
void PlayerCanvasController::ReadyClicked() {
    auto s = seat();
    if (!s || !s->selectedMoveSet()) return;
    s->SetReady();
    UpdateReadyButtonColor();
    if (lobbyManager) lobbyManager->CheckReady();
}

void PlayerCanvasController::ApplyClicked() {
    if (auto s = seat()) s->ApplyTempPlayerValues();
}

// Opens the editor on the selected set. Nothing happens without a selection, and if the editor
// scene is absent a notice appears instead of a load.
void PlayerCanvasController::SelectMoveSetButtonClicked() {
    auto s = seat();
    if (!s || !s->selectedMoveSet()) return;
    // The editor receives a deep copy, so its changes do not reach the set the seat still holds.
    // Default and community sets are also turned into copies before they are edited.
    auto copy = std::make_shared<MoveSet>(s->selectedMoveSet()->DeepCopy());
    if (copy->defaultMoveset || copy->communityMoveset) copy->TurnIntoCopy();
    if (!engine::SceneManager::HasScene(kMoveEditorScene)) {
        LoadSceneOnClick::ShowNotAvailableYet(kMoveEditorScene);
        return;
    }
    SceneManagerWithParameters::LoadScene(kMoveEditorScene,
                                          SceneParameters{{"MoveSet", std::shared_ptr<MoveSet>(copy)}});
}

void PlayerCanvasController::NewMoveSetButtonClicked() {
    auto s = seat();
    if (!s || !s->selectedMoveSet()) return;
    if (!engine::SceneManager::HasScene(kMoveEditorScene)) {
        LoadSceneOnClick::ShowNotAvailableYet(kMoveEditorScene);
        return;
    }
    SceneManagerWithParameters::LoadScene(kMoveEditorScene,
                                          SceneParameters{{"MoveSet", MoveSetHelpers::CreateNewMoveSet()}});
}

void PlayerCanvasController::CopyMoveSetButtonClicked() {
    SelectMoveSetButtonClicked();
}

void PlayerCanvasController::CopyToClipboardMoveSetButtonClicked() {
    auto s = seat();
    if (!s || !s->selectedMoveSet()) return;
    engine::Clipboard::SetText(s->selectedMoveSet()->GetJsonString());
    DisplayInfoMessage(LocalizationHelpers::LocalizedText("txt_copied"));
}

// Adds a move set from clipboard text in this order: limit the length, parse, drop the source's
// identity, find a free name, save, rebuild the list. A failure at any of the checked steps logs
// the reason, shows one general message and returns before the list is touched.
void PlayerCanvasController::PasteFromClipboardMoveSetButtonClicked() {
    const std::string text = engine::Clipboard::GetText();
    auto fail = [this](const std::string& why) {
        engine::Log::Error("Could not create a move set from the clipboard: " + why);
        DisplayInfoMessage(LocalizationHelpers::LocalizedText("txt_could_not_create_moveset_from_clipboard"));
    };
    // Tested before parsing, so an oversized text does not reach the parser.
    if (text.size() > kMaxPasteCharacters) {
        fail(std::to_string(text.size()) + " characters, more than " + std::to_string(kMaxPasteCharacters));
        return;
    }
    auto parsed = MoveSetJson::ReadMoveSet(text);
    if (!parsed) {
        fail(parsed.error);
        return;
    }
    MoveSet& set = *parsed.value;
    // The pasted set becomes an ordinary one of the player's own. Without these resets it could
    // pass for a built-in or community set, or share its source's file name and id.
    set.defaultMoveset = false;
    set.communityMoveset = false;
    set.fileName.clear();
    set.CreateNewGuid();
    // Done before the name check, because filtering may change the name.
    set.FilterMoveSetForProfanity();
    const MoveSetList existing = MoveSetHelpers::MoveSets();
    // Compares names without regard to case. The unsigned char parameter matters, because tolower
    // is undefined for negative char values.
    auto taken = [&existing](const std::string& name) {
        auto lower = [](std::string x) {
            std::transform(x.begin(), x.end(), x.begin(),
                           [](unsigned char c) { return char(std::tolower(c)); });
            return x;
        };
        return std::any_of(existing.begin(), existing.end(),
                           [&](const auto& m) { return lower(m->name) == lower(name); });
    };
    // The suffix is added again until the name is free. With a suffix of -x and both Kick and
    // kick-X stored, a pasted Kick becomes Kick-x-x.
    const std::string suffix = LocalizationHelpers::LocalizedText("txt_append_to_copied_name");
    while (taken(set.name)) set.name += suffix;
    if (!MoveSetHelpers::SaveMoveSetJson(set)) {
        fail("the move set \"" + set.name + "\" could not be saved");
        return;
    }
    GenerateMoveSetButtons(true);
    if (auto s = seat()) s->SetSelectedMoveSet(nullptr);
    DisplayInfoMessage(LocalizationHelpers::LocalizedText("txt_new_move_added"));
}

// Only asks; the deletion waits in the OK button's listener. Without a confirm template nothing is
// deleted.
void PlayerCanvasController::DeleteMoveSetButtonClicked() {
    auto s = seat();
    if (!s || !s->selectedMoveSet() || confirmDialogTemplate.empty()) return;
    engine::GameObject* object = engine::Templates::Instantiate(confirmDialogTemplate);
    auto* dialog = object ? object->GetComponent<BasicConfirmDialog>() : nullptr;
    if (!dialog) return;
    dialog->SetText(
        LocalizationHelpers::LocalizedText("confirm_txt_delete_moveset", {s->selectedMoveSet()->name}));
    dialog->okButton->onClick.AddListener([this] { DeleteMoveSet(); });
    // Cancel starts selected, so a hasty confirm press keeps the move set.
    if (dialog->cancelButton) dialog->cancelButton->Select();
}

void PlayerCanvasController::DeleteMoveSet() {
    auto s = seat();
    // The selection is read again here, since the dialog was opened by an earlier click.
    if (!s || !s->selectedMoveSet()) return;
    MoveSetHelpers::DeleteMoveSet(*s->selectedMoveSet());
    // Cleared after the deletion, which still needs the set, and before the rebuild, which would
    // otherwise look for it in the new list.
    s->SetSelectedMoveSet(nullptr);
    GenerateMoveSetButtons(true);
}

void PlayerCanvasController::BackButtonClicked() {
    // During a single-player run, back leads to that run's settings scene; otherwise the seat
    // decides where it goes.
    if (ModesServices::singleplayerRun.get()) {
        SceneManagerWithParameters::LoadScene(kSingleplayerSettingsScene);
        return;
    }
    if (auto s = seat()) s->GoBack();
}

// Shows one of the three panels and hides the other two. Panels that were not created are skipped.
void PlayerCanvasController::SetVisiblePanel(Panel panel) {
    visiblePanel_ = panel;
    if (moveSetPanelObject) moveSetPanelObject->SetActive(panel == Panel::MoveSets);
    if (equipmentPanel) {
        if (panel == Panel::Equipment)
            equipmentPanel->Show();
        else
            equipmentPanel->Hide();
    }
    if (gameSettingsPanel) gameSettingsPanel->gameObject()->SetActive(panel == Panel::GameSettings);
    UpdateButtonPaths();
    // The neighbours' paths depend on which panel is open here, so they are laid again after
    // visiblePanel_ has changed. UpdateButtonPaths does not call its own neighbours, so this goes
    // one canvas far and cannot loop.
    for (PlayerCanvasController* n :
         {rightPlayerCanvas.get(), leftPlayerCanvas.get(), upPlayerCanvas.get(), downPlayerCanvas.get()})
        if (n) n->UpdateButtonPaths();
}

// Lays the navigation for the open panel first, then for the bottom row, and finally corrects the
// row for an open settings panel. It reads what is shown at the moment of the call, so it has to
// run again when a panel, the list or a button's visibility changes.
void PlayerCanvasController::UpdateButtonPaths() {
    // Where down leads from the open panel: the first of remove and back that is shown, else the
    // select button in the picker or the move set button in a lobby.
    Button* bottom = Shown(removePlayerButton.get()) ? removePlayerButton.get()
                     : Shown(backButton.get())       ? backButton.get()
                     : moveSetEditorSelect           ? selectMoveSetButton.get()
                                                     : moveSetButton.get();
    // Where up leads from the bottom row: the last list entry, null for an empty list, or the
    // equipment panel's bottom centre while that panel is open.
    Button* last = moveSetButtonList.empty() ? nullptr : moveSetButtonList.back().get();
    if (visiblePanel_ == Panel::Equipment && equipmentPanel)
        last = equipmentPanel->EdgeButton(EquipmentPanelEdge::BottomCenter);
    // The way into a canvas on the left is its ready button, or its equipment button when ready is
    // hidden, as for an AI seat.
    auto side = [](PlayerCanvasController* c) -> engine::Selectable* {
        if (!c) return nullptr;
        if (Shown(c->readyButton.get())) return c->readyButton.get();
        return c->equipmentButton.get();
    };
    // The list is one column. Of three entries, the middle one links to the first and third, the
    // first leads up to the canvas above, and the third leads down to the bottom row.
    if (visiblePanel_ == Panel::MoveSets)
        for (size_t i = 0; i < moveSetButtonList.size(); ++i) {
            Button* up = i > 0 ? moveSetButtonList[i - 1].get()
                               : (upPlayerCanvas ? upPlayerCanvas->moveSetButton.get() : nullptr);
            Button* down = i + 1 < moveSetButtonList.size() ? moveSetButtonList[i + 1].get() : bottom;
            Explicit(moveSetButtonList[i].get(), up, down, side(leftPlayerCanvas.get()), moveSetButton.get());
        }
    INavigationListOption* lastRow = nullptr;
    if (visiblePanel_ == Panel::Equipment && equipmentPanel) {
        // The loadout keeps its own paths inside; only its edges lead out of it.
        auto edge = [this](EquipmentPanelEdge e) { return equipmentPanel->EdgeButton(e); };
        for (EquipmentPanelEdge e : {EquipmentPanelEdge::BottomLeft, EquipmentPanelEdge::BottomCenter,
                                     EquipmentPanelEdge::BottomRight})
            Retarget(edge(e), [bottom](engine::Navigation& n) { n.selectOnDown = bottom; });
        Retarget(edge(EquipmentPanelEdge::Right),
                 [this](engine::Navigation& n) { n.selectOnRight = equipmentButton.get(); });
        if (leftPlayerCanvas)
            Retarget(edge(EquipmentPanelEdge::Left),
                     [&](engine::Navigation& n) { n.selectOnLeft = side(leftPlayerCanvas.get()); });
        if (upPlayerCanvas)
            Retarget(edge(EquipmentPanelEdge::Top),
                     [this](engine::Navigation& n) { n.selectOnUp = upPlayerCanvas->moveSetButton.get(); });
    } else if (visiblePanel_ == Panel::GameSettings && gameSettingsPanel) {
        // The ways out of the settings panel are stored first, so they are in place when
        // UpdateNavigation runs. The row it returns is used at the very end.
        gameSettingsPanel->downNavigation = engine::Ref<engine::Selectable>(bottom);
        gameSettingsPanel->rightNavigation = engine::Ref<engine::Selectable>(moveSetButton.get());
        lastRow = gameSettingsPanel->UpdateNavigation();
    }
    if (moveSetEditorSelect) {
        // The picker's row reads back, delete, new, select from left to right, closed at both
        // ends; up from each of them returns to the list. The lobby buttons are hidden in this
        // mode, so their paths are skipped.
        Explicit(selectMoveSetButton.get(), last, nullptr, newMoveSetButton.get(), nullptr);
        Explicit(newMoveSetButton.get(), last, nullptr, deleteMoveSetButton.get(), selectMoveSetButton.get());
        Explicit(deleteMoveSetButton.get(), last, nullptr, backButton.get(), newMoveSetButton.get());
        Explicit(backButton.get(), last, nullptr, nullptr, deleteMoveSetButton.get());
        return;
    }
    // The apply button takes the ready button's place in the row while it is shown.
    Button* ready = Shown(applyButton.get()) ? applyButton.get() : readyButton.get();
    PlayerCanvasController* lower = downPlayerCanvas.get();
    PlayerCanvasController* upper = upPlayerCanvas.get();
    // The first stop in the canvas below: the top of its equipment panel if that is open, else its
    // first list entry. It stays null if there is no canvas below or its list is empty.
    engine::Selectable* lowerFirst = nullptr;
    if (lower) {
        if (lower->visiblePanel_ == Panel::Equipment && lower->equipmentPanel)
            lowerFirst = lower->equipmentPanel->EdgeButton(EquipmentPanelEdge::Top);
        else if (!lower->moveSetButtonList.empty())
            lowerFirst = lower->moveSetButtonList.front().get();
    }
    // Left of the move set button comes the first one shown of settings, remove and back. If none
    // is shown, left goes into the open panel instead.
    engine::Selectable* moveSetLeft = Shown(gameSettingsButton.get())   ? gameSettingsButton.get()
                                      : Shown(removePlayerButton.get()) ? removePlayerButton.get()
                                      : Shown(backButton.get())         ? backButton.get()
                                                                        : last;
    Explicit(moveSetButton.get(), last, lowerFirst, moveSetLeft, equipmentButton.get());
    // With ready hidden, the row continues straight into the canvas on the right; with ready
    // shown, or no canvas there, it goes to this canvas's own last button.
    engine::Selectable* equipmentRight =
        rightPlayerCanvas && !Shown(readyButton.get()) ? rightPlayerCanvas->moveSetButton.get() : ready;
    // Up and down keep to the same kind of button in stacked canvases, so equipment leads to
    // equipment. With no canvas above, up goes into the open panel.
    Explicit(equipmentButton.get(), upper ? upper->equipmentButton.get() : last,
             lower ? lower->equipmentButton.get() : nullptr, moveSetButton.get(), equipmentRight);
    Explicit(ready, upper ? upper->readyButton.get() : last, lower ? lower->readyButton.get() : nullptr,
             equipmentButton.get(), rightPlayerCanvas ? rightPlayerCanvas->moveSetButton.get() : nullptr);
    if (Shown(removePlayerButton.get()))
        Explicit(removePlayerButton.get(), last, lowerFirst, nullptr, moveSetButton.get());
    else if (removePlayerButton)
        removePlayerButton->navigation.mode = engine::Navigation::Mode::None;
    if (Shown(backButton.get()))
        Explicit(backButton.get(), last, nullptr, nullptr,
                 Shown(gameSettingsButton.get()) ? static_cast<Button*>(gameSettingsButton.get())
                                                 : moveSetButton.get());
    else if (backButton)
        backButton->navigation.mode = engine::Navigation::Mode::None;
    if (Shown(gameSettingsButton.get())) {
        Explicit(gameSettingsButton.get(), last, nullptr, backButton.get(), moveSetButton.get());
        // Has to follow the Explicit calls above, since those replace the whole navigation and
        // would wipe these upward targets.
        if (lastRow) {
            // Up from the bottom row climbs into the settings column.
            engine::Selectable* rowRight = lastRow->GetRightSideNavigation();
            for (Button* b : {gameSettingsButton.get(), equipmentButton.get(), ready})
                if (b) b->navigation.selectOnUp = rowRight;
            if (backButton) backButton->navigation.selectOnUp = lastRow->GetLeftSideNavigation();
        }
    }
}

}  // namespace bw
