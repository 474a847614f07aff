/*
 * Searches a small fixed object tree up and down by name and by component, then checks a few
 * helpers that need live scene objects, game time or a registered service. The searches share one
 * tree layout, built anew for each test, and the expected results depend on its creation order and
 * on which names contain which others. Time scale and the installed factory are global state, so
 * the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/core/core_services.h"
#include "src/core/generic.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

using engine::GameObject;

// Has no behaviour; it only gives the searches a component to find and later plays the part of an
// AI controller.
struct Marker : engine::Component {};

// root
//   LeftARM
//   Body
//     Arm  (Marker)
//     ElbowArmPad
//   Legs (inactive)
//     KNEE_LEFT (Marker)
//       Foot_pad
class HierarchySearchTest : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = GameObject::Create("root");
        leftArm = GameObject::Create("LeftARM", root->transform());
        body = GameObject::Create("Body", root->transform());
        arm = GameObject::Create("Arm", body->transform());
        arm->AddComponent<Marker>();
        pad = GameObject::Create("ElbowArmPad", body->transform());
        legs = GameObject::Create("Legs", root->transform());
        knee = GameObject::Create("KNEE_LEFT", legs->transform());
        knee->AddComponent<Marker>();
        foot = GameObject::Create("Foot_pad", knee->transform());
        // Only Legs is switched off; KNEE_LEFT and Foot_pad become inactive through it, which lets
        // the tests show that inactive branches are searched too.
        legs->SetActive(false);
    }
    GameObject *root, *leftArm, *body, *arm, *pad, *legs, *knee, *foot;
};

TEST_F(HierarchySearchTest, FindChildObject) {
    EXPECT_EQ(Generic::FindChildObject(root->transform(), "Arm"), arm);
    EXPECT_EQ(Generic::FindChildObject(root->transform(), "Arm", "Body"), arm);
    // The last argument names the direct parent, so the grandparent root does not satisfy it.
    EXPECT_EQ(Generic::FindChildObject(root->transform(), "Arm", "root"), nullptr);
    EXPECT_EQ(Generic::FindChildObject(root->transform(), "Foot_pad"), foot);  // inactive objects count
    EXPECT_EQ(Generic::FindChildObject(root->transform(), "arm"), nullptr);
    EXPECT_EQ(Generic::FindChildObject(root->transform(), "root"), nullptr);
}

TEST_F(HierarchySearchTest, NameContainsOnlyForDirectChildren) {
    // A direct child whose name contains "Arm" in any case wins; below the direct children only exact names.
    EXPECT_EQ(Generic::FindChildObjectWithNameContains(root->transform(), "Arm"), leftArm);
    // Arm and ElbowArmPad both contain "arm"; the one created first wins.
    EXPECT_EQ(Generic::FindChildObjectWithNameContains(body->transform(), "arm"), arm);
    EXPECT_EQ(Generic::FindChildObjectWithNameContains(root->transform(), "Pad"), nullptr);
    EXPECT_EQ(Generic::FindChildObjectWithNameContains(body->transform(), "Pad"), pad);
}

TEST_F(HierarchySearchTest, ComponentSearches) {
    EXPECT_EQ(Generic::FindChildObjectsWithComponent<Marker>(root), (std::vector<GameObject*>{arm, knee}));
    EXPECT_TRUE(Generic::FindChildObjectsWithComponent<Marker>(arm).empty());  // not the object itself
    EXPECT_EQ(Generic::FindComponentsInChildObjects<Marker>(body).size(), 1u);
    EXPECT_EQ(Generic::GetParentWithComponent<Marker>(foot), knee);
    // The climb starts at the object itself, unlike the child search above, which leaves it out.
    EXPECT_EQ(Generic::GetParentWithComponent<Marker>(knee), knee);
    EXPECT_EQ(Generic::GetParentWithComponent<Marker>(leftArm), nullptr);
}

TEST_F(HierarchySearchTest, ParentSearches) {
    EXPECT_EQ(Generic::GetParentWithName(foot, "Legs"), legs);
    EXPECT_EQ(Generic::GetParentWithName(foot, "Foot_pad"), foot);
    EXPECT_EQ(Generic::GetParentWithName(foot, "Body"), nullptr);
    // A bone is a name without lower-case letters once "_" is removed.
    EXPECT_EQ(Generic::GetParentWithUpperCaseName(foot), knee);
    // Arm, Body and root each contain lower-case letters, so the climb ends with null.
    EXPECT_EQ(Generic::GetParentWithUpperCaseName(arm), nullptr);
}

}  // namespace
}  // namespace bw

namespace bw {
namespace {

class SceneHelpersTest : public bwtest::EngineTest {};

TEST_F(SceneHelpersTest, DirectionDotBetweenTransforms) {
    engine::GameObject* a = engine::GameObject::Create("a");
    engine::GameObject* b = engine::GameObject::Create("b");
    b->transform()->SetPosition(engine::Vector3(0, 0, 5));
    // The direction is normalised, so a distance of 5 still gives 1; sideways gives 0, and a
    // distance too small to normalise also gives 0.
    EXPECT_FLOAT_EQ(Generic::GetDirectionDotProductBetweenTwoTransforms(*a->transform(), *b->transform()),
                    1.0f);
    b->transform()->SetPosition(engine::Vector3(-3, 0, 0));
    EXPECT_FLOAT_EQ(Generic::GetDirectionDotProductBetweenTwoTransforms(*a->transform(), *b->transform()),
                    0.0f);
    b->transform()->SetPosition(engine::Vector3(0, 0, 0.000001f));
    EXPECT_EQ(Generic::GetDirectionDotProductBetweenTwoTransforms(*a->transform(), *b->transform()), 0.0f);
}

TEST_F(SceneHelpersTest, ConnectionTimeoutCountsRealSeconds) {
    RunFrames(60);  // one second of game time
    EXPECT_TRUE(Generic::IsConnectionAlive(0.5f, 1.0f));
    // At this scale the 0.5 game seconds since time 0.5 are 0.5 / 0.25 = 2 real seconds, over the
    // limit of 1; from 0.9 it is 0.1 / 0.25 = 0.4, which is within it.
    engine::Time::SetTimeScale(0.25f);
    EXPECT_FALSE(Generic::IsConnectionAlive(0.5f, 1.0f));
    EXPECT_TRUE(Generic::IsConnectionAlive(0.9f, 1.0f));
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(SceneHelpersTest, AiControllerComesFromTheRegisteredFactory) {
    engine::GameObject* fighter = engine::GameObject::Create("fighter");
    engine::Log::SetStderrEnabled(false);
    EXPECT_EQ(Generic::AddPlayerInputManagerAi(*fighter, nullptr), nullptr);
    engine::Log::SetStderrEnabled(true);
    struct Factory : IAiControllerFactory {
        engine::Component* AddAiController(engine::GameObject& go, const CustomAiObject*) override {
            return go.AddComponent<Marker>();
        }
    };
    CoreServices::aiControllers.Install(std::make_shared<Factory>());
    engine::Component* added = Generic::AddPlayerInputManagerAi(*fighter, nullptr);
    // Removes the factory before the checks, so later tests find none; the added component stays
    // on the fighter.
    CoreServices::aiControllers.Reset();
    EXPECT_NE(added, nullptr);
    EXPECT_EQ(fighter->GetComponent<Marker>(), added);
}

}  // namespace
}  // namespace bw
