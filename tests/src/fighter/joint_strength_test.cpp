/*
 * Exercises the weakening of a fighter's joints by damage, and the tool that tunes their full
 * strength. A strength component takes the spring and damper it finds on its joint at start as the
 * full values, then sets the drives to percentages of them. The tool builds editable rows from a
 * fighter template, stores them as JSON and applies them to the fighter's joints on request or
 * after a scene load. Both need a step after being added, because their setup happens at start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/scene_manager.h"
#include "src/fighter/joint_strength.h"
#include "src/fighter/joint_strength_tool.h"
#include "tests/src/fighter/fighter_fixture.h"

using namespace bwtest;
using bw::JointStrength;
using bw::JointStrengthTool;
using engine::GameObject;
using J = bw::JointType;

namespace {

class JointStrengthTest : public FighterWorld {
protected:
    /// A joint with spring 7000 and damper 630 and its started strength component.
    JointStrength* Strength(std::vector<float> list = {10, 5, 2.5f, 1}) {
        auto* a = GameObject::Create("SPINE1_PARENT");
        a->AddComponent<engine::Rigidbody>();
        auto* b = GameObject::Create("SPINE1");
        b->AddComponent<engine::Rigidbody>();
        joint = a->AddComponent<engine::ConfigurableJoint>();
        joint->SetConnectedBody(b->GetComponent<engine::Rigidbody>());
        engine::JointDrive d;
        d.positionSpring = 7000;
        d.positionDamper = 630;
        // Both drives must be set before the step below, in which the strength component starts
        // and reads them as its full values.
        joint->SetAngularXDrive(d);
        joint->SetAngularYZDrive(d);
        auto* s = a->AddComponent<JointStrength>();
        s->jointName = "SPINE1";
        // One percentage per muscle hit, in the order the hits arrive.
        s->strengthPercentsForDamageInstances = std::move(list);
        Step();
        return s;
    }
    void ExpectDrives(float spring, float damper) {
        for (const engine::JointDrive& d : {joint->angularXDrive(), joint->angularYZDrive()}) {
            EXPECT_NEAR(d.positionSpring, spring, 1e-3f);
            EXPECT_NEAR(d.positionDamper, damper, 1e-4f);
            // The largest finite float: a weakened joint loses spring and damper, but its force
            // limit stays as wide as before.
            EXPECT_EQ(d.maximumForce, 3.4028235e38f);
        }
    }
    engine::ConfigurableJoint* joint = nullptr;
};

TEST_F(JointStrengthTest, MuscleHitsStepDownTheListAndAFifthChangesNothing) {
    JointStrength* s = Strength();
    EXPECT_FLOAT_EQ(s->totalMaxPower, 7000);
    EXPECT_FLOAT_EQ(s->totalMaxDamper, 630);
    EXPECT_FLOAT_EQ(s->currentPercent, 100);
    ExpectDrives(7000, 630);  // start reads the drives and leaves them
    // Each entry is a percentage of the full values, not of what the last hit left. The second hit
    // gives 5% of 7000 = 350, where compounding on 700 would give 35.
    const float expected[][2] = {{700, 63}, {350, 31.5f}, {175, 15.75f}, {70, 6.3f}, {70, 6.3f}};
    for (int hit = 0; hit < 5; ++hit) {
        s->DealMuscleDamage();
        SCOPED_TRACE(hit + 1);
        ExpectDrives(expected[hit][0], expected[hit][1]);
        // The count stops at the length of the list, so the fifth hit finds it still at 4 and the
        // drives stay at 1%.
        EXPECT_EQ(s->instancesOfDamage, std::min(hit + 1, 4));
    }
}

TEST_F(JointStrengthTest, DeathAfterTwoHitsGivesOnePercentOfTheFullValues) {
    JointStrength* s = Strength();
    s->DealMuscleDamage();
    s->DealMuscleDamage();
    // Takes 1% of 7000 = 70, not 1% of the 350 left by two hits, and does not touch the hit count.
    s->SetStrengthPercent(1);
    ExpectDrives(70, 6.3f);
    EXPECT_EQ(s->instancesOfDamage, 2);
    EXPECT_FLOAT_EQ(s->currentPercent, 1);
}

TEST_F(JointStrengthTest, TheRigsListsAreAbsolutePercentages) {
    JointStrength* s = Strength({40, 30, 20, 1});
    s->DealMuscleDamage();
    ExpectDrives(2800, 252);
    s->DealMuscleDamage();
    // 30% of 7000 is 2100 and 30% of 630 is 189. Taken from the 2800 of the first hit it would be
    // 840.
    ExpectDrives(2100, 189);
}

TEST_F(JointStrengthTest, WithoutAJointNothingChanges) {
    auto* s = GameObject::Create("Loose")->AddComponent<JointStrength>();
    Step();
    s->DealMuscleDamage();
    s->SetStrengthPercent(1);
    s->SetStrength(5, 5);
    // The totals stay at zero even after SetStrength(5, 5), so without a joint no values are
    // recorded either.
    EXPECT_FLOAT_EQ(s->totalMaxPower, 0);
}

TEST_F(JointStrengthTest, TheUpdateFlagReappliesThePercentOnce) {
    JointStrength* s = Strength();
    s->currentPercent = 50;
    // The flag asks for currentPercent to be applied. The next step does so, giving 50% of 7000
    // and 630, and clears the flag so that later steps leave the drives alone.
    s->updateStrengthPercent = true;
    Step();
    ExpectDrives(3500, 315);
    EXPECT_FALSE(s->updateStrengthPercent);
}

// --- The tuning tool.

class JointStrengthToolTest : public FighterWorld {
protected:
    void SetUp() override {
        FighterWorld::SetUp();
        fighter = Spawn({}, 0.0f, false);
        Step();
        auto* object = GameObject::Create("JointStrengthTool");
        tool = object->AddComponent<JointStrengthTool>();
        // The template has to be assigned before the tool's first step, as the rows are built from
        // it then.
        tool->playerPrefab = fighter->gameObject();
        Step();
    }
    // Returns a pointer into the tool's vector, or null for an unknown name. Fetch it again after
    // a call that may rebuild the rows, as the tests here do.
    bw::JointStrengthToolItem* Row(const std::string& name) {
        for (auto& r : tool->jointStrengthToolItems)
            if (r.jointName == name) return &r;
        return nullptr;
    }
    // Finds a joint's component by comparing its name with the enum's text. It returns null
    // without a match, and the callers use the result unchecked.
    JointStrength* StrengthOf(J joint) {
        for (auto* s : fighter->physicalPlayer->GetComponentsInChildren<JointStrength>())
            if (s->jointName == bw::EnumName(joint)) return s;
        return nullptr;
    }
    std::filesystem::path File() { return JointStrengthTool::FilePath(); }

    bw::PlayerHealth* fighter = nullptr;
    JointStrengthTool* tool = nullptr;
};

TEST_F(JointStrengthToolTest, RowsComeFromTheTemplateWithTheHipFirstAndNoRightSide) {
    ASSERT_EQ(bw::FighterServices::jointStrengthTool.get(), tool);
    const auto& rows = tool->jointStrengthToolItems;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].jointName, "MAGIC_HIP");
    EXPECT_FLOAT_EQ(rows[0].maxStrength, 10000);
    EXPECT_FLOAT_EQ(rows[0].maxDamper, 2700);
    // Derived from the other two values: 2700 / 10000.
    EXPECT_FLOAT_EQ(rows[0].damperPercentage(), 0.27f);
    std::vector<std::string> names;
    // Starts at 1 because the hip row is pinned to the front. By name alone MAGIC_HIP would come
    // after ELBOW_LEFT.
    for (size_t i = 1; i < rows.size(); ++i) names.push_back(rows[i].jointName);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // A left row stands for both sides when it is applied, so right-side joints get no row of
    // their own.
    for (const auto& n : names) EXPECT_EQ(n.find("_RIGHT"), std::string::npos);
    EXPECT_EQ(rows.size(), 1u + 3u + 6u);  // the hip row, SPINE1, SPINE2, NECK and the six left-side joints
    ASSERT_TRUE(Row("ELBOW_LEFT"));
    EXPECT_FLOAT_EQ(Row("ELBOW_LEFT")->maxStrength, 2000);
    EXPECT_FLOAT_EQ(Row("WRIST_LEFT")->maxDamper, 50);
}

TEST_F(JointStrengthToolTest, SaveWritesTheRowsAndLoadReadsThemBack) {
    Row("ELBOW_LEFT")->maxStrength = 2500;
    Row("MAGIC_HIP")->maxDamper = 3000;
    ASSERT_TRUE(tool->Save());
    auto text = engine::Files::ReadText(File());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->find('\n'), std::string::npos);  // one line, no indentation
    // The percentage is worked out from the edited damper, 3000 / 10000 = 0.3, and written along
    // with it.
    EXPECT_NE(text->find("{\"jointName\":\"MAGIC_HIP\",\"maxStrength\":10000.0,\"maxDamper\":3000.0,"
                         "\"damperPercentage\":0.3}"),
              std::string::npos)
        << *text;
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".tmp"));

    // Puts the template's values back first, so that the 2500 and 3000 seen after loading must
    // come from the file.
    tool->ResetStrengths();
    EXPECT_FLOAT_EQ(Row("ELBOW_LEFT")->maxStrength, 2000);
    tool->Load();
    EXPECT_FLOAT_EQ(Row("ELBOW_LEFT")->maxStrength, 2500);
    EXPECT_FLOAT_EQ(Row("MAGIC_HIP")->maxDamper, 3000);
}

TEST_F(JointStrengthToolTest, LoadTakesTheFirstMatchAndIgnoresStrangersAndUnknownMembers) {
    // KNEE_LEFT appears twice, and the later 222 must not replace 111. TAIL matches no row and
    // must not add one.
    ASSERT_TRUE(engine::Files::WriteAtomic(
        File(), R"([{"jointName":"KNEE_LEFT","maxStrength":111,"maxDamper":11,"colour":"red"},
                    {"jointName":"KNEE_LEFT","maxStrength":222,"maxDamper":22},
                    {"jointName":"TAIL","maxStrength":5,"maxDamper":5},
                    {"jointName":"NECK","maxStrength":900}])"));
    tool->Load();
    EXPECT_FLOAT_EQ(Row("KNEE_LEFT")->maxStrength, 111);
    EXPECT_FLOAT_EQ(Row("KNEE_LEFT")->maxDamper, 11);
    EXPECT_FALSE(Row("TAIL"));
    EXPECT_FLOAT_EQ(Row("NECK")->maxStrength, 900);
    EXPECT_FLOAT_EQ(Row("NECK")->maxDamper, 0);  // a missing member reads as 0, as the record's default
}

TEST_F(JointStrengthToolTest, AnUnreadableFileKeepsEveryValue) {
    // A copy of the rows, taken before the loads so that it can be compared by index afterwards.
    const auto before = tool->jointStrengthToolItems;
    // In turn: text cut off halfway, an object where an array is expected, a string for a number,
    // an array element that is no object, and an empty file. None may change a row, even where a
    // valid name was read first.
    for (const char* bad : {"[{\"jointName\":\"KNEE_LEFT\",\"maxStrength\":", "{\"jointName\":\"KNEE_LEFT\"}",
                            "[{\"jointName\":\"KNEE_LEFT\",\"maxStrength\":\"lots\"}]", "[3]", ""}) {
        ASSERT_TRUE(engine::Files::WriteAtomic(File(), bad));
        tool->Load();
        SCOPED_TRACE(bad);
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(tool->jointStrengthToolItems[i].maxStrength, before[i].maxStrength);
            EXPECT_EQ(tool->jointStrengthToolItems[i].maxDamper, before[i].maxDamper);
        }
    }
    std::filesystem::remove(File());
    tool->Load();  // missing: nothing
    EXPECT_EQ(tool->jointStrengthToolItems.size(), before.size());
}

TEST_F(JointStrengthToolTest, ApplyingSetsLeftAndRightTheHipAndRestoresFullStrength) {
    JointStrength* right = StrengthOf(J::ELBOW_RIGHT);
    // The damage brings this joint below 100% so that the restoring can be seen. The hit count
    // survives it and stays at 1.
    right->DealMuscleDamage();
    Row("ELBOW_LEFT")->maxStrength = 2400;
    Row("ELBOW_LEFT")->maxDamper = 100;
    Row("MAGIC_HIP")->maxStrength = 12000;
    tool->UpdateJointStrengths();
    for (J elbow : {J::ELBOW_LEFT, J::ELBOW_RIGHT}) {
        JointStrength* s = StrengthOf(elbow);
        EXPECT_FLOAT_EQ(s->totalMaxPower, 2400);
        EXPECT_FLOAT_EQ(s->totalMaxDamper, 100);
        EXPECT_FLOAT_EQ(s->currentPercent, 100);
        EXPECT_FLOAT_EQ(s->joint->angularXDrive().positionSpring, 2400);
    }
    EXPECT_EQ(right->instancesOfDamage, 1);
    // The hip row goes to the fighter's ball holder joint. Its damper was not edited and keeps the
    // template's 2700.
    EXPECT_FLOAT_EQ(fighter->ballHolderjoint->angularXDrive().positionSpring, 12000);
    EXPECT_FLOAT_EQ(fighter->ballHolderjoint->angularYZDrive().positionDamper, 2700);
}

TEST_F(JointStrengthToolTest, SceneLoadsApplyExceptTheMainMenu) {
    engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene) {});
    engine::SceneManager::RegisterScene("map_ArenaOfBlades", [](engine::Scene) {});
    Row("NECK")->maxStrength = 1234;
    // Loading additively keeps the scene that holds the fighter and the tool.
    engine::SceneManager::LoadScene("MainMenu", engine::LoadSceneMode::Additive);
    Step(2);
    // Still the template's 1000, although the row already says 1234: the edit waits for a scene
    // other than the main menu.
    EXPECT_FLOAT_EQ(StrengthOf(J::NECK)->totalMaxPower, 1000);
    engine::SceneManager::LoadScene("map_ArenaOfBlades", engine::LoadSceneMode::Additive);
    Step(2);
    EXPECT_FLOAT_EQ(StrengthOf(J::NECK)->totalMaxPower, 1234);
}

TEST_F(JointStrengthToolTest, ASecondToolRemovesItselfAndTheFirstSurvivesSceneLoads) {
    auto* second = GameObject::Create("JointStrengthTool2")->AddComponent<JointStrengthTool>();
    // Taken while the object still exists. The reference turns false once the object is destroyed,
    // whereas the raw pointer above would dangle after the step.
    engine::Ref<GameObject> secondObject = second->gameObject();
    Step();
    EXPECT_FALSE(secondObject);
    EXPECT_EQ(bw::FighterServices::jointStrengthTool.get(), tool);
    // Being in the persistent scene is what keeps the tool alive when other scenes are replaced.
    EXPECT_EQ(tool->gameObject()->scene().name(), engine::SceneManager::persistentScene().name());
}

TEST_F(JointStrengthToolTest, ASaveThatCannotWriteReportsFailureAndKeepsTheRows) {
    std::filesystem::create_directories(File());  // a folder where the file should be
    Row("NECK")->maxStrength = 4321;
    EXPECT_FALSE(tool->Save());
    EXPECT_FLOAT_EQ(Row("NECK")->maxStrength, 4321);
}

}  // namespace
