/*
 * Turns clicks on a fighter's loadout buttons into edits of one equipment list, and redraws from
 * that list. A position click stores the position and builds the item list for it; an item click
 * then writes to the stored position, through a command for a move set or by handing the seat a
 * new list. UpdateEquipmentInfo is the shared redraw of buttons, points, hold inputs and preview
 * fighter. Start-hold inputs take a shorter path: they write one entry and refresh the preview
 * without rebuilding the inputs being used.
 */
#include "src/editor/equipment_panel.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/enum_descriptor.h"
#include "src/editor/command_invoker.h"
#include "src/editor/equipment_commands.h"
#include "src/fighter/handle.h"
#include "src/fighter/player_health.h"
#include "src/modes/lobby_player.h"
#include "src/movesets/equipment_type_item.h"
#include "src/movesets/game_settings_helper.h"
#include "src/movesets/move_set.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/list_helpers.h"

namespace bw {

namespace {

using Utils::ButtonState;
using Utils::EquipmentButtonItem;
using Utils::UIHelpers;

bool IsHand(EquipmentPosition p) {
    return p == EquipmentPosition::HandLeft || p == EquipmentPosition::HandRight;
}

/// Right-side icons are drawn mirrored, so every icon can be authored for the left side.
bool FacesRight(EquipmentPosition p) {
    // The test is on the enumerator's name, so renaming a position can change whether its icon is
    // mirrored.
    std::string name = EnumName(p);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return name.find("right") != std::string::npos;
}

// A null component, a missing child and a child without a T all give null, so callers need a
// single check.
template <class T>
T* Child(engine::Component* of, const char* name) {
    if (!of) return nullptr;
    engine::Transform* t = of->transform()->Find(name);
    return t ? t->GetComponent<T>() : nullptr;
}

// Returns the first match. The pointer leads into the list and is good only until that list
// changes.
const EquippedEquipment* Find(const std::vector<EquippedEquipment>& list, EquipmentPosition position) {
    for (const EquippedEquipment& e : list)
        if (e.position() == position) return &e;
    return nullptr;
}

/// Shows the icon of name on image (text hidden), or the name as text when there is no icon; false when
/// there is no icon.
bool ShowIconOrName(engine::RawImage* image, engine::Text* text, const std::string& name,
                    EquipmentPosition position) {
    std::shared_ptr<engine::Texture2D> icon = EquipmentPanel::Icon(name);
    if (icon && image) {
        image->texture = icon;
        image->gameObject()->SetActive(true);
        const engine::Vector3 s = image->transform()->localScale();
        // The x scale is set outright instead of negated, so drawing the same button twice does
        // not flip its icon back. This also discards any other x scale the image had.
        image->transform()->SetLocalScale({FacesRight(position) ? -1.0f : 1.0f, s.y, s.z});
        if (text) text->gameObject()->SetActive(false);
        return true;
    }
    // Also reached when the icon loaded but there is no image to show it on; the name is then the
    // fallback.
    if (image) image->gameObject()->SetActive(false);
    if (text) {
        text->text = name;
        text->gameObject()->SetActive(true);
    }
    return false;
}

// The result doubles as icon name and as fallback text, so an empty position looks for an icon
// called "None".
std::string TypeName(const EquipmentTypeItem* item) {
    return item ? EnumName(item->equipmentType) : EquipmentPanel::kNoneName;
}

}  // namespace

// ---- set-up and the shared queries

void EquipmentPanel::Awake() {
    ShowItemList(false);
    for (const EquipmentPositionButton& b : equipmentPositionButtonList) {
        engine::Button* button = b.button.get();
        if (!button) continue;
        const EquipmentPosition position = b.equipmentPosition;
        // The listener holds references it resolves on each click, not raw pointers, so a click
        // after the panel is gone does nothing.
        engine::Ref<EquipmentPanel> self(this);
        engine::Ref<engine::Button> target(button);
        button->onClick.AddListener([self, position, target] {
            if (EquipmentPanel* panel = self.get()) panel->SelectEquipmentForSlot(position, target.get());
        });
    }
    if (engine::Button* clear = clearAllButton.get()) {
        engine::Ref<EquipmentPanel> self(this);
        clear->onClick.AddListener([self] {
            if (EquipmentPanel* panel = self.get()) panel->ClearEquipment();
        });
    }
}

// The pointer is borrowed from the move set or the seat. Fetch it again after an edit, since a
// seat is given a whole new list.
const std::vector<EquippedEquipment>* EquipmentPanel::EditedList() const {
    if (moveSet) return &moveSet->defaultEquipment;
    if (lobbyPlayer) return &lobbyPlayer->GetSelectedEquipment();
    return nullptr;
}

EquippedEquipment* EquipmentPanel::EntryAt(EquipmentPosition position) {
    if (!moveSet) return nullptr;
    for (EquippedEquipment& e : moveSet->defaultEquipment)
        if (e.position() == position) return &e;
    return nullptr;
}

bool EquipmentPanel::AllowEquipmentEdit() {
    IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    return settings && settings->AllowEquipmentEdit();
}

bool EquipmentPanel::EquipmentSelectPanelShown() const {
    engine::GameObject* list = equipmentSelectPanel.get();
    return list && list->activeSelf();
}

void EquipmentPanel::ShowItemList(bool shown) {
    if (engine::GameObject* list = equipmentSelectPanel.get()) list->SetActive(shown);
}

std::shared_ptr<engine::Texture2D> EquipmentPanel::Icon(const std::string& name) {
    return engine::Resources::Load<engine::Texture2D>(kIconPrefix + name);
}

std::optional<StartHoldLimits> EquipmentPanel::StartHoldLimitsFor(EquipmentType type) const {
    PlayerHealth* fighter = playerHealth.get();
    if (!fighter) return std::nullopt;
    const std::string typeName = EnumName(type);
    const std::string* templateName = nullptr;
    // The slash keeps one type from matching another's ending: for a type named Sword,
    // "Weapons/Sword" fits but "Weapons/LongSword" does not. The first fit wins.
    for (const std::string& t : fighter->equipmentList)
        if (t == typeName || (t.size() > typeName.size() && t.ends_with("/" + typeName))) {
            templateName = &t;
            break;
        }
    if (!templateName) return std::nullopt;
    // A template's handle does not change during a run: each is built once, measured and thrown away.
    static std::map<std::string, std::optional<StartHoldLimits>> measured;
    // The map is shared by all panels. An empty result is kept too, so a template that could not
    // be built or has no handle is not tried again.
    if (auto it = measured.find(*templateName); it != measured.end()) return it->second;
    std::optional<StartHoldLimits> limits;
    if (engine::GameObject* item = engine::Templates::Instantiate(*templateName)) {
        // The limits are copied out as plain values, because the handle goes away with the item
        // just below.
        if (Handle* handle = item->GetComponentInChildren<Handle>(true))
            limits = StartHoldLimits{handle->StartHoldPositionLimit(true),
                                     handle->StartHoldPositionLimit(false), handle->IsTwoHanded()};
        engine::DestroyImmediate(item);
    }
    measured[*templateName] = limits;
    return limits;
}

// ---- the item list

void EquipmentPanel::SelectEquipmentForSlot(EquipmentPosition position, engine::Button* button) {
    // A second click on the open position closes the list; a click on another position rebuilds it
    // for that one without closing it first.
    if (EquipmentSelectPanelShown() && position == currentEquipmentPosition) {
        ShowItemList(false);
    } else {
        // Must come before the list is built: DisplayEquipmentOptions looks up the held item by
        // this field, and item clicks later write to it.
        currentEquipmentPosition = position;
        DisplayEquipmentOptions(position, button);
    }
    UpdateButtonPaths();
}

void EquipmentPanel::DisplayEquipmentOptions(EquipmentPosition position, engine::Button*) {
    // Cleared first, since createButtonForEquipment sets it again only if some item is the held
    // one.
    buttonForSelectedItem.reset();
    if (engine::Transform* holder = equipmentSelectPanelItemsHolder.get())
        while (holder->childCount() > 0) {
            // Detaching the child is what lowers childCount, so the loop ends whether or not
            // Destroy acts at once. It also keeps old buttons out of the new ones' sibling order.
            engine::GameObject* child = holder->GetChild(holder->childCount() - 1)->gameObject();
            child->transform()->SetParent(nullptr, false);
            engine::Destroy(child);
        }
    equimentSelectButtons.clear();

    const std::vector<EquippedEquipment>* list = EditedList();
    const EquippedEquipment* held = list ? Find(*list, currentEquipmentPosition) : nullptr;
    // Null for an empty position and also for an entry without a catalogue item; both mark "None"
    // as the selected choice.
    const EquipmentTypeItem* heldItem = held ? held->equipmentEntry() : nullptr;

    // "None" is created first, so it normally takes index 0 and the top left cell.
    createButtonForEquipment(nullptr, position, !heldItem);
    // Buttons and their listeners keep the address of the item, not a copy, so catalogue items
    // must stay in place as long as the buttons exist.
    for (const EquipmentTypeItem& item : EquipmentTypeItem::Catalogue())
        if (item.AllowsPosition(position))
            createButtonForEquipment(&item, position,
                                     heldItem && item.equipmentType == heldItem->equipmentType);

    ShowItemList(true);
    // Three columns need 3 * 75 + 2 * 2 = 229 units, which fits the narrow width of 233. A tenth
    // button starts a fourth row, and the width becomes 253.
    if (engine::RectTransform* view = equipmentSelectPanelScrollView.get())
        view->sizeDelta = {ListWidth(int(equimentSelectButtons.size())), kListHeight};
    engine::Button* select = buttonForSelectedItem.get();
    // Happens when the held item is not allowed at this position: no button was marked, so the
    // selection starts on the first one.
    if (!select && !equimentSelectButtons.empty()) select = equimentSelectButtons.front().button.get();
    if (select) select->Select();
}

engine::Button* EquipmentPanel::createButtonForEquipment(const EquipmentTypeItem* item,
                                                         EquipmentPosition position, bool selectedItem) {
    // Taken before the button is added, so it is the slot this button will fill. Grid cell,
    // sibling order and navigation all build on it.
    const int index = int(equimentSelectButtons.size());
    engine::GameObject* object = engine::Templates::Instantiate(buttonTemplate);
    engine::Button* button = object ? object->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        engine::Log::Error("The loadout panel's item button template '" + buttonTemplate + "' has no button");
        if (object) engine::Destroy(object);
        // Nothing has been added to the list yet, so a failed button leaves no gap in the indices.
        return nullptr;
    }
    UIHelpers::SetButtonColor(button, ButtonState::Basic);
    UIHelpers::UpdateEquipmentButtonVisuals({engine::Ref<engine::Button>(button), item}, std::nullopt);
    engine::Ref<EquipmentPanel> self(this);
    // A null item is captured like any other and reaches SelectEquipment as the request to empty
    // the position.
    button->onClick.AddListener([self, item] {
        if (EquipmentPanel* panel = self.get()) panel->SelectEquipment(item);
    });
    ShowIconOrName(Child<engine::RawImage>(button, "RawImage"), Child<engine::Text>(button, "Text"),
                   TypeName(item), position);

    auto* rect = button->GetComponent<engine::RectTransform>();
    object->transform()->SetParent(equipmentSelectPanelItemsHolder.get(), false);
    // Scale and position are reset after parenting, so values stored in the template do not shift
    // or resize the button in the holder.
    object->transform()->SetLocalScale({1, 1, 1});
    object->transform()->SetLocalPosition({0, 0, 0});
    if (rect) {
        // Three to a row, as UpdateButtonPaths navigates them.
        const int column = index % kItemColumns, row = index / kItemColumns;
        // Both anchors sit at the holder's top left corner, so x grows to the right and rows go
        // down as negative y. The half-size offset suits a centred pivot. Index 4 is column 1, row
        // 1: x = 37.5 + 77 = 114.5 and y = -114.5.
        rect->anchorMin = rect->anchorMax = {0, 1};
        rect->sizeDelta = {kItemButtonSize, kItemButtonSize};
        rect->anchoredPosition = {kItemButtonSize / 2 + column * (kItemButtonSize + kItemButtonGap),
                                  -(kItemButtonSize / 2 + row * (kItemButtonSize + kItemButtonGap))};
    }
    object->transform()->SetSiblingIndex(index);
    auto* scroll = object->AddComponent<InputMoveScrollViewOnSelect>();
    scroll->scrollRect = equipmentSelectScrollRect;
    scroll->rectTransform = engine::Ref<engine::RectTransform>(rect);
    // Remembered so that DisplayEquipmentOptions can move the selection here once the list is
    // shown.
    if (selectedItem) buttonForSelectedItem = engine::Ref<engine::Button>(button);
    equimentSelectButtons.push_back({engine::Ref<engine::Button>(button), item});
    return button;
}

// Works on indices alone, with i from 0 to n - 1. A target left at -1 means there is no move that
// way; rows do not wrap around.
EquipmentPanel::ItemNavigation EquipmentPanel::NavigationOf(int i, int n) {
    ItemNavigation nav;
    const int c = i % kItemColumns;
    // Columns 0 and 1 have a right neighbour unless i is the last button, as it can be in a short
    // row.
    if (c <= 1 && i < n - 1) nav.right = i + 1;
    if (c > 0 && i >= 1) nav.left = i - 1;
    if (i >= 3) nav.up = i - 3;
    // When the last row is short, down from a column with nothing beneath goes to the last button.
    // With 7 buttons, 4 goes to 6 by the second case and 5 to 6 by the third; with 5 buttons, 2
    // goes to 4. In column 0, failing the first test means there is no row below.
    if (i < n - 3)
        nav.down = i + 3;
    else if (c > 0 && i < n - 2)
        nav.down = i + 2;
    else if (c > 1 && i < n - 1)
        nav.down = i + 1;
    return nav;
}

void EquipmentPanel::UpdateButtonPaths() {
    // Callers may call this after a click that closed the list; there is nothing to link then.
    if (!EquipmentSelectPanelShown()) return;
    const int n = int(equimentSelectButtons.size());
    // Turns the -1 of NavigationOf into an empty reference, which leaves that direction without a
    // target.
    auto at = [&](int i) {
        return i < 0 ? engine::Ref<engine::Selectable>()
                     : engine::Ref<engine::Selectable>(equimentSelectButtons[size_t(i)].button.get());
    };
    for (int i = 0; i < n; ++i) {
        engine::Button* button = equimentSelectButtons[size_t(i)].button.get();
        if (!button) continue;
        const ItemNavigation nav = NavigationOf(i, n);
        engine::Navigation navigation;
        // Explicit mode makes the four targets below count, instead of neighbours the engine would
        // pick by position.
        navigation.mode = engine::Navigation::Mode::Explicit;
        navigation.selectOnRight = at(nav.right);
        navigation.selectOnLeft = at(nav.left);
        navigation.selectOnUp = at(nav.up);
        navigation.selectOnDown = at(nav.down);
        button->navigation = navigation;
    }
}

// ---- changes

void EquipmentPanel::SelectEquipment(const EquipmentTypeItem* item) {
    // With both a move set and a seat (the editor), the move set is what is edited.
    if (moveSet) {
        // For a null item the entry carries just the position, which SetEquipmentCommand takes as
        // a request to empty it.
        EquippedEquipment entry;
        entry.SetPosition(currentEquipmentPosition);
        entry.SetEquipment(item ? std::optional<EquipmentTypeItem>(*item) : std::nullopt);
        // Returns without a redraw of its own: the command asks the editor view for one, on
        // execute and on undo alike.
        CommandInvoker::ExecuteCommand(std::make_shared<SetEquipmentCommand>(moveSet, std::move(entry)));
        return;
    }
    if (lobbyPlayer && AllowEquipmentEdit()) {
        // The seat's list is rebuilt, not edited: entries at other positions are copied and the
        // new one goes last. Leaving out each entry at this position also removes duplicates
        // there.
        std::vector<EquippedEquipment> list;
        for (const EquippedEquipment& e : lobbyPlayer->GetSelectedEquipment())
            if (e.position() != currentEquipmentPosition) list.push_back(e.DeepCopy());
        if (item) {
            EquippedEquipment entry;
            entry.SetPosition(currentEquipmentPosition);
            entry.SetEquipment(*item);
            list.push_back(std::move(entry));
        }
        lobbyPlayer->SetSelectedEquipment(std::move(list));
    }
    // Also runs when editing is not allowed, so the click still closes the item list and returns
    // the selection to the position button.
    UpdateEquipmentUIAfterEquipmentChange(currentEquipmentPosition);
}

void EquipmentPanel::ClearEquipment() {
    if (moveSet)
        CommandInvoker::ExecuteCommand(std::make_shared<ClearEquipmentCommand>(moveSet));
    else if (lobbyPlayer)
        lobbyPlayer->SetSelectedEquipment({});
    // Redraws this panel directly in both cases, as the clear command's own redraw depends on the
    // editor view's check.
    UpdateEquipmentInfo(false, false);
}

void EquipmentPanel::UpdateEquipmentUIAfterEquipmentChange(std::optional<EquipmentPosition> position) {
    UpdateEquipmentInfo(false, false);
    ShowItemList(false);
    // Selected after the item list is hidden, so the selection does not stay on a hidden item
    // button. If the position has no button here, the selection is left as it is.
    if (position) SelectPositionButton(*position, nullptr, false);
    UpdateButtonPaths();
}

// forceUpdateButtons matters only together with onlyPreview, where it brings the button redraw
// back; without onlyPreview the buttons are redrawn anyway. Without a list to edit, nothing is
// touched.
void EquipmentPanel::UpdateEquipmentInfo(bool onlyPreview, bool forceUpdateButtons) {
    const std::vector<EquippedEquipment>* list = EditedList();
    if (!list) return;
    if (!onlyPreview || forceUpdateButtons) UpdateEquipmentPositionButtons(*list);
    if (PlayerHealth* fighter = playerHealth.get()) fighter->SetEquipment(*list, false);
    // The seat is handed the list as equipment only on a full update and only when it is the thing
    // edited; with a move set present the seat is left out.
    if (!onlyPreview && lobbyPlayer && !moveSet) {
        std::vector<EquippedEquipment> copy;
        for (const EquippedEquipment& e : *list) copy.push_back(e.DeepCopy());
        lobbyPlayer->SetEquipment(std::move(copy));
    }
}

void EquipmentPanel::UpdateEquipmentPositionButtons(const std::vector<EquippedEquipment>& list) {
    const bool allowed = AllowEquipmentEdit();
    for (const EquipmentPositionButton& b : equipmentPositionButtonList) {
        engine::Button* button = b.button.get();
        if (!button) continue;
        engine::Transform* bottom = button->transform()->Find("BottomText");
        // Hidden first and shown again only for an item, so points from an earlier item do not
        // remain on an emptied position.
        if (bottom) bottom->gameObject()->SetActive(false);
        auto* image = Child<engine::RawImage>(button, "RawImage");
        auto* text = Child<engine::Text>(button, "Text");
        if (!image || !text) {
            engine::Log::Warning("Loadout position button '" + button->gameObject()->name() +
                                 "' lacks its RawImage or Text; the buttons after it are not redrawn");
            return;
        }
        const EquippedEquipment* entry = Find(list, b.equipmentPosition);
        const EquipmentTypeItem* item = entry ? entry->equipmentEntry() : nullptr;
        if (item && bottom)
            if (auto* bottomText = bottom->GetComponentInChildren<engine::Text>(true)) {
                bottomText->text = std::to_string(item->equipmentPoints) + "分";
                bottom->gameObject()->SetActive(true);
            }
        ShowIconOrName(image, text, TypeName(item), b.equipmentPosition);
        button->SetInteractable(allowed);
        // An entry without a catalogue item counts as an empty hand, which leaves the hold inputs
        // disabled.
        UpdateStartHoldInputs(b, item ? entry : nullptr);
    }
    if (engine::Button* clear = clearAllButton.get()) clear->SetInteractable(allowed);
    if (engine::Text* total = EquipmentPointsTotalText.get())
        total->text = "总分数:" + std::to_string(GameSettingsHelper::CountEquippedEquipmentPoints(list));
    if (IEquipmentPanelCanvas* canvas = playerCanvasContoller.get()) canvas->UpdateEquipmentPoints();
}

// Any position other than HandLeft gives the right hand's input, so callers must check for a hand
// first. HoldSlider works the same way.
engine::Toggle* EquipmentPanel::ReverseToggle(EquipmentPosition hand) const {
    return hand == EquipmentPosition::HandLeft ? startingReverseHoldLeft.get()
                                               : startingReverseHoldRight.get();
}

engine::Slider* EquipmentPanel::HoldSlider(EquipmentPosition hand) const {
    return hand == EquipmentPosition::HandLeft ? startingHoldPositionLeft.get()
                                               : startingHoldPositionRight.get();
}

void EquipmentPanel::UpdateStartHoldInputs(const EquipmentPositionButton& button,
                                           const EquippedEquipment* entry) {
    const EquipmentPosition hand = button.equipmentPosition;
    if (!IsHand(hand)) return;
    engine::Toggle* toggle = ReverseToggle(hand);
    engine::Slider* slider = HoldSlider(hand);
    if (!toggle || !slider) return;
    // This runs on every button redraw, so old listeners go first; otherwise one drag would write
    // the entry several times. Both inputs then start disabled, and each early return below leaves
    // them so.
    toggle->onValueChanged.RemoveAllListeners();
    slider->onValueChanged.RemoveAllListeners();
    toggle->SetInteractable(false);
    slider->SetInteractable(false);
    if (!entry) return;
    // Set without notifying, as showing a stored value must not count as an edit.
    toggle->SetIsOnWithoutNotify(entry->equipmentStartHoldType() == EquipmentStartHandleRotation::Reverse);
    const EquipmentTypeItem* item = entry->equipmentEntry();
    const std::optional<StartHoldLimits> limits =
        item ? StartHoldLimitsFor(item->equipmentType) : std::nullopt;
    if (!limits) return;
    // The range goes first: a stored 0.4 set while the slider still had the previous item's range
    // of 0 to 0.2 could be cut to 0.2. No listener is attached yet, so a change caused by the new
    // range writes nothing.
    slider->SetRange(limits->min, limits->max);
    slider->SetValueWithoutNotify(entry->equipmentStartHoldPosition);
    // The listeners find their entry by position when they fire: the list may have changed since.
    engine::Ref<EquipmentPanel> self(this);
    slider->onValueChanged.AddListener([self, hand](float value) {
        if (EquipmentPanel* panel = self.get()) panel->OnStartingHoldPositionChanged(value, hand);
    });
    toggle->onValueChanged.AddListener([self, hand](bool on) {
        if (EquipmentPanel* panel = self.get()) panel->OnStartingHoldReverseChanged(on, hand);
    });
    // Without permission the inputs still show the entry's values but cannot be moved. With it,
    // the slider opens only for two-handed items, while the toggle opens for each item with known
    // limits.
    if (AllowEquipmentEdit()) {
        slider->SetInteractable(limits->twoHanded);
        toggle->SetInteractable(true);
    }
}

namespace {

/// Writes one entry of the panel's list in place: the move set's directly, the seat's through a copy of
/// its list. Returns the entry as written, or none when the position holds nothing.
template <class Edit>
std::optional<EquippedEquipment> EditEntry(const std::shared_ptr<MoveSet>& moveSet,
                                           const std::shared_ptr<IRoomPlayer>& seat,
                                           EquipmentPosition position, Edit edit) {
    // Edits the first entry at the position and returns a copy, which stays valid after the list
    // is moved into the seat.
    auto apply = [&](std::vector<EquippedEquipment>& list) -> std::optional<EquippedEquipment> {
        for (EquippedEquipment& e : list)
            if (e.position() == position) {
                edit(e);
                return e.DeepCopy();
            }
        return std::nullopt;
    };
    // Written straight into the move set without a command, so a hold change adds no undo step of
    // its own.
    if (moveSet) return apply(moveSet->defaultEquipment);
    if (!seat) return std::nullopt;
    std::vector<EquippedEquipment> list;
    for (const EquippedEquipment& e : seat->GetSelectedEquipment()) list.push_back(e.DeepCopy());
    std::optional<EquippedEquipment> written = apply(list);
    // Handed back only if an entry was found, so an empty position causes no needless change of
    // the seat's list.
    if (written) seat->SetSelectedEquipment(std::move(list));
    return written;
}

}  // namespace

void EquipmentPanel::OnStartingHoldPositionChanged(float value, EquipmentPosition position) {
    const std::optional<EquippedEquipment> written = EditEntry(
        moveSet, lobbyPlayer, position, [&](EquippedEquipment& e) { e.equipmentStartHoldPosition = value; });
    // The hand may have been emptied since the listener was attached; there is then nothing to
    // send or redraw.
    if (!written) return;
    if (lobbyPlayer) lobbyPlayer->SetEquipmentStartingHold(*written);
    // Preview only: a full update would remove the slider's listeners and reset its range from
    // inside its own callback.
    UpdateEquipmentInfo(true, false);
}

void EquipmentPanel::OnStartingHoldReverseChanged(bool on, EquipmentPosition position) {
    const std::optional<EquippedEquipment> written =
        EditEntry(moveSet, lobbyPlayer, position, [&](EquippedEquipment& e) {
            e.SetEquipmentStartHoldType(on ? EquipmentStartHandleRotation::Reverse
                                           : EquipmentStartHandleRotation::Default);
        });
    if (!written) return;
    if (lobbyPlayer) lobbyPlayer->SetEquipmentStartingHold(*written);
    // Preview only for the same reason as with the slider: the toggle's listener is still running.
    UpdateEquipmentInfo(true, false);
}

// ---- back navigation and the lobby's calls

void EquipmentPanel::SelectPositionButton(EquipmentPosition position, engine::EventSystem* through,
                                          bool firstWhenMissing) {
    engine::Button* target = nullptr;
    // Entries whose button reference is empty are passed over, so a later button for the same
    // position can still be found.
    for (const EquipmentPositionButton& b : equipmentPositionButtonList)
        if (b.equipmentPosition == position && b.button) {
            target = b.button.get();
            break;
        }
    // The first button may be missing as well; the selection then stays where it is.
    if (!target && firstWhenMissing && !equipmentPositionButtonList.empty())
        target = equipmentPositionButtonList.front().button.get();
    if (!target) return;
    engine::EventSystem* events = through ? through : engine::EventSystem::current();
    if (events) events->SetSelectedGameObject(target->gameObject());
}

void EquipmentPanel::CloseEquipmentSelectPanel(engine::EventSystem* eventSystem) {
    if (!EquipmentSelectPanelShown()) return;
    ShowItemList(false);
    // Falls back to the first position button, so that closing the list leaves the selection on
    // something visible if possible.
    SelectPositionButton(currentEquipmentPosition, eventSystem, true);
}

void EquipmentPanel::SetPlayerHealth(PlayerHealth* fighter) {
    playerHealth = engine::Ref<PlayerHealth>(fighter);
}

PlayerHealth* EquipmentPanel::GetPlayerHealth() const {
    return playerHealth.get();
}

// Null when the edge's button is not assigned, and also for a value outside the enumerators, which
// reaches the last return.
engine::Button* EquipmentPanel::EdgeButton(EquipmentPanelEdge edge) const {
    switch (edge) {
        case EquipmentPanelEdge::Left:
            return LeftButton.get();
        case EquipmentPanelEdge::Right:
            return RightButton.get();
        case EquipmentPanelEdge::Top:
            return TopButton.get();
        case EquipmentPanelEdge::BottomLeft:
            return BottomLeft.get();
        case EquipmentPanelEdge::BottomCenter:
            return BottomCenter.get();
        case EquipmentPanelEdge::BottomRight:
            return BottomRight.get();
    }
    return nullptr;
}

void EquipmentPanel::Show() {
    gameObject()->SetActive(true);
}

void EquipmentPanel::Hide() {
    gameObject()->SetActive(false);
}

bool EquipmentPanel::IsShown() const {
    return gameObject()->activeSelf();
}

// The list is closed because its marked item was chosen from the previous seat's equipment. The
// full update then draws from the current list and, without a move set, passes it on to the new
// seat.
void EquipmentPanel::RefreshAfterSeatChange() {
    ShowItemList(false);
    UpdateEquipmentInfo(false, true);
}

// Refreshes the look of the item buttons already built; their number, order and navigation stay as
// they are.
void EquipmentPanel::UpdateAllButtonsUI() {
    for (const EquipmentButtonItem& item : equimentSelectButtons)
        UIHelpers::UpdateEquipmentButtonVisuals(item, std::nullopt);
}

}  // namespace bw
