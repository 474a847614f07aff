#include "app/fight_job.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "content/flow/general_manager_content.h"
#include "content/maps/fight_maps.h"
#include "engine/core/command_line.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "src/core/enum_descriptor.h"
#include "src/core/localization_helpers.h"
#include "src/fighter/player_health.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/game_master.h"
#include "src/modes/local_fight.h"
#include "src/movesets/move_set_helpers.h"

namespace bw::FightJob {

const char* const kOptions[5] = {"--map", "--seat", "--seed", "--time-scale", "--max-seconds"};
const char* const kDefaultMoveSets[2] = {"moveset_basic_rapier", "moveset_basic_kilij"};

namespace {

constexpr size_t kMaxSeats = 4;
/// Real seconds into the fight at which --demo-script presses the menu key.
constexpr double kDemoMenuKeyAfter = 2.0;
constexpr double kMinTimeScale = 0.01;

bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

std::string KnownMoveSets() {
    std::vector<std::string> names;
    for (const auto& set : MoveSetHelpers::GetDefaultMoveSets()) names.push_back(set->unlocalizedName());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    return list;
}

/// The result's title as the game-over screen shows it, from the fixed text table.
std::string ResultTitle(GameEndResultType type) {
    switch (type) {
        case GameEndResultType::Win:
            return LocalizationHelpers::LocalizedText("title_winner");
        case GameEndResultType::Draw:
            return LocalizationHelpers::LocalizedText("title_draw");
        case GameEndResultType::Loss:
            return LocalizationHelpers::LocalizedText("title_you_lost");
    }
    return EnumName(type);
}

/// One fighter's line of the table, kept while the fight runs so that a fight left before its end still
/// prints its fighters after the map has gone.
struct Row {
    int seat = 0;
    std::string name, moveSet;
    std::optional<float> deathTime;
    DeathReason reason = DeathReason::Unknown;
};

std::vector<Row> Rows(const Options& options, const GameMaster& referee, const WinScreenInfo* info) {
    const FightSetup& setup = options.setup;
    std::vector<Row> rows;
    for (size_t i = 0; i < referee.registeredPlayers.size(); ++i) {
        const PlayerGameStateInfo& r = referee.registeredPlayers[i];
        const PlayerHealth* p = r.player.get();
        Row row;
        row.seat = p ? p->playerNum : int(i) + 1;
        const MoveSet* moveSet = row.seat >= 1 && size_t(row.seat) <= setup.seats.size()
                                     ? setup.seats[size_t(row.seat) - 1].moveSet.get()
                                     : nullptr;
        row.moveSet = moveSet ? moveSet->unlocalizedName() : "?";
        row.name = info && i < info->playerList.size() ? info->playerList[i].playerName.value_or("")
                                                       : (p ? p->playerName : "");
        row.deathTime = r.deathTime;
        row.reason = r.deathReason;
        rows.push_back(std::move(row));
    }
    return rows;
}

void PrintResult(const Options& options, float gameSpeed, int winnerSeat, const std::vector<Row>& rows,
                 const WinScreenInfo* info, bool timedOut, double gameSeconds, double wallSeconds) {
    const FightSetup& setup = options.setup;
    std::printf("Fight on %s, seed %u, %zu seats, time scale %.2f\n", setup.map.c_str(),
                setup.seed.value_or(0), setup.seats.size(), double(gameSpeed));
    if (info) {
        std::printf("Result: %s\n", ResultTitle(info->gameEndResultType).c_str());
        // The seat the referee named when it decided: in a window the fight goes on behind the result.
        if (info->winningPlayerName)
            std::printf("Winner: %s\n", FighterNameWithSeat(*info->winningPlayerName, winnerSeat).c_str());
        else
            std::printf("Winner: none\n");
    } else if (timedOut) {
        std::printf("Result: time-out after %.1f game seconds, nobody won\n", options.maxSeconds);
    } else {
        std::printf("Result: none, stopped before the end after %.2f game seconds\n", gameSeconds);
    }
    std::printf("%-5s %-22s %-34s %-11s %s\n", "Seat", "Name", "Move set", "Death time", "Reason");
    for (const Row& r : rows) {
        char death[32] = "-";
        if (r.deathTime) std::snprintf(death, sizeof death, "%.2f s", double(*r.deathTime));
        std::printf("%-5d %-22s %-34s %-11s %s\n", r.seat, FighterNameWithSeat(r.name, r.seat).c_str(),
                    r.moveSet.c_str(), death, r.deathTime ? EnumName(r.reason).c_str() : "-");
    }
    std::printf("Game time %.2f s, wall time %.2f s\n", gameSeconds, wallSeconds);
    std::fflush(stdout);
}

}  // namespace

std::optional<Options> Parse(std::string& error) {
    Options options;
    FightSetup& setup = options.setup;
    setup.map = "map_ArenaOfBlades";
    setup.seed = 1;
    const auto& args = engine::CommandLine::GetArgs();
    // Options that take one value: a second one would silently win.
    std::map<std::string, std::string> given;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](const char* option) -> std::optional<std::string> {
            if (a == option)
                return i + 1 < args.size() ? std::optional<std::string>(args[++i]) : std::nullopt;
            const std::string prefix = std::string(option) + "=";
            if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
            return std::nullopt;
        };
        const auto once = [&](const char* option) -> std::optional<std::string> {
            std::optional<std::string> v = value(option);
            if (v && !given.emplace(option, *v).second) {
                error = std::string(option) + " given twice ('" + given[option] + "', then '" + *v +
                        "'); give it once";
                return std::nullopt;
            }
            return v;
        };
        if (auto v = once("--map")) {
            setup.map = *v;
        } else if (auto v = value("--seat")) {
            bool human = false;
            std::string name;
            if (*v == "human") {
                human = true;
                name = kDefaultMoveSets[setup.seats.size() % 2];
            } else if (v->rfind("ai:", 0) == 0 && v->size() > 3) {
                name = v->substr(3);
            } else if (v->rfind("human:", 0) == 0 && v->size() > 6) {
                human = true;
                name = v->substr(6);
            } else {
                error = "--seat needs human, human:<move set> or ai:<move set>, got '" + *v + "'";
                return std::nullopt;
            }
            std::shared_ptr<const MoveSet> moveSet = MoveSetHelpers::GetMovesetByName(name);
            if (!moveSet) {
                error = "--seat: no built-in move set named '" + name + "'; the sets are " + KnownMoveSets();
                return std::nullopt;
            }
            if (setup.seats.size() == kMaxSeats) {
                error = "--seat: at most 4 seats";
                return std::nullopt;
            }
            setup.seats.push_back(human ? FightSeat::Human(std::move(moveSet))
                                        : FightSeat::Ai(std::move(moveSet)));
        } else if (auto v = once("--seed")) {
            double seed = 0;
            if (!ParseNumber(*v, seed) || seed < 0 || seed > 4294967295.0 || seed != std::floor(seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, got '" + *v + "'";
                return std::nullopt;
            }
            setup.seed = uint32_t(seed);
        } else if (auto v = once("--time-scale")) {
            double scale = 0;
            // 0 or less means normal speed, as the match settings read it. The slowest scale a lobby offers
            // is 0.25; below a hundredth of normal speed a headless fight's game time barely moves (1e-8
            // would take years, and 1e-300 became 0 as a float).
            if (!ParseNumber(*v, scale) || scale > 4.0 || scale < -1.0 ||
                (scale > 0 && scale < kMinTimeScale)) {
                error = "--time-scale needs 0.01 to 4, or 0 or less for normal speed; got '" + *v + "'";
                return std::nullopt;
            }
            setup.timeScale = float(scale);
        } else if (auto v = once("--max-seconds")) {
            double seconds = 0;
            if (!ParseNumber(*v, seconds) || seconds <= 0 || seconds > 36000) {
                error =
                    "--max-seconds needs a number of game seconds above 0 (at most 36000), got '" + *v + "'";
                return std::nullopt;
            }
            options.maxSeconds = seconds;
        }
        if (!error.empty()) return std::nullopt;
    }
    if (setup.map.rfind("map_", 0) != 0 || !engine::SceneManager::HasScene(setup.map)) {
        std::string maps;
        for (const std::string& m : FightMaps::Names()) maps += (maps.empty() ? "" : ", ") + m;
        error = "--map: no fight map named '" + setup.map + "'; the maps are " + maps;
        return std::nullopt;
    }
    if (setup.seats.size() == 1) {
        error = "--seat: a fight needs at least two seats (one alone can never end)";
        return std::nullopt;
    }
    if (setup.seats.empty())
        for (const char* set : kDefaultMoveSets)
            setup.seats.push_back(FightSeat::Ai(MoveSetHelpers::GetMovesetByName(set)));
    return options;
}

int Run(const Options& options, bool headless) {
    // The core manager the start-up scene would have placed (dialogs, time scale, fighter registry).
    PlaceGeneralManager();
    if (!LocalFight::Start(options.setup)) return kFailed;
    for (int frame = 0; !LocalFight::Ready(); ++frame) {
        if (frame == 600) {
            engine::Log::Error("The fight map did not load with its referee and fighters");
            return kFailed;
        }
        engine::Engine::RunFrame(1.0 / 60.0);
    }
    const auto wallStart = std::chrono::steady_clock::now();
    double gameStart = engine::Time::time();
    // Each scene load after this one is a restart (or the way out): the fight it brings starts afresh.
    int loads = 0, loadsSeen = 0;
    const int loadWatch =
        engine::SceneManager::sceneLoaded().Subscribe([&loads](engine::Scene, engine::LoadSceneMode mode) {
            loads += mode == engine::LoadSceneMode::Single;
        });
    auto last = wallStart;
    // Copies, not the referee's own: leaving for the menu unloads the map and its referee with it.
    std::optional<WinScreenInfo> result;
    std::vector<Row> rows;
    float gameSpeed = GameMaster::singleton->currentGameSpeed;
    int winnerSeat = 0;
    double gameSeconds = 0.0;
    bool timedOut = false;
    // --demo-script: the menu key, pressed once the fight has run 2 s of real time and released a frame
    // later.
    int menuKeySteps = engine::CommandLine::Has("--demo-script") ? 2 : 0;
    const double realStart = engine::Time::unscaledTime();
    while (!engine::Engine::quitRequested()) {
        if (menuKeySteps > 0 && engine::Time::unscaledTime() - realStart >= kDemoMenuKeyAfter)
            engine::InputSystem::QueueKey("escape", menuKeySteps-- == 2);
        if (headless) {
            engine::Engine::RunFrame(1.0 / 60.0);
        } else {
            const auto now = std::chrono::steady_clock::now();
            engine::Engine::RunFrame(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        const GameMaster* referee = GameMaster::singleton.get();
        if (!referee) {
            // The menu's restart reloads the map: the next fight follows.
            if (SceneManagerWithParameters::loadingGameScene || SceneManagerWithParameters::setUpHooked())
                continue;
            // The map is gone (the menu left for the main menu): stopped before the end, as a closed window.
            break;
        }
        if (loads != loadsSeen) {
            loadsSeen = loads;
            gameStart = engine::Time::time();
            result.reset();
            winnerSeat = 0;
        }
        gameSeconds = engine::Time::time() - gameStart;
        if (referee->result && !result) {
            result = *referee->result;
            winnerSeat = referee->winnerPlayerNum;
        }
        const bool done = headless && (result || gameSeconds >= options.maxSeconds);
        // A window keeps the table of the latest frame; headless it is read once, at the end.
        if (!headless || done) {
            rows = Rows(options, *referee, result ? &*result : nullptr);
            gameSpeed = referee->currentGameSpeed;
        }
        if (done) {
            timedOut = !result;
            break;
        }
    }
    engine::SceneManager::sceneLoaded().Unsubscribe(loadWatch);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    PrintResult(options, gameSpeed, winnerSeat, rows, result ? &*result : nullptr, timedOut, gameSeconds,
                wall);
    // A window closed or left before the end (or a screenshot taken) is the player's choice, not a failure.
    return timedOut ? kTimeOut : kResult;
}

}  // namespace bw::FightJob
