#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/modes/equipment_panel_interfaces.h"
#include "src/movesets/move_set_helpers.h"

namespace engine {
class Button;
class Camera;
class GameObject;
class ScrollRect;
class Text;
class Toggle;
class Transform;
}  // namespace engine

namespace bw {

class GameSettingsPanel;
class IRoomPlayer;
class LobbyLocalManager;
class LobbyLocalPlayer;
class LobbyPlayer;
class MoveSet;

/// The screen of one lobby seat: the move-set list, the preview fighter, the buttons that switch between
/// the list, the loadout panel and the match settings panel, the ready button and the seat's messages. In
/// "LobbyMoveEditor" the same canvas is the editor's picker (Select, New, Delete, Copy to clipboard, Paste).
class PlayerCanvasController : public engine::Cloneable<PlayerCanvasController>,
                               public IEquipmentPanelCanvas {
public:
    static constexpr const char* kMoveEditorPickerScene = "LobbyMoveEditor";
    static constexpr const char* kMoveEditorScene = "MoveEditor";
    /// Where Back leaves a single-player run's lobby for.
    static constexpr const char* kSingleplayerSettingsScene = "SingleplayerGameSettings";
    /// Longest clipboard text a paste parses.
    static constexpr size_t kMaxPasteCharacters = 500000;

    engine::Ref<engine::GameObject> pressAnyButtonTextPanel;
    engine::Ref<engine::Transform> moveSetsButtonPanel;
    engine::Ref<engine::ScrollRect> moveSetsButtonScrollRect;
    std::string moveSetButtonTemplate, communityMovesetButtonTemplate;
    engine::Ref<engine::GameObject> buttonToActivate;
    std::vector<engine::Ref<engine::Button>> moveSetButtonList;
    engine::Ref<engine::GameObject> readyButtonObject;
    engine::Ref<engine::Button> readyButton;
    engine::Ref<engine::Button> applyButton, equipmentButton, moveSetButton, gameSettingsButton;
    engine::Ref<engine::Button> selectMoveSetButton, newMoveSetButton, deleteMoveSetButton, copyMoveSetButton,
        copyToClipboardMoveSetButton, pasteFromClipboardMoveSetButton;
    engine::Ref<engine::Button> backButton, removePlayerButton;
    engine::Ref<engine::Text> pressToJoinPlayerTitle, EquipmentPointsText;
    engine::Ref<LobbyLocalManager> lobbyManager;
    /// The seat this canvas edits: held weakly, a seat outlives its canvas in "lobbyPlayers".
    std::weak_ptr<IRoomPlayer> lobbyPlayer;
    std::string EquipmentEditorTemplate, GameSettingsTemplate;
    engine::Ref<IEquipmentPanel> equipmentPanel;
    engine::Ref<GameSettingsPanel> gameSettingsPanel;
    engine::Ref<engine::GameObject> moveSetPanelObject;
    engine::Ref<engine::Transform> panelsHolder;
    std::string playerCharacterTemplate;
    bool moveSetEditorSelect = false;
    std::string confirmDialogTemplate, infoDialogTemplate;
    engine::Ref<PlayerCanvasController> rightPlayerCanvas, leftPlayerCanvas, upPlayerCanvas, downPlayerCanvas;
    engine::Ref<engine::Toggle> spectatorToggle;
    engine::Ref<engine::GameObject> tempLobbyCamera, tempPlayerCharacter;
    /// The last message DisplayInfoMessage showed (what the seat's player last read).
    std::string lastMessage;

    /// The active scene is "LobbySingleplayer".
    static bool singleplayerLobby();

    /// Same-device seat: binds manager and seat; the seat's own remove button leaves it. Builds no list.
    void RegisterLobbyItems(LobbyLocalManager* manager, const std::shared_ptr<LobbyLocalPlayer>& seat);
    /// Single-player seat: binds it and initialises.
    void RegisterLobbyItems(const std::shared_ptr<LobbyPlayer>& seat);
    void DoInitializations();
    void UpdateEquipmentPoints() override;
    void GenerateMoveSetButtons(bool reload);
    void UpdateButtonPaths();
    void UpdateReadyButtonColor();
    void ShowPressAnyButtonText(const std::string& title);
    void ShowPressAnyButtonText();
    void HidePressAnyButtonText();
    /// A message on the seat's camera for one second.
    void DisplayInfoMessage(const std::string& text);
    void BackButtonClicked();
    void SetButtonAsSelected(engine::Button* button);
    /// Networked seats only; nothing here.
    void FetchMultiplayerRoomPlayer() {}

    void MoveSetButtonClicked(engine::Button* button, const std::shared_ptr<const MoveSet>& moveSet);
    void SetSelectedMoveUI(engine::Button* button);
    void ReadyClicked();
    void ApplyClicked();
    void SelectMoveSetButtonClicked();
    void NewMoveSetButtonClicked();
    void CopyMoveSetButtonClicked();
    void CopyToClipboardMoveSetButtonClicked();
    void PasteFromClipboardMoveSetButtonClicked();
    void DeleteMoveSetButtonClicked();
    void DeleteMoveSet();

    enum class Panel { MoveSets, Equipment, GameSettings };
    void SetVisiblePanel(Panel panel);
    Panel visiblePanel() const { return visiblePanel_; }

    /// The list's move sets in list order: the store's, filtered for the match and this seat.
    MoveSetList ListedMoveSets() const;
    /// Anchored position of list button i of the given size.
    static engine::Vector2 ListButtonPosition(engine::Vector2 size, int i);
    /// The text of the equipment-point line for a seat's list.
    static std::string EquipmentPointsLine(const std::vector<EquippedEquipment>* equipment);

    std::shared_ptr<IRoomPlayer> seat() const { return lobbyPlayer.lock(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    void CreatePlayerCharacterForMoveSelect();
    void WireButtons();
    Panel visiblePanel_ = Panel::MoveSets;
    /// The seat the editor picker made for itself (held here, the canvas's weak reference points at it).
    std::shared_ptr<LobbyPlayer> ownSeat_;
    std::shared_ptr<IRoomPlayer> heldSeat_;
};

}  // namespace bw
