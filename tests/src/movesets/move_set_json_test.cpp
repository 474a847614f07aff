/*
 * Fixes the JSON text of move sets, stances, moves and keyframes from both sides: what the reader
 * accepts and the exact bytes the writer gives. There are two written forms, a file form that
 * leaves out default values and a clipboard form that spells out every member. Most tests read a
 * text, write it in the file form and compare strings, so one comparison covers values, member
 * order and number format. The rest look at single fields, or at the error text that a refused
 * input has to produce.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/movesets/move_set_json.h"

namespace bw {
namespace {

// Two stances, a held stance change, hand states, absent axes, a double time and equipment, in the file form.
const std::string kGolden =
    R"({"notUsableByAI":true,"guid":"f0556aac-affc-4030-9dab-09463973a65f","name":"Golden","creator":"tester",)"
    R"("stanceList":[{"guid":"a894d843-3dd2-41e0-929e-395d35dbac5e","name":"moveset_stance_default","isDefault":true,)"
    R"("moveList":[{"guid":"0b8d5c55-3f0e-4c1e-9a39-8f3f8e6d0a01","name":"moveset_action_stance","jointMoveList":[)"
    R"({"tr":{"x":0.0,"y":-12.5,"z":3.0}},{"j":10,"hs":2,"tr":{"y":45.0}},{"j":7,"hs":1,"tr":{},"et":0.25}],)"
    R"("inputType":3,"duration":1.0},)"
    R"({"guid":"0b8d5c55-3f0e-4c1e-9a39-8f3f8e6d0a02","jointMoveList":[],"playerInput":"Action10","inputType":1,)"
    R"("stanceGuid":"1226f2e6-6404-4bd8-b59d-88354866446c","stanceChange":true},)"
    R"({"guid":"0b8d5c55-3f0e-4c1e-9a39-8f3f8e6d0a03","name":"moveset_action_attack_high","layer":1,"jointMoveList":[)"
    R"({"j":5,"tr":{"x":-179.5,"z":0.1},"et":0.30000001192092896}],"playerInput":"Action5","inputType":1,)"
    R"("duration":0.75,"stanceChangeType":1}]},)"
    R"({"guid":"1226f2e6-6404-4bd8-b59d-88354866446c","name":"moveset_stance_block","moveList":[)"
    R"({"guid":"0b8d5c55-3f0e-4c1e-9a39-8f3f8e6d0a04","name":"moveset_action_block_high","layer":2,"jointMoveList":[)"
    R"({"j":9,"hs":0,"tr":{"x":10.0},"et":1.0}],"playerInput":"Action5","inputType":1,"duration":1.0}]}],)"
    R"("defaultEquipment":[{"equipmentTypeInt":1},{"positionInt":1,"equipmentTypeInt":2,)"
    R"("equipmentStartHoldTypeInt":1,"equipmentStartHoldPosition":0.182558}]})";

// Reports a read error with its text but cannot stop the test, because the fatal gtest macros need
// a function that returns void. Callers therefore assert on the result before they use it.
std::shared_ptr<MoveSet> ReadOk(const std::string& text) {
    auto r = MoveSetJson::ReadMoveSet(text);
    EXPECT_TRUE(r) << r.error;
    return r.value;
}

TEST(MoveSetJson, FileFormRoundTripsByteForByte) {
    auto m = ReadOk(kGolden);
    ASSERT_TRUE(m);
    // A comparison of bytes also fixes member order, the .0 on whole numbers and which members are
    // left out, none of which a comparison of fields would notice.
    EXPECT_EQ(MoveSetJson::Write(*m, MoveSetJsonForm::File), kGolden);

    ASSERT_EQ(m->stanceList.size(), 2u);
    const Move& stanceChange = *m->stanceList[0]->moveList[1];
    EXPECT_TRUE(stanceChange.stanceChange);
    // The link between a move and its stance is by guid: this move names the second stance of the
    // same set.
    EXPECT_EQ(stanceChange.stanceGuid, m->stanceList[1]->guid);
    EXPECT_EQ(stanceChange.inputType, inputType::HoldDown);
    const JointMove& wrist = *m->stanceList[0]->moveList[0]->jointMoveList[1];
    EXPECT_EQ(wrist.joint, JointType::WRIST_LEFT);
    EXPECT_EQ(wrist.handState, HandState::LooseHold);
    // An absent axis stays empty and does not become 0. The first keyframe of the same move has an
    // explicit x of 0.0, and the file must keep the two apart.
    EXPECT_FALSE(wrist.targetRotation.x());
    EXPECT_EQ(wrist.targetRotation.y(), 45.0f);
    // The field is a double holding a float's value, hence the long 0.30000001192092896 in the
    // text. Comparing with plain 0.3 would fail.
    EXPECT_EQ(m->stanceList[0]->moveList[2]->jointMoveList[0]->executionTime, double(0.3f));
    // The number 0 is a real hand state and is written as such; a keyframe without one has no hs
    // at all.
    EXPECT_EQ(m->stanceList[1]->moveList[0]->jointMoveList[0]->handState, HandState::NoHold);
    ASSERT_EQ(m->defaultEquipment.size(), 2u);
    EXPECT_EQ(m->defaultEquipment[0].equipmentTypeInt, int(EquipmentType::Shield));
    // The text gives no positionInt for this entry, so it reads as 0, the left hand.
    EXPECT_EQ(m->defaultEquipment[0].position(), EquipmentPosition::HandLeft);
    EXPECT_EQ(m->defaultEquipment[1].equipmentStartHoldPosition, 0.182558f);
}

TEST(MoveSetJson, ClipboardFormCarriesEveryMember) {
    MoveSet m;
    // Fixed short guids replace the generated ones, as the expected text could not be written down
    // otherwise.
    m.guid = "G";
    auto stance = std::make_shared<Stance>();
    stance->guid = "S";
    auto move = std::make_shared<Move>();
    move->guid = "M";
    move->jointMoveList.push_back(std::make_shared<JointMove>());
    stance->moveList.push_back(move);
    m.stanceList.push_back(stance);
    m.defaultEquipment.emplace_back();

    // In this form empty strings, absent axes and a missing hand state become null, and zero or
    // false values are written out.
    EXPECT_EQ(
        MoveSetJson::Write(m, MoveSetJsonForm::Clipboard),
        R"({"notUsableByAI":false,"guid":"G","name":null,"creator":null,"stanceList":[{"guid":"S","name":null,)"
        R"("isDefault":false,"moveList":[{"guid":"M","name":null,"layer":0,"jointMoveList":[{"j":0,"hs":null,)"
        R"("tr":{"x":null,"y":null,"z":null},"et":0.0}],"playerInput":null,"inputType":0,"duration":0.0,)"
        R"("stanceGuid":null,"stanceChange":false,"stanceChangeType":0}]}],"defaultEquipment":[{"positionInt":0,)"
        R"("equipmentTypeInt":0,"equipmentStartHoldTypeInt":0,"equipmentStartHoldPosition":0.0}]})");
    // The same record in the file form shrinks to its guids and lists. The empty tr object is
    // still written, and so is an equipment entry with nothing but defaults.
    EXPECT_EQ(
        MoveSetJson::Write(m, MoveSetJsonForm::File),
        R"({"guid":"G","stanceList":[{"guid":"S","moveList":[{"guid":"M","jointMoveList":[{"tr":{}}]}]}],)"
        R"("defaultEquipment":[{}]})");

    // The golden move set survives file -> record -> clipboard -> record -> file.
    auto golden = ReadOk(kGolden);
    ASSERT_TRUE(golden);
    auto back = ReadOk(golden->GetJsonString());
    ASSERT_TRUE(back);
    // Absent axes travel through the clipboard as null and must come back absent; had they turned
    // into 0.0, this comparison would fail.
    EXPECT_EQ(MoveSetJson::Write(*back, MoveSetJsonForm::File), kGolden);
    EXPECT_EQ(back->GetJsonString(), golden->GetJsonString());
}

TEST(MoveSetJson, StanceMoveAndKeyframeCopyStrings) {
    auto golden = ReadOk(kGolden);
    ASSERT_TRUE(golden);
    const Stance& block = *golden->stanceList[1];
    auto stance = MoveSetJson::ReadStance(block.GetJsonCopyString());
    ASSERT_TRUE(stance) << stance.error;
    // Writing the copy again and comparing text covers every member the form carries, so nothing
    // needs to be compared field by field.
    EXPECT_EQ(stance.value->GetJsonCopyString(), block.GetJsonCopyString());
    EXPECT_EQ(stance.value->moveList[0]->name, "moveset_action_block_high");

    const Move& high = *golden->stanceList[0]->moveList[2];
    auto move = MoveSetJson::ReadMove(high.GetJsonCopyString());
    ASSERT_TRUE(move) << move.error;
    EXPECT_EQ(MoveSetJson::Write(*move.value, MoveSetJsonForm::File),
              MoveSetJson::Write(high, MoveSetJsonForm::File));

    // Long key names and the whole number -90 are accepted on reading; writing gives the short
    // names and -90.0.
    auto key = MoveSetJson::ReadJointMove(
        R"({"joint":3,"handState":1,"targetRotation":{"z":-90},"executionTime":0.5})");
    ASSERT_TRUE(key) << key.error;
    EXPECT_EQ(MoveSetJson::Write(*key.value, MoveSetJsonForm::File),
              R"({"j":3,"hs":1,"tr":{"z":-90.0},"et":0.5})");
    EXPECT_FALSE(MoveSetJson::ReadStance("[]"));
}

TEST(MoveSetJson, OmitsDefaultMembersAndReadsLongKeys) {
    // Nearly every member here is spelled out with its default value, so the file form has to drop
    // it, whichever way zero is written: 0 or 0.0.
    auto m = ReadOk(
        R"({"guid":"g","stanceList":[{"guid":"s","name":"n","isDefault":false,"moveList":[{"guid":"m",)"
        R"("name":"x","layer":0,"inputType":0,"duration":0,"stanceChange":false,"stanceChangeType":0,)"
        R"("jointMoveList":[{"joint":0,"executionTime":0.0,"targetRotation":{"y":5}},)"
        R"({"joint":14,"handState":1,"executionTime":2}]}]}],"defaultEquipment":[)"
        R"({"positionInt":0,"equipmentTypeInt":0,"equipmentStartHoldTypeInt":0,"equipmentStartHoldPosition":0}]})");
    ASSERT_TRUE(m);
    // The first keyframe loses joint 0 and time 0.0 and keeps its rotation. The second had no
    // rotation in the input and still gets an empty tr.
    EXPECT_EQ(
        MoveSetJson::Write(*m, MoveSetJsonForm::File),
        R"({"guid":"g","stanceList":[{"guid":"s","name":"n","moveList":[{"guid":"m","name":"x","jointMoveList":[)"
        R"({"tr":{"y":5.0}},{"j":14,"hs":1,"tr":{},"et":2.0}]}]}],"defaultEquipment":[{}]})");
}

TEST(MoveSetJson, LaterSpellingOfAKeyframeMemberWins) {
    struct Case {
        const char* members;
        const char* written;
    };
    // Order in the text decides, not a preferred spelling: 5, then 7, then 9 ends as 9. A later
    // null also counts and clears the hand state 2 set before it. A later rotation replaces the
    // earlier one whole, so x 1 followed by y 2 leaves y alone.
    const Case cases[] = {
        {R"("j":5,"joint":7)", R"({"j":7,"tr":{}})"},
        {R"("joint":7,"j":5)", R"({"j":5,"tr":{}})"},
        {R"("joint":3)", R"({"j":3,"tr":{}})"},
        {R"("j":5,"joint":7,"j":9)", R"({"j":9,"tr":{}})"},
        {R"("hs":1,"handState":2)", R"({"hs":2,"tr":{}})"},
        {R"("handState":2,"hs":null)", R"({"tr":{}})"},
        {R"("tr":{"x":1},"targetRotation":{"y":2})", R"({"tr":{"y":2.0}})"},
        {R"("targetRotation":{"y":2},"tr":{"x":1})", R"({"tr":{"x":1.0}})"},
        {R"("et":1,"executionTime":2)", R"({"tr":{},"et":2.0})"},
        {R"("executionTime":2,"et":1)", R"({"tr":{},"et":1.0})"},
        {"", R"({"tr":{}})"},
    };
    for (const Case& c : cases) {
        auto k = MoveSetJson::ReadJointMove(std::string("{") + c.members + "}");
        ASSERT_TRUE(k) << c.members << ": " << k.error;
        EXPECT_EQ(MoveSetJson::Write(*k.value, MoveSetJsonForm::File), c.written) << c.members;
    }
}

TEST(MoveSetJson, SkipsMembersTheRecordsDoNotDeclare) {
    auto m = ReadOk(
        R"({"fileName":"x.json","guid":"g","stanceList":[{"moveList":[{"testduration":3,"jointMoveList":[)"
        R"({"guid":"k","duration":1,"positive":true,"notSaved":true,"animationActive":false,"j":2}]}]}],)"
        R"("extra":{"deep":[1,2,{"a":null}]}})");
    ASSERT_TRUE(m);
    // The record has a fileName field, but the text must not be able to set it; the same holds for
    // notSaved below.
    EXPECT_EQ(m->fileName, "");
    const JointMove& k = *m->stanceList[0]->moveList[0]->jointMoveList[0];
    EXPECT_FALSE(k.notSaved);
    // The joint comes after five members that are passed over, so reading has to go on correctly
    // behind them.
    EXPECT_EQ(k.joint, JointType::SPINE2);
    std::string written = MoveSetJson::Write(*m, MoveSetJsonForm::File);
    // Leaves out guid and duration, which were also passed over in the keyframe, because other
    // records use these names and guid does appear in the output.
    for (const char* dropped :
         {"fileName", "testduration", "positive", "notSaved", "animationActive", "extra"})
        EXPECT_EQ(written.find(dropped), std::string::npos) << dropped;
}

TEST(MoveSetJson, NullListsAndNullElementsAreNormalised) {
    auto m = ReadOk(
        R"({"guid":"g","stanceList":[null,{"guid":"s","moveList":null},{"guid":"t","moveList":[null,)"
        R"({"guid":"m","jointMoveList":null},{"guid":"n","jointMoveList":[null,{"tr":null,"hs":null}]}]}],)"
        R"("defaultEquipment":[null,{"equipmentTypeInt":4},null],"name":null,"creator":null})");
    ASSERT_TRUE(m);
    // Null elements vanish and null lists turn empty: three stances become two, stance t keeps
    // moves m and n, and n keeps one keyframe with an empty rotation. Of three equipment entries
    // the middle one remains.
    EXPECT_EQ(MoveSetJson::Write(*m, MoveSetJsonForm::File),
              R"({"guid":"g","stanceList":[{"guid":"s","moveList":[]},{"guid":"t","moveList":[{"guid":"m",)"
              R"("jointMoveList":[]},{"guid":"n","jointMoveList":[{"tr":{}}]}]}],"defaultEquipment":[)"
              R"({"equipmentTypeInt":4}]})");
    auto empty = ReadOk(R"({"guid":"g","stanceList":null,"defaultEquipment":null})");
    ASSERT_TRUE(empty);
    // Both lists are written even when empty, unlike other members at their default.
    EXPECT_EQ(MoveSetJson::Write(*empty, MoveSetJsonForm::File),
              R"({"guid":"g","stanceList":[],"defaultEquipment":[]})");
    // A missing guid leaves the fresh one; a missing list an empty one.
    auto bare = ReadOk("{}");
    ASSERT_TRUE(bare);
    // 36 is the length of a guid in text: 32 hex digits and four hyphens.
    EXPECT_EQ(bare->guid.size(), 36u);
    EXPECT_TRUE(bare->stanceList.empty());
}

TEST(MoveSetJson, EnumsReadAsNumbersOrNames) {
    auto m = ReadOk(R"({"stanceList":[{"moveList":[{"inputType":"holddown","stanceChangeType":"Replace",)"
                    R"("jointMoveList":[{"j":"KNEE_LEFT","hs":"Hold"}]}]}]})");
    ASSERT_TRUE(m);
    const Move& move = *m->stanceList[0]->moveList[0];
    // The text says holddown in lower case, so the case of the name does not matter here.
    EXPECT_EQ(move.inputType, inputType::HoldDown);
    EXPECT_EQ(move.stanceChangeType, stanceChangeType::Replace);
    EXPECT_EQ(move.jointMoveList[0]->joint, JointType::KNEE_LEFT);
    EXPECT_EQ(move.jointMoveList[0]->handState, HandState::Hold);
}

TEST(MoveSetJson, RotationsWrapOnceWhenRead) {
    auto k = MoveSetJson::ReadJointMove(R"({"tr":{"x":190,"y":-181,"z":600}})");
    ASSERT_TRUE(k) << k.error;
    // 190 - 360 gives -170 and -181 + 360 gives 179. 600 loses 360 once and stays at 240, so code
    // that uses an angle cannot count on the range -180 to 180.
    EXPECT_EQ(k.value->targetRotation.x(), -170.0f);
    EXPECT_EQ(k.value->targetRotation.y(), 179.0f);
    EXPECT_EQ(k.value->targetRotation.z(), 240.0f);  // one wrap step only
    auto only = MoveSetJson::ReadJointMove(R"({"tr":{"x":10}})");
    ASSERT_TRUE(only);
    EXPECT_FALSE(only.value->targetRotation.y());
    EXPECT_FALSE(only.value->targetRotation.z());
    // Absent axes become 0 only in this conversion; the record itself keeps them empty.
    EXPECT_EQ(only.value->targetRotation.ConvertToVector3(), engine::Vector3(10, 0, 0));
}

TEST(MoveSetJson, HostileTextGivesAClearError) {
    // A text and a part of the message it must cause. Most parts include the path to the value,
    // such as stanceList[0].moveList[0], which lets a user find the spot in a large file.
    struct Case {
        std::string text;
        const char* errorContains;
    };
    // The numeric cases fail for different reasons: 3000000000 is whole but too big for an int,
    // 1.5 is not whole, and 1e39 exceeds the largest float, about 3.4e38. The 200 nested arrays
    // sit in an undeclared member, so the depth limit also holds for content that is passed over.
    // The bytes C3 28 are not valid UTF-8, since 28 cannot continue a sequence.
    const Case cases[] = {
        {R"({"guid":"g","stanceList":[{"moveList":[{"layer":)", "parse error"},
        {"", "parse error"},
        {"null", "expected a move set object, got null"},
        {"[]", "expected a move set object, got an array"},
        {R"({"stanceList":[{"moveList":[{"inputType":9}]}]})",
         "stanceList[0].moveList[0].inputType: 9 is not a valid inputType value (0..4)"},
        {R"({"stanceList":[{"moveList":[{"stanceChangeType":2}]}]})", "stanceChangeType: 2 is not a valid"},
        {R"({"stanceList":[{"moveList":[{"jointMoveList":[{"j":16}]}]}]})",
         "jointMoveList[0].j: 16 is not a valid JointType"},
        {R"({"stanceList":[{"moveList":[{"jointMoveList":[{"j":-1}]}]}]})", "-1 is not a valid JointType"},
        {R"({"stanceList":[{"moveList":[{"jointMoveList":[{"hs":3}]}]}]})", "hs: 3 is not a valid HandState"},
        {R"({"stanceList":[{"moveList":[{"jointMoveList":[{"j":"ELBOW"}]}]}]})",
         "\"ELBOW\" is not a valid JointType name"},
        {R"({"stanceList":[{"moveList":[{"layer":1.5}]}]})", "layer: expected a whole number"},
        {R"({"stanceList":[{"moveList":[{"layer":"1"}]}]})", "layer: expected a whole number, got a string"},
        {R"({"stanceList":[{"moveList":[{"layer":3000000000}]}]})",
         "the number 3000000000 is out of range (-2147483648 to 2147483647)"},
        {R"({"stanceList":[{"moveList":[{"layer":1e20}]}]})",
         "layer: expected a whole number (-2147483648 to 2147483647), got 1e+20"},
        {R"({"stanceList":[{"moveList":[{"duration":1e39}]}]})", "duration: the number is too large"},
        {R"({"stanceList":[{"moveList":[{"jointMoveList":[{"tr":{"x":"up"}}]}]}]})",
         "tr.x: expected a number"},
        {R"({"stanceList":[{"moveList":[{"jointMoveList":[{"tr":[1,2,3]}]}]}]})",
         "tr: expected a rotation object"},
        {R"({"name":5})", "name: expected a string, got a number"},
        {R"({"notUsableByAI":1})", "notUsableByAI: expected true or false"},
        {R"({"stanceList":{}})", "stanceList: expected a list, got an object"},
        {R"({"stanceList":[5]})", "stanceList[0]: expected an object, got a number"},
        {R"({"defaultEquipment":[{"positionInt":true}]})",
         "defaultEquipment[0].positionInt: expected a whole number"},
        {R"({"extra":)" + std::string(200, '[') + std::string(200, ']') + "}", "nests deeper"},
        {"{\"name\":\"\xC3\x28\"}", "parse error"},
        {R"({"a":1} {"b":2})", "parse error"},
    };
    for (const Case& c : cases) {
        auto r = MoveSetJson::ReadMoveSet(c.text);
        EXPECT_FALSE(r) << c.text.substr(0, 80);
        // Searches for a fragment, so the wording around it may change. The input is cut to 80
        // characters to keep failure messages readable.
        EXPECT_NE(r.error.find(c.errorContains), std::string::npos)
            << c.text.substr(0, 80) << "\n  error: " << r.error;
    }
}

TEST(MoveSetJson, HugeAndPathLikeNamesAreOnlyData) {
    // Ten mebibytes of one letter: the name must survive reading and writing in full, while the
    // file name made from it stays within 160 characters.
    std::string huge(10 * 1024 * 1024, 'n');
    auto m = ReadOk(R"({"name":")" + huge + R"(","stanceList":[]})");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name.size(), huge.size());
    EXPECT_LE(m->GetFileNameFromName().size(), 160u);
    auto back = ReadOk(MoveSetJson::Write(*m, MoveSetJsonForm::File));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, m->name);

    auto evil = ReadOk(R"({"name":"../../etc/passwd"})");
    ASSERT_TRUE(evil);
    EXPECT_EQ(evil->name, "../../etc/passwd");
    // The name itself stays as it was read; only the file name is escaped. Each slash becomes %2F
    // and the leading dot %2E, so the result is one path component that does not start with a dot.
    // Dots further in are left alone, as they mean nothing special without a separator.
    EXPECT_EQ(evil->GetFileNameFromName(), "%2E.%2F..%2Fetc%2Fpasswd.json");
}

}  // namespace
}  // namespace bw
