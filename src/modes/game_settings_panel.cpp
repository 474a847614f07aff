/*
 * Shows the match settings as rows of controls and writes local changes back to the installed
 * settings holder. Start fills the option lists, copies the holder's values into the controls and
 * only then attaches the change handlers, so loading does not count as an edit. The handlers reach
 * the holder through Holder() and write nothing when none is installed. The equipment dialog,
 * opened from one of the rows, is separate: it builds a button for each catalogue item and then
 * links the buttons and its close button for directional navigation.
 */
#include "src/modes/game_settings_panel.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/movesets/equipment_type_item.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/enum_extensions.h"

namespace bw {

namespace {

std::string WithoutSpaces(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

// An empty string counts as blank too, because all_of is true for an empty range.
bool Blank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

// Null while no holder is installed. Callers fetch it on each use instead of storing the pointer,
// since a holder can destroy itself when a scene loads.
IGameSettingsManager* Holder() {
    return MoveSetServices::gameSettings.get();
}

}  // namespace

std::vector<ButtonOption> GameSettingsPanel::TimeScaleOptions() {
    std::vector<ButtonOption> options;
    for (auto [text, value] :
         {std::pair{"1.00x", -1.0f}, {"0.25x", 0.25f}, {"0.50x", 0.5f}, {"0.75x", 0.75f}}) {
        ButtonOption o;
        o.optionText = text;
        o.optionFloatValue = value;
        options.push_back(o);
    }
    return options;
}

// Finds the first list entry whose name, with spaces removed, occurs in the scene name; case
// matters. An entry "Arena Of Blades" is found for "map_ArenaOfBlades". A blank scene name or no
// match gives -1.
int GameSettingsPanel::MapIndexFor(const std::vector<MapItem>& maps, const std::string& selectedMap) {
    if (Blank(selectedMap)) return -1;
    for (size_t i = 0; i < maps.size(); ++i)
        if (selectedMap.find(WithoutSpaces(maps[i].mapName)) != std::string::npos) return int(i);
    return -1;
}

// Turns a display name back into a scene name: "Arena Of Blades" becomes "map_ArenaOfBlades". A
// name made only of spaces gives an empty string rather than a bare "map_", and MapChanged then
// stores nothing.
std::string GameSettingsPanel::MapSceneFor(const std::string& mapName) {
    const std::string bare = WithoutSpaces(mapName);
    return bare.empty() ? std::string() : "map_" + bare;
}

// The order matters. Rows are shown or hidden before UpdateNavigation, which links only active
// rows, and BindHandlers comes last so that the values set by Load do not reach the handlers.
void GameSettingsPanel::Start() {
    singleton = this;
    GetMultiplayerSetup();
    Load();
    for (const auto& row : singleplayerSettings)
        if (row) row->SetActive(!isMultiplayer);
    for (const auto& row : multiplayerSettings)
        if (row) row->SetActive(isMultiplayer);
    for (const auto& row : lobbySettings)
        if (row) row->SetActive(false);
    // Only rows that are still active are told to disable themselves, so this has to follow the
    // SetActive calls above.
    if (disableEdit && settingsHolder)
        for (engine::Transform* child : settingsHolder->children())
            if (child->gameObject()->activeSelf())
                for (const auto& c : child->gameObject()->components())
                    if (auto* d = dynamic_cast<IDisableableGameSetting*>(c.get())) d->DisableGameSetting();
    UpdateNavigation();
    BindHandlers();
}

void GameSettingsPanel::OnDestroy() {
    // Start of a newer panel may already have taken the singleton over; in that case it must stay.
    if (singleton.get() == this) singleton = nullptr;
}

void GameSettingsPanel::Load() {
    if (mapSelect) {
        mapSelect->buttonOptions.clear();
        for (const MapItem& item : mapList) {
            ButtonOption o;
            o.optionText = item.mapName;
            o.optionValue = item.mapName;
            mapSelect->buttonOptions.push_back(o);
        }
    }
    if (aiAmountSelect) {
        aiAmountSelect->buttonOptions.clear();
        // The options run from 0 to 3 in order, so an option's index is also the number of AI
        // fighters. That is why only the text is filled in and the select's plain value goes to
        // AiAmountChanged.
        for (int i = 0; i < 4; ++i) {
            ButtonOption o;
            o.optionText = std::to_string(i);
            aiAmountSelect->buttonOptions.push_back(o);
        }
    }
    if (timeScaleMinSelect) timeScaleMinSelect->buttonOptions = TimeScaleOptions();
    if (lobbyPrivacyTypeSelect) {
        lobbyPrivacyTypeSelect->buttonOptions.clear();
        for (auto type : {LobbyPrivacyType::privateLobby, LobbyPrivacyType::friendsOnlyLobby,
                          LobbyPrivacyType::publicLobby}) {
            ButtonOption o;
            o.optionText = EnumExtensions::GetDescription(type);
            o.optionValue = std::to_string(int(type));
            lobbyPrivacyTypeSelect->buttonOptions.push_back(o);
        }
    }
    if (allowedMovesetTypesSelect) {
        allowedMovesetTypesSelect->buttonOptions.clear();
        for (auto type :
             {AllowedMovesetTypes::All, AllowedMovesetTypes::Community, AllowedMovesetTypes::Basic}) {
            ButtonOption o;
            o.optionText = EnumExtensions::GetDescription(type);
            // The enum number travels with the option, so AllowedMovesetTypeChanged can cast it
            // back without depending on the order of the list.
            o.optionIntValue = int(type);
            allowedMovesetTypesSelect->buttonOptions.push_back(o);
        }
    }
    // The options must be in place before a current value is chosen, and the background in turn
    // follows the chosen map option.
    UpdateSettingValues();
    UpdateMapBackground();
}

void GameSettingsPanel::UpdateSettingValues() {
    IGameSettingsManager* holder = Holder();
    // These values are shown when no holder is installed. The rolling-feet toggle has no such
    // fallback and keeps the state it had.
    std::string map;
    int points = 0, ai = 0;
    float timeScale = 0.25f;
    AllowedMovesetTypes types = AllowedMovesetTypes::All;
    bool edit = true;
    if (holder) {
        if (rollingFeetToggle) rollingFeetToggle->SetIsOnWithoutNotify(holder->GetRollingFeet());
        map = holder->SelectedMap();
        points = holder->EquipmentPoints();
        ai = holder->AiAmount();
        timeScale = holder->TimeScaleMin();
        types = holder->GetAllowedMovesetTypes();
        edit = holder->AllowEquipmentEdit();
    }
    if (mapSelect) {
        if (!Blank(map)) mapSelect->SetCurrentValue(MapIndexFor(mapList, map));
        mapSelect->RefreshShownValue();
    }
    if (lobbyNameInputField) lobbyNameInputField->SetTextWithoutNotify("");
    if (equipmentPointSelect) equipmentPointSelect->SetCurrentValue(points);
    if (aiAmountSelect) {
        aiAmountSelect->SetCurrentValue(ai);
        aiAmountSelect->RefreshShownValue();
    }
    if (timeScaleMinSelect) {
        // The value is passed as an option with just the float set, the same field that
        // TimeScaleOptions fills and TimeScaleMinChanged reads.
        ButtonOption o;
        o.optionFloatValue = timeScale;
        timeScaleMinSelect->SetCurrentValue(o);
        timeScaleMinSelect->RefreshShownValue();
    }
    if (allowedMovesetTypesSelect) {
        allowedMovesetTypesSelect->SetCurrentIntValue(int(types));
        allowedMovesetTypesSelect->RefreshShownValue();
    }
    if (allowEquipmentEdit) allowEquipmentEdit->SetIsOnWithoutNotify(edit);
    if (lobbyPrivacyTypeSelect) {
        lobbyPrivacyTypeSelect->SetCurrentValue(0);
        lobbyPrivacyTypeSelect->RefreshShownValue();
    }
    CheckForcedSettingValues();
}

// Switches the equipment toggle on and locks it while the holder allows all move sets; for the
// other types it only unlocks the toggle, which keeps its last state. With editing disabled, or
// without a holder, the toggle is left alone.
void GameSettingsPanel::CheckForcedSettingValues() {
    IGameSettingsManager* holder = Holder();
    if (disableEdit || !holder || !allowEquipmentEdit) return;
    // Once the handlers are bound, SetIsOn is used so that the change can also reach the holder
    // through AllowEquipmentEditChanged. During Load only the displayed state is set.
    if (holder->GetAllowedMovesetTypes() == AllowedMovesetTypes::All) {
        // Any move set comes only with free equipment editing.
        if (bound_)
            allowEquipmentEdit->SetIsOn(true);
        else
            allowEquipmentEdit->SetIsOnWithoutNotify(true);
        allowEquipmentEdit->SetInteractable(false);
    } else {
        allowEquipmentEdit->SetInteractable(true);
    }
}

// Meant to run once, after Load: a second call would attach every handler again and handle each
// change twice. Setting bound_ also changes how CheckForcedSettingValues switches the equipment
// toggle.
void GameSettingsPanel::BindHandlers() {
    bound_ = true;
    if (lobbyNameInputField)
        lobbyNameInputField->onEndEdit.AddListener(
            [this](const std::string& name) { LobbyNameChanged(name); });
    if (lobbyPrivacyTypeSelect)
        lobbyPrivacyTypeSelect->ValueChanged.Subscribe(
            [this](engine::Component*) { LobbyPrivacyTypeChanged(); });
    if (allowedMovesetTypesSelect)
        allowedMovesetTypesSelect->ValueChanged.Subscribe(
            [this](engine::Component*) { AllowedMovesetTypeChanged(); });
    if (mapSelect) mapSelect->ValueChanged.Subscribe([this](engine::Component*) { MapChanged(); });
    if (aiAmountSelect)
        aiAmountSelect->ValueChanged.Subscribe(
            [this](engine::Component*) { AiAmountChanged(aiAmountSelect->value); });
    if (timeScaleMinSelect)
        timeScaleMinSelect->ValueChanged.Subscribe([this](engine::Component*) { TimeScaleMinChanged(); });
    if (equipmentPointSelect)
        equipmentPointSelect->ValueChanged.Subscribe(
            [this](engine::Component*) { EquipmentPointsChanged(); });
    if (rollingFeetToggle)
        rollingFeetToggle->onValueChanged.AddListener([this](bool on) { RollingFeetChanged(on); });
    if (allowEquipmentEdit)
        allowEquipmentEdit->onValueChanged.AddListener([this](bool on) { AllowEquipmentEditChanged(on); });
}

void GameSettingsPanel::MapChanged() {
    const ButtonOption* option = mapSelect ? mapSelect->GetCurrentValue() : nullptr;
    const std::string scene =
        option && option->optionValue ? MapSceneFor(*option->optionValue) : std::string();
    // In multiplayer the local holder keeps its map, yet the background below still follows the
    // select.
    if (IGameSettingsManager* holder = Holder(); holder && !scene.empty() && !isMultiplayer)
        holder->SetSelectedMap(scene);
    UpdateMapBackground();
}

void GameSettingsPanel::EquipmentPointsChanged() {
    if (IGameSettingsManager* holder = Holder(); holder && equipmentPointSelect)
        holder->SetEquipmentPoints(equipmentPointSelect->GetCurrentValue());
}

void GameSettingsPanel::AiAmountChanged(int aiAmountValue) {
    if (IGameSettingsManager* holder = Holder()) holder->SetAiAmount(aiAmountValue);
}

void GameSettingsPanel::TimeScaleMinChanged() {
    const ButtonOption* option = timeScaleMinSelect ? timeScaleMinSelect->GetCurrentValue() : nullptr;
    if (IGameSettingsManager* holder = Holder(); holder && option && option->optionFloatValue)
        holder->SetTimeScaleMin(*option->optionFloatValue);
}

void GameSettingsPanel::AllowedMovesetTypeChanged() {
    const ButtonOption* option =
        allowedMovesetTypesSelect ? allowedMovesetTypesSelect->GetCurrentValue() : nullptr;
    if (IGameSettingsManager* holder = Holder(); holder && option && option->optionIntValue)
        holder->SetAllowedMovesetTypes(AllowedMovesetTypes(*option->optionIntValue));
    // Has to come after the holder was updated, because the check reads the type from the holder
    // and not from the select.
    CheckForcedSettingValues();
}

void GameSettingsPanel::AllowEquipmentEditChanged(bool value) {
    if (IGameSettingsManager* holder = Holder()) holder->SetAllowEquipmentEdit(value);
}

void GameSettingsPanel::RollingFeetChanged(bool rollingFeet) {
    if (IGameSettingsManager* holder = Holder()) holder->SetRollingFeet(rollingFeet);
}

void GameSettingsPanel::UpdateMapBackground() {
    const ButtonOption* option = mapSelect ? mapSelect->GetCurrentValue() : nullptr;
    if (!option || !option->optionValue) return;
    // The comparison is exact, since Load copied the names into optionValue unchanged. Without an
    // object called "BackgroundRawImage" in the scene nothing is drawn differently.
    for (const MapItem& item : mapList)
        if (item.mapName == *option->optionValue) {
            if (engine::GameObject* bg = engine::GameObject::Find("BackgroundRawImage"))
                if (auto* raw = bg->GetComponent<engine::RawImage>()) raw->texture = item.backgroundImage;
            return;
        }
}

// Works in two passes: it first collects the visible rows, then gives each one its neighbours.
// Hidden rows are left out, so the rows around them link directly to each other, and a child adds
// at most one row, its first matching component. Returns the last row, or null when there is none.
// Call it again after showing or hiding rows.
INavigationListOption* GameSettingsPanel::UpdateNavigation() {
    std::vector<INavigationListOption*> rows;
    if (settingsHolder)
        for (engine::Transform* child : settingsHolder->children()) {
            if (!child->gameObject()->activeInHierarchy()) continue;
            for (const auto& c : child->gameObject()->components())
                if (auto* row = dynamic_cast<INavigationListOption*>(c.get())) {
                    rows.push_back(row);
                    break;
                }
        }
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i]->SetNavigation(i > 0 ? rows[i - 1] : nullptr, i + 1 < rows.size() ? rows[i + 1] : nullptr,
                               downNavigation.get(), rightNavigation.get());
    return rows.empty() ? nullptr : rows.back();
}

void AllowedEquipmentSelectSettingItem::Awake() {
    if (openButton) openButton->onClick.AddListener([this] { OpenEquipmentSelector(); });
}

void AllowedEquipmentSelectSettingItem::OpenEquipmentSelector() {
    engine::Templates::Instantiate(dialogTemplate);
}

engine::Selectable* AllowedEquipmentSelectSettingItem::GetLeftSideNavigation() {
    return openButton.get();
}

engine::Selectable* AllowedEquipmentSelectSettingItem::GetRightSideNavigation() {
    return openButton.get();
}

// Builds a fresh navigation and replaces the button's old one, carrying over only wrapAround.
// Going down falls back to downNavigation both on the last row and when the row below has no
// left-side control.
void AllowedEquipmentSelectSettingItem::SetNavigation(INavigationListOption* upItem,
                                                      INavigationListOption* downItem,
                                                      engine::Selectable* downNavigation,
                                                      engine::Selectable* rightNavigation) {
    if (!openButton) return;
    engine::Navigation n;
    n.mode = engine::Navigation::Mode::Explicit;
    n.wrapAround = openButton->navigation.wrapAround;
    n.selectOnUp = upItem ? upItem->GetLeftSideNavigation() : nullptr;
    engine::Selectable* down = downItem ? downItem->GetLeftSideNavigation() : nullptr;
    n.selectOnDown = down ? down : downNavigation;
    n.selectOnRight = rightNavigation;
    openButton->navigation = n;
}

// The buttons must be created before their paths are set, since UpdateButtonPaths works from the
// list that DisplayEquipmentOptions fills.
void EquipmentSelectDialog::Start() {
    if (closeButton) closeButton->onClick.AddListener([this] { Close(); });
    DisplayEquipmentOptions();
    UpdateButtonPaths();
}

// Rebuilds the button list, either for the whole catalogue or for the items that fit one position.
// With a position given, a "None" button with a null item comes first. The navigation is not
// relinked here, so UpdateButtonPaths has to follow.
void EquipmentSelectDialog::DisplayEquipmentOptions(std::optional<EquipmentPosition> equipmentPosition) {
    // Loops over a copy of the child list, so destroying children cannot disturb the iteration.
    if (itemsHolder)
        for (engine::Transform* child : std::vector<engine::Transform*>(itemsHolder->children()))
            engine::Destroy(child->gameObject());
    equimentSelectButtons.clear();
    if (equipmentPosition) createButtonForEquipment(nullptr, equipmentPosition, false);
    for (const EquipmentTypeItem& item : EquipmentTypeItem::Catalogue())
        if (!equipmentPosition || item.AllowsPosition(*equipmentPosition))
            createButtonForEquipment(&item, equipmentPosition, false);
    // Ten or more buttons get a view 20 units wider: 253 instead of 233.
    if (scrollViewObject)
        if (auto* rt = scrollViewObject->GetComponent<engine::RectTransform>())
            rt->sizeDelta = {equimentSelectButtons.size() > 9 ? 253.0f : 233.0f, 233.0f};
    if (!equimentSelectButtons.empty() && equimentSelectButtons.front().button)
        equimentSelectButtons.front().button->Select();
}

engine::Button* EquipmentSelectDialog::createButtonForEquipment(const EquipmentTypeItem* item,
                                                                std::optional<EquipmentPosition>, bool) {
    engine::GameObject* object = engine::Templates::Instantiate(buttonTemplate);
    auto* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) return nullptr;
    // The index is taken before the push, so it is this button's own place in the list. The click
    // handler keeps the index and not a reference, because later pushes can move the elements, and
    // checks it against the current size because the list can be cleared.
    const int n = int(equimentSelectButtons.size());
    equimentSelectButtons.push_back({button, item});
    Utils::UIHelpers::SetButtonColor(button, Utils::ButtonState::Basic);
    button->onClick.AddListener([this, n] {
        if (size_t(n) < equimentSelectButtons.size()) SelectEquipment(equimentSelectButtons[size_t(n)]);
    });
    if (engine::Transform* t = object->transform()->Find("Text"))
        if (auto* text = t->gameObject()->GetComponent<engine::Text>())
            text->text = item ? EnumName(item->equipmentType) : "None";
    Utils::UIHelpers::UpdateEquipmentButtonVisuals(equimentSelectButtons.back(), std::nullopt);
    if (itemsHolder) object->transform()->SetParent(itemsHolder.get(), false);
    object->transform()->SetLocalScale({1, 1, 1});
    if (auto* rt = object->GetComponent<engine::RectTransform>()) {
        // Anchored to the top left corner, with 77 units from one button to the next for a height
        // of 75: index 0 sits at y -37.5, index 1 at -114.5.
        rt->anchorMin = rt->anchorMax = {0, 1};
        rt->sizeDelta = {75, 75};
        rt->anchoredPosition = {37.5f, -(37.5f + 77.0f * float(n))};
    }
    object->transform()->SetSiblingIndex(n);
    return button;
}

void EquipmentSelectDialog::SelectEquipment(const Utils::EquipmentButtonItem& equipmentButtonItem) {
    // Only a networked match's settings keep a disabled list; locally the click restyles and stops.
    Utils::UIHelpers::UpdateEquipmentButtonVisuals(equipmentButtonItem, std::nullopt);
}

void EquipmentSelectDialog::UpdateAllButtonsUI() {
    for (const auto& item : equimentSelectButtons)
        Utils::UIHelpers::UpdateEquipmentButtonVisuals(item, std::nullopt);
}

// Computes the neighbours of button i as indices, with kClose for the close button. The fixed
// offsets presume rows of three, so they must change together with kColumns. Down goes to the
// button below or, if the next row is too short, to its last button. With 7 buttons, index 3 goes
// down to 6 directly, 4 reaches it by the +2 case and 5 by the +1 case, while 6 has no row below
// and goes to the close button.
EquipmentSelectDialog::Targets EquipmentSelectDialog::NavigationOf(int i, int count) {
    Targets t;
    const int column = i % kColumns;
    if (column < 2 && i + 1 < count) t.right = i + 1;
    if (column != 0) t.left = i - 1;
    t.up = i >= kColumns ? i - kColumns : kClose;
    if (i + 3 < count)
        t.down = i + 3;
    else if (column >= 1 && i + 2 < count)
        t.down = i + 2;
    else if (column == 2 && i + 1 < count)
        t.down = i + 1;
    else
        t.down = kClose;
    return t;
}

// Up from the close button leads to the last button, down to the end of the first row. With 5
// buttons that is 4 and 2; with 2 buttons both are 1. The caller excludes a count of 0, which
// would give -1.
EquipmentSelectDialog::Targets EquipmentSelectDialog::CloseNavigation(int count) {
    Targets t;
    t.up = count - 1;
    t.down = count > 2 ? 2 : count - 1;
    return t;
}

// Turns the computed indices into links between the actual buttons. The links point at the present
// buttons, so they have to be set again whenever the list is rebuilt.
void EquipmentSelectDialog::UpdateButtonPaths() {
    const int count = int(equimentSelectButtons.size());
    auto at = [this](int i) -> engine::Selectable* {
        // kClose is tested before the value is used as an index; other negative values mean no
        // target.
        if (i == kClose) return closeButton.get();
        return i >= 0 ? equimentSelectButtons[size_t(i)].button.get() : nullptr;
    };
    for (int i = 0; i < count; ++i) {
        engine::Button* b = equimentSelectButtons[size_t(i)].button.get();
        if (!b) continue;
        const Targets t = NavigationOf(i, count);
        engine::Navigation n;
        n.mode = engine::Navigation::Mode::Explicit;
        n.selectOnRight = at(t.right);
        n.selectOnLeft = at(t.left);
        n.selectOnUp = at(t.up);
        n.selectOnDown = at(t.down);
        b->navigation = n;
    }
    if (closeButton && count > 0) {
        const Targets t = CloseNavigation(count);
        engine::Navigation n;
        n.mode = engine::Navigation::Mode::Explicit;
        n.selectOnUp = at(t.up);
        n.selectOnDown = at(t.down);
        closeButton->navigation = n;
    }
}

void EquipmentSelectDialog::Close() {
    engine::Destroy(gameObject());
}

}  // namespace bw
