/*
 * Pins down the JSON form of a finished game's result from both sides. The writer's text is
 * compared character by character and then fed back to the reader, which must return an equal
 * value. The reader next gets partial text, where gaps fall back to defaults, and malformed text,
 * where it must hand back a reason instead of throwing. The tests share no state, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/modes/win_screen_info.h"

namespace bwtest {
namespace {

using bw::DeathReason;
using bw::GameEndResultType;
using bw::WinScreenInfo;
using bw::WinScreenPlayerInfo;
namespace Json = bw::WinScreenInfoJson;

TEST(WinScreenInfoJson, WritesOneCompactObjectInDeclarationOrder) {
    WinScreenInfo info;
    // Even a default value writes its three members: the unset name becomes null and the empty
    // list becomes [].
    EXPECT_EQ(Json::Write(info), R"({"winningPlayerName":null,"gameEndResultType":0,"playerList":[]})");
    // A winner whose own line keeps its empty name; a survivor's time and reason are null and 0.
    info.winningPlayerName = "Player 2";
    // 12.5 and 3.0 are exact in a float, so the expected text below depends on no rounding.
    info.playerList = {WinScreenPlayerInfo{"Rin", 12.5f, DeathReason::Heart}, WinScreenPlayerInfo{"", {}, {}},
                       WinScreenPlayerInfo{std::nullopt, 3.0f, DeathReason::Fall}};
    EXPECT_EQ(Json::Write(info), R"({"winningPlayerName":"Player 2","gameEndResultType":0,"playerList":[)"
                                 R"({"playerName":"Rin","deathTime":12.5,"deathReason":2},)"
                                 R"({"playerName":"","deathTime":null,"deathReason":0},)"
                                 R"({"playerName":null,"deathTime":3.0,"deathReason":9}]})");
    // The round trip also shows that an empty name and a null one stay distinct.
    const auto back = Json::Read(Json::Write(info));
    ASSERT_TRUE(back) << back.error;
    EXPECT_EQ(*back.value, info);
}

TEST(WinScreenInfoJson, ReadsWhatItKnowsAndKeepsDefaultsForTheRest) {
    struct Case {
        const char* text;
        GameEndResultType result;
        std::optional<std::string> winner;
        size_t players;
    };
    // The player count tells dropped entries from defaulted ones: [null,{},null] gives 1, because
    // the nulls vanish while {} becomes an entry.
    const Case cases[] = {
        // Extra members at both levels are skipped.
        {R"({"gameEndResultType":1,"extra":[1,{"a":2}],"playerList":[{"deathReason":3,"x":true}]})",
         GameEndResultType::Draw, std::nullopt, 1},
        // No list, a null list and null entries all read as an empty list.
        {R"({"winningPlayerName":"Kai"})", GameEndResultType::Win, "Kai", 0},
        {R"({"gameEndResultType":2,"playerList":null})", GameEndResultType::Loss, std::nullopt, 0},
        {R"({"playerList":[null,{},null]})", GameEndResultType::Win, std::nullopt, 1},
        {"{}", GameEndResultType::Win, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = Json::Read(c.text);
        ASSERT_TRUE(read) << read.error;
        EXPECT_EQ(read.value->gameEndResultType, c.result);
        EXPECT_EQ(read.value->winningPlayerName, c.winner);
        EXPECT_EQ(read.value->playerList.size(), c.players);
    }
    // The defaults the reader fills in must equal those of the struct itself, so a changed default
    // has to agree in both.
    const auto empty = Json::Read(R"({"playerList":[{}]})");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.value->playerList[0], WinScreenPlayerInfo{});
}

TEST(WinScreenInfoJson, RefusesBadTextWithAReasonAndNeverThrows) {
    struct Case {
        std::string text;
        const char* error;  ///< part of the reason
    };
    // An empty error accepts whatever reason is given, since find("") matches at position 0. 1e300
    // is a valid JSON number but lies above the float maximum of about 3.4e38. The 5000 nested
    // arrays test that depth ends in an error, not an exception.
    const Case cases[] = {
        {"", ""},
        {R"({"gameEndResultType":0)", ""},
        {"[]", "expected an object"},
        {R"({"gameEndResultType":3})", "gameEndResultType: 3 is not a defined value (0..2)"},
        {R"({"gameEndResultType":"Win"})", "gameEndResultType: expected an integer"},
        {R"({"gameEndResultType":0.5})", "gameEndResultType: expected an integer"},
        {R"({"winningPlayerName":7})", "winningPlayerName: expected a string"},
        {R"({"playerList":{}})", "playerList: expected an array"},
        {R"({"playerList":[{},{"deathReason":10}]})",
         "playerList[1].deathReason: 10 is not a defined value (0..9)"},
        {R"({"playerList":[{"deathReason":-1}]})", "playerList[0].deathReason"},
        {R"({"playerList":[{"deathTime":"soon"}]})", "playerList[0].deathTime: expected a number"},
        {R"({"playerList":[{"deathTime":1e300}]})",
         "playerList[0].deathTime: the number does not fit a float"},
        {R"({"playerList":[{"playerName":["a"]}]})", "playerList[0].playerName: expected a string"},
        {R"({"playerList":[7]})", "playerList[0]: expected an object"},
        {std::string(5000, '[') + std::string(5000, ']'), ""},
        {"{\"winningPlayerName\":\"\xff\xfe\"}", ""},
    };
    for (const Case& c : cases) {
        // Cuts the trace to 80 characters, because the nested case is 10000 long.
        SCOPED_TRACE(c.text.substr(0, 80));
        bw::WinScreenInfoReadResult read;
        EXPECT_NO_THROW(read = Json::Read(c.text));
        // The byte 0xff cannot occur in UTF-8, so it singles out the one case whose outcome is
        // left open.
        if (c.text.find('\xff') != std::string::npos) continue;  // either way, but no throw
        EXPECT_FALSE(read);
        EXPECT_FALSE(read.error.empty());
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

}  // namespace
}  // namespace bwtest
