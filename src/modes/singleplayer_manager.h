#pragma once
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/modes/lobby_local_manager.h"
#include "src/modes/modes_services.h"
#include "src/modes/singleplayer_records.h"

namespace engine {
class AsyncOperation;
class Texture2D;
}  // namespace engine

namespace bw {

class PreviewImageGenerationManager;
enum class PreviewImageGenerationMode;

/// The arcade run's controller: a series of best-of-three fights against computer-controlled opponents at one
/// difficulty. Placed in "SingleplayerGameSettings", it survives the run's scene loads (the lobby, the
/// preview tower, the fight maps) and ends itself on any other scene. While it lives it is the run the
/// referee books its results with (ModesServices::singleplayerRun).
///
/// The pictures of the difficulty screen, the tower and the player come from the generator of
/// "PreviewImageGenerationScene" in batches: a batch asked for while another runs waits for it, and
/// imagesGenerated is true only while nothing runs or waits. The run owns every picture: each is released
/// when it is replaced, and all of them with the manager.
class SingleplayerManager : public engine::Component, public ISingleplayerRun {
public:
    static constexpr const char* kDifficultyScene = "SingleplayerGameSettings";
    static constexpr const char* kLobbyScene = "LobbySingleplayer";
    static constexpr const char* kPreviewScene = "SingleplayerEnemyPreviewScene";
    static constexpr const char* kGeneratorScene = "PreviewImageGenerationScene";
    static constexpr const char* kFallbackMap = "map_ArenaOfBlades";
    static constexpr const char* kMainMenu = "MainMenu";
    static constexpr const char* kForfeitKey = "确认放弃本轮";
    static constexpr const char* kAbandonKey = "confirm_txt_abandon_run";
    static constexpr const char* kRunDataKey = "ArcadeRunData";
    /// Real seconds a ready press waits for the pictures before the tower opens without them.
    static constexpr double kReadyWaitSeconds = 5.0;

    static inline engine::Ref<SingleplayerManager> singleton;
    /// The additive load of the generator's scene when it was asked for outside a frame (in a frame the
    /// scene is loaded at the frame's end, and this stays empty).
    static inline std::shared_ptr<engine::AsyncOperation> sceneLoadOperation;

    /// The human seat (made when the lobby opens).
    std::shared_ptr<LobbyLocalPlayer> lobbyPlayer;
    /// The player's preview picture.
    std::shared_ptr<engine::Texture2D> playerImage;
    std::shared_ptr<SingleplayerRun> singleplayerRun = std::make_shared<SingleplayerRun>();
    std::vector<DifficultyObject> difficultyObjects;
    /// One per difficulty, for the difficulty screen's pictures.
    std::vector<std::shared_ptr<FightItem>> difficultyFightItems;
    /// The run's fights in order.
    std::vector<std::shared_ptr<FightItem>> fightItems;
    /// The round HUD placed in every fight map.
    std::string singleplayerHudCanvasTemplate;
    bool forceRestart = false;
    engine::Ref<PreviewImageGenerationManager> previewImageGenerationManager;
    bool imagesGenerated = false;
    /// Seeds every round's fight when set (the headless run's --seed): each round gets its own seed from
    /// this one, the fight, the round and the restarts of drawn rounds, so the run repeats.
    std::optional<uint32_t> seed;
    /// The seed the last round's fight was given.
    std::optional<uint32_t> lastRoundSeed;

    void SetDifficulty(SinglePlayerDifficultyType difficulty);
    SinglePlayerDifficultyType GetDifficulty() const { return singleplayerRun->difficultyType; }
    const DifficultyObject* GetDifficultyObject(SinglePlayerDifficultyType type) const;
    const DifficultyObject* GetCurrentDifficultyObject() const {
        return GetDifficultyObject(GetDifficulty());
    }
    void OpenLobbySingleplayer();
    /// The lobby's ready button: starts the run once the seat is ready.
    void CheckReady();

    void RegisterPreviewImageGenerationManager(PreviewImageGenerationManager* generator);
    /// A generator going away mid-batch: whatever waited is dropped; its next registration starts again.
    void UnregisterPreviewImageGenerationManager(PreviewImageGenerationManager* generator);
    void ImagesHaveBeenGenerated(PreviewImageGenerationMode mode);
    /// Asks for a batch; it waits while another one runs.
    void RequestImages(PreviewImageGenerationMode mode);
    /// A batch is being taken or waits.
    bool picturesPending() const { return batchRunning_ || !pendingBatches_.empty(); }

    static std::shared_ptr<const MoveSet> GetFightOpponentMoveset(const FightOpponent& opponent);
    static std::vector<EquippedEquipment> GetFightOpponentEquipment(const FightOpponent& opponent);
    static std::string GetFightOpponentName(const FightItem& fight, const FightOpponent& opponent, size_t k);
    LobbyPlayerList GetOpponentsForCurrentFight() const;
    std::string GetSceneForCurrentFight() const;
    /// The current fight, null past the end.
    const FightItem* CurrentFight() const;

    // ISingleplayerRun
    void HandleFightResult(GameEndResultType result, bool won) override;
    void MoveToNextScene() override;
    void ForfeitRound() override;
    void AbandonRun() override;
    int RoundWins() const override { return singleplayerRun->roundWins; }
    int RoundLosses() const override { return singleplayerRun->roundLosses; }
    bool PlayerWonTheCampaign() const override;

    void StartNextMatch();
    void DoForfeitRound();
    void DoAbandonRun();
    /// Kept for a stored run; no run is stored.
    void SaveRun() {}

    /// The scene-loaded reaction (every whole-scene load while the manager lives).
    void OnSceneLoaded(const std::string& sceneName);

    void Awake() override;
    void OnDestroy() override;

private:
    /// A confirmation dialog with the key's text whose OK runs the action.
    void AskFirst(const char* key, void (SingleplayerManager::*action)());
    void LoadGeneratorScene();
    void StartNextBatch();
    uint32_t RoundSeed() const;

    int sceneLoaded_ = 0;
    int readyRoutine_ = 0;
    bool batchRunning_ = false;
    std::deque<PreviewImageGenerationMode> pendingBatches_;
    /// Drawn rounds replayed in the current fight (part of each round's seed).
    int restarts_ = 0;
    bool registered_ = false;
};

/// Hides its object before its first frame once a campaign has been won (community move sets then unlock).
class DisableIfCampaignBeaten : public engine::Cloneable<DisableIfCampaignBeaten> {
public:
    void Start() override;
};

}  // namespace bw
