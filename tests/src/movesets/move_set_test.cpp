/*
 * Checks the move set records in memory: wrapping of angles, sorting of keyframes, cloning,
 * comparison, naming and filtering of sets, and the answers of the helper lookups and enum texts.
 * FullMoveSet supplies a richly filled set, and the cloning, comparison and filter cases each
 * start from a new one, so a member that gets lost shows up as a difference. Many cases run a
 * table of inputs and expected results through one loop. The cases work on objects of their own,
 * apart from the name filter in CoreServices, which is shared and has to be reset after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/core/core_services.h"
#include "src/core/generic.h"
#include "src/movesets/move_class_helpers.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"

namespace bw {
namespace {

std::shared_ptr<JointMove> Key(JointType joint, double time) {
    auto k = std::make_shared<JointMove>();
    k->joint = joint;
    k->executionTime = time;
    return k;
}

TEST(NullableVector3, WrapsEveryWriteOnce) {
    struct Case {
        float written, stored;
    };
    // A value beyond 180 either way is moved by one full turn and no more: 181 becomes -179 and
    // 540 becomes 180, but 600 becomes 240 and stays out of range. Exactly 180 and -180 are left
    // alone.
    const Case cases[] = {{181, -179}, {-181, 179},  {180, 180}, {-180, -180},   {540, 180},
                          {600, 240},  {-540, -180}, {0, 0},     {359.5f, -0.5f}};
    for (const Case& c : cases) {
        NullableVector3 v;
        v.SetY(c.written);
        EXPECT_EQ(v.y(), c.stored) << c.written;
        // The constructor taking a vector wraps the same way as the setter.
        EXPECT_EQ(NullableVector3(engine::Vector3(c.written, 0, 0)).x(), c.stored) << c.written;
    }
    NullableVector3 v(std::nullopt, 5.0f, std::nullopt);
    EXPECT_FALSE(v.x());
    // An axis without a value turns into 0 in the plain vector, so the difference between unset
    // and zero is lost there.
    EXPECT_EQ(v.ConvertToVector3(), engine::Vector3(0, 5, 0));
    // Y was the last axis with a value; the vector counts as empty once all three are unset.
    v.SetY(std::nullopt);
    EXPECT_TRUE(v.IsEmpty());
}

TEST(MoveSortSingleMoves, ThePartsExample) {
    Move m;
    // 0.5 and 0.503 differ by 0.003, within the tolerance of 0.005, so the joint number decides: 5
    // goes before 9 although its time is later. 0.2 is clearly earlier and comes first.
    m.jointMoveList = {Key(JointType(9), 0.5), Key(JointType(5), 0.503), Key(JointType(12), 0.2)};
    m.SortSingleMoves();
    ASSERT_EQ(m.jointMoveList.size(), 3u);
    EXPECT_EQ(m.jointMoveList[0]->executionTime, 0.2);
    EXPECT_EQ(int(m.jointMoveList[0]->joint), 12);
    EXPECT_EQ(m.jointMoveList[1]->executionTime, 0.503);
    EXPECT_EQ(m.jointMoveList[2]->executionTime, 0.5);
}

TEST(MoveSortSingleMoves, NearTiesFollowTheQuicksortSteps) {
    // Expected orders worked through the quicksort's steps by hand: times within 0.005 count as equal, so a
    // chain of near ties can put a later time first, which an ordinary sort would never do.
    struct Case {
        std::vector<std::pair<double, int>> in;
        std::vector<std::pair<double, int>> out;
    };
    // In the first row 0.0 ties with 0.004 and 0.004 with 0.008, but 0.0 does not tie with 0.008.
    // Such a comparison is not transitive, so std::sort may not be used with it, and the result
    // depends on the algorithm's own steps. Here the joint numbers 0, 1, 3 end up deciding, which
    // puts the latest time first.
    const Case cases[] = {
        {{{0.0, 3}, {0.004, 1}, {0.008, 0}}, {{0.008, 0}, {0.004, 1}, {0.0, 3}}},
        {{{0.5, 9}, {0.503, 5}, {0.2, 12}}, {{0.2, 12}, {0.503, 5}, {0.5, 9}}},
        {{{1.0, 2}, {0.5, 2}, {0.0, 2}}, {{0.0, 2}, {0.5, 2}, {1.0, 2}}},
        {{{0.1, 4}, {0.1, 1}, {0.1, 3}, {0.1, 2}}, {{0.1, 1}, {0.1, 2}, {0.1, 3}, {0.1, 4}}},
        {{{0.3, 0}, {0.1, 0}}, {{0.1, 0}, {0.3, 0}}},
        {{{0.25, 7}}, {{0.25, 7}}},
    };
    for (const Case& c : cases) {
        Move m;
        for (auto [t, j] : c.in) m.jointMoveList.push_back(Key(JointType(j), t));
        m.SortSingleMoves();
        std::vector<std::pair<double, int>> got;
        for (const auto& k : m.jointMoveList) got.emplace_back(k->executionTime, int(k->joint));
        EXPECT_EQ(got, c.out);
    }
    Move empty;
    empty.SortSingleMoves();
    EXPECT_TRUE(empty.jointMoveList.empty());
}

TEST(MoveSortSingleMoves, LargeHostileListsKeepTheStackShallow) {
    Move m;
    // Seven distinct times from 0 to 0.006 give masses of equal and nearly equal entries; the next
    // loop appends times falling from 200000 to 1. Both are patterns on which a simple quicksort
    // can split badly and recurse very deeply.
    for (int i = 0; i < 200000; ++i) m.jointMoveList.push_back(Key(JointType(i % 16), (i % 7) * 0.001));
    for (int i = 0; i < 200000; ++i) m.jointMoveList.push_back(Key(JointType(i % 16), 200000 - i));
    m.SortSingleMoves();
    EXPECT_EQ(m.jointMoveList.size(), 400000u);
    // The largest time belongs to the first entry of the second loop, so it has to travel to the
    // end of the list.
    EXPECT_EQ(m.jointMoveList.back()->executionTime, 200000.0);
}

// A move set with every member set, run-time ones included.
std::shared_ptr<MoveSet> FullMoveSet() {
    auto m = std::make_shared<MoveSet>();
    m->defaultMoveset = m->communityMoveset = m->notUsableByAI = m->loaded = true;
    m->name = "剑盾";
    m->creator = "me";
    m->SetUnlocalizedName("moveset_basic_sword_and_shield");
    m->fileName = "Sword.json";
    auto s = std::make_shared<Stance>();
    s->name = "默认架势";
    s->SetUnlocalizedName("moveset_stance_default");
    s->isDefault = true;
    auto mv = std::make_shared<Move>();
    mv->name = "n";
    mv->SetUnlocalizedName("moveset_action_stab");
    mv->layer = 3;
    mv->playerInput = "Action2";
    mv->inputType = inputType::Continuous;
    mv->duration = 1.3f;
    mv->stanceGuid = s->guid;
    mv->stanceChange = true;
    mv->stanceChangeType = stanceChangeType::Replace;
    auto a = Key(JointType::WRIST_LEFT, 0.25);
    a->handState = HandState::LooseHold;
    // The Y axis is left unset on purpose of the comparison cases, where unset and zero must count
    // as different.
    a->targetRotation = NullableVector3(1.0f, std::nullopt, -3.0f);
    a->lastMoveForJoint = a->notSaved = true;
    a->layer = 4;
    a->temp = a->tempGenerated = a->inPreviewList = true;
    auto b = Key(JointType::WRIST_LEFT, 0.5);
    // The link does not own its target; b stays alive because the keyframe list below holds it.
    a->NextMove = b;
    mv->jointMoveList = {a, b};
    s->moveList.push_back(mv);
    m->stanceList.push_back(s);
    EquippedEquipment e;
    e.positionInt = 1;
    // Going through SetEquipment makes the record keep its catalogue entry, which the clone is
    // expected to lack.
    e.SetEquipment(EquipmentTypeItem::GetEquipmentTypeItems()[3]);
    e.equipmentStartHoldTypeInt = 1;
    e.equipmentStartHoldPosition = 0.2f;
    m->defaultEquipment.push_back(e);
    return m;
}

TEST(MoveSetDeepClone, KeepsEveryMemberButTheNotCopiedOnes) {
    auto original = FullMoveSet();
    auto copy = Generic::DeepClone(original);
    ASSERT_TRUE(copy);
    ASSERT_NE(copy.get(), original.get());
    // Run-time members a JSON round trip would lose are kept.
    EXPECT_TRUE(copy->defaultMoveset && copy->communityMoveset && copy->loaded && copy->notUsableByAI);
    EXPECT_EQ(copy->unlocalizedName(), "moveset_basic_sword_and_shield");
    EXPECT_EQ(copy->fileName, "Sword.json");
    EXPECT_EQ(copy->stanceList[0]->unlocalizedName(), "moveset_stance_default");
    EXPECT_EQ(copy->stanceList[0]->moveList[0]->unlocalizedName(), "moveset_action_stab");
    // Equal JSON covers the stored members in one go; the run-time ones are not in it and are
    // checked one by one.
    EXPECT_EQ(copy->GetJsonString(), original->GetJsonString());

    const JointMove& k = *copy->stanceList[0]->moveList[0]->jointMoveList[0];
    EXPECT_TRUE(k.lastMoveForJoint);
    EXPECT_TRUE(k.notSaved);
    // Not copied: NextMove, layer, temp, tempGenerated, inPreviewList, the kept catalogue entry.
    EXPECT_TRUE(k.NextMove.expired());
    EXPECT_EQ(k.layer, 0);
    EXPECT_FALSE(k.temp || k.tempGenerated || k.inPreviewList);
    EXPECT_FALSE(copy->defaultEquipment[0].equipmentTypeItem);
    EXPECT_EQ(copy->defaultEquipment[0].equipmentTypeInt, original->defaultEquipment[0].equipmentTypeInt);

    // Independent: changing the copy leaves the original alone.
    EXPECT_NE(copy->stanceList[0].get(), original->stanceList[0].get());
    // Changes a value three levels down, which would reach the original if any level were shared.
    // The original's X must still be 1.
    copy->stanceList[0]->moveList[0]->jointMoveList[0]->targetRotation.SetX(90.0f);
    copy->stanceList[0]->moveList.clear();
    EXPECT_EQ(original->stanceList[0]->moveList[0]->jointMoveList[0]->targetRotation.x(), 1.0f);
    EXPECT_EQ(Generic::DeepClone(std::shared_ptr<MoveSet>()), nullptr);
}

TEST(MoveSetRecords, IdentityCopiesAndNames) {
    auto m = FullMoveSet();
    // Taken as string copies, since references would follow a change and make the comparisons
    // below meaningless.
    std::string stanceGuid = m->stanceList[0]->guid, moveGuid = m->stanceList[0]->moveList[0]->guid;
    std::string guid = m->guid;
    // Only the set itself gets a new guid. Moves refer to their stance by its guid, so keeping the
    // inner guids keeps those references valid.
    m->TurnIntoCopy();
    EXPECT_EQ(m->name, "剑盾复制");
    EXPECT_NE(m->guid, guid);
    // The usual text form of a GUID: 32 hex digits and four hyphens.
    EXPECT_EQ(m->guid.size(), 36u);
    EXPECT_EQ(m->stanceList[0]->guid, stanceGuid);
    EXPECT_EQ(m->stanceList[0]->moveList[0]->guid, moveGuid);

    MoveSet blank;
    EXPECT_EQ(blank.unlocalizedName(), "");
    blank.name = "Mine";
    EXPECT_EQ(blank.unlocalizedName(), "Mine");
    // Whitespace alone counts as no unlocalized name, so the plain name is still returned.
    blank.SetUnlocalizedName("   ");
    EXPECT_EQ(blank.unlocalizedName(), "Mine");
    EXPECT_EQ(blank.GetFileNameFromName(), "Mine.json");
    for (const char* creator : {"", "   ", "\t"}) {
        blank.creator = creator;
        EXPECT_EQ(blank.GetCreatorName(), "unknown");
    }
    blank.creator = "Ada";
    EXPECT_EQ(blank.GetCreatorName(), "Ada");
}

TEST(MoveSetRecords, SameStoredWalksTheWholeGraphByTheMemberLists) {
    const auto original = FullMoveSet();
    struct Case {
        const char* change;
        // A plain function pointer is enough, because none of the lambdas below captures anything.
        void (*apply)(MoveSet&);
        bool same;
    };
    // Run-time members and a time difference of 1e-9 do not count as changes. A missing value
    // does: a grip without a value differs from one that is set, an unset axis differs from 0, and
    // a null keyframe differs from a real one.
    const Case cases[] = {
        {"nothing", [](MoveSet&) {}, true},
        {"a run-time member",
         [](MoveSet& m) {
             m.loaded = false;
             m.fileName.clear();
         },
         true},
        {"a keyframe time within the tolerance",
         [](MoveSet& m) { m.stanceList[0]->moveList[0]->jointMoveList[1]->executionTime += 1e-9; }, true},
        {"a keyframe time",
         [](MoveSet& m) { m.stanceList[0]->moveList[0]->jointMoveList[1]->executionTime += 0.1; }, false},
        {"a grip", [](MoveSet& m) { m.stanceList[0]->moveList[0]->jointMoveList[0]->handState.reset(); },
         false},
        {"a rotation axis",
         [](MoveSet& m) { m.stanceList[0]->moveList[0]->jointMoveList[0]->targetRotation.SetY(0.0f); },
         false},
        {"a missing keyframe", [](MoveSet& m) { m.stanceList[0]->moveList[0]->jointMoveList.pop_back(); },
         false},
        {"a null keyframe", [](MoveSet& m) { m.stanceList[0]->moveList[0]->jointMoveList[1] = nullptr; },
         false},
        {"a stance name", [](MoveSet& m) { m.stanceList[0]->name = "other"; }, false},
        {"an equipment grip offset",
         [](MoveSet& m) { m.defaultEquipment[0].equipmentStartHoldPosition = 0.3f; }, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own deep copy, so the changes do not add up and the original stays as
        // the reference.
        MoveSet changed = original->DeepCopy();
        c.apply(changed);
        EXPECT_EQ(RecordMembers::SameStored(*original, changed), c.same) << c.change;
    }
    // Both JSON forms bring back every stored member.
    for (MoveSetJsonForm form : {MoveSetJsonForm::File, MoveSetJsonForm::Clipboard}) {
        // The JSON forms may leave out run-time members, so the comparison is SameStored, which
        // ignores them.
        auto read = MoveSetJson::ReadMoveSet(MoveSetJson::Write(*original, form));
        ASSERT_TRUE(read) << read.error;
        EXPECT_TRUE(RecordMembers::SameStored(*original, *read.value));
    }
}

TEST(MoveSetRecords, EqualsByFileNameElseByName) {
    struct Case {
        const char *fileA, *nameA, *fileB, *nameB;
        bool equal;
    };
    // Names count only when both file names are empty. If just one set has a file name, the two
    // differ even with the same name, as in the third row; with equal file names the names may
    // differ.
    const Case cases[] = {
        {"", "Sword", "", "Sword", true},
        {"", "Sword", "", "Axe", false},
        {"Sword.json", "Sword", "", "Sword", false},
        {"a.json", "x", "a.json", "y", true},
        {"a.json", "x", "b.json", "x", false},
    };
    for (const Case& c : cases) {
        MoveSet a, b;
        a.fileName = c.fileA;
        a.name = c.nameA;
        b.fileName = c.fileB;
        b.name = c.nameB;
        EXPECT_EQ(a.Equals(b), c.equal) << c.fileA << "/" << c.nameA << " vs " << c.fileB << "/" << c.nameB;
    }
}

TEST(MoveSetRecords, ProfanityFilterWhileTheCoreManagerProvidesOne) {
    auto m = FullMoveSet();
    m->name = "bad sword";
    m->stanceList[0]->name = "bad stance";
    m->stanceList[0]->moveList[0]->name = "very bad";
    m->FilterMoveSetForProfanity();
    EXPECT_EQ(m->name, "bad sword");  // no filter installed: names stay

    struct BadWords : INameFilter {
        std::string Filter(std::string_view name) const override {
            std::string s(name);
            // The loop ends because the dashes put in cannot form the searched word again.
            for (size_t p; (p = s.find("bad")) != std::string::npos;) s.replace(p, 3, "----");
            return s;
        }
    };
    CoreServices::nameFilter.Install(std::make_shared<BadWords>());
    // A null stance in the list must be passed over without stopping the filter.
    m->stanceList.push_back(nullptr);
    m->FilterMoveSetForProfanity();
    // The filter service is shared by the whole process; left installed, it would change names in
    // later tests.
    CoreServices::nameFilter.Reset();
    EXPECT_EQ(m->name, "---- sword");
    EXPECT_EQ(m->stanceList[0]->name, "---- stance");
    EXPECT_EQ(m->stanceList[0]->moveList[0]->name, "very ----");
}

TEST(MoveClassHelpers, AxesPerJoint) {
    for (int j = 0; j < kJointTypeCount; ++j) {
        // Joints 7 and 8 turn about Y only, 14 and 15 about X only, and the remaining ones about
        // all three axes.
        const char* expected = (j == 7 || j == 8) ? "y" : (j == 14 || j == 15) ? "x" : "xyz";
        EXPECT_EQ(MoveClassHelpers::GetAxesForJointType(JointType(j)), expected) << j;
    }
}

TEST(MoveSetHelpers, KeyframeLookupAndInvertedActions) {
    Move m;
    m.jointMoveList = {Key(JointType::HIP, 0.0), Key(JointType::NECK, 0.5)};
    FighterJoint neck;
    neck.jointType = JointType::NECK;
    // Without a time, a keyframe of the joint at whatever time is a match.
    EXPECT_TRUE(MoveSetHelpers::MoveForJointExistsInList(m, neck));
    // 0.504 is 0.004 away from the keyframe at 0.5 and matches; 0.506 is 0.006 away, beyond the
    // tolerance of 0.005.
    EXPECT_TRUE(MoveSetHelpers::MoveForJointExistsInList(m, neck, 0.504));
    EXPECT_FALSE(MoveSetHelpers::MoveForJointExistsInList(m, neck, 0.506));
    EXPECT_FALSE(MoveSetHelpers::MoveForJointExistsInList(m, JointType::KNEE_LEFT));
    // A time of 0.0 is a real time to look for and does not mean that none was given.
    EXPECT_TRUE(MoveSetHelpers::MoveForJointExistsInList(m, JointType::HIP, 0.0));

    struct Case {
        const char* action;
        bool invert;
        const char* result;
    };
    // Inverting swaps 5 with 8 and 1 with 3, so doing it twice gives the first action back.
    // Action2 has no counterpart, and names outside these pairs pass through unchanged.
    const Case cases[] = {{"Action2", true, "Action2"},    {"Action8", true, "Action5"},
                          {"Action5", true, "Action8"},    {"Action1", true, "Action3"},
                          {"Action3", true, "Action1"},    {"Action8", false, "Action8"},
                          {"Move_Left", true, "Move_Left"}};
    for (const Case& c : cases)
        EXPECT_EQ(MoveSetHelpers::GetInputActionForBasicMove(c.action, c.invert), c.result) << c.action;

    auto fresh = MoveSetHelpers::CreateNewMoveSet();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->stanceList.empty());
    EXPECT_NE(fresh->guid, MoveSetHelpers::CreateNewMoveSet()->guid);
    EXPECT_EQ(MoveSetHelpers::hipRotationMax, 10.0f);
}

TEST(MoveSetEnums, DisplayTextsFromTheDescriptorTables) {
    EXPECT_EQ(GetDescription(JointType::HIP), "髋关节");
    EXPECT_EQ(GetDescription(JointType::KNEE_LEFT), "左膝关节");
    EXPECT_EQ(GetDescription(HandState::LooseHold), "松散持握");
    EXPECT_EQ(GetDescription(inputType::PlayAtStart), "开始时自动播放");
    EXPECT_EQ(GetDescription(stanceChangeType::Replace), "默认架势切换");
    EXPECT_EQ(GetDescription(DeathReason::Fall), "高处坠落");
    // An empty description is a valid answer and differs from having none: BloodVessel below falls
    // back to its own name.
    EXPECT_EQ(GetDescription(DeathReason::Unknown), "");
    EXPECT_EQ(GetDescription(OrganType::BloodVessel), "BloodVessel");
    // A number that is no member of the enum gives that number in double brackets instead of
    // failing.
    EXPECT_EQ(GetDescription(JointType(42)), "[[42]]");
    EXPECT_EQ(EnumName(playerInputAxis::Axis2), "Axis2");
    // No key has the value 0, so the conversion yields nothing rather than an invalid enum value.
    EXPECT_EQ(EnumFromInt<playerInputKeys>(0), std::nullopt);
    EXPECT_EQ(EnumFromInt<playerInputKeys>(5), playerInputKeys::Action5);
}

}  // namespace
}  // namespace bw
