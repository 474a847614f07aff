/*
 * Exercises the checks that decide whether a player may ready up, and the labels for time scale
 * values. Each readiness test starts with no match settings, where the checks let everything
 * through, then adds a settings component and changes its fields between calls. The fixture
 * gathers log messages, because a refusal is told to the outside both by the return value and by a
 * log line. The combined check comes last and relies on the single checks tested before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "src/movesets/game_settings_helper.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

using List = std::vector<EquippedEquipment>;

// The right hand is the default because most checks here look at the kind alone; position and
// start hold matter only in the comparison with the default equipment.
EquippedEquipment Item(EquipmentType type, EquipmentPosition position = EquipmentPosition::HandRight,
                       float startHold = 0.0f) {
    EquippedEquipment e;
    e.equipmentTypeInt = int(type);
    e.positionInt = int(position);
    e.equipmentStartHoldPosition = startHold;
    return e;
}

class ReadinessTest : public bwtest::EngineTest {
protected:
    void SetUp() override {
        // The base set-up comes first and the base tear-down last, so the subscription exists only
        // while the engine fixture is up.
        EngineTest::SetUp();
        // Refusals log on purpose, so stderr is silenced to keep them out of the test output.
        // TearDown switches it on again for the tests that follow.
        engine::Log::SetStderrEnabled(false);
        // The handler captures this, so the id must be kept and unsubscribed before the fixture
        // goes away. The message arrives as a view and is copied into log.
        logId_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType) { log.emplace_back(m); });
    }
    void TearDown() override {
        engine::Log::messageReceived().Unsubscribe(logId_);
        engine::Log::SetStderrEnabled(true);
        EngineTest::TearDown();
    }
    // Settings exist only from this call on, so what a test does before it covers the case without
    // a match.
    bwtest::FakeMatchSettings* Match() {
        return engine::GameObject::Create("Match")->AddComponent<bwtest::FakeMatchSettings>();
    }
    bwtest::FakeNetworkMatchSettings* Network() {
        return engine::GameObject::Create("NetMatch")->AddComponent<bwtest::FakeNetworkMatchSettings>();
    }
    static MoveSet Kind(bool defaultMoveset, bool communityMoveset) {
        MoveSet m;
        m.defaultMoveset = defaultMoveset;
        m.communityMoveset = communityMoveset;
        return m;
    }
    // Messages in order of arrival. Tests clear it right before the calls they watch, as earlier
    // refusals leave lines behind.
    std::vector<std::string> log;

private:
    int logId_ = 0;
};

TEST_F(ReadinessTest, EquipmentPointLimit) {
    // Without match settings there is no limit, so even 100 points pass.
    EXPECT_TRUE(GameSettingsHelper::CheckCanPlayerReadyByEquipmentPoints({Item(EquipmentType::SteelSlab)}));
    auto* match = Match();
    struct Case {
        int limit;
        List list;
        bool ready;
    };
    // Spear and Gladius make 24 + 6 = 30, which just meets the limit; ShortSword instead gives 33
    // and fails. A limit of 0 or below means no limit. The pair 99 and 100 shows again that
    // reaching the limit exactly is allowed.
    const Case cases[] = {
        {30, {Item(EquipmentType::Spear), Item(EquipmentType::Gladius)}, true},
        {30, {Item(EquipmentType::Spear), Item(EquipmentType::ShortSword)}, false},
        {0, {Item(EquipmentType::SteelSlab)}, true},
        {-5, {Item(EquipmentType::SteelSlab)}, true},
        {99, {Item(EquipmentType::SteelSlab)}, false},
        {100, {Item(EquipmentType::SteelSlab)}, true},
        {1, {}, true},
    };
    for (const Case& c : cases) {
        match->points = c.limit;
        EXPECT_EQ(GameSettingsHelper::CheckCanPlayerReadyByEquipmentPoints(c.list), c.ready) << c.limit;
    }
}

TEST_F(ReadinessTest, CountsCataloguePoints) {
    EquippedEquipment none = Item(EquipmentType::Spear);
    none.equipmentTypeInt = -1;
    EquippedEquipment unknown = Item(EquipmentType::Spear);
    unknown.equipmentTypeInt = 31;
    // An empty list, the number -1 and the number 31, which has no entry, all add nothing.
    EXPECT_EQ(GameSettingsHelper::CountEquippedEquipmentPoints({}), 0);
    // Shield 20 plus ShortSword 9.
    EXPECT_EQ(GameSettingsHelper::CountEquippedEquipmentPoints(
                  {Item(EquipmentType::Shield), Item(EquipmentType::ShortSword)}),
              29);
    EXPECT_EQ(GameSettingsHelper::CountEquippedEquipmentPoints({none, unknown, Item(EquipmentType::Dagger)}),
              3);
}

TEST_F(ReadinessTest, AllowedMoveSetKinds) {
    // A community set carries both flags, so defaultMoveset alone does not make a set basic.
    MoveSet builtIn = Kind(true, false), community = Kind(true, true), user = Kind(false, false);
    EXPECT_TRUE(GameSettingsHelper::CheckPlayerUsesAllowedMoveset(&user));  // no match settings
    auto* match = Match();
    struct Case {
        AllowedMovesetTypes allowed;
        const MoveSet* moveSet;
        bool ok;
    };
    // The levels widen step by step: Basic takes built-in sets, Community adds community sets, and
    // All adds the user's own. A null move set passes even at the strictest level.
    const Case cases[] = {
        {AllowedMovesetTypes::Basic, &builtIn, true},     {AllowedMovesetTypes::Basic, &community, false},
        {AllowedMovesetTypes::Basic, &user, false},       {AllowedMovesetTypes::Community, &community, true},
        {AllowedMovesetTypes::Community, &builtIn, true}, {AllowedMovesetTypes::Community, &user, false},
        {AllowedMovesetTypes::All, &user, true},          {AllowedMovesetTypes::Basic, nullptr, true},
    };
    for (const Case& c : cases) {
        match->allowed = c.allowed;
        EXPECT_EQ(GameSettingsHelper::CheckPlayerUsesAllowedMoveset(c.moveSet), c.ok) << int(c.allowed);
    }
    // The table above has already logged refusals. After clearing, the exact comparison proves one
    // line for each refusal, with wording that depends on the allowed level.
    log.clear();
    match->allowed = AllowedMovesetTypes::Basic;
    GameSettingsHelper::CheckPlayerUsesAllowedMoveset(&community);
    match->allowed = AllowedMovesetTypes::Community;
    GameSettingsHelper::CheckPlayerUsesAllowedMoveset(&user);
    EXPECT_EQ(log, (std::vector<std::string>{"Player is not using basic moveset",
                                             "Player is not using basic or community moveset"}));
}

TEST_F(ReadinessTest, DefaultEquipmentWhenEditingIsOff) {
    MoveSet m;
    m.defaultEquipment = {Item(EquipmentType::Shield, EquipmentPosition::HandLeft),
                          Item(EquipmentType::ShortSword, EquipmentPosition::HandRight, 0.1f)};
    struct Case {
        List list;
        bool ok;
    };
    // The first list holds the defaults in reverse, so order does not matter. The second differs
    // by 0.001 in one start hold, which is beyond the tolerance. The third has one entry where the
    // default has two, so the counts must agree.
    const Case cases[] = {
        {{Item(EquipmentType::ShortSword, EquipmentPosition::HandRight, 0.1f),
          Item(EquipmentType::Shield, EquipmentPosition::HandLeft)},
         true},
        {{Item(EquipmentType::ShortSword, EquipmentPosition::HandRight, 0.101f),
          Item(EquipmentType::Shield, EquipmentPosition::HandLeft)},
         false},
        {{Item(EquipmentType::Shield, EquipmentPosition::HandLeft)}, false},
        // Each entry is matched on its own, so one default entry may match two equal entries.
        {{Item(EquipmentType::Shield, EquipmentPosition::HandLeft),
          Item(EquipmentType::Shield, EquipmentPosition::HandLeft)},
         true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameSettingsHelper::CheckPlayerUsesDefaultEquipment(&m, c.list), c.ok);
    EXPECT_TRUE(GameSettingsHelper::CheckPlayerUsesDefaultEquipment(nullptr, {}));

    // One Dagger is not the default equipment, so it passes only while editing is allowed, which
    // is also the case without match settings.
    List edited = {Item(EquipmentType::Dagger)};
    EXPECT_TRUE(GameSettingsHelper::CheckPlayerUsesDefaultEquipmentOrEditingAllowed(&m, edited));
    auto* match = Match();
    EXPECT_TRUE(GameSettingsHelper::CheckPlayerUsesDefaultEquipmentOrEditingAllowed(&m, edited));
    match->equipmentEdit = false;
    log.clear();
    EXPECT_FALSE(GameSettingsHelper::CheckPlayerUsesDefaultEquipmentOrEditingAllowed(&m, edited));
    EXPECT_EQ(log, (std::vector<std::string>{"Player is not using default equipment"}));
    // Editing is still off here; a null move set has no default to compare with and passes.
    EXPECT_TRUE(GameSettingsHelper::CheckPlayerUsesDefaultEquipmentOrEditingAllowed(nullptr, edited));
}

TEST_F(ReadinessTest, DisabledEquipmentInNetworkedMatches) {
    // Two Daggers stand around the Spear and an entry without equipment follows, so the filter
    // below has to remove more than one element and keep the rest in order.
    List list = {Item(EquipmentType::Dagger), Item(EquipmentType::Spear, EquipmentPosition::HandLeft),
                 Item(EquipmentType::Dagger, EquipmentPosition::HandLeft)};
    EquippedEquipment none = Item(EquipmentType::Dagger);
    none.equipmentTypeInt = -1;
    list.push_back(none);
    EXPECT_TRUE(GameSettingsHelper::CheckPlayerUsesAllowedEquipment(list));
    auto* net = Network();
    EXPECT_TRUE(GameSettingsHelper::CheckPlayerUsesAllowedEquipment(list));
    net->disabled = {EquipmentType::Dagger};
    log.clear();
    EXPECT_FALSE(GameSettingsHelper::CheckPlayerUsesAllowedEquipment(list));
    EXPECT_EQ(log, (std::vector<std::string>{"Player is using equipment that is disabled"}));

    // The filter edits the caller's list and returns a reference to it, which the address
    // comparison proves. Both Daggers go; the -1 entry stays, since it names no disabled kind.
    List& same = GameSettingsHelper::FilterDisabledEquipmentFromList(list);
    EXPECT_EQ(&same, &list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].equipmentTypeInt, int(EquipmentType::Spear));
    EXPECT_EQ(list[1].equipmentTypeInt, -1);
    EXPECT_TRUE(GameSettingsHelper::CheckPlayerUsesAllowedEquipment(list));
}

TEST_F(ReadinessTest, CombinedCheckStopsAtTheFirstFailure) {
    MoveSet user = Kind(false, false);
    user.defaultEquipment = {Item(EquipmentType::Dagger)};
    List heavy = {Item(EquipmentType::SteelSlab)};
    EXPECT_TRUE(GameSettingsHelper::CheckCanPlayerReady(&user, heavy));
    auto* match = Match();
    match->allowed = AllowedMovesetTypes::Basic;
    match->equipmentEdit = false;
    log.clear();
    // Three rules are broken at once: a user set under Basic, 100 points over the limit of 30, and
    // equipment that is not the default. A single log line shows that the check ends at the first
    // of them.
    EXPECT_FALSE(GameSettingsHelper::CheckCanPlayerReady(&user, heavy));
    EXPECT_EQ(log, (std::vector<std::string>{"Player is not using basic moveset"}));
    match->allowed = AllowedMovesetTypes::All;
    EXPECT_FALSE(GameSettingsHelper::CheckCanPlayerReady(&user, heavy));  // 100 points over 30
    // Each step from here lifts one obstacle, so the next refusal must come from the next rule. A
    // limit of 0 switches the points check off and leaves the default equipment rule to refuse.
    match->points = 0;
    EXPECT_FALSE(GameSettingsHelper::CheckCanPlayerReady(&user, heavy));  // not the default equipment
    EXPECT_TRUE(GameSettingsHelper::CheckCanPlayerReady(&user, user.defaultEquipment));
    // The same call passed one line earlier, so only the disabled list can cause this refusal.
    Network()->disabled = {EquipmentType::Dagger};
    EXPECT_FALSE(GameSettingsHelper::CheckCanPlayerReady(&user, user.defaultEquipment));
}

TEST(GameSettingsHelper, TimeScaleLabels) {
    struct Case {
        float scale;
        const char* text;
    };
    // Only 0.25, 0.5 and 0.75 have labels of their own, matched with a small tolerance: 0.50001 is
    // near enough and 0.2502 is not. Every other value in the table, zero and negative included,
    // reads 1.00x.
    const Case cases[] = {{0.25f, "0.25x"}, {0.50001f, "0.50x"}, {0.75f, "0.75x"}, {0.6f, "1.00x"},
                          {1.0f, "1.00x"},  {-1.0f, "1.00x"},    {0.0f, "1.00x"},  {0.2502f, "1.00x"}};
    for (const Case& c : cases)
        EXPECT_EQ(GameSettingsHelper::GetTextForTimeScaleValue(c.scale), c.text) << c.scale;
}

}  // namespace
}  // namespace bw
