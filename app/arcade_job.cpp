/*
 * Plays a single-player run by itself: Parse turns the command line into Options, and Run steps
 * the engine frame by frame while a small state machine presses the buttons a player would press.
 * After each frame Run looks up the run's manager and the active scene again, acts if the current
 * stage's screen is ready, and otherwise tries again on the next frame. The manager holds the
 * score and the fight list, while Run keeps the stage, its start time and the round's starting
 * values. Parse has to succeed first, since Run takes its options as already checked.
 */
#include "app/arcade_job.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "app/fight_job.h"
#include "content/flow/general_manager_content.h"
#include "engine/core/command_line.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "src/core/enum_descriptor.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_health.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/enemy_preview_scene_manager.h"
#include "src/modes/game_master.h"
#include "src/modes/local_fight.h"
#include "src/modes/player_canvas_controller.h"
#include "src/modes/players_manager.h"
#include "src/modes/singleplayer_manager.h"
#include "src/modes/singleplayer_screens.h"
#include "src/movesets/move_set.h"
#include "src/movesets/movesets_services.h"

namespace bw::ArcadeJob {

namespace {

// Each frame advances the engine by this fixed step instead of by measured time, so the run does
// not wait for a real clock.
constexpr double kFrame = 1.0 / 60.0;
/// Simulated seconds any one screen may take before the run is called stuck.
constexpr double kStuckSeconds = 60.0;

// Accepts the text when strtod consumes it to the end: "12x" stops at the x and fails, while "1e3"
// passes as 1000. The test for empty text is needed because strtod leaves end on the terminator
// there too, which would pass as 0. isfinite turns away "inf" and "nan".
bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

std::string Title(SinglePlayerDifficultyType type) {
    return SingleplayerGameSettingsManager::DifficultyTitle(type);
}

// Joins the opponents as "name (move set), name (move set)". A null fight gives "nobody", which
// Run relies on when its stored index has no entry in the fight list.
std::string Opponents(const FightItem* fight) {
    if (!fight) return "nobody";
    std::string list;
    for (size_t k = 0; k < fight->fightOpponents.size(); ++k) {
        const FightOpponent& o = fight->fightOpponents[k];
        list += (k ? ", " : "") + SingleplayerManager::GetFightOpponentName(*fight, o, k) + " (" +
                o.defaultMovesetName + ")";
    }
    return list;
}

// The usual path is Difficulty, Lobby, Preview, Fight, GameOver. From GameOver the run goes to
// Preview after a won fight, back to Fight for another round, or to Done when it is lost. A won
// campaign ends from Preview.
enum class Stage { Difficulty, Lobby, Preview, Fight, GameOver, Done };

}  // namespace

// Walks the words after the program name and takes both "--seed 42" and "--seed=42". Words that
// match none of the names here are passed over without an error, so other parts of the program can
// have options of their own. On failure error holds the message and the partly filled options are
// dropped.
std::optional<Options> Parse(std::string& error) {
    Options options;
    const auto& args = engine::CommandLine::GetArgs();
    std::map<std::string, std::string> given;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Checked ahead of the run's own options, in both spellings, so that a fight setting is
        // refused instead of being ignored.
        for (const char* fightOnly : {"--map", "--seat", "--time-scale"})
            if (a == fightOnly || a.rfind(std::string(fightOnly) + "=", 0) == 0) {
                error = std::string(fightOnly) + " belongs to --fight; a run's fights come from the run";
                return std::nullopt;
            }
        for (const char* option : {"--difficulty", "--seed", "--max-seconds"}) {
            std::optional<std::string> v;
            // Taking the value moves i past it, so the outer loop does not read it as an option.
            // The reference a still names the option word, so the remaining passes of this inner
            // loop compare the right text.
            if (a == option && i + 1 < args.size())
                v = args[++i];
            else if (a.rfind(std::string(option) + "=", 0) == 0)
                v = a.substr(std::string(option).size() + 1);
            if (!v) continue;
            // emplace reports false when the key exists already, which catches a repeat even if
            // the two spellings are mixed or the values are equal.
            if (!given.emplace(option, *v).second) {
                error = std::string(option) + " given twice; give it once";
                return std::nullopt;
            }
            double number = 0;
            if (std::string(option) == "--difficulty") {
                if (*v == "easy")
                    options.difficulty = SinglePlayerDifficultyType::Easy;
                else if (*v == "normal")
                    options.difficulty = SinglePlayerDifficultyType::Normal;
                else if (*v == "hard")
                    options.difficulty = SinglePlayerDifficultyType::Hard;
                else {
                    error = "--difficulty needs easy, normal or hard, got '" + *v + "'";
                    return std::nullopt;
                }
            } else if (std::string(option) == "--seed") {
                // The range and whole-number tests come before the cast to uint32_t, because
                // converting an out-of-range double is undefined. A double holds each 32-bit whole
                // number exactly, so no seed is rounded on the way.
                if (!ParseNumber(*v, number) || number < 0 || number > 4294967295.0 ||
                    number != std::floor(number)) {
                    error = "--seed needs a whole number from 0 to 4294967295, got '" + *v + "'";
                    return std::nullopt;
                }
                options.seed = uint32_t(number);
            } else {
                if (!ParseNumber(*v, number) || number <= 0 || number > 36000) {
                    error = "--max-seconds needs a number of game seconds above 0 (at most 36000), got '" +
                            *v + "'";
                    return std::nullopt;
                }
                options.maxSeconds = number;
            }
        }
    }
    return options;
}

// Each pass runs one frame and then handles the current stage once. A break inside the switch
// without a call to next means "not ready yet", and the same stage is tried again after another
// frame.
int Run(const Options& options, bool headless) {
    // The manager is placed before the first scene is loaded, since this job does not go through
    // the start-up scene that would have brought it.
    PlaceGeneralManager();
    PlayersManager::aiDrivesHumanSeats = true;
    if (!SceneManagerWithParameters::LoadScene(SingleplayerManager::kDifficultyScene))
        return FightJob::kFailed;
    std::printf("Arcade run, %s, seed %u\n", Title(options.difficulty).c_str(), options.seed);
    Stage stage = Stage::Difficulty;
    double stageStart = engine::Time::realtimeSinceStartup();
    double fightStart = 0;
    int round = 0, fightIndex = 0;
    // A quit request leaves the loop with this value, so closing early counts as an ended run.
    // Only getting stuck or timing out changes it.
    int code = FightJob::kResult;
    // Changes the stage and restarts the stuck clock together, so each screen gets its full 60
    // seconds. Setting stage alone is enough for Done, as the loop then ends.
    const auto next = [&](Stage s) {
        stage = s;
        stageStart = engine::Time::realtimeSinceStartup();
    };
    while (stage != Stage::Done && !engine::Engine::quitRequested()) {
        engine::Engine::RunFrame(kFrame);
        // Fetched anew after each frame, because a frame may change scenes and take the manager
        // with it. A pointer kept from an earlier frame could dangle.
        SingleplayerManager* run = SingleplayerManager::singleton.get();
        const std::string scene = engine::SceneManager::GetActiveScene().name();
        // Fight is left out because a round may last up to maxSeconds, which can be far more than
        // 60. Its wait for the map to load has the same limit inside the Fight case.
        if (engine::Time::realtimeSinceStartup() - stageStart > kStuckSeconds && stage != Stage::Fight) {
            engine::Log::Error("The run got stuck in " + scene);
            code = FightJob::kFailed;
            break;
        }
        switch (stage) {
            case Stage::Difficulty: {
                SingleplayerGameSettingsManager* screen = SingleplayerGameSettingsManager::singleton.get();
                if (!screen || !run) break;
                // The choice goes through the screen's own button, and the difficulty printed
                // below is read back from the manager, so the output shows what was really set.
                for (const auto& item : screen->singleplayerDifficultyItems)
                    if (item && item->singlePlayerDifficultyType == options.difficulty && item->button)
                        item->button->onClick.Invoke();
                // Set before the start button is pressed, so the seed is in place when the run
                // leaves this screen.
                run->seed = options.seed;
                const DifficultyObject* d = run->GetCurrentDifficultyObject();
                const IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
                std::printf("Difficulty: %s, %d equipment points, time scale %.2f\n",
                            Title(run->GetDifficulty()).c_str(), d ? d->maxPoints : 0,
                            settings ? double(settings->TimeScaleMin()) : 0.0);
                if (screen->startButton) screen->startButton->onClick.Invoke();
                next(Stage::Lobby);
                break;
            }
            case Stage::Lobby: {
                // The scene and the lobby player can appear on different frames, so both are
                // awaited, and then the canvas and a move set before ready is clicked.
                if (scene != SingleplayerManager::kLobbyScene || !run || !run->lobbyPlayer) break;
                PlayerCanvasController* canvas = run->lobbyPlayer->playerCanvasContoller().get();
                if (!canvas || !run->lobbyPlayer->GetMoveSet()) break;
                canvas->ReadyClicked();
                // If the click did not make the player ready, the stage stays and the click is
                // repeated next frame, until the stuck limit ends the run.
                if (!run->lobbyPlayer->readyToBegin()) break;
                std::printf("Lobby: ready with %s\n",
                            run->lobbyPlayer->GetMoveSet()->unlocalizedName().c_str());
                next(Stage::Preview);
                break;
            }
            case Stage::Preview: {
                // This is how a won campaign ends: the continue button pressed below leaves the
                // stage at Preview, and the main menu is noticed here on a later frame. The test
                // must come before the tower check, which would otherwise keep waiting for the
                // preview scene.
                if (scene == SingleplayerManager::kMainMenu) {
                    next(Stage::Done);
                    break;
                }
                auto* tower = engine::FindObjectOfType<EnemyPreviewSceneManager>();
                // The buttons are pressed only once the tower's animation is done; until then the
                // stage waits.
                if (scene != SingleplayerManager::kPreviewScene || !tower || !run ||
                    !tower->TowerAnimationIsDone())
                    break;
                if (run->PlayerWonTheCampaign()) {
                    std::printf("Run over: the campaign is won at %s (campaigns won %d, hardest %s)\n",
                                Title(run->GetDifficulty()).c_str(), SettingsHelper::persistentSave.wins,
                                Title(SettingsHelper::persistentSave.hardestWin).c_str());
                    if (tower->gameOverContinueButton) tower->gameOverContinueButton->onClick.Invoke();
                } else {
                    size_t pictures = 0;
                    // Counts the fights that have a picture; null entries and fights without an
                    // image add 0.
                    for (const auto& f : run->fightItems) pictures += f && f->previewImage ? 1 : 0;
                    std::printf("Tower: fight %d of %zu, %zu pictures\n",
                                run->singleplayerRun->fightIndex + 1, run->fightItems.size(), pictures);
                    if (tower->startButton) tower->startButton->onClick.Invoke();
                    next(Stage::Fight);
                }
                break;
            }
            case Stage::Fight: {
                if (!run) {
                    next(Stage::Done);
                    break;
                }
                // The referee is dereferenced directly further down, so this test has to stay
                // ahead of that code.
                if (!LocalFight::Ready()) {
                    if (engine::Time::realtimeSinceStartup() - stageStart > kStuckSeconds) {
                        engine::Log::Error("The round's fight did not start");
                        code = FightJob::kFailed;
                        stage = Stage::Done;
                    }
                    break;
                }
                const GameMaster* referee = GameMaster::singleton.get();
                // Zero means that no round is being timed. The first ready frame stores the start
                // time, the fight's index and the round number, which is one more than the rounds
                // decided so far: one win and one loss make this round 3.
                if (fightStart == 0) {
                    fightStart = engine::Time::time();
                    fightIndex = run->singleplayerRun->fightIndex;
                    round = run->RoundWins() + run->RoundLosses() + 1;
                    engine::Log::Info("Fight " + std::to_string(fightIndex + 1) + " round " +
                                      std::to_string(round) + " starts at " +
                                      std::to_string(engine::Time::unscaledTime()) + " s");
                }
                // The result is looked at before the limit, so a round decided on the very frame
                // the time runs out still counts as decided.
                if (!referee->result) {
                    if (engine::Time::time() - fightStart >= options.maxSeconds) {
                        std::printf("Fight %d, round %d: time-out after %.1f game seconds, nobody won\n",
                                    fightIndex + 1, round, options.maxSeconds);
                        code = FightJob::kTimeOut;
                        stage = Stage::Done;
                    }
                    break;
                }
                const WinScreenInfo& result = *referee->result;
                // The index stored at the start is used because the run's own may have moved on
                // with the result. An index outside the list gives null.
                const FightItem* fight = size_t(fightIndex) < run->fightItems.size()
                                             ? run->fightItems[size_t(fightIndex)].get()
                                             : nullptr;
                std::string winner = "none";
                if (result.gameEndResultType == GameEndResultType::Win && result.winningPlayerName)
                    winner = *result.winningPlayerName + " (seat " +
                             std::to_string(referee->winnerPlayerNum) + ")";
                std::printf("Fight %d/%zu round %d, seed %u, %s, vs %s\n", fightIndex + 1,
                            run->fightItems.size(), round, run->lastRoundSeed.value_or(0),
                            engine::SceneManager::GetActiveScene().name().c_str(), Opponents(fight).c_str());
                std::printf("  %s, winner %s, after %.2f game s\n",
                            EnumName(result.gameEndResultType).c_str(), winner.c_str(),
                            engine::Time::time() - fightStart);
                // The referee's players and the result's list are matched by position; a player
                // without an entry or a name is printed with an empty name. Death times are on the
                // game clock, so the round's start is subtracted: a death at 95.5 in a round begun
                // at 83.0 prints 12.50.
                for (size_t i = 0; i < referee->registeredPlayers.size(); ++i) {
                    const PlayerGameStateInfo& r = referee->registeredPlayers[i];
                    const std::string name =
                        i < result.playerList.size() ? result.playerList[i].playerName.value_or("") : "";
                    if (r.deathTime)
                        std::printf("  %s died at %.2f s: %s\n", name.c_str(),
                                    double(*r.deathTime) - fightStart, EnumName(r.deathReason).c_str());
                    else
                        std::printf("  %s survived\n", name.c_str());
                }
                // A won fight shows as the run's index having passed the one stored when the round
                // began.
                std::printf("  rounds won %d, lost %d%s\n", run->RoundWins(), run->RoundLosses(),
                            run->singleplayerRun->fightIndex > fightIndex ? " (fight won)" : "");
                std::fflush(stdout);
                // Back to the "not timed" value, so the next round takes its own start time, index
                // and number.
                fightStart = 0;
                next(Stage::GameOver);
                break;
            }
            case Stage::GameOver: {
                // The game-over screen's continue.
                const bool lost = run->RoundLosses() > 1;
                // Zero wins and losses right after a round mean the fight is settled and the count
                // has started over. With forceRestart set they do not, and another round follows.
                // Both flags are read before MoveToNextScene so that they describe the round just
                // played.
                const bool fightWon = run->RoundWins() == 0 && run->RoundLosses() == 0 && !run->forceRestart;
                run->MoveToNextScene();
                if (lost) {
                    std::printf("Run over: lost at fight %d of %zu\n", fightIndex + 1,
                                run->fightItems.size());
                    next(Stage::Done);
                } else {
                    // A won fight returns to the tower for the next opponent, while an undecided
                    // one goes straight to its next round without the preview.
                    next(fightWon ? Stage::Preview : Stage::Fight);
                }
                break;
            }
            case Stage::Done:
                break;
        }
    }
    std::fflush(stdout);
    // Leave the run's scenes so the manager and its pictures go.
    if (SingleplayerManager::singleton && engine::SceneManager::HasScene(SingleplayerManager::kMainMenu)) {
        // The loop no longer runs frames at this point, so a few are run here to let the scene
        // change and its clean-up happen before returning.
        SceneManagerWithParameters::LoadScene(SingleplayerManager::kMainMenu);
        for (int i = 0; i < 10; ++i) engine::Engine::RunFrame(kFrame);
    }
    (void)headless;
    // The flag is static and outlasts this call; left on, it would have the AI drive human seats
    // in later fights too.
    PlayersManager::aiDrivesHumanSeats = false;
    return code;
}

}  // namespace bw::ArcadeJob
