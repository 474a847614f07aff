/*
 * Checks the built-in move set texts, and the helpers that serve them, against tables written out
 * by hand. The first test pairs text i with table row i, parses it and compares it with one common
 * list of moves; small lookups keyed by set name patch that list where a set differs. The later
 * tests go through MoveSetHelpers, whose default list is cached and shared, so a test that changes
 * the localization flag must force a rebuild before it reads names. The last test runs an external
 * tool over the JSON files on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "src/movesets/movesets_services.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

// The built-in move sets as they have always shipped (names, texts, guids, default equipment, move counts).
struct ExpectedEquipment {
    EquipmentType type;
    EquipmentPosition position;
    // Compared with whether the start hold type is Reverse; in the table only the right-hand
    // dagger has it.
    bool reverse;
    float startHold;
};
// One row per built-in text, in the same order as defaultMoveSetStrings, because the two are
// matched by index.
struct ExpectedSet {
    const char* name;
    // The translation of name, looked up through LocalizationHelpers; the parsed text itself still
    // carries the key.
    const char* text;
    const char* guid;
    std::vector<ExpectedEquipment> equipment;
    // Counts the moves of both stances together. The common list has 18 rows, 14 default and 4
    // block. A set without an opening move has 17, and the three sets listed in kPlayAtStart have
    // 18.
    size_t moves;
};
// The table is a function-local static, built on the first call and then returned by reference, so
// references to its rows stay valid for the whole run. Its order matters: a new set must go at the
// position its text has in defaultMoveSetStrings, and later tests rely on places such as hatchets
// at 0 and katana at 5.
const std::vector<ExpectedSet>& ExpectedSets() {
    static const std::vector<ExpectedSet> sets{
        {"moveset_basic_hatchets",
         "双斧",
         "f0556aac-affc-4030-9dab-09463973a65f",
         {{EquipmentType::BeardedAxe, EquipmentPosition::HandLeft, false, 0.0f},
          {EquipmentType::BeardedAxe, EquipmentPosition::HandRight, false, 0.0f}},
         17},
        {"moveset_basic_bardiche",
         "长柄战斧",
         "b91698dd-e1ce-4027-8e2e-cfce848941d2",
         {{EquipmentType::Bardiche, EquipmentPosition::HandLeft, false, 0.0f}},
         17},
        {"moveset_basic_sword_and_shield",
         "剑盾",
         "ff29b3b2-111a-418a-8e33-5aba2e042704",
         {{EquipmentType::Shield, EquipmentPosition::HandLeft, false, 0.0f},
          {EquipmentType::ShortSword, EquipmentPosition::HandRight, false, 0.0f}},
         17},
        {"moveset_basic_longsword",
         "长剑",
         "52af2741-64b5-4af0-bc78-4c88a9603466",
         {{EquipmentType::Longsword, EquipmentPosition::HandRight, false, 0.0f}},
         18},
        {"moveset_basic_halberd",
         "戟",
         "b068bf01-0141-4ea8-8003-dc7a43c6e85f",
         {{EquipmentType::Halberd, EquipmentPosition::HandRight, false, 0.182558f}},
         17},
        {"moveset_basic_katana",
         "武士刀",
         "f364662b-896f-4d1e-b50f-c76414ad3b9c",
         {{EquipmentType::Katana, EquipmentPosition::HandRight, false, 0.0f}},
         18},
        {"moveset_basic_katar",
         "拳刃",
         "14f61696-c4ff-4523-8a0d-ad8128962607",
         {{EquipmentType::Katar, EquipmentPosition::HandLeft, false, 0.0f},
          {EquipmentType::Katar, EquipmentPosition::HandRight, false, 0.0f}},
         17},
        {"moveset_basic_zweihander",
         "双手大剑",
         "e6c292a8-9abf-4872-83ba-862c090074a3",
         {{EquipmentType::Zweihander, EquipmentPosition::HandRight, false, 0.0f}},
         18},
        {"moveset_basic_rapier",
         "刺剑",
         "4f0c243d-3d23-4288-8922-efdfa5fbe6eb",
         {{EquipmentType::Rapier, EquipmentPosition::HandRight, false, 0.0f}},
         17},
        {"moveset_basic_daneaxe",
         "丹麦斧",
         "f5d792a4-3a29-4fc6-bd63-8a6683816a6f",
         {{EquipmentType::DaneAxe, EquipmentPosition::HandLeft, false, 0.0f}},
         17},
        {"moveset_basic_daggers",
         "双匕首",
         "39dc6223-5964-4fbd-abcb-638ae13ed196",
         {{EquipmentType::Dagger, EquipmentPosition::HandLeft, false, 0.0f},
          {EquipmentType::Dagger, EquipmentPosition::HandRight, true, 0.0f},
          {EquipmentType::Vambrace, EquipmentPosition::ArmLeft, false, 0.0f},
          {EquipmentType::Vambrace, EquipmentPosition::ArmRight, false, 0.0f},
          {EquipmentType::Rerebrace, EquipmentPosition::BicepLeft, false, 0.0f},
          {EquipmentType::Rerebrace, EquipmentPosition::BicepRight, false, 0.0f},
          {EquipmentType::Greaves, EquipmentPosition::LegLeft, false, 0.0f}},
         17},
        {"moveset_basic_gladius_and_scutum",
         "罗马短剑方盾",
         "ea97c3ad-ec34-4f9f-a53f-088c9c5d3708",
         {{EquipmentType::Gladius, EquipmentPosition::HandRight, false, 0.0f},
          {EquipmentType::Scutum, EquipmentPosition::HandLeft, false, 0.0f}},
         17},
        {"moveset_basic_spear",
         "长矛",
         "240f8220-dde1-4cf2-bbba-fd9b31d335d0",
         {{EquipmentType::Spear, EquipmentPosition::HandRight, false, 0.196841314f}},
         17},
        {"moveset_basic_kilij",
         "基利杰弯刀",
         "0e93a303-2544-4d95-83ba-88fe1025bf70",
         {{EquipmentType::Kilij, EquipmentPosition::HandRight, false, 0.0f}},
         17},
        {"moveset_basic_twinblade",
         "双头剑",
         "23fd67af-310f-4727-8d48-855c3e02e54c",
         {{EquipmentType::Twinblade, EquipmentPosition::HandLeft, false, -0.4945588f}},
         17},
        {"moveset_basic_naginata",
         "薙刀",
         "81a2db19-41fb-4d5e-8bbc-74523d76ec55",
         {{EquipmentType::Naginata, EquipmentPosition::HandLeft, false, -0.395293981f}},
         17},
    };
    return sets;
}

// Every move of the two stances; a duration of -1 is set per move set (the opening move).
struct ExpectedMove {
    // "default" picks the first stance of the set; any other text picks the second.
    const char* stance;
    const char* name;
    const char* input;
    inputType type;
    int layer;
    float duration;
};
// A row is found by stance, name and input together. Neither name nor input is enough alone: the
// Action10 row has no name, and the stance pose and opening rows have no input. No two rows may
// lead to the same move, since the test counts distinct moves found.
const std::vector<ExpectedMove>& ExpectedMoves() {
    static const std::vector<ExpectedMove> moves{
        {"default", "moveset_action_stance", "", inputType::Passive, 0, 1.0f},
        {"default", "moveset_action_move_forward", "Move_Forward", inputType::Continuous, 5, 1.0f},
        {"default", "moveset_action_move_back", "Move_Back", inputType::Continuous, 5, 1.0f},
        {"default", "moveset_action_move_left", "Move_Left", inputType::Continuous, 4, 0.75f},
        {"default", "moveset_action_move_right", "Move_Right", inputType::Continuous, 4, 0.75f},
        {"default", "moveset_action_attack_left", "Action1", inputType::HoldDown, 1, 1.0f},
        {"default", "moveset_action_stab", "Action2", inputType::HoldDown, 1, 1.0f},
        {"default", "moveset_action_attack_right", "Action3", inputType::HoldDown, 1, 1.0f},
        {"default", "moveset_action_attack_special{1}", "Action4", inputType::HoldDown, 1, 1.0f},
        {"default", "moveset_action_attack_high", "Action5", inputType::HoldDown, 1, 1.0f},
        {"default", "moveset_action_attack_special{2}", "Action6", inputType::HoldDown, 1, 1.0f},
        {"default", "moveset_action_attack_low", "Action8", inputType::HoldDown, 1, 1.0f},
        {"default", "", "Action10", inputType::HoldDown, 0, 0.0f},
        {"default", "move_editor_input_type_playatstart", "", inputType::PlayAtStart, 10, -1.0f},
        {"block", "moveset_action_block_left", "Action1", inputType::HoldDown, 2, 1.0f},
        {"block", "moveset_action_block_right", "Action3", inputType::HoldDown, 2, 1.0f},
        {"block", "moveset_action_block_high", "Action5", inputType::HoldDown, 2, 1.0f},
        {"block", "moveset_action_block_low", "Action8", inputType::HoldDown, 2, 1.0f},
    };
    return moves;
}

// The sets whose stance pose has a loose grip on the right wrist. In the table above these carry
// their weapon in the left hand, so the right one supports it.
const std::set<std::string> kLooseHoldRight{"moveset_basic_bardiche", "moveset_basic_daneaxe",
                                            "moveset_basic_twinblade", "moveset_basic_naginata"};
// The mirror case: the weapon is in the right hand and the left wrist holds loosely. A one-weapon
// set can be in neither list, as rapier and kilij are, and then no keyframe of its pose may carry
// a grip.
const std::set<std::string> kLooseHoldLeft{"moveset_basic_longsword", "moveset_basic_halberd",
                                           "moveset_basic_katana", "moveset_basic_zweihander",
                                           "moveset_basic_spear"};
// For these sets Action4 is expected on layer 3 instead of the layer 1 given in the common table.
const std::set<std::string> kSpecial1OnLayer3{"moveset_basic_longsword", "moveset_basic_katana",
                                              "moveset_basic_rapier", "moveset_basic_kilij",
                                              "moveset_basic_twinblade"};
// The same change for Action6. The two lists differ: hatchets, for example, has Action4 on layer 1
// but Action6 on layer 3.
const std::set<std::string> kSpecial2OnLayer3{
    "moveset_basic_hatchets", "moveset_basic_longsword", "moveset_basic_katana", "moveset_basic_katar",
    "moveset_basic_rapier",   "moveset_basic_daggers",   "moveset_basic_kilij",  "moveset_basic_twinblade"};
// Sets whose text writes the stance change's joint list as [] and not as null. Both forms parse to
// an empty list, so the difference can only be checked in the raw text.
const std::set<std::string> kEmptyStanceChangeList{"moveset_basic_longsword", "moveset_basic_kilij",
                                                   "moveset_basic_twinblade", "moveset_basic_naginata"};
// Durations of the opening move. Being absent here has a meaning too: the test then requires that
// the set has no such move.
const std::map<std::string, float> kPlayAtStart{
    {"moveset_basic_longsword", 0.2f}, {"moveset_basic_katana", 0.2f}, {"moveset_basic_zweihander", 0.4f}};
constexpr const char* kDefaultStanceGuid = "a894d843-3dd2-41e0-929e-395d35dbac5e";
// Also the stance that the Action10 move must switch to.
constexpr const char* kBlockStanceGuid = "1226f2e6-6404-4bd8-b59d-88354866446c";

// Uses EXPECT because gtest's ASSERT macros need a function that returns void. A failed read is
// therefore recorded with its error text and the value is still returned, so the caller has to
// test the pointer before using it.
std::shared_ptr<MoveSet> Parse(std::string_view text) {
    MoveSetReadResult<MoveSet> read = MoveSetJson::ReadMoveSet(text);
    EXPECT_TRUE(read) << read.error;
    return read.value;
}

// Returns the first match, or null. The pointer is borrowed and lasts only as long as the stance
// keeps the move. Names are compared as they currently stand, so in a localized set a move is no
// longer found under its key.
const Move* FindMove(const Stance& stance, const std::string& name, const std::string& input) {
    for (const auto& m : stance.moveList)
        if (m->name == name && m->playerInput == input) return m.get();
    return nullptr;
}

class BuiltInMoveSetsTest : public bwtest::EngineTest {
protected:
    // The base fixture comes up first and Install runs last, when the command line already holds
    // nothing but the program name, so no switch is present during installation.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        engine::CommandLine::Set(std::vector<std::string>{"bladework"});
        CompositionRoot::Install();
    }
    // Puts back the plain command line and the Log level for stderr and clears the resources, all
    // before the base fixture is taken down.
    void TearDown() override {
        engine::CommandLine::Set(std::vector<std::string>{"bladework"});
        engine::Resources::Clear();
        engine::Log::SetStderrMinimum(engine::LogType::Log);
        EngineTest::TearDown();
    }
};

// The sizes are asserted first because the loop uses one index for both lists. Checks that later
// lines depend on for indexing or dereferencing are ASSERTs and end the test; the others are
// EXPECTs, so one run can report several differences.
TEST_F(BuiltInMoveSetsTest, EachTextMatchesTheShippedTable) {
    ASSERT_EQ(MoveSetHelpers::defaultMoveSetStrings.size(), ExpectedSets().size());
    for (size_t i = 0; i < ExpectedSets().size(); ++i) {
        const ExpectedSet& want = ExpectedSets()[i];
        SCOPED_TRACE(want.name);
        const std::string_view text = MoveSetHelpers::defaultMoveSetStrings[i];
        // Each text must be a single line; npos means no newline was found.
        EXPECT_EQ(text.find('\n'), std::string_view::npos);
        auto set = Parse(text);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->name, want.name);
        EXPECT_EQ(LocalizationHelpers::LocalizedText(want.name), want.text);
        EXPECT_EQ(set->guid, want.guid);
        EXPECT_TRUE(set->creator.empty());
        EXPECT_FALSE(set->notUsableByAI);
        ASSERT_EQ(set->defaultEquipment.size(), want.equipment.size());
        for (size_t e = 0; e < want.equipment.size(); ++e) {
            const EquippedEquipment& got = set->defaultEquipment[e];
            EXPECT_EQ(got.equipmentTypeInt, int(want.equipment[e].type)) << e;
            EXPECT_EQ(got.positionInt, int(want.equipment[e].position)) << e;
            EXPECT_EQ(got.equipmentStartHoldType() == EquipmentStartHandleRotation::Reverse,
                      want.equipment[e].reverse)
                << e;
            // An exact comparison, so the literal in the table has to give the very same float as
            // the number in the text. The durations further down use EXPECT_FLOAT_EQ, which allows
            // a few units in the last place.
            EXPECT_EQ(got.equipmentStartHoldPosition, want.equipment[e].startHold) << e;
        }

        ASSERT_EQ(set->stanceList.size(), 2u);
        const Stance& def = *set->stanceList[0];
        const Stance& block = *set->stanceList[1];
        EXPECT_EQ(def.guid, kDefaultStanceGuid);
        EXPECT_EQ(def.name, "moveset_stance_default");
        EXPECT_TRUE(def.isDefault);
        EXPECT_EQ(block.guid, kBlockStanceGuid);
        EXPECT_EQ(block.name, "moveset_stance_block");
        EXPECT_FALSE(block.isDefault);
        EXPECT_EQ(def.moveList.size() + block.moveList.size(), want.moves);

        const std::string name = want.name;
        // Collects the moves that rows have matched. The stances hold want.moves moves in total,
        // so if the same number of distinct moves is seen at the end, the set has no move that the
        // table doesn't describe. For hatchets that is 17 of 18 rows, the opening row being
        // skipped.
        std::set<const Move*> seen;
        for (const ExpectedMove& m : ExpectedMoves()) {
            const Stance& stance = std::string(m.stance) == "default" ? def : block;
            const Move* got = FindMove(stance, m.name, m.input);
            const bool opening = m.type == inputType::PlayAtStart;
            if (opening && !kPlayAtStart.count(name)) {
                EXPECT_EQ(got, nullptr);
                continue;
            }
            ASSERT_NE(got, nullptr) << m.name << " " << m.input;
            seen.insert(got);
            SCOPED_TRACE(std::string(m.name) + " " + m.input);
            // Starts from the common row and applies the exceptions of this set. For the
            // zweihander, Action6 goes from HoldDown and 1.0 to Continuous and 1.3 but stays on
            // layer 1, as the set isn't in kSpecial2OnLayer3. For the katana, Action4 and Action6
            // both move from layer 1 to 3, and the opening move's -1 is replaced by 0.2.
            int layer = m.layer;
            float duration = opening ? kPlayAtStart.at(name) : m.duration;
            inputType type = m.type;
            if (std::string(m.input) == "Action4" && kSpecial1OnLayer3.count(name)) layer = 3;
            if (std::string(m.input) == "Action6" && kSpecial2OnLayer3.count(name)) layer = 3;
            if (std::string(m.input) == "Action6" && name == "moveset_basic_zweihander") {
                type = inputType::Continuous;
                duration = 1.3f;
            }
            EXPECT_EQ(got->inputType, type);
            EXPECT_EQ(got->layer, layer);
            EXPECT_FLOAT_EQ(got->duration, duration);
            // Action10 is the one row that may change the stance; it must have no keyframes, while
            // the other moves must have some.
            EXPECT_EQ(got->stanceChange, std::string(m.input) == "Action10");
            if (std::string(m.input) == "Action10") {
                EXPECT_EQ(got->stanceGuid, kBlockStanceGuid);
                EXPECT_EQ(got->stanceChangeType, stanceChangeType::Default);
                EXPECT_TRUE(got->jointMoveList.empty());
            } else {
                EXPECT_FALSE(got->jointMoveList.empty());
            }
        }
        EXPECT_EQ(seen.size(), want.moves);
        // The stance change's list is null in the older texts, [] in four.
        const bool empty = kEmptyStanceChangeList.count(name);
        // Both forms are searched for in the whole text, so a set must contain its own form and
        // must not contain the other one anywhere.
        EXPECT_EQ(text.find("\"jointMoveList\":null") != std::string_view::npos, !empty);
        EXPECT_EQ(text.find("\"jointMoveList\":[]") != std::string_view::npos, empty);

        // The stance pose: one keyframe per joint at time 0; only the supporting hand carries a grip.
        const Move* pose = FindMove(def, "moveset_action_stance", "");
        ASSERT_NE(pose, nullptr);
        ASSERT_EQ(pose->jointMoveList.size(), size_t(kJointTypeCount));
        // With the list size already checked, the same number of distinct joints rules out a joint
        // that appears twice.
        std::set<JointType> joints;
        for (const auto& k : pose->jointMoveList) {
            joints.insert(k->joint);
            EXPECT_EQ(k->executionTime, 0.0);
            // Stays empty unless this joint is the supporting wrist of the set, so a grip on any
            // other joint fails the comparison.
            std::optional<HandState> hand;
            if (k->joint == JointType::WRIST_RIGHT && kLooseHoldRight.count(name))
                hand = HandState::LooseHold;
            if (k->joint == JointType::WRIST_LEFT && kLooseHoldLeft.count(name)) hand = HandState::LooseHold;
            EXPECT_EQ(k->handState, hand) << EnumName(k->joint);
        }
        EXPECT_EQ(joints.size(), size_t(kJointTypeCount));

        // The great sword's Action4 takes a full grip with the left hand.
        const Move* special1 = FindMove(def, "moveset_action_attack_special{1}", "Action4");
        bool fullGrip = false;
        // One matching keyframe anywhere in the move is enough. The other sets must have none, so
        // the flag has to stay false for them.
        for (const auto& k : special1->jointMoveList)
            fullGrip |= k->joint == JointType::WRIST_LEFT && k->handState == HandState::Hold;
        EXPECT_EQ(fullGrip, name == "moveset_basic_zweihander");
    }
}

TEST_F(BuiltInMoveSetsTest, DefaultListIsCachedLocalizedAndRebuiltOnForce) {
    // This is a reference to the helper's own list, not a copy, so after the forced rebuild it
    // shows the new contents.
    const MoveSetList& first = MoveSetHelpers::GetDefaultMoveSets(false);
    ASSERT_EQ(first.size(), 16u);
    // Borrowed from the list. Once the rebuild has replaced the sets, it serves only as an address
    // to compare with.
    const MoveSet* hatchets = first.front().get();
    EXPECT_EQ(hatchets->name, "双斧");
    EXPECT_EQ(hatchets->unlocalizedName(), "moveset_basic_hatchets");
    EXPECT_TRUE(hatchets->defaultMoveset && hatchets->loaded && !hatchets->communityMoveset);
    EXPECT_EQ(hatchets->stanceList[0]->name, "默认架势");
    EXPECT_EQ(hatchets->stanceList[0]->unlocalizedName(), "moveset_stance_default");
    // The lookup works on a localized set because an empty name has no translation and stays
    // empty.
    const Move* change = FindMove(*hatchets->stanceList[0], "", "Action10");
    ASSERT_NE(change, nullptr);  // the unnamed move keeps no name
    EXPECT_EQ(change->unlocalizedName(), "");

    const MoveSetList& again = MoveSetHelpers::GetDefaultMoveSets(false);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.front().get(), hatchets);
    // Forcing refills the same list object: the list's address stays the same, but its first
    // element must be a new set.
    const MoveSetList& forced = MoveSetHelpers::GetDefaultMoveSets(true);
    EXPECT_EQ(&forced, &first);
    ASSERT_EQ(forced.size(), 16u);
    EXPECT_NE(forced.front().get(), hatchets);
}

TEST_F(BuiltInMoveSetsTest, DisabledLocalizationKeepsTheKeys) {
    // The hub's flag, as "-disablemovesetlocalization" sets it at start-up.
    SettingsHelper::disableMovesetLocalization = true;
    const MoveSetList& list = MoveSetHelpers::GetDefaultMoveSets(true);
    EXPECT_EQ(list[5]->name, "moveset_basic_katana");
    EXPECT_EQ(list[5]->unlocalizedName(), "moveset_basic_katana");
    EXPECT_EQ(list[5]->stanceList[0]->name, "moveset_stance_default");
    EXPECT_EQ(MoveSetHelpers::GetTutorialMoveSet()->name, "moveset_basic_sword_and_shield");

    // The flag is shared static state, so it is switched back and the list rebuilt, which also
    // shows that the translated names return.
    SettingsHelper::disableMovesetLocalization = false;
    EXPECT_EQ(MoveSetHelpers::GetDefaultMoveSets(true)[5]->name, "武士刀");
}

// Two calls must give two separate objects, so a caller can change its copy, as the rename at the
// end does, without the next caller seeing it. Unlike the sets in the default list, this one isn't
// marked as loaded.
TEST_F(BuiltInMoveSetsTest, TutorialSetIsAFreshLocalizedSwordAndShield) {
    std::shared_ptr<MoveSet> a = MoveSetHelpers::GetTutorialMoveSet(),
                             b = MoveSetHelpers::GetTutorialMoveSet();
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->name, "剑盾");
    EXPECT_EQ(a->unlocalizedName(), "moveset_basic_sword_and_shield");
    EXPECT_EQ(a->stanceList[1]->moveList[0]->name, "左路格挡");
    EXPECT_TRUE(a->defaultMoveset);
    EXPECT_FALSE(a->loaded);
    a->name = "changed";
    EXPECT_EQ(MoveSetHelpers::GetTutorialMoveSet()->name, "剑盾");
}

TEST_F(BuiltInMoveSetsTest, LookupsByGuidAndByNameIgnoringCase) {
    // Lookup by name has to work on the key in both modes. With localization on, the spear's
    // displayed name is 长矛, yet searching for that text must still find nothing.
    for (bool disabled : {false, true}) {
        SettingsHelper::disableMovesetLocalization = disabled;
        MoveSetHelpers::GetDefaultMoveSets(true);
        auto spear = MoveSetHelpers::GetMovesetByName("MOVESET_BASIC_SPEAR");
        ASSERT_TRUE(spear) << disabled;
        EXPECT_EQ(spear->guid, "240f8220-dde1-4cf2-bbba-fd9b31d335d0");
        EXPECT_EQ(MoveSetHelpers::GetMovesetByName("长矛"), nullptr);
    }
    auto kilij = MoveSetHelpers::GetMovesetByGuid("0e93a303-2544-4d95-83ba-88fe1025bf70");
    ASSERT_TRUE(kilij);
    EXPECT_EQ(kilij->unlocalizedName(), "moveset_basic_kilij");
    // Guids, unlike names, are matched with case: the same guid in capitals isn't found.
    EXPECT_EQ(MoveSetHelpers::GetMovesetByGuid("0E93A303-2544-4D95-83BA-88FE1025BF70"), nullptr);
}

// Four sets cover the combinations: a built-in one, a community one, one with no flags set, and
// one barred from AI use. The community set has defaultMoveset on as well, so the Basic case shows
// that this flag alone doesn't let a set through.
TEST_F(BuiltInMoveSetsTest, FilterFollowsTheMatchRules) {
    auto community = std::make_shared<MoveSet>();
    community->defaultMoveset = community->communityMoveset = true;
    auto user = std::make_shared<MoveSet>();
    auto notForAi = std::make_shared<MoveSet>();
    notForAi->notUsableByAI = true;
    const MoveSetList& defaults = MoveSetHelpers::GetDefaultMoveSets(false);
    MoveSetList all{defaults[0], community, user, notForAi};

    // Compares pointers in order, so the filter must hand back the very same sets without copying
    // or reordering them. A size mismatch leaves only this lambda, and the test carries on with
    // the next case.
    auto same = [&](const MoveSetList& got, const MoveSetList& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]) << i;
    };
    same(MoveSetHelpers::FilterMovesets(all, false), all);  // no match settings, nothing filters
    // The AI rule doesn't depend on match settings: notForAi is dropped although no settings
    // object exists yet.
    same(MoveSetHelpers::FilterMovesets(all, true), {defaults[0], community, user});

    // Created only after the two calls above, which need a scene without match settings.
    engine::GameObject* holder = engine::GameObject::Create("Settings");
    auto* settings = holder->AddComponent<bwtest::FakeMatchSettings>();
    struct Case {
        AllowedMovesetTypes allowed;
        bool ai;
        MoveSetList want;
    };
    const Case cases[] = {
        {AllowedMovesetTypes::All, false, all},
        {AllowedMovesetTypes::Community, false, {defaults[0], community}},
        {AllowedMovesetTypes::Basic, false, {defaults[0]}},
        {AllowedMovesetTypes::All, true, {defaults[0], community, user}},
    };
    // One settings component serves all cases; only its allowed value changes. The last case
    // combines All with AI use, so just notForAi drops out.
    for (const Case& c : cases) {
        settings->allowed = c.allowed;
        SCOPED_TRACE(int(c.allowed));
        same(MoveSetHelpers::FilterMovesets(all, c.ai), c.want);
    }
}

TEST_F(BuiltInMoveSetsTest, ToolNormalizesEveryShippedFile) {
    const std::filesystem::path dir = std::filesystem::path(BLADEWORK_SOURCE_CONTENT_DIR) / "movesets";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        // The quotes keep a path with spaces in one piece for the shell. Only the tool's standard
        // output is discarded, so its error messages still show, and its exit status decides the
        // check.
        const std::string command =
            std::string(MOVESET_TOOL_PATH) + " normalize '" + entry.path().string() + "' >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << entry.path();
    }
    // Without this count, an empty directory would pass, as the loop would have nothing to check.
    // It has to change whenever a move set file is added or removed.
    EXPECT_EQ(files, 16);
}

}  // namespace
}  // namespace bw
