// The start-up scene's core manager as the content places it.
#include <gtest/gtest.h>

#include "engine/core/templates.h"
#include "engine/render/material.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "src/core/localization_helpers.h"
#include "tests/src/flow/flow_fixture.h"

namespace bwtest {
namespace {

using bw::GeneralManager;

class GeneralManagerContent : public FlowTest {};

// Prefabs are referred to by name, so a misspelt one would only show when a dialog or loading
// screen is opened. Looking up each name here finds it earlier.
TEST_F(GeneralManagerContent, PlacesAManagerWhoseReferencesAllResolve) {
    GeneralManager* manager = bw::PlaceGeneralManager();
    ASSERT_EQ(GeneralManager::singleton.get(), manager);
    for (const std::string& name :
         {manager->loadingScreenPrefab, manager->confirmDialogPrefab, manager->basicInfoDialog})
        EXPECT_TRUE(engine::Templates::Has(name)) << name;
    // An ASSERT is needed because the next check dereferences the label.
    ASSERT_TRUE(manager->fpsTextMesh && manager->pingTextMesh);
    EXPECT_FALSE(manager->fpsTextMesh->gameObject()->activeSelf())
        << "hidden until the settings say otherwise";
    ASSERT_TRUE(manager->vignetteMaterial);
    EXPECT_EQ(manager->vignetteMaterial->shader()->name(), "FullScreen/Vignette");
    EXPECT_FALSE(manager->badWordList.empty());
    EXPECT_FALSE(manager->clearWordList.empty());
    EXPECT_FALSE(manager->generatedRegexText.empty());
    // Matching ignores case but works on whole words, so longer harmless words must pass.
    EXPECT_TRUE(manager->ContainsBadWords("what the SHIT"));
    EXPECT_FALSE(manager->ContainsBadWords("Scunthorpe shiitake"));
}

TEST_F(GeneralManagerContent, LoadingScreenHasItsBarAndTextAndEveryShownKeyItsText) {
    GeneralManager* manager = bw::PlaceGeneralManager();
    // No operation is given, since only the screen's own parts are of interest here.
    manager->ShowLoadingBarForOperation(nullptr, "map_ArenaOfBlades", false, false, false);
    ASSERT_TRUE(manager->currentLoadingScreen);
    ASSERT_TRUE(manager->loadingBarSlider);
    ASSERT_TRUE(manager->loadingBarText);
    EXPECT_EQ(manager->loadingBarText->gameObject()->name(), "Progress");
    for (const char* key :
         {"txt_waiting_for_players", "alert_server_connection_lost", "alert_server_version_conflict",
          "alert_server_failed_to_connect", "alert_server_failed_to_create"})
        EXPECT_NE(bw::LocalizationHelpers::LocalizedText(key), key) << key;
}

// Going back to the start-up scene places a manager again, and the newcomer must give way.
TEST_F(GeneralManagerContent, TheStartUpSceneVisitedAgainKeepsTheFirstManager) {
    GeneralManager* first = bw::PlaceGeneralManager();
    // A frame passes before the second manager is placed, so the first is fully running when the
    // duplicate appears.
    RunFrames(1);
    GeneralManager* second = bw::PlaceGeneralManager();
    RunFrames(1);
    EXPECT_EQ(GeneralManager::singleton.get(), first);
    EXPECT_EQ(engine::FindObjectsOfType<GeneralManager>(true).size(), 1u);
    (void)second;
}

}  // namespace
}  // namespace bwtest
