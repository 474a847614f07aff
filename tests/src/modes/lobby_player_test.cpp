// The lobby seat record: move-set choice, readiness against the equipment budget, and how a fight reads it.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/ai_records.h"
#include "src/modes/lobby_player.h"
#include "src/movesets/game_settings_helper.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/movesets_services.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::LobbyPlayer;

// Gives each test a running engine, a copy of the log lines, and a fake match settings component
// whose points are the equipment budget that SetReady checks a seat against.
class LobbyPlayerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Only stderr is quietened here. The subscription below still receives lower-level
        // messages, which the readiness and seat-list tests search for.
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        subscription_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType) { log.emplace_back(m); });
        budget = engine::GameObject::Create("Match")->AddComponent<FakeMatchSettings>();
    }
    void TearDown() override {
        // The callback captures this fixture, so it has to be removed before the fixture goes
        // away; a later message would otherwise append to a dead log vector.
        engine::Log::messageReceived().Unsubscribe(subscription_);
        EngineTest::TearDown();
    }
    static std::shared_ptr<const bw::MoveSet> Set(std::string_view name) {
        return bw::MoveSetHelpers::GetMovesetByName(name);
    }
    // Zero points means no limit; a positive number is the highest total cost a ready seat may
    // have.
    FakeMatchSettings* budget = nullptr;
    std::vector<std::string> log;

private:
    int subscription_ = 0;
};

TEST_F(LobbyPlayerTest, ChoosingAMoveSetResetsTheEquipmentToItsDefault) {
    LobbyPlayer seat;
    EXPECT_EQ(seat.GetMoveSet(), nullptr);
    EXPECT_TRUE(seat.GetSelectedEquipment().empty());
    auto set = Set("moveset_basic_sword_and_shield");
    ASSERT_TRUE(set);
    ASSERT_FALSE(set->defaultEquipment.empty());
    // Emptied explicitly, so the items compared below can only have come from SetMoveSet.
    seat.SetEquipment({});
    seat.SetMoveSet(set);
    EXPECT_EQ(seat.GetMoveSet(), set) << "the seat names the shared set; fighters copy it";
    // The sizes must agree before the loop runs, because it uses one index for both lists.
    ASSERT_EQ(seat.GetSelectedEquipment().size(), set->defaultEquipment.size());
    for (size_t i = 0; i < set->defaultEquipment.size(); ++i)
        EXPECT_TRUE(seat.GetSelectedEquipment()[i].Equals(set->defaultEquipment[i]));

    // The plain setters have no side effects.
    seat.SetSelectedMoveSet(Set("moveset_basic_spear"));
    // SetSelectedMoveSet swaps only the set, so the list keeps the length it got from the
    // sword-and-shield defaults, whereas SetMoveSet would load the new set's own.
    EXPECT_EQ(seat.GetSelectedEquipment().size(), set->defaultEquipment.size());
    EXPECT_FALSE(seat.GetSpectator());
    EXPECT_TRUE(seat.ApplyTempPlayerValues());
    EXPECT_EQ(seat.GetCamera(), nullptr);
}

TEST_F(LobbyPlayerTest, ReadinessTogglesWithinTheBudgetAndAnOverBudgetSeatStaysNotReady) {
    LobbyPlayer seat;
    seat.SetMoveSet(Set("moveset_basic_sword_and_shield"));
    const int cost = bw::GameSettingsHelper::CountEquippedEquipmentPoints(seat.GetSelectedEquipment());
    // The cost must exceed 1 because the test later uses cost - 1 as a budget, and a budget of 0
    // would switch the limit off.
    ASSERT_GT(cost, 1);

    budget->points = 0;  // no limit
    seat.SetReady();
    EXPECT_TRUE(seat.playerReadyState());
    seat.SetReady();
    EXPECT_FALSE(seat.playerReadyState());

    // One point short. The seat is not ready at this moment, so a plain toggle would make it
    // ready; staying false shows that the request was refused.
    budget->points = cost - 1;
    seat.SetReady();
    EXPECT_FALSE(seat.playerReadyState());
    // The limit comes first and the coloured cost second: with a cost of 5 the numbers read 4,
    // then 5. The log search compares whole lines, so the logged text must match exactly.
    const std::string expected = "最大装备点数警告" + std::to_string(cost - 1) + "/<color=#8A1C1CFF>" +
                                 std::to_string(cost) + "</color>";
    EXPECT_EQ(LobbyPlayer::EquipmentOverBudgetMessage(cost - 1, cost), expected);
    EXPECT_NE(std::find(log.begin(), log.end(), expected), log.end());

    // The limit is inclusive: a cost equal to the budget is accepted.
    budget->points = cost;
    seat.SetReady();
    EXPECT_TRUE(seat.playerReadyState());
}

TEST_F(LobbyPlayerTest, TheFightReadsSeatListsAndRefusesOtherValues) {
    bw::LobbyPlayerList list{std::make_shared<LobbyPlayer>(), std::make_shared<LobbyPlayer>()};
    EXPECT_EQ(bw::LobbyPlayersFrom(std::any(list)).size(), 2u);

    // A vector of plain values is accepted as well as a list of shared seats. Its entries are
    // copied in order, so index 1 keeps its name.
    std::vector<LobbyPlayer> values(3);
    values[1].playerName = "Second";
    const auto copied = bw::LobbyPlayersFrom(std::any(values));
    ASSERT_EQ(copied.size(), 3u);
    EXPECT_EQ(copied[1]->playerName, "Second");

    // A value of another type gives an empty list and one log line naming the parameter. The count
    // of exactly 1 also shows that the two accepted shapes above logged no such line.
    EXPECT_TRUE(bw::LobbyPlayersFrom(std::any(42)).empty());
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.find("\"lobbyPlayers\"") != std::string::npos; }),
        1);

    // The scene parameters are static and outlive a test, so they are cleared before the empty
    // case and again at the end; otherwise these seats would show up in later tests.
    bw::SceneManagerWithParameters::parameters.reset();
    EXPECT_TRUE(bw::LobbyPlayersOfScene().empty()) << "a scene without parameters has no seats";
    bw::SceneManagerWithParameters::parameters = bw::SceneParameters{{"lobbyPlayers", std::any(list)}};
    EXPECT_EQ(bw::LobbyPlayersOfScene().size(), 2u);
    bw::SceneManagerWithParameters::parameters.reset();
}

TEST_F(LobbyPlayerTest, FightSeatsTravelAsLobbyPlayersAndComeBackWhole) {
    bw::FightSeat human = bw::FightSeat::Human(Set("moveset_basic_katana"), 42);
    // One entry, so the comparison after the round trip concerns the seat's own list and not just
    // whatever its move set starts with.
    human.equipment.resize(1);
    bw::FightSeat ai = bw::FightSeat::Ai(Set("moveset_basic_spear"), std::make_shared<bw::CustomAiObject>());
    ai.playerName = "Gladiator";
    const std::vector<bw::FightSeat> seats = {human, {}, ai};
    ASSERT_FALSE(ai.equipment.empty()) << "a seat starts with its move set's default equipment";

    bw::SceneParameters parameters;
    bw::WriteLobbyPlayers(parameters, seats);
    // The pointer form of any_cast returns null on a type mismatch instead of throwing, so the
    // assertion below can report it.
    const auto* list = std::any_cast<bw::LobbyPlayerList>(&parameters["lobbyPlayers"]);
    ASSERT_NE(list, nullptr) << "the parameter holds lobby seats, as every reader of it expects";
    ASSERT_EQ(list->size(), 3u);
    // A human seat sets playerExists, an AI seat sets only the ai flag, and an empty seat sets
    // neither.
    EXPECT_TRUE((*list)[0]->playerExists);
    EXPECT_FALSE((*list)[0]->ai());
    EXPECT_FALSE((*list)[1]->playerExists || (*list)[1]->ai());
    EXPECT_TRUE((*list)[2]->ai());

    bw::SceneManagerWithParameters::parameters = std::move(parameters);
    const std::vector<bw::FightSeat> back = bw::FightSeatsOfScene();
    bw::SceneManagerWithParameters::parameters.reset();
    // Positions count: the empty second seat must return at index 1, or the AI seat would move up
    // a place.
    ASSERT_EQ(back.size(), seats.size());
    for (size_t i = 0; i < seats.size(); ++i) {
        const std::string seat = "seat " + std::to_string(i + 1);
        EXPECT_EQ(back[i].kind, seats[i].kind) << seat;
        EXPECT_EQ(back[i].moveSet, seats[i].moveSet) << seat;
        EXPECT_EQ(back[i].equipment.size(), seats[i].equipment.size()) << seat;
        EXPECT_EQ(back[i].deviceId, seats[i].deviceId) << seat;
        EXPECT_EQ(back[i].aiData, seats[i].aiData) << seat;
        EXPECT_EQ(back[i].playerName, seats[i].playerName) << seat;
    }

    // A lobby seat marked computer-controlled is one, occupied or not.
    LobbyPlayer occupiedAi;
    // With both flags set, the ai flag decides the kind.
    occupiedAi.playerExists = true;
    occupiedAi.SetAi(true);
    EXPECT_EQ(bw::FightSeatOf(occupiedAi).kind, bw::FightSeat::Kind::Ai);
    bw::SceneManagerWithParameters::parameters =
        bw::SceneParameters{{"lobbyPlayers", std::any(bw::LobbyPlayerList{nullptr})}};
    // The null entry still takes up its slot, so the seats after one would keep their numbers.
    ASSERT_EQ(bw::FightSeatsOfScene().size(), 1u);
    EXPECT_EQ(bw::FightSeatsOfScene()[0].kind, bw::FightSeat::Kind::Empty) << "a null entry is an empty seat";
    bw::SceneManagerWithParameters::parameters.reset();
}

TEST_F(LobbyPlayerTest, ASeatKeepsItsDeviceOnlyWhileTheDeviceExists) {
    LobbyPlayer seat;
    EXPECT_EQ(seat.device(), nullptr);
    // The stored id alone is not enough: device() gives null when no device has it, so callers
    // must check the result.
    seat.deviceId = 987654;
    EXPECT_EQ(seat.device(), nullptr) << "an unknown device id reads as no device";
}

}  // namespace
}  // namespace bwtest
