#pragma once
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/flow/flow_services.h"
#include "src/input/input_services.h"
#include "src/modes/modes_services.h"
#include "src/modes/win_screen_info.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
struct Sprite;
}  // namespace engine

namespace bw {

class PlayerCanvasController;
class UserControls;

/// One line of the in-fight menu's list of fighters. The kick, ban and mute buttons belong to networked
/// play and do nothing here; a destroyed row drops their click listeners.
class PlayerRowPanel : public engine::Component {
public:
    engine::Ref<engine::Text> playerName, playerDeathReason, ping;
    engine::Ref<engine::Button> kickButton, banButton, muteButton;
    engine::Ref<engine::Image> muteButtonImage;
    std::shared_ptr<engine::Sprite> notMutedIcon, mutedIcon;

    void KickPlayer() {}
    void UpdateMuteButtonIcon() {}
    void OnDestroy() override;
};

/// Marks the game-over part of the menu template; it has no behaviour.
class GameOverSceenMenu : public engine::Component {};

/// The in-fight menu of every fight and replay scene, made from the template "UI/GameMenu" by the scene
/// loader. Its visibility is the pause of an offline fight: the referee freezes the match while it shows.
/// It is also the game-over screen the referee hands its result to, with a list of the fighters and how
/// they died, and offers the buttons the mode allows (restart in a local fight; continue, forfeit and
/// abandon in a single-player run; the way back in the editor's test fight).
///
///   Hidden <--OpenMenu / resume--> Menu --options / move sets--> Sub-panel (buttons and list hidden)
///   any --ShowWinScreenInfo--> Game over (left only by a scene change)
///
/// Options overlay: OpenOptions hides the buttons and the list at once and remembers that it did; each
/// frame, once FlowServices::optionsMenu is empty again, the menu shows them and selects a button
/// (UpdateSelectedButton). While the slot is filled HideMenuTemporarily(false) and resume change nothing.
class GameMenu : public engine::Component, public IGameMenu, public IGameOverScreen {
public:
    /// The last menu created; absent once it is destroyed.
    static inline engine::Ref<GameMenu> singleton;

    /// The template the scene loader instantiates.
    static constexpr const char* kTemplate = "UI/GameMenu";
    /// The scene of the editor's test fight, which gets a way back instead of leave and no list.
    static constexpr const char* kEditorTestScene = "MoveEditorTestMoveSet";

    // --- Authored references (set by the template while its object is inactive).
    engine::Ref<engine::GameObject> menuHolderPanel;
    engine::Ref<engine::GameObject> gameOverPanel;
    engine::Ref<engine::GameObject> gameOverTextPanel;
    engine::Ref<engine::Button> resumeButton, restartButton, saveReplayButton, movesetButton, optionsButton,
        returnToLobbyButton, leaveButton, backToMoveSetEditButton, continueButton, forfeitRoundButton,
        abandonRunButton;
    engine::Ref<engine::Text> winnerTextGameOver;
    engine::Ref<engine::Text> ping;
    engine::Ref<engine::GameObject> menuButtonHolder;
    /// Its first child is the fixed header row.
    engine::Ref<engine::GameObject> playerListPanel;
    /// Template names (engine::Templates): a row with a PlayerRowPanel, the options overlay, the move-set
    /// panel (a lobby canvas with a PlayerCanvasController).
    std::string rowTemplate;
    std::string optionsPanelTemplate;
    std::string movesetPanelTemplate;
    /// Parent of the options overlay.
    engine::Ref<engine::GameObject> gameMenuCanvas;

    // --- Run-time state.
    /// The options overlay while it exists.
    engine::Ref<IOptionsMenu> playerOptionsManager;
    /// The move-set panel while it exists.
    engine::Ref<PlayerCanvasController> playerCanvasController;
    /// The menu's own copy of the input actions with the user's bindings.
    std::unique_ptr<UserControls> userControls;
    /// The scene's "Input_Canvas", found when the menu is created; absent in a fight without one.
    engine::Ref<engine::GameObject> touchControlCanvas;

    GameMenu();
    ~GameMenu() override;

    /// True when no menu exists or its menuHolderPanel is not active.
    static bool GameMenuCurrentlyHidden();

    /// The open-menu action and the resume button: resumes when shown, else shows.
    void ShowMenu() override;
    /// The game-over screen for a result.
    void ShowWinScreenInfo(const WinScreenInfo& info) override;
    /// Reloads the fight with the same seats, except in networked play or a single-player run.
    void RestartGame();
    /// Pauses an offline fight while the menu shows, through the referee.
    void UpdatePauseState();
    /// Hides the buttons and the list while a panel opened from the menu is up; false shows them again,
    /// except while the options overlay exists.
    void HideMenuTemporarily(bool hide);

    void UpdatePlayerList();
    void UpdateSelectedButton();
    void DisplayMenu();
    void ResumeGame();
    void ShowGameOverPanel();
    void UpdateButtonVisibilityGameOver();

    // --- Button actions.
    void SaveReplay();
    void OpenMovesets();
    void OpenOptions();
    void LeaveGame();
    void BackToMoveSetEdit();
    void Continue();
    void ForfeitRound();
    void AbandonRun();
    void ReturnToLobbyGame() {}
    /// Refresh hooks of networked play and the replay manager; nothing to refresh here.
    void UpdateSaveReplayButtonState() {}
    void SetupMultiplayer() {}

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    class InFightMenuLink;
    void SetTouchControlsShown(bool shown);
    void RefreshCoreManager(bool chatRemoveFocus);

    std::shared_ptr<InFightMenuLink> link_;
    bool initialized_ = false;
    bool waitingForOptionsToClose_ = false;
};

}  // namespace bw
