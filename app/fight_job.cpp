#include "app/fight_job.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "content/flow/general_manager_content.h"
#include "content/maps/fight_maps.h"
#include "engine/core/command_line.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "src/core/enum_descriptor.h"
#include "src/fighter/player_health.h"
#include "src/flow/general_manager.h"
#include "src/modes/game_master.h"
#include "src/modes/local_fight.h"
#include "src/movesets/move_set_helpers.h"

namespace bw::FightJob {

const char* const kOptions[5] = {"--map", "--seat", "--seed", "--time-scale", "--max-seconds"};
const char* const kDefaultMoveSets[2] = {"moveset_basic_rapier", "moveset_basic_kilij"};

namespace {

constexpr size_t kMaxSeats = 4;

bool ParseNumber(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

std::string KnownMoveSets() {
    std::string list;
    for (const auto& set : MoveSetHelpers::GetDefaultMoveSets()) {
        if (!list.empty()) list += ", ";
        list += set->unlocalizedName();
    }
    return list;
}

void PrintResult(const Options& options, const GameMaster& referee, const WinScreenInfo* info, bool timedOut,
                 double gameSeconds, double wallSeconds) {
    const FightSetup& setup = options.setup;
    std::printf("Fight on %s, seed %u, %zu seats, time scale %.2f\n", setup.map.c_str(),
                setup.seed.value_or(0), setup.seats.size(), double(referee.currentGameSpeed));
    if (info) {
        std::printf("Result: %s\n", EnumName(info->gameEndResultType).c_str());
        // The seat the referee named when it decided: in a window the fight goes on behind the result.
        if (info->winningPlayerName)
            std::printf("Winner: %s (seat %d)\n", info->winningPlayerName->c_str(), referee.winnerPlayerNum);
        else
            std::printf("Winner: none\n");
    } else if (timedOut) {
        std::printf("Result: time-out after %.1f game seconds, nobody won\n", options.maxSeconds);
    } else {
        std::printf("Result: none, stopped before the end after %.2f game seconds\n", gameSeconds);
    }
    std::printf("%-5s %-10s %-34s %-11s %s\n", "Seat", "Name", "Move set", "Death time", "Reason");
    for (size_t i = 0; i < referee.registeredPlayers.size(); ++i) {
        const PlayerGameStateInfo& r = referee.registeredPlayers[i];
        const PlayerHealth* p = r.player.get();
        const int seat = p ? p->playerNum : int(i) + 1;
        const MoveSet* moveSet = seat >= 1 && size_t(seat) <= setup.seats.size()
                                     ? setup.seats[size_t(seat) - 1].moveSet.get()
                                     : nullptr;
        const std::string set = moveSet ? moveSet->unlocalizedName() : "?";
        const std::string name = info && i < info->playerList.size()
                                     ? info->playerList[i].playerName.value_or("")
                                     : (p ? p->playerName : "");
        char death[32] = "-";
        if (r.deathTime) std::snprintf(death, sizeof death, "%.2f s", double(*r.deathTime));
        std::printf("%-5d %-10s %-34s %-11s %s\n", seat, name.c_str(), set.c_str(), death,
                    r.deathTime ? EnumName(r.deathReason).c_str() : "-");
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
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](const char* option) -> std::optional<std::string> {
            if (a == option)
                return i + 1 < args.size() ? std::optional<std::string>(args[++i]) : std::nullopt;
            const std::string prefix = std::string(option) + "=";
            if (a.rfind(prefix, 0) == 0) return a.substr(prefix.size());
            return std::nullopt;
        };
        if (auto v = value("--map")) {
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
        } else if (auto v = value("--seed")) {
            double seed = 0;
            if (!ParseNumber(*v, seed) || seed < 0 || seed > 4294967295.0 || seed != std::floor(seed)) {
                error = "--seed needs a whole number from 0 to 4294967295, got '" + *v + "'";
                return std::nullopt;
            }
            setup.seed = uint32_t(seed);
        } else if (auto v = value("--time-scale")) {
            double scale = 0;
            // 0 or less means normal speed, as the match settings read it.
            if (!ParseNumber(*v, scale) || scale > 4.0 || scale < -1.0) {
                error = "--time-scale needs a number up to 4 (0 or less: normal speed), got '" + *v + "'";
                return std::nullopt;
            }
            setup.timeScale = float(scale);
        } else if (auto v = value("--max-seconds")) {
            double seconds = 0;
            if (!ParseNumber(*v, seconds) || seconds <= 0 || seconds > 36000) {
                error =
                    "--max-seconds needs a number of game seconds above 0 (at most 36000), got '" + *v + "'";
                return std::nullopt;
            }
            options.maxSeconds = seconds;
        }
    }
    if (setup.map.rfind("map_", 0) != 0 || !engine::SceneManager::HasScene(setup.map)) {
        std::string maps;
        for (const std::string& m : FightMaps::Names()) maps += (maps.empty() ? "" : ", ") + m;
        error = "--map: no fight map named '" + setup.map + "'; the maps are " + maps;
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
    // Until the in-fight menu exists, a window shows the result as a message.
    if (!headless)
        GameMaster::singleton->gameOver.Subscribe([](const WinScreenInfo& result) {
            std::string text = result.gameEndResultType == GameEndResultType::Win
                                   ? result.winningPlayerName.value_or("") + " wins"
                                   : EnumName(result.gameEndResultType);
            GeneralManager::DisplayInfoMessage(text, 5.0f);
        });
    const auto wallStart = std::chrono::steady_clock::now();
    const double gameStart = engine::Time::time();
    auto last = wallStart;
    const WinScreenInfo* info = nullptr;
    bool timedOut = false;
    while (!engine::Engine::quitRequested()) {
        if (headless) {
            engine::Engine::RunFrame(1.0 / 60.0);
        } else {
            const auto now = std::chrono::steady_clock::now();
            engine::Engine::RunFrame(std::chrono::duration<double>(now - last).count());
            last = now;
        }
        GameMaster* referee = GameMaster::singleton.get();
        if (!referee) {
            engine::Log::Error("The fight map has no referee");
            return kFailed;
        }
        if (referee->result) {
            info = &*referee->result;
            if (headless) break;
        }
        if (headless && !info && engine::Time::time() - gameStart >= options.maxSeconds) {
            timedOut = true;
            break;
        }
    }
    const GameMaster* referee = GameMaster::singleton.get();
    if (!referee) return kFailed;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    PrintResult(options, *referee, info, timedOut, engine::Time::time() - gameStart, wall);
    // A window closed before the end (or a screenshot taken) is the player's choice, not a failure.
    return timedOut ? kTimeOut : kResult;
}

}  // namespace bw::FightJob
