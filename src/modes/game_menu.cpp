/*
 * Runs the menu over a fight: opens and closes it, offers the buttons that suit a networked,
 * single-player or offline fight, lists the fighters and shows the result. Awake registers the
 * menu with the services, wires the buttons and picks the visible ones. ShowMenu is then the
 * toggle for both the menu key and the resume button, and it brings the cursor, the pause and the
 * list in line afterwards. Whether the menu is open is read from its holder panel, not from a
 * flag. While the options overlay exists the buttons stay hidden, and Update brings them back.
 */
#include "src/modes/game_menu.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "src/core/localization_helpers.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/player_health.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "src/modes/game_master.h"
#include "src/modes/load_scene_on_click.h"
#include "src/modes/player_canvas_controller.h"
#include "src/ui/enum_extensions.h"

namespace bw {

namespace {

/// The name of the touch controls' canvas, which the fight set-up places.
constexpr const char* kTouchCanvasName = "Input_Canvas";

// An absent reference is skipped, so callers need not check whether the scene has the item.
template <class T>
void SetShown(const engine::Ref<T>& ref, bool shown) {
    if (T* item = ref.get()) item->gameObject()->SetActive(shown);
}

void SetShown(const engine::Ref<engine::GameObject>& ref, bool shown) {
    if (engine::GameObject* object = ref.get()) object->SetActive(shown);
}

// Looks at the whole hierarchy: an item that is active itself still counts as hidden when a parent
// is inactive.
bool Shown(const engine::GameObject* object) {
    return object && object->activeInHierarchy();
}

template <class T>
bool Shown(const engine::Ref<T>& ref) {
    return ref && Shown(ref->gameObject());
}

// Adds to the listeners already there; a button that changes its purpose must have the old ones
// removed first.
void OnClick(const engine::Ref<engine::Button>& button, std::function<void()> action) {
    if (engine::Button* b = button.get()) b->onClick.AddListener(std::move(action));
}

void Select(const engine::Ref<engine::Button>& button) {
    engine::EventSystem* events = engine::EventSystem::current();
    if (events && button) events->SetSelectedGameObject(button->gameObject());
}

bool InEditorTestFight() {
    return engine::SceneManager::GetActiveScene().name() == GameMenu::kEditorTestScene;
}

/// The rows' order: the living first, then by death time, latest first; ties keep registration order.
std::vector<size_t> ListOrder(const std::vector<PlayerGameStateInfo>& fighters) {
    // Sorts indexes, not records. If fighter 0 died at 40 s, 1 lives and 2 died at 55 s, the order
    // is 1, 2, 0.
    std::vector<size_t> order(fighters.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const auto& x = fighters[a].deathTime;
        const auto& y = fighters[b].deathTime;
        // Here at least one of the two lives, and x goes first only when x alone does. Two living
        // fighters compare as equal, which the sort needs for a valid ordering and which keeps
        // their registration order.
        if (!x || !y) return !x && y;
        return *x > *y;
    });
    return order;
}

}  // namespace

// ---- Player row ----

void PlayerRowPanel::OnDestroy() {
    for (const auto* button : {&kickButton, &banButton, &muteButton})
        if (engine::Button* b = button->get()) b->onClick.RemoveAllListeners();
}

// ---- The in-fight menu ----

/// The menu as the scene loader and the core manager see it (FlowServices::gameMenu): a separate object,
/// since the menu's own GameMenuCurrentlyHidden is static.
class GameMenu::InFightMenuLink final : public IInFightMenu {
public:
    // Holds a reference that does not own the menu, so a link kept longer than the menu reports it
    // hidden and ignores a restart.
    explicit InFightMenuLink(GameMenu& menu) : menu_(&menu) {}
    bool GameMenuCurrentlyHidden() const override {
        const GameMenu* menu = menu_.get();
        return !menu || !Shown(menu->menuHolderPanel.get());
    }
    void RestartGame() override {
        if (GameMenu* menu = menu_.get()) menu->RestartGame();
    }

private:
    engine::Ref<GameMenu> menu_;
};

GameMenu::GameMenu() = default;
GameMenu::~GameMenu() = default;

// Having no menu counts as hidden, so UpdatePauseState never freezes a fight on account of a
// missing one.
bool GameMenu::GameMenuCurrentlyHidden() {
    const GameMenu* menu = singleton.get();
    return !menu || !Shown(menu->menuHolderPanel.get());
}

void GameMenu::Awake() {
    userControls = SettingsHelper::GetUserControls();
    if (userControls) userControls->Generic().Enable();
    singleton = engine::Ref<GameMenu>(this);
    initialized_ = true;
    link_ = std::make_shared<InFightMenuLink>(*this);
    FlowServices::gameMenu.Install(std::static_pointer_cast<IInFightMenu>(link_));
    InputServices::gameMenu.Install(static_cast<IGameMenu*>(this));

    SetShown(gameOverPanel, false);
    SetShown(menuHolderPanel, false);
    // When there is no such canvas the reference stays empty and SetTouchControlsShown does
    // nothing.
    touchControlCanvas = engine::Ref<engine::GameObject>(engine::GameObject::Find(kTouchCanvasName));
    SetShown(backToMoveSetEditButton, false);

    // Resuming uses the same toggle as the menu key, so it also refreshes the cursor, the pause
    // and the list.
    OnClick(resumeButton, [this] { ShowMenu(); });
    OnClick(restartButton, [this] { RestartGame(); });
    OnClick(saveReplayButton, [this] { SaveReplay(); });
    OnClick(optionsButton, [this] { OpenOptions(); });
    OnClick(movesetButton, [this] { OpenMovesets(); });
    OnClick(returnToLobbyButton, [this] { ReturnToLobbyGame(); });
    OnClick(leaveButton, [this] { LeaveGame(); });

    // Buttons that depend on the kind of fight start hidden, and the branches below bring back
    // those that fit. Continue stays hidden until a round of a run has ended.
    for (const auto* button : {&restartButton, &returnToLobbyButton, &movesetButton, &continueButton,
                               &forfeitRoundButton, &abandonRunButton})
        SetShown(*button, false);
    // Replays are saved only where a replay manager runs; elsewhere the button would do nothing.
    SetShown(saveReplayButton, bool(FlowServices::replayManager));
    // The network is asked first, so a networked fight gets no run buttons even if a run is
    // installed.
    if (FighterServices::NetworkActive()) {
        SetShown(movesetButton, true);
    } else if (ModesServices::singleplayerRun) {
        OnClick(continueButton, [this] { Continue(); });
        OnClick(forfeitRoundButton, [this] { ForfeitRound(); });
        OnClick(abandonRunButton, [this] { AbandonRun(); });
        // During a run's fight the ways out are forfeiting and abandoning; leaving returns with
        // the game-over panel.
        SetShown(leaveButton, false);
        SetShown(forfeitRoundButton, true);
        SetShown(abandonRunButton, true);
    } else {
        SetShown(restartButton, true);
    }

    // Comes after the branches because it overrides their choice of the leave button.
    if (InEditorTestFight()) {
        SetShown(leaveButton, false);
        SetShown(backToMoveSetEditButton, true);
        OnClick(backToMoveSetEditButton, [this] { BackToMoveSetEdit(); });
    }

    if (GeneralManager* core = GeneralManager::singleton.get()) {
        core->UpdateCursorState();
        core->UpdateChatVisibility(false);
    }
}

void GameMenu::Update() {
    // The options overlay empties its slot when it goes: then the buttons and the list come back.
    if (waitingForOptionsToClose_ && !FlowServices::optionsMenu) {
        // Cleared so that the buttons are restored once for each closing, not on every frame with
        // an empty slot.
        waitingForOptionsToClose_ = false;
        playerOptionsManager.reset();
        HideMenuTemporarily(false);
        UpdateSelectedButton();
    }
    if (userControls && userControls->Generic().OpenMenu().WasPressedThisFrame()) ShowMenu();
}

void GameMenu::OnDestroy() {
    // Without Awake nothing was registered or enabled, so there is nothing to undo.
    if (!initialized_) return;
    if (userControls) {
        userControls->Disable();
        userControls->Dispose();
        userControls.reset();
    }
    // The slot and the singleton are cleared only while they still point at this menu; another
    // menu may have taken them before this one is destroyed.
    if (FlowServices::gameMenu.get() == link_.get()) FlowServices::gameMenu.Reset();
    InputServices::gameMenu.Remove(this);
    if (singleton.get() == this) singleton.reset();
}

// ---- Showing and hiding ----

void GameMenu::ShowMenu() {
    if (Shown(menuHolderPanel.get())) {
        ResumeGame();
        // ResumeGame can decline, for instance when it only closed a panel or when the fight is
        // over. The touch controls return only if the menu really went.
        if (!Shown(menuHolderPanel.get())) SetTouchControlsShown(true);
    } else {
        SetTouchControlsShown(false);
        DisplayMenu();
    }
    RefreshCoreManager(true);
    // Must follow the showing or hiding above, since it reads the panel's state: a visible menu
    // passes false and freezes an offline fight.
    UpdatePauseState();
    UpdatePlayerList();
}

void GameMenu::RefreshCoreManager(bool chatRemoveFocus) {
    GeneralManager* core = GeneralManager::singleton.get();
    if (!core) return;
    core->UpdateCursorState();
    core->UpdateInputSystemState();
    core->UpdateChatVisibility(chatRemoveFocus);
}

void GameMenu::ResumeGame() {
    // A back press first closes the topmost dialog; the options overlay closes itself.
    if (!GeneralManager::AllowBackNavigation() || FlowServices::optionsMenu) return;
    // An open move-set panel takes the back press and the menu stays. Once the panel is gone its
    // reference is empty and the next press reaches the menu.
    if (PlayerCanvasController* panel = playerCanvasController.get()) {
        panel->BackButtonClicked();
        return;
    }
    // After the result the menu cannot be dismissed; the player has to choose one of its buttons.
    if (Shown(gameOverPanel.get())) return;
    SetShown(menuHolderPanel, false);
}

void GameMenu::DisplayMenu() {
    SetShown(menuHolderPanel, true);
    // Asked again at each showing, since a replay manager may have come or gone since Awake.
    SetShown(saveReplayButton, bool(FlowServices::replayManager));
    UpdateSelectedButton();
}

void GameMenu::UpdateSelectedButton() {
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events) return;
    // A selection that is still visible is kept, so a refresh does not move the gamepad focus.
    if (Shown(events->currentSelectedGameObject())) return;
    // At game over the resume button is hidden, so an offline fight selects restart instead.
    if (Shown(resumeButton))
        Select(resumeButton);
    else if (Shown(restartButton))
        Select(restartButton);
}

void GameMenu::UpdatePauseState() {
    if (GameMaster* referee = GameMaster::singleton.get()) referee->SetPlayOrPause(GameMenuCurrentlyHidden());
}

void GameMenu::HideMenuTemporarily(bool hide) {
    // The state table wins over the panels' own calls: nothing comes back while the overlay exists.
    if (!hide && FlowServices::optionsMenu) return;
    // Only the buttons' holder is hidden. The outer panel stays active, so the menu still counts
    // as open and an offline fight stays frozen behind the overlay.
    SetShown(menuButtonHolder, !hide);
    if (hide)
        SetShown(playerListPanel, false);
    else
        UpdatePlayerList();
}

void GameMenu::SetTouchControlsShown(bool shown) {
    SetShown(touchControlCanvas, shown);
}

// ---- Buttons ----

void GameMenu::RestartGame() {
    // The guard sits here and not only on the button, because the link lets outside callers
    // restart as well.
    if (FighterServices::NetworkActive() || ModesServices::singleplayerRun) return;
    SceneManagerWithParameters::ReloadScene();
}

void GameMenu::SaveReplay() {
    if (IReplayManager* replay = FlowServices::replayManager.get()) replay->SaveRecording();
}

void GameMenu::OpenOptions() {
    // Checked before anything is hidden, so without a template the menu stays usable.
    if (optionsPanelTemplate.empty() || !engine::Templates::Has(optionsPanelTemplate)) {
        LoadSceneOnClick::ShowNotAvailableYet("Options");
        return;
    }
    HideMenuTemporarily(true);
    // Set even if the overlay then fails to appear: its slot stays empty, and the next Update
    // brings the buttons back.
    waitingForOptionsToClose_ = true;
    engine::GameObject* panel = engine::Templates::Instantiate(
        optionsPanelTemplate, gameMenuCanvas ? gameMenuCanvas->transform() : transform());
    if (panel)
        playerOptionsManager = engine::Ref<IOptionsMenu>(panel->GetComponentInChildren<IOptionsMenu>(true));
}

void GameMenu::OpenMovesets() {
    if (movesetPanelTemplate.empty() || !engine::Templates::Has(movesetPanelTemplate)) {
        engine::Log::Warning("In-fight menu: no move-set panel template \"" + movesetPanelTemplate + "\"");
        return;
    }
    if (engine::GameObject* panel = engine::Templates::Instantiate(movesetPanelTemplate))
        playerCanvasController =
            engine::Ref<PlayerCanvasController>(panel->GetComponentInChildren<PlayerCanvasController>(true));
}

void GameMenu::LeaveGame() {
    SceneManagerWithParameters::LoadScene("MainMenu");
}

void GameMenu::BackToMoveSetEdit() {
    SceneParameters parameters;
    for (const char* key : {"MoveSet", "SelectedStance", "SelectedMove"}) {
        const std::any* value = SceneManagerWithParameters::GetParameter(key);
        // Copied before the load, as the pointer leads into the current scene's parameters. A
        // missing one is passed on as an empty value, so all three keys are present.
        parameters[key] = value ? *value : std::any{};
    }
    SceneManagerWithParameters::LoadScene(PlayerCanvasController::kMoveEditorScene, std::move(parameters));
}

void GameMenu::Continue() {
    if (ISingleplayerRun* run = ModesServices::singleplayerRun.get()) run->MoveToNextScene();
}

void GameMenu::ForfeitRound() {
    if (ISingleplayerRun* run = ModesServices::singleplayerRun.get()) run->ForfeitRound();
}

void GameMenu::AbandonRun() {
    if (ISingleplayerRun* run = ModesServices::singleplayerRun.get()) run->AbandonRun();
}

// ---- The list of fighters ----

void GameMenu::UpdatePlayerList() {
    // Also requires the buttons' holder, so the list cannot come back while the options overlay
    // has them hidden.
    if (!Shown(menuHolderPanel.get()) || !Shown(menuButtonHolder.get()) || !playerListPanel) return;
    if (InEditorTestFight()) {
        SetShown(playerListPanel, false);
        return;
    }
    // Detached as well as destroyed, so the list holds only the new rows from here on.
    engine::Transform* list = playerListPanel->transform();
    // Counts down because each detached row shifts the indexes after it, and stops at 1 to keep
    // the first child. With four children, rows 3, 2 and 1 go.
    for (int i = list->childCount() - 1; i >= 1; --i) {
        engine::GameObject* row = list->GetChild(i)->gameObject();
        row->transform()->SetParent(nullptr);
        engine::Destroy(row);
    }
    SetShown(ping, false);
    SetShown(playerListPanel, true);

    const GameMaster* referee = GameMaster::singleton.get();
    // Without a referee there are no records, so the list stays visible but has no fighter rows.
    if (!referee || rowTemplate.empty()) return;
    const bool networked = FighterServices::NetworkClientActive();
    for (size_t index : ListOrder(referee->registeredPlayers)) {
        const PlayerGameStateInfo& fighter = referee->registeredPlayers[index];
        engine::GameObject* object = engine::Templates::Instantiate(rowTemplate, list);
        PlayerRowPanel* row = object ? object->GetComponentInChildren<PlayerRowPanel>(true) : nullptr;
        if (!row) {
            // The same template serves every row, so the first failure ends the loop instead of
            // logging one error per fighter.
            engine::Log::Error("In-fight menu: the row template \"" + rowTemplate +
                               "\" has no PlayerRowPanel");
            if (object) engine::Destroy(object);
            return;
        }
        // Every human is called the same; the seat tells them apart.
        const PlayerHealth* player = fighter.player.get();
        if (engine::Text* name = row->playerName.get())
            name->text = player ? FighterNameWithSeat(player->playerName, player->playerNum) : "";
        // An unset death time marks a living fighter, whose reason says nothing and is left blank.
        if (engine::Text* reason = row->playerDeathReason.get())
            reason->text = fighter.deathTime ? EnumExtensions::GetDescription(fighter.deathReason) : "";
        SetShown(row->ping, networked);
    }
}

// ---- Game over ----

void GameMenu::ShowWinScreenInfo(const WinScreenInfo& info) {
    std::string title;
    switch (info.gameEndResultType) {
        case GameEndResultType::Win:
            title = LocalizationHelpers::LocalizedText("title_winner", {info.winningPlayerName.value_or("")});
            break;
        case GameEndResultType::Draw:
            title = LocalizationHelpers::LocalizedText("title_draw");
            break;
        case GameEndResultType::Loss:
            title = LocalizationHelpers::LocalizedText("title_you_lost");
            break;
    }
    if (engine::Text* text = winnerTextGameOver.get()) text->text = title;
    ShowGameOverPanel();
    // A result that arrives while the menu pauses the fight lets it run on, as game over does.
    UpdatePauseState();
}

void GameMenu::ShowGameOverPanel() {
    // Runs before DisplayMenu, which activates the panel and then checks the selection: the button
    // selected here for a run is visible by then and keeps the focus.
    UpdateButtonVisibilityGameOver();
    DisplayMenu();
    SetShown(gameOverPanel, true);
    SetTouchControlsShown(false);
    UpdatePlayerList();
    RefreshCoreManager(false);
}

void GameMenu::UpdateButtonVisibilityGameOver() {
    SetShown(resumeButton, false);
    const ISingleplayerRun* run = ModesServices::singleplayerRun.get();
    // Outside a run only the resume button goes; the choices made in Awake stand.
    if (!run) return;
    // The referee reports to the run before it calls this screen, so the tallies are read after
    // the run has handled the round. Two wins or two losses decide the fight: at 1-1 the title is
    // hidden, at 2-1 it may show.
    const int wins = run->RoundWins(), losses = run->RoundLosses();
    // The title shows only once the run's fight is decided.
    if (wins <= 1 && losses <= 1) SetShown(gameOverTextPanel, false);
    SetShown(leaveButton, true);
    SetShown(forfeitRoundButton, false);
    if (losses < 2) {
        // A won campaign loses both ways out, which leaves continue as the way forward.
        if (run->PlayerWonTheCampaign()) {
            SetShown(abandonRunButton, false);
            SetShown(leaveButton, false);
        }
        SetShown(continueButton, true);
        Select(continueButton);
    } else {
        SetShown(continueButton, false);
        SetShown(abandonRunButton, false);
        // The lost run ends through the run's own continue.
        if (engine::Button* leave = leaveButton.get()) {
            // The listener from Awake has to go first, or one click would both load the main menu
            // and continue the run.
            leave->onClick.RemoveAllListeners();
            leave->onClick.AddListener([this] { Continue(); });
        }
        Select(leaveButton);
    }
}

}  // namespace bw
