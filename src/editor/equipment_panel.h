#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/flow/flow_services.h"
#include "src/modes/equipment_panel_interfaces.h"
#include "src/movesets/equipped_equipment.h"
#include "src/ui/ui_helpers.h"

namespace engine {
class Button;
class EventSystem;
class GameObject;
class RectTransform;
class ScrollRect;
class Slider;
class Text;
class Texture2D;
class Toggle;
}  // namespace engine

namespace bw {

class IRoomPlayer;
class MoveSet;
class PlayerHealth;

/// One position button of the loadout panel.
struct EquipmentPositionButton {
    engine::Ref<engine::Button> button;
    EquipmentPosition equipmentPosition = EquipmentPosition::HandLeft;
};

/// The range a hand's start hold may take along a weapon's handle, in metres from its hold point.
struct StartHoldLimits {
    float min = 0.0f;
    float max = 0.0f;
    bool twoHanded = false;
};

/// The equipment loadout of one fighter: a button per position, the catalogue items allowed at the open
/// position, the points total and the start-hold inputs of both hands. It edits either a lobby seat's list
/// directly, or (when moveSet is set, which wins) a move set's default equipment through the undoable
/// equipment commands. After every change the preview fighter wears the list.
///
/// Item buttons are laid out three to a row, as their gamepad navigation reads them.
class EquipmentPanel : public engine::Component, public IEquipmentPanel, public IEquipmentLoadoutPanel {
public:
    /// Side of one item button, and the gap between two.
    static constexpr float kItemButtonSize = 75.0f;
    static constexpr float kItemButtonGap = 2.0f;
    static constexpr int kItemColumns = 3;
    /// The item list's size: narrow up to kNarrowListButtons buttons, wider (room for the scrollbar) past.
    static constexpr float kListWidth = 233.0f, kWideListWidth = 253.0f, kListHeight = 233.0f;
    static constexpr int kNarrowListButtons = 9;
    static constexpr const char* kIconPrefix = "Icons/Equipment/";
    static constexpr const char* kNoneName = "None";

    engine::Ref<PlayerHealth> playerHealth;
    engine::Ref<engine::GameObject> equipmentSelectPanel;
    engine::Ref<engine::RectTransform> equipmentSelectPanelScrollView;
    engine::Ref<engine::Transform> equipmentSelectPanelItemsHolder;
    engine::Ref<engine::ScrollRect> equipmentSelectScrollRect;
    /// Template name of one item button, with children "Text" and "RawImage".
    std::string buttonTemplate;
    engine::Ref<engine::Text> EquipmentPointsTotalText;
    std::vector<EquipmentPositionButton> equipmentPositionButtonList;
    EquipmentPosition currentEquipmentPosition = EquipmentPosition::HandLeft;
    std::vector<Utils::EquipmentButtonItem> equimentSelectButtons;
    engine::Ref<IEquipmentPanelCanvas> playerCanvasContoller;
    engine::Ref<engine::Button> clearAllButton;
    engine::Ref<engine::Toggle> startingReverseHoldRight;
    engine::Ref<engine::Slider> startingHoldPositionRight;
    engine::Ref<engine::Toggle> startingReverseHoldLeft;
    engine::Ref<engine::Slider> startingHoldPositionLeft;
    engine::Ref<engine::Button> LeftButton, RightButton, TopButton, BottomRight, BottomCenter, BottomLeft;
    engine::Ref<engine::Button> buttonForSelectedItem;
    std::shared_ptr<IRoomPlayer> lobbyPlayer;
    std::shared_ptr<MoveSet> moveSet;

    void Awake() override;

    /// Opens the item list of a position, or closes it when it is that position's and open.
    void SelectEquipmentForSlot(EquipmentPosition position, engine::Button* button);
    void DisplayEquipmentOptions(EquipmentPosition position, engine::Button* button);
    /// item null: "None".
    engine::Button* createButtonForEquipment(const EquipmentTypeItem* item, EquipmentPosition position,
                                             bool selectedItem);
    /// Explicit gamepad navigation between the item buttons, three to a row.
    void UpdateButtonPaths();
    /// Puts an item (null: none) at the open position.
    void SelectEquipment(const EquipmentTypeItem* item);
    void ClearEquipment();
    void UpdateEquipmentUIAfterEquipmentChange(std::optional<EquipmentPosition> position);
    void UpdateEquipmentPositionButtons(const std::vector<EquippedEquipment>& list);
    /// entry null: the hand holds nothing.
    void UpdateStartHoldInputs(const EquipmentPositionButton& button, const EquippedEquipment* entry);
    void OnStartingHoldPositionChanged(float value, EquipmentPosition position);
    void OnStartingHoldReverseChanged(bool on, EquipmentPosition position);
    /// A back press while the item list shows: closes it and selects the current position's button.
    void CloseEquipmentSelectPanel(engine::EventSystem* eventSystem);

    /// The list edited (the move set's when set, else the seat's); null without either.
    const std::vector<EquippedEquipment>* EditedList() const;
    bool EquipmentSelectPanelShown() const;
    /// Whether the match settings exist and allow equipment editing.
    static bool AllowEquipmentEdit();
    /// Start-hold limits of a type's template handle; read once per type and kept. None when the fighter
    /// lists no template for the type or the template has no handle.
    std::optional<StartHoldLimits> StartHoldLimitsFor(EquipmentType type) const;
    /// "Icons/Equipment/<name>", loaded once and kept; null when missing.
    static std::shared_ptr<engine::Texture2D> Icon(const std::string& name);
    /// The explicit targets of item button index in a list of count (-1: none): right, left, up, down.
    struct ItemNavigation {
        int right = -1, left = -1, up = -1, down = -1;
        bool operator==(const ItemNavigation&) const = default;
    };
    static ItemNavigation NavigationOf(int index, int count);
    /// The item list's width for count buttons ("None" included).
    static float ListWidth(int count) { return count > kNarrowListButtons ? kWideListWidth : kListWidth; }

    // IEquipmentPanel
    void SetLobbyPlayer(std::shared_ptr<IRoomPlayer> seat) override { lobbyPlayer = std::move(seat); }
    void SetPlayerHealth(PlayerHealth* fighter) override;
    PlayerHealth* GetPlayerHealth() const override;
    void SetPlayerCanvasController(IEquipmentPanelCanvas* canvas) override {
        playerCanvasContoller = engine::Ref<IEquipmentPanelCanvas>(canvas);
    }
    void UpdateEquipmentInfo(bool onlyPreview, bool forceUpdateButtons) override;
    engine::Button* EdgeButton(EquipmentPanelEdge edge) const override;
    void Show() override;
    void Hide() override;
    bool IsShown() const override;
    void RefreshAfterSeatChange() override;
    void UpdateAllButtonsUI() override;

    // IEquipmentLoadoutPanel
    bool EquipmentSelectOpen() const override { return EquipmentSelectPanelShown(); }
    void CloseEquipmentSelect(engine::EventSystem* through) override { CloseEquipmentSelectPanel(through); }

private:
    void ShowItemList(bool shown);
    /// The seat's or the move set's entry at a position, for writing in place; null when none.
    EquippedEquipment* EntryAt(EquipmentPosition position);
    void SelectPositionButton(EquipmentPosition position, engine::EventSystem* through,
                              bool firstWhenMissing);
    engine::Toggle* ReverseToggle(EquipmentPosition hand) const;
    engine::Slider* HoldSlider(EquipmentPosition hand) const;
};

}  // namespace bw
