#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/core/enum_descriptor.h"
#include "src/flow/flow_services.h"
#include "src/movesets/equipped_equipment.h"
#include "src/ui/option_rows.h"
#include "src/ui/ui_helpers.h"

namespace engine {
class Button;
class GameObject;
class InputField;
class ScrollRect;
class Toggle;
class Transform;
}  // namespace engine

namespace bw {

/// Who may find a networked lobby; shown in the settings panel, no effect in a local match.
enum class LobbyPrivacyType { privateLobby = 0, friendsOnlyLobby = 1, publicLobby = 2 };

template <>
struct EnumDescriptor<LobbyPrivacyType> {
    static constexpr DescriptionKind K = DescriptionKind::LocalizedKey;
    static constexpr std::array<EnumValueInfo, 3> values{{
        {0, "privateLobby", K, "gamesetting_server_privacy_type_private"},
        {1, "friendsOnlyLobby", K, "gamesetting_server_privacy_type_friends_only"},
        {2, "publicLobby", K, "gamesetting_server_privacy_type_public"},
    }};
};

/// The lobby's match settings form: a column of option rows read from and written straight into the match
/// settings holder in charge. The handlers are bound after the first values are shown, so opening the panel
/// writes nothing back.
class GameSettingsPanel : public engine::Component {
public:
    /// The panel last started; absent once it is destroyed.
    static inline engine::Ref<GameSettingsPanel> singleton;

    engine::Ref<engine::InputField> lobbyNameInputField;
    engine::Ref<ButtonOptionSelect> lobbyPrivacyTypeSelect;
    engine::Ref<ButtonOptionSelect> mapSelect;
    engine::Ref<ButtonOptionSelect> aiAmountSelect;
    engine::Ref<ButtonOptionSelect> timeScaleMinSelect;
    engine::Ref<ButtonOptionSelect> allowedMovesetTypesSelect;
    engine::Ref<engine::Toggle> allowEquipmentEdit;
    std::vector<MapItem> mapList;
    engine::Ref<engine::Toggle> rollingFeetToggle;
    engine::Ref<ButtonIntOptionSelect> equipmentPointSelect;
    bool isMultiplayer = false;
    engine::Ref<engine::Transform> settingsHolder;
    std::vector<engine::Ref<engine::GameObject>> singleplayerSettings, multiplayerSettings, lobbySettings;
    engine::Ref<engine::Selectable> downNavigation, rightNavigation;
    bool disableEdit = false;

    /// The speed row's options: float -1 is normal speed.
    static std::vector<ButtonOption> TimeScaleOptions();
    /// The index of the first map item whose name without spaces is contained in the map's name; -1 none.
    static int MapIndexFor(const std::vector<MapItem>& maps, const std::string& selectedMap);
    /// "map_" + the option's name without spaces.
    static std::string MapSceneFor(const std::string& mapName);

    void Start() override;
    void OnDestroy() override;

    void UpdateSettingValues();
    /// Links the active rows and returns the last one (null with none).
    INavigationListOption* UpdateNavigation();
    void MapChanged();
    void EquipmentPointsChanged();
    void AiAmountChanged(int aiAmountValue);
    void TimeScaleMinChanged();
    void AllowedMovesetTypeChanged();
    void AllowEquipmentEditChanged(bool value);
    void RollingFeetChanged(bool rollingFeet);
    void LobbyNameChanged(const std::string&) {}
    void LobbyPrivacyTypeChanged() {}
    void CheckForcedSettingValues();
    void UpdateMapBackground();
    void GetMultiplayerSetup() {}
    std::string GetLobbyName() const { return ""; }
    LobbyPrivacyType GetLobbyPrivacyType() const { return LobbyPrivacyType::privateLobby; }
    bool isLobby() const { return false; }

    /// Builds the rows' options, shows the holder's values and the map's picture.
    void Load();

private:
    void BindHandlers();
    bool bound_ = false;
};

/// The settings row that opens the allowed-equipment dialog.
class AllowedEquipmentSelectSettingItem : public engine::Component, public INavigationListOption {
public:
    engine::Ref<engine::Button> openButton;
    /// Template of the dialog (an EquipmentSelectDialog).
    std::string dialogTemplate;

    void Awake() override;
    void OpenEquipmentSelector();
    engine::Selectable* GetLeftSideNavigation() override;
    engine::Selectable* GetRightSideNavigation() override;
    void SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                       engine::Selectable* downNavigation, engine::Selectable* rightNavigation) override;
};

/// A grid of every equipment type in which a networked match's host switches types off; in a local match
/// its clicks change nothing.
class EquipmentSelectDialog : public engine::Component, public IEquipmentSelectDialog {
public:
    static constexpr int kColumns = 3;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::GameObject> scrollViewObject;
    engine::Ref<engine::Transform> itemsHolder;
    engine::Ref<engine::ScrollRect> equipmentSelectScrollRect;
    /// Template of one button, with children "Text" and "RawImage".
    std::string buttonTemplate;
    std::vector<Utils::EquipmentButtonItem> equimentSelectButtons;

    void Start() override;
    void DisplayEquipmentOptions(std::optional<EquipmentPosition> equipmentPosition = std::nullopt);
    engine::Button* createButtonForEquipment(const EquipmentTypeItem* item,
                                             std::optional<EquipmentPosition> equipmentPosition,
                                             bool selectedItem);
    void SelectEquipment(const Utils::EquipmentButtonItem& equipmentButtonItem);
    void UpdateAllButtonsUI();
    void UpdateButtonPaths();
    void Close() override;

    /// The targets of button i of count (-1: none, kClose: the close button): right, left, up, down.
    static constexpr int kNone = -1, kClose = -2;
    struct Targets {
        int right = kNone, left = kNone, up = kNone, down = kNone;
        bool operator==(const Targets&) const = default;
    };
    static Targets NavigationOf(int index, int count);
    /// The close button's up and down targets (button indices).
    static Targets CloseNavigation(int count);
};

}  // namespace bw
