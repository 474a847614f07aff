// The service slots as a whole: what the composition root installs, what one test leaves to the next, and
// what an empty slot says.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "src/core/core_services.h"
#include "src/fighter/player_animator.h"
#include "src/input/input_services.h"
#include "src/movesets/movesets_services.h"
#include "tests/src/combat/combat_fixture.h"
#include "tests/src/movesets/fake_match_settings.h"

namespace bwtest {
namespace {

using Names = std::vector<std::string>;

Names Sorted(Names names) {
    std::sort(names.begin(), names.end());
    return names;
}

const Names kInstalledByTheRoot = {"CoreServices::aiControllers",     "CoreServices::nameFilter",
                                   "CoreServices::playerTextures",    "CoreServices::settingsLoadScene",
                                   "FighterServices::bodyAuthoring",  "FighterServices::cameraFollow",
                                   "FighterServices::coreManager",    "FighterServices::equipmentPlacement",
                                   "FighterServices::settings",       "FighterServices::tutorialMoveSets",
                                   "FlowServices::gameMasterFactory", "FlowServices::undoHistory",
                                   "MoveSetServices::storeDialog"};

/// One of the suite's fixtures run by hand, so a single test can run two of them in a row.
class HandRun : public FighterCombatTest {
public:
    void TestBody() override {}
    void Begin() { SetUp(); }
    void End() { TearDown(); }
    using CombatTest::InstallNetwork;
    using CombatTest::InstallRecorder;
    using CombatTest::InstallSounds;
};

struct NoFilter : bw::INameFilter {
    std::string Filter(std::string_view name) const override { return std::string(name); }
};
struct NoAi : bw::IAiControllerFactory {
    engine::Component* AddAiController(engine::GameObject&, const bw::CustomAiObject*) override {
        return nullptr;
    }
};
struct NoTutorial : bw::ITutorialMoveSetSource {
    std::shared_ptr<bw::MoveSet> TutorialMoveSet() override { return nullptr; }
};

/// A slot of the test's own, which no fixture and no composition root knows of.
bw::ServiceSlot<bw::INameFilter> testLocalSlot{"ServiceSlotsTest::testLocalSlot"};

TEST(ServiceSlots, TheNextFixtureFindsOnlyWhatTheCompositionRootInstalls) {
    {
        HandRun first;
        first.Begin();
        EXPECT_EQ(Sorted(bw::ServiceSlots::InstalledNames()), kInstalledByTheRoot);
        first.InstallRecorder();
        first.InstallNetwork(true, true);
        first.InstallSounds();
        engine::GameObject::Create("Match")->AddComponent<FakeMatchSettings>();
        engine::GameObject::Create("NetworkMatch")->AddComponent<FakeNetworkMatchSettings>();
        bw::MoveSetServices::storeDialog.Install(std::make_shared<FakeStoreDialog>());
        bw::CoreServices::nameFilter.Install(std::make_shared<NoFilter>());
        bw::CoreServices::aiControllers.Install(std::make_shared<NoAi>());
        bw::FighterServices::tutorialMoveSets.Install(std::make_shared<NoTutorial>());
        testLocalSlot.Install(std::make_shared<NoFilter>());
        EXPECT_GE(bw::ServiceSlots::InstalledNames().size(), 12u);
        first.End();
    }
    // Engine::Reset at the end of the first fixture emptied every slot, scene component or not, the test's
    // own too.
    EXPECT_EQ(bw::ServiceSlots::InstalledNames(), Names{});
    EXPECT_FALSE(testLocalSlot);

    HandRun second;
    second.Begin();
    EXPECT_EQ(Sorted(bw::ServiceSlots::InstalledNames()), kInstalledByTheRoot);
    // The tutorial source is the game's again, not the first fixture's fake.
    ASSERT_TRUE(bw::FighterServices::tutorialMoveSets.Required().TutorialMoveSet());
    EXPECT_EQ(dynamic_cast<FakeStoreDialog*>(bw::MoveSetServices::storeDialog.get()), nullptr);
    EXPECT_EQ(dynamic_cast<NoFilter*>(bw::CoreServices::nameFilter.get()), nullptr);
    second.End();
}

TEST(ServiceSlots, EveryLayerDeclaresItsSlotsUnderItsOwnName) {
    const Names all = bw::ServiceSlots::AllNames();
    for (const char* layer :
         {"CoreServices::", "MoveSetServices::", "FighterServices::", "CombatServices::", "InputServices::"})
        EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const std::string& n) {
            return n.rfind(layer, 0) == 0;
        })) << layer;
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size()) << "two slots share a name";
}

class EmptySlot : public EngineTest {};

TEST_F(EmptySlot, ARequiredSlotThatNobodyFilledSaysWhichOneItIs) {
    // No composition root: the animator's tutorial source was never installed.
    engine::Log::SetStderrEnabled(false);
    auto* animator = engine::GameObject::Create("Animator")->AddComponent<bw::PlayerAnimator>();
    try {
        animator->LoadDefaultMoveSet();
        ADD_FAILURE() << "an empty slot gave no error";
    } catch (const std::logic_error& e) {
        EXPECT_NE(std::string(e.what()).find("FighterServices::tutorialMoveSets"), std::string::npos)
            << e.what();
    }
    engine::Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace bwtest
