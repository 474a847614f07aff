/*
 * Drives an arcade run from the lobby's ready press through the pictures and the preview scene to
 * the fights and back to the main menu. Each whole-scene load passes through OnSceneLoaded, which
 * decides by name whether the manager lives on. Pictures go through a queue: RequestImages adds a
 * mode, StartNextBatch hands one to the generator, and ImagesHaveBeenGenerated frees the slot for
 * the next. HandleFightResult books a round in the run's counters, and MoveToNextScene reads them
 * to choose the next scene, so it has to be called second.
 */
#include "src/modes/singleplayer_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/game_master.h"
#include "src/modes/game_menu.h"
#include "src/modes/local_fight.h"
#include "src/modes/player_canvas_controller.h"
#include "src/modes/preview_image_generation_manager.h"
#include "src/modes/singleplayer_screens.h"
#include "src/movesets/move_class_helpers.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/basic_dialogs.h"

namespace bw {

namespace {

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF, which bytes above 127 become where char is signed.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Empty text counts as blank too, because all_of is true for an empty range.
bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// The text goes into the log only; the last return covers values outside the enum.
const char* ModeName(PreviewImageGenerationMode mode) {
    switch (mode) {
        case PreviewImageGenerationMode::Difficulty:
            return "difficulty";
        case PreviewImageGenerationMode::Enemy:
            return "fight";
        case PreviewImageGenerationMode::Player:
            return "player";
    }
    return "?";
}

}  // namespace

// --- Life.

void SingleplayerManager::Awake() {
    // A second manager destroys itself before registered_ is set. OnDestroy checks that flag, so
    // the duplicate's end leaves the first manager's service and subscription in place.
    if (singleton && singleton.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    singleton = engine::Ref<SingleplayerManager>(this);
    registered_ = true;
    ModesServices::singleplayerRun.Install(static_cast<ISingleplayerRun*>(this));
    // Additive loads are ignored because the generator's scene is loaded that way, and its name
    // would fail the test in OnSceneLoaded and destroy the manager.
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](engine::Scene scene, engine::LoadSceneMode mode) {
            if (mode != engine::LoadSceneMode::Additive) OnSceneLoaded(scene.name());
        });
    // SetDifficulty writes into the run, so the run has to exist before the call.
    singleplayerRun = std::make_shared<SingleplayerRun>();
    SetDifficulty(singleplayerRun->difficultyType);
    LoadGeneratorScene();
    engine::DontDestroyOnLoad(gameObject());
}

void SingleplayerManager::OnDestroy() {
    if (!registered_) return;
    if (singleton.get() == this) singleton.reset();
    ModesServices::singleplayerRun.Remove(this);
    // The callback captures this, so it must not stay subscribed once the manager is gone.
    if (sceneLoaded_) engine::SceneManager::sceneLoaded().Unsubscribe(sceneLoaded_);
    sceneLoaded_ = 0;
}

void SingleplayerManager::LoadGeneratorScene() {
    // In a frame the additive load happens at its end, so the difficulty pictures are taken within the
    // screen's first frames; an asynchronous load would spend three frames preparing first. Outside a frame
    // (a load made directly) it is queued, as the engine would otherwise build it inside this scene's build.
    sceneLoadOperation.reset();
    if (engine::Engine::inFrame())
        engine::SceneManager::LoadScene(kGeneratorScene, engine::LoadSceneMode::Additive);
    else
        sceneLoadOperation =
            engine::SceneManager::LoadSceneAsync(kGeneratorScene, engine::LoadSceneMode::Additive);
}

// Survival is tested on the lower-case name, the lobby and preview scenes on the exact one.
// "LobbySingleplayer" contains "singleplayer" and keeps the manager; "MainMenu" contains neither
// text, so arriving there ends it.
void SingleplayerManager::OnSceneLoaded(const std::string& sceneName) {
    const std::string name = Lower(sceneName);
    if (name.find("singleplayer") == std::string::npos && name.find("map_") == std::string::npos) {
        engine::Destroy(gameObject());
        return;
    }
    if (sceneName == kLobbyScene) {
        lobbyPlayer = std::make_shared<LobbyLocalPlayer>();
        lobbyPlayer->playerExists = true;
        if (auto* canvas = engine::FindObjectOfType<PlayerCanvasController>())
            canvas->RegisterLobbyItems(lobbyPlayer);
        // The player's picture, asked for by CheckReady, can only be taken while a generator is
        // registered, so its scene is asked for here as well as in Awake.
        LoadGeneratorScene();
    } else if (sceneName == kPreviewScene) {
        if (GeneralManager* general = GeneralManager::singleton.get()) general->RemoveLoadingScreen();
    } else if (name.find("map_") != std::string::npos && !singleplayerHudCanvasTemplate.empty()) {
        engine::Templates::Instantiate(singleplayerHudCanvasTemplate);
    }
}

// --- Difficulty.

const DifficultyObject* SingleplayerManager::GetDifficultyObject(SinglePlayerDifficultyType type) const {
    // The first entry for a difficulty wins. With no entry the result is null, and SetDifficulty
    // then leaves the game settings unchanged.
    for (const DifficultyObject& d : difficultyObjects)
        if (d.difficulty == type) return &d;
    return nullptr;
}

void SingleplayerManager::SetDifficulty(SinglePlayerDifficultyType difficulty) {
    singleplayerRun->difficultyType = difficulty;
    if (const DifficultyObject* d = GetDifficultyObject(difficulty)) {
        // Without a holder yet (the screen's is made after the run) the screen applies it when it starts.
        if (IGameSettingsManager* settings = MoveSetServices::gameSettings.get()) {
            settings->SetTimeScaleMin(d->minTimeScale);
            settings->SetEquipmentPoints(d->maxPoints);
            // Community move sets only once the campaign has been beaten.
            settings->SetAllowedMovesetTypes(SettingsHelper::persistentSave.wins >= 1
                                                 ? AllowedMovesetTypes::All
                                                 : AllowedMovesetTypes::Basic);
        }
    }
    if (SingleplayerGameSettingsManager* screen = SingleplayerGameSettingsManager::singleton.get())
        screen->UpdateDifficultyDescription();
}

void SingleplayerManager::OpenLobbySingleplayer() {
    SceneManagerWithParameters::LoadScene(kLobbyScene);
}

// --- Pictures.

void SingleplayerManager::RegisterPreviewImageGenerationManager(PreviewImageGenerationManager* generator) {
    previewImageGenerationManager = generator;
    // A new generator restarts the chain; a player's picture asked for meanwhile still waits behind it.
    batchRunning_ = false;
    // Difficulty is erased so that it isn't queued twice, and Enemy because
    // ImagesHaveBeenGenerated asks for it again after Difficulty. A queue of Enemy, Player thus
    // becomes Difficulty, Player, and Enemy later joins behind Player.
    std::erase(pendingBatches_, PreviewImageGenerationMode::Difficulty);
    std::erase(pendingBatches_, PreviewImageGenerationMode::Enemy);
    pendingBatches_.push_front(PreviewImageGenerationMode::Difficulty);
    imagesGenerated = false;
    StartNextBatch();
}

void SingleplayerManager::UnregisterPreviewImageGenerationManager(PreviewImageGenerationManager* generator) {
    // An old generator may unregister after a new one has taken its place; the new one's batches
    // must then stay untouched.
    if (previewImageGenerationManager.get() != generator) return;
    previewImageGenerationManager.reset();
    if (picturesPending())
        engine::Log::Info("The preview pictures' scene went away mid-batch; they are dropped");
    batchRunning_ = false;
    pendingBatches_.clear();
    // True means that nothing is outstanding, not that the pictures exist. It lets a waiting ready
    // routine go on at once instead of sitting out its time limit.
    imagesGenerated = true;
}

void SingleplayerManager::RequestImages(PreviewImageGenerationMode mode) {
    imagesGenerated = false;
    // A mode waits at most once. The running batch has already left the queue, so asking for its
    // mode again queues one more batch.
    if (std::find(pendingBatches_.begin(), pendingBatches_.end(), mode) == pendingBatches_.end())
        pendingBatches_.push_back(mode);
    StartNextBatch();
}

void SingleplayerManager::StartNextBatch() {
    PreviewImageGenerationManager* generator = previewImageGenerationManager.get();
    if (batchRunning_ || !generator || pendingBatches_.empty()) return;
    const PreviewImageGenerationMode mode = pendingBatches_.front();
    pendingBatches_.pop_front();
    // Set before the generator is called, so that a completion reported from within that call is
    // not overwritten afterwards.
    batchRunning_ = true;
    engine::Log::Info(std::string("Taking the ") + ModeName(mode) + " pictures");
    if (mode == PreviewImageGenerationMode::Player) {
        if (lobbyPlayer)
            generator->GenerateImagesForLobbyPlayer(*lobbyPlayer);
        else
            generator->GenerateImagesForFightItems({}, mode);
    } else {
        generator->GenerateImagesForFightItems(
            mode == PreviewImageGenerationMode::Difficulty ? difficultyFightItems : fightItems, mode);
    }
}

void SingleplayerManager::ImagesHaveBeenGenerated(PreviewImageGenerationMode mode) {
    // Cleared first, since StartNextBatch, also when reached through RequestImages, does nothing
    // while a batch counts as running.
    batchRunning_ = false;
    if (mode == PreviewImageGenerationMode::Difficulty) {
        if (SingleplayerGameSettingsManager* screen = SingleplayerGameSettingsManager::singleton.get())
            screen->UpdateDifficultyButtonsImages();
        RequestImages(PreviewImageGenerationMode::Enemy);
    } else if (mode == PreviewImageGenerationMode::Enemy) {
        if (GeneralManager* general = GeneralManager::singleton.get()) general->RemoveLoadingScreen();
    }
    // After a difficulty batch RequestImages has already tried to start the next one, and this
    // call then changes nothing. After the other modes it is what moves the queue on.
    StartNextBatch();
    // Worked out last, when the queue is settled: after Difficulty the Enemy batch is still to
    // come and the flag is false; after Enemy with nothing else waiting it becomes true.
    imagesGenerated = !picturesPending();
}

// --- The start of the run.

void SingleplayerManager::CheckReady() {
    if (!lobbyPlayer || !lobbyPlayer->readyToBegin()) return;
    const IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    // From here on the run holds the move set and equipment that StartNextMatch gives the human
    // seat in each round. A different choice in the lobby counts only after another ready press.
    // Without a settings holder the run keeps its time scale.
    singleplayerRun->timescale = settings ? settings->TimeScaleMin() : singleplayerRun->timescale;
    singleplayerRun->moveSet = lobbyPlayer->GetMoveSet();
    singleplayerRun->equippedEquipment = lobbyPlayer->GetSelectedEquipment();
    RequestImages(PreviewImageGenerationMode::Player);
    // Another ready press replaces the waiting routine, so the preview scene isn't loaded twice,
    // and the wait starts anew.
    if (readyRoutine_) timers().StopRoutine(readyRoutine_);
    const double started = engine::Time::realtimeSinceStartup();
    // Returning true keeps the routine waiting, false ends it. Pressed at second 12 with pictures
    // still missing, it waits until second 17, then logs the warning and loads the preview scene
    // anyway.
    readyRoutine_ = timers().StartRoutine([this, started] {
        const bool late = engine::Time::realtimeSinceStartup() - started >= kReadyWaitSeconds;
        if (!imagesGenerated && !late) return true;
        if (!imagesGenerated)
            engine::Log::Warning(
                "The preview pictures were not ready after 5 s; the tower shows what there is");
        // Forgotten before the load, so that a later press doesn't try to stop a routine that has
        // ended.
        readyRoutine_ = 0;
        SceneManagerWithParameters::LoadScene(kPreviewScene);
        return false;
    });
}

// --- Fights.

const FightItem* SingleplayerManager::CurrentFight() const {
    const int i = singleplayerRun->fightIndex;
    // Past the end is a normal state: after the last of 8 fights the index is 8 and the result
    // null. The pointer belongs to fightItems and must not outlive its entry.
    if (i < 0 || size_t(i) >= fightItems.size()) return nullptr;
    return fightItems[size_t(i)].get();
}

std::shared_ptr<const MoveSet> SingleplayerManager::GetFightOpponentMoveset(const FightOpponent& opponent) {
    // An empty name gives null silently, an unknown one gives null with an error in the log;
    // callers have to accept null either way.
    if (opponent.defaultMovesetName.empty()) return nullptr;
    auto set = MoveSetHelpers::GetMovesetByName(opponent.defaultMovesetName);
    if (!set)
        engine::Log::Error("No built-in move set named \"" + opponent.defaultMovesetName +
                           "\" for an opponent");
    return set;
}

std::vector<EquippedEquipment> SingleplayerManager::GetFightOpponentEquipment(const FightOpponent& opponent) {
    // The opponent's own equipment comes first, then the move set's default, then an empty list.
    // The lists are cloned because the same definitions serve each round of a fight.
    if (!opponent.equippedEquipment.empty())
        return MoveClassHelpers::CloneEquipmentList(opponent.equippedEquipment);
    if (auto set = GetFightOpponentMoveset(opponent))
        return MoveClassHelpers::CloneEquipmentList(set->defaultEquipment);
    return {};
}

std::string SingleplayerManager::GetFightOpponentName(const FightItem& fight, const FightOpponent& opponent,
                                                      size_t k) {
    const std::string name = opponent.translatedName();
    if (!Blank(name)) return name;
    // Title parameter k belongs to opponent k: with two parameters, an unnamed second opponent (k
    // = 1) takes the second one, while a third (k = 2) falls through to the fight's title.
    if (k < fight.fightTitleParameters.size())
        return LocalizationHelpers::LocalizedText(fight.fightTitleParameters[k]);
    if (!Blank(fight.fightTitle)) return LocalizationHelpers::LocalizedText(fight.fightTitle);
    return "";
}

LobbyPlayerList SingleplayerManager::GetOpponentsForCurrentFight() const {
    LobbyPlayerList seats;
    const FightItem* fight = CurrentFight();
    if (!fight) return seats;
    for (size_t k = 0; k < fight->fightOpponents.size(); ++k) {
        const FightOpponent& opponent = fight->fightOpponents[k];
        // Seats are made anew on each call, so nothing set on a seat in one round carries over to
        // the next.
        auto seat = std::make_shared<LobbyPlayer>();
        seat->SetAi(true);
        seat->SetMoveSet(GetFightOpponentMoveset(opponent));
        seat->SetEquipment(GetFightOpponentEquipment(opponent));
        seat->playerName = GetFightOpponentName(*fight, opponent, k);
        if (opponent.customAi) seat->customAiObject = opponent.customAi;
        seats.push_back(std::move(seat));
    }
    return seats;
}

std::string SingleplayerManager::GetSceneForCurrentFight() const {
    const FightItem* fight = CurrentFight();
    // A missing fight, a blank scene and an unknown scene all lead to the fallback map, so
    // StartNextMatch has a map name in each case.
    if (fight && !Blank(fight->scene) && SceneManagerWithParameters::IsValidScene(fight->scene))
        return fight->scene;
    return kFallbackMap;
}

uint32_t SingleplayerManager::RoundSeed() const {
    // A mix of the run's seed with where the run stands, so no two rounds (a replayed draw neither) share
    // one.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ *seed;
    // Wins plus losses count the decided rounds. In fight 0 the first round mixes 0, 0, 0; its
    // replay after a draw 0, 0, 1; the round after a loss in that replay 0, 1, 1.
    for (int v : {singleplayerRun->fightIndex, singleplayerRun->roundWins + singleplayerRun->roundLosses,
                  restarts_}) {
        // The step through uint32_t keeps a negative value from being sign-extended to 64 bits.
        h ^= uint64_t(uint32_t(v)) + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    // Folds the upper half into the lower, so that the bits cut off by the 32-bit result still
    // count.
    return uint32_t(h ^ (h >> 32));
}

void SingleplayerManager::StartNextMatch() {
    FightSetup setup;
    setup.origin = FightSetup::Origin::SinglePlayer;
    setup.map = GetSceneForCurrentFight();
    FightSeat human = lobbyPlayer ? FightSeatOf(*lobbyPlayer) : FightSeat{};
    // The seat supplies the rest, but kind, move set and equipment are overwritten from the run.
    // The human is seated first and the opponents follow in the fight's order.
    human.kind = FightSeat::Kind::Human;
    human.moveSet = singleplayerRun->moveSet;
    human.equipment = singleplayerRun->equippedEquipment;
    setup.seats.push_back(std::move(human));
    for (const auto& opponent : GetOpponentsForCurrentFight()) setup.seats.push_back(FightSeatOf(*opponent));
    // Cleared first, so that a round without a run seed doesn't report the seed of an earlier one.
    lastRoundSeed.reset();
    if (seed) setup.seed = lastRoundSeed = RoundSeed();
    LocalFight::Start(std::move(setup));
}

bool SingleplayerManager::PlayerWonTheCampaign() const {
    // The clamp is needed before the cast: -1 would turn into a huge size_t and count as won. With
    // 8 fights, index 7 is still running and 8 is won; an empty list counts as won from the start.
    return singleplayerRun && size_t(std::max(singleplayerRun->fightIndex, 0)) >= fightItems.size();
}

void SingleplayerManager::HandleFightResult(GameEndResultType result, bool won) {
    SingleplayerRun& run = *singleplayerRun;
    // A draw leaves both counters alone. The flag is what makes MoveToNextScene replay the round,
    // since at 0:0 the counters alone would send it to the preview scene.
    if (result == GameEndResultType::Draw) {
        forceRestart = true;
        return;
    }
    if (!won) {
        ++run.roundLosses;
        return;
    }
    ++run.roundWins;
    // The second win ends the fight: from 1:1 a win makes roundWins 2, the index moves on and the
    // next fight starts with fresh counters.
    if (run.roundWins > 1) {
        ++run.fightIndex;
        run.ResetRounds();
        restarts_ = 0;
        // Tested after the index has moved, so winning the last fight is what triggers the save;
        // the && keeps the save from running earlier.
        if (PlayerWonTheCampaign() && !SettingsHelper::PersistentSaveGameWon(run.difficultyType))
            engine::Log::Error("The won campaign could not be saved to the progress file; the run goes on");
    }
}

void SingleplayerManager::MoveToNextScene() {
    SingleplayerRun& run = *singleplayerRun;
    // Losses are tested first, because a second loss must end the run instead of starting another
    // round. At 1:0, 0:1 or 1:1 the next round follows directly; at 0:0 without a draw the preview
    // scene opens.
    if (run.roundLosses > 1) {
        DoAbandonRun();
    } else if (run.roundLosses != 0 || run.roundWins != 0 || forceRestart) {
        // Counted before StartNextMatch, whose RoundSeed reads it; otherwise a replayed draw would
        // get the same seed again.
        if (forceRestart) ++restarts_;
        forceRestart = false;
        StartNextMatch();
    } else {
        SceneManagerWithParameters::LoadScene(kPreviewScene);
    }
}

// --- Forfeit and abandon.

void SingleplayerManager::AskFirst(const char* key, void (SingleplayerManager::*action)()) {
    // No dialog (another one is open, or no core manager): the request is dropped.
    BasicConfirmDialog* dialog =
        GeneralManager::CreateConfirmDialog(LocalizationHelpers::LocalizedText(key), "", false);
    if (!dialog || !dialog->okButton) return;
    // The dialog's button can outlive the manager, so the lambda holds a Ref and checks it instead
    // of capturing this.
    dialog->okButton->onClick.AddListener([self = engine::Ref<SingleplayerManager>(this), action] {
        if (SingleplayerManager* run = self.get()) (run->*action)();
    });
}

void SingleplayerManager::ForfeitRound() {
    AskFirst(kForfeitKey, &SingleplayerManager::DoForfeitRound);
}

void SingleplayerManager::DoForfeitRound() {
    GameMaster* referee = GameMaster::singleton.get();
    if (!referee) return;
    // No counter changes here: ending the round is left to the referee, which books results with
    // the run.
    referee->KillPlayers();
    referee->GameOver(true);
    if (GameMenu* menu = GameMenu::singleton.get()) menu->UpdatePauseState();
}

void SingleplayerManager::AbandonRun() {
    AskFirst(kAbandonKey, &SingleplayerManager::DoAbandonRun);
}

// Asks nothing, because MoveToNextScene also comes here after a second loss; the question belongs
// to AbandonRun.
void SingleplayerManager::DoAbandonRun() {
    engine::Prefs::DeleteKey(kRunDataKey);
    SceneManagerWithParameters::LoadScene(kMainMenu);
}

// --- DisableIfCampaignBeaten.

void DisableIfCampaignBeaten::Start() {
    // The same threshold as in SetDifficulty, where one win opens all move set types.
    if (SettingsHelper::persistentSave.wins > 0) gameObject()->SetActive(false);
}

}  // namespace bw
