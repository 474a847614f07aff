/*
 * Checks how the referee turns deaths, forfeits and pauses into a single result, and how it sets
 * the game's speed. Fighters hold a reference to the referee, so a call to Die reaches it; the
 * result then goes to a game-over screen and a single-player run, both replaced here by spies that
 * record what they receive. Time advances in fixed frames of 0.1 real seconds, which makes the
 * moment of a result predictable. The spies must exist before the referee, and the referee before
 * the fighters. Table tests rebuild the whole fixture for each row.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "src/fighter/player_health.h"
#include "src/flow/flow_services.h"
#include "src/modes/game_master.h"
#include "tests/src/modes/fake_network_session.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::DeathReason;
using bw::GameEndResultType;
using bw::GameMaster;
using bw::PlayerHealth;
using engine::GameObject;

// Installs itself as the single-player run as soon as it is added, and keeps each result it is
// handed together with whether the human won. The other calls do nothing or report zero, so they
// do not influence the referee.
struct RunSpy : engine::Component, bw::ISingleplayerRun {
    std::vector<std::pair<GameEndResultType, bool>> results;
    void Awake() override { bw::ModesServices::singleplayerRun.Install(this); }
    void HandleFightResult(GameEndResultType r, bool won) override { results.emplace_back(r, won); }
    void MoveToNextScene() override {}
    void ForfeitRound() override {}
    void AbandonRun() override {}
    int RoundWins() const override { return 0; }
    int RoundLosses() const override { return 0; }
    bool PlayerWonTheCampaign() const override { return false; }
};

// Keeps every call instead of the last one only, so a result shown twice is noticed by the size of
// the list.
struct ScreenSpy : engine::Component, bw::IGameOverScreen {
    std::vector<bw::WinScreenInfo> shown;
    void ShowWinScreenInfo(const bw::WinScreenInfo& info) override { shown.push_back(info); }
};

/// A referee made as the scene loader makes it, over bodiless fighters that register and die like real ones.
class RefereeTest : public EngineTest {
protected:
    // Sets the precision of all timings here: a result is seen on a frame boundary, so it can show
    // up to a frame late.
    static constexpr double kFrame = 0.1;

    void SetUp() override {
        EngineTest::SetUp();
        bw::CompositionRoot::Install();
        screen = GameObject::Create("GameMenu")->AddComponent<ScreenSpy>();
        run = GameObject::Create("Run")->AddComponent<RunSpy>();
    }
    // Goes through the game's own factory, which returns an interface; the cast holds only while
    // that factory makes a GameMaster. The frame at the end lets the referee start before fighters
    // register or speeds are read.
    void MakeReferee(bool testScene = false) {
        GameObject* object = GameObject::Create("GameMaster");
        referee =
            static_cast<GameMaster*>(bw::FlowServices::gameMasterFactory->AddGameMaster(*object, testScene));
        RunFrames(1, kFrame);
    }
    // Fills in seat, name and referee first, then runs a frame so the component has started, and
    // registers last. Each call therefore uses up 0.1 s, which is why tests take their start time
    // after making the fighters.
    PlayerHealth* Fighter(bool ai, int num, const std::string& name = "") {
        auto* f = GameObject::Create(name.empty() ? "Fighter" : name)->AddComponent<PlayerHealth>();
        f->ai = ai;
        f->playerNum = num;
        f->playerName = name;
        f->gameMaster = engine::Ref<bw::IGameMaster>(referee);
        RunFrames(1, kFrame);
        referee->RegisterPlayer(*f);
        return f;
    }
    /// Real seconds, in frames of kFrame.
    void Wait(double seconds) { RunFrames(int(seconds / kFrame + 0.5), kFrame); }

    GameMaster* referee = nullptr;
    ScreenSpy* screen = nullptr;
    RunSpy* run = nullptr;
};

// Who dies when, and what the referee makes of it: the result 5 s after the deciding death, built from who
// stands at that moment.
TEST_F(RefereeTest, DeathSequencesDecideTheResult) {
    struct Death {
        int fighter;  ///< index; -1: the single-player forfeit
        double at;    ///< real seconds after the fight started
    };
    // One fight as a script of deaths with the outcome it must have. When result is empty, winner,
    // resultAt and humanWon are not looked at.
    struct Case {
        const char* what;
        std::vector<std::pair<bool, std::string>> fighters;  ///< (ai, name), seat numbers 1, 2, ...
        std::vector<Death> deaths;
        bool testScene;
        bool paused;                              ///< the in-fight menu opens right after the first death
        std::optional<GameEndResultType> result;  ///< none: no result after 20 s
        std::optional<std::string> winner;
        double resultAt;  ///< real seconds after the start when the result appears
        bool humanWon;
    };
    // The timer runs from the deciding death and is not restarted: with deaths at 1.0 and 4.0 the
    // draw comes at 1 + 5 = 6.0, not at 9.0. With three fighters the fight is decided once the
    // only human is dead, though two AIs still stand; the first of them has no name and is
    // reported by its seat as "Player 2". A forfeit skips the wait, so its result comes at 2.0.
    const Case cases[] = {
        {"one of two dies",
         {{true, "A"}, {true, "B"}},
         {{0, 1.0}},
         false,
         false,
         GameEndResultType::Win,
         "B",
         6.0,
         false},
        {"both die within the 5 s",
         {{true, "A"}, {false, "B"}},
         {{0, 1.0}, {1, 4.0}},
         false,
         false,
         GameEndResultType::Draw,
         std::nullopt,
         6.0,
         false},
        {"the only human of three dies",
         {{false, "Hu"}, {true, ""}, {true, "C"}},
         {{0, 1.0}},
         false,
         false,
         GameEndResultType::Win,
         "Player 2",
         6.0,
         false},
        {"a human of two beside an AI dies",
         {{false, "H1"}, {false, "H2"}, {true, "C"}},
         {{0, 1.0}},
         false,
         false,
         std::nullopt,
         std::nullopt,
         0.0,
         false},
        {"the human wins",
         {{false, "Hu"}, {true, "C"}},
         {{1, 2.0}},
         false,
         false,
         GameEndResultType::Win,
         "Hu",
         7.0,
         true},
        {"a forfeit while the human lives",
         {{false, "Hu"}, {true, "C"}},
         {{-1, 2.0}},
         false,
         false,
         GameEndResultType::Loss,
         std::nullopt,
         2.0,
         false},
        {"a test scene",
         {{true, "A"}, {true, "B"}},
         {{0, 1.0}, {1, 2.0}},
         true,
         false,
         std::nullopt,
         std::nullopt,
         0.0,
         false},
        {"paused at time scale 0",
         {{true, "A"}, {true, "B"}},
         {{0, 1.0}},
         false,
         true,
         GameEndResultType::Win,
         "B",
         6.0,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already called SetUp before the body and will call TearDown after it, so
        // tearing down first keeps the calls paired while each row gets a new world.
        TearDown();
        SetUp();
        MakeReferee(c.testScene);
        std::vector<PlayerHealth*> fighters;
        // Seat numbers start at 1, taken from the number of fighters made so far.
        for (const auto& [ai, name] : c.fighters)
            fighters.push_back(Fighter(ai, int(fighters.size()) + 1, name));
        ASSERT_EQ(referee->alivePlayers, int(c.fighters.size()));
        // Taken only now, because making the referee and the fighters has already used several
        // frames.
        const double start = engine::Time::unscaledTime();
        double resultAt = -1.0;
        size_t next = 0;
        // Measured in unscaled time: in the paused row the time scale is 0, so a loop on game time
        // would never end.
        while (engine::Time::unscaledTime() - start < 20.0) {
            const double now = engine::Time::unscaledTime() - start;
            // The small tolerance makes up for rounding in the summed frame times; without it a
            // clock just short of 1.0 would put the death off by a frame. The inner loop allows
            // several deaths in one frame.
            while (next < c.deaths.size() && c.deaths[next].at <= now + 1e-6) {
                if (c.deaths[next].fighter < 0) {
                    // The humans are killed before the game is ended, so the result is built with
                    // them already dead.
                    referee->KillPlayers();
                    referee->GameOver(true);
                } else {
                    fighters[size_t(c.deaths[next].fighter)]->Die(DeathReason::Lung);
                }
                if (next == 0 && c.paused) {
                    // Pausing right after the first death checks that the 5 s still pass while
                    // game time stands still.
                    referee->SetPlayOrPause(false);
                    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
                }
                ++next;
            }
            // Keeps the first frame that has a result. It runs after this frame's deaths, so a
            // forfeit at 2.0 is also recorded at 2.0.
            if (referee->result && resultAt < 0) resultAt = now;
            RunFrames(1, kFrame);
        }
        // These rows have run the full 20 s without a result. In the row with two humans and an
        // AI, one death leaves 3 - 1 = 2 alive; the test scene's count is not checked.
        if (!c.result) {
            EXPECT_FALSE(referee->result);
            EXPECT_TRUE(screen->shown.empty());
            EXPECT_TRUE(run->results.empty());
            if (!c.testScene) {
                EXPECT_EQ(referee->alivePlayers, 2);
            }
            continue;
        }
        ASSERT_TRUE(referee->result);
        // Allows 0.15 s, since the frame on which the timer is seen to end can lie a frame away
        // from the exact time.
        EXPECT_NEAR(resultAt, c.resultAt, kFrame * 1.5);
        EXPECT_EQ(referee->result->gameEndResultType, *c.result);
        EXPECT_EQ(referee->result->winningPlayerName, c.winner);
        // Exactly one showing and one report to the run: a second death or a late timer must not
        // send the result again.
        ASSERT_EQ(screen->shown.size(), 1u);
        EXPECT_EQ(screen->shown[0], *referee->result);
        ASSERT_EQ(run->results.size(), 1u);
        EXPECT_EQ(run->results[0], std::make_pair(*c.result, c.humanWon));
        // One line per fighter in registration order, names unchanged, death time and reason for the dead.
        ASSERT_EQ(referee->result->playerList.size(), fighters.size());
        for (size_t i = 0; i < fighters.size(); ++i) {
            const bw::WinScreenPlayerInfo& line = referee->result->playerList[i];
            EXPECT_EQ(line.playerName, c.fighters[i].second);
            // A death time is present exactly for the dead; the living have none, and their reason
            // stays Unknown.
            EXPECT_EQ(line.deathTime.has_value(), !fighters[i]->alive);
            EXPECT_EQ(line.deathReason, fighters[i]->alive ? DeathReason::Unknown : fighters[i]->deathReason);
        }
        if (c.deaths[0].fighter < 0) {
            EXPECT_EQ(fighters[0]->deathReason, DeathReason::Heart);
            // The forfeit kills the humans only: the AI stands on.
            for (size_t i = 0; i < fighters.size(); ++i) EXPECT_EQ(fighters[i]->alive, c.fighters[i].first);
        }
        // After game over the menu no longer freezes the fight.
        referee->SetPlayOrPause(false);
        // Asking for a pause must leave the speed at the match's own. In the paused row this also
        // shows that the scale has come back from 0.
        EXPECT_EQ(engine::Time::timeScale(), referee->currentGameSpeed);
    }
}

TEST_F(RefereeTest, CountsEachFighterOnceAndIgnoresStrangersAndLateCalls) {
    MakeReferee();
    PlayerHealth* a = Fighter(true, 1, "A");
    PlayerHealth* b = Fighter(true, 2, "B");
    // The same fighter registers a second time, which must add neither a record nor a living
    // player.
    referee->RegisterPlayer(*a);
    EXPECT_EQ(referee->registeredPlayers.size(), 2u);
    EXPECT_EQ(referee->alivePlayers, 2);
    // A fighter that never registered reports its death: nothing changes.
    auto* stranger = GameObject::Create("Stranger")->AddComponent<PlayerHealth>();
    // The stranger was never given a referee, so its death is reported by a direct call instead of
    // through Die.
    referee->InformPlayerDeath(*stranger, DeathReason::Brain, nullptr);
    EXPECT_EQ(referee->alivePlayers, 2);
    a->Die(DeathReason::Brain);
    Wait(6.0);
    ASSERT_TRUE(referee->result);
    // A copy and not a reference, so a later change to the referee's result would show in the
    // comparison.
    const bw::WinScreenInfo first = *referee->result;
    // The forfeit after the timer and a death after game over are recorded, but the result stands.
    referee->GameOver(true);
    b->Die(DeathReason::Fall);
    Wait(6.0);
    EXPECT_EQ(*referee->result, first);
    EXPECT_EQ(screen->shown.size(), 1u);
    // Records stand in registration order, so index 1 is B. Its death is still written down
    // although the result no longer changes.
    EXPECT_EQ(referee->registeredPlayers[1].deathReason, DeathReason::Fall);
}

// The 5 s are real time: at a quarter of the speed they pass in 1.25 s of game time, and the death time
// is scaled game time.
TEST_F(RefereeTest, ResultFollowsTheDecidingDeathAfterFiveRealSeconds) {
    // The settings holder has to exist before the referee is made, which takes its speed from
    // there.
    GameObject::Create("Match")->AddComponent<FakeMatchSettings>()->timeScale = 0.25f;
    MakeReferee();
    PlayerHealth* a = Fighter(true, 1, "A");
    Fighter(true, 2, "B");
    Wait(2.0);
    const double gameAtDeath = engine::Time::time();
    a->Die(DeathReason::Aorta);
    EXPECT_FLOAT_EQ(*referee->registeredPlayers[0].deathTime, float(gameAtDeath));
    // 49 frames are just too few and the next one completes 50, that is 5.0 s, so the timer is
    // pinned to a single frame.
    Wait(4.9);
    EXPECT_FALSE(referee->result);
    Wait(0.1);
    ASSERT_TRUE(referee->result);
    // 5 real seconds at a scale of 0.25 make 1.25 s of game time. A frame is 0.025 s of game time
    // here, so the tolerance covers two frames.
    EXPECT_NEAR(engine::Time::time() - gameAtDeath, 1.25, 0.05);
}

TEST_F(RefereeTest, MatchTimeScaleComesFromTheSettings) {
    struct Case {
        std::optional<float> setting;  ///< none: no settings holder
        float scale, step;
    };
    // A missing, negative or zero setting falls back to normal speed. Of the scales listed only
    // 0.25 also changes the physics step, halving it from 0.005 to 0.0025; 0.5 and 0.75 keep the
    // normal one.
    const Case cases[] = {{std::nullopt, 1.0f, 0.005f}, {-1.0f, 1.0f, 0.005f}, {0.0f, 1.0f, 0.005f},
                          {0.25f, 0.25f, 0.0025f},      {0.5f, 0.5f, 0.005f},  {0.75f, 0.75f, 0.005f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? std::to_string(*c.setting) : "no holder");
        TearDown();
        SetUp();
        if (c.setting) GameObject::Create("Match")->AddComponent<FakeMatchSettings>()->timeScale = *c.setting;
        MakeReferee();
        EXPECT_FLOAT_EQ(referee->currentGameSpeed, c.scale);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), c.step);
        // The in-fight menu freezes it and gives it back; the referee's end restores normal speed.
        referee->SetPlayOrPause(false);
        EXPECT_EQ(engine::Time::timeScale(), 0.0f);
        referee->SetPlayOrPause(true);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), c.scale);
        // Destroys at once, so the restored speed and step can be read without running a frame.
        engine::DestroyImmediate(referee->gameObject());
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
    }
}

TEST_F(RefereeTest, NetworkClientsAreNeverPaused) {
    MakeReferee();
    // The session goes in after the referee has started, so the pause call itself has to look at
    // the slot: a value remembered from the start would say there is no network.
    bw::FighterServices::network.Install(GameObject::Create("Net")->AddComponent<ClientSession>());
    referee->SetPlayOrPause(false);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace bwtest
