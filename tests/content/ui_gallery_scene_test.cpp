/*
 * Loads the UiGallery scene once and checks, after three frames, which controls are alive, that
 * the file picker is open and that two players hold separate selections. Registering the scene has
 * to come before loading it, and a failed load ends the test. The picker is reached through static
 * calls, so the fixture closes it before the engine teardown.
 */
#include "content/ui/ui_gallery_scene.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/file_picker.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

class UiGalleryScene : public EngineTest {
protected:
    void TearDown() override {
        FilePicker::Close();
        EngineTest::TearDown();
    }
};

TEST_F(UiGalleryScene, ShowsEveryControlThePickerAndTwoPlayersWithTheirOwnSelection) {
    bw::RegisterUiGalleryScene();
    ASSERT_TRUE(SceneManager::LoadScene("UiGallery"));
    RunFrames(3);
    EXPECT_GE(FindObjectsOfType<Button>().size(), 8u);
    EXPECT_GE(FindObjectsOfType<Toggle>().size(), 2u);
    EXPECT_FALSE(FindObjectsOfType<Slider>().empty());
    EXPECT_FALSE(FindObjectsOfType<Scrollbar>().empty());
    EXPECT_FALSE(FindObjectsOfType<Dropdown>().empty());
    EXPECT_GE(FindObjectsOfType<InputField>().size(), 3u);
    EXPECT_FALSE(FindObjectsOfType<ScrollRect>().empty());
    EXPECT_FALSE(FindObjectsOfType<LinkedText>().empty());
    EXPECT_TRUE(FilePicker::isOpen());

    std::vector<MultiplayerEventSystem*> players = FindObjectsOfType<MultiplayerEventSystem>();
    ASSERT_EQ(players.size(), 2u);
    GameObject* a = players[0]->currentSelectedGameObject();
    GameObject* b = players[1]->currentSelectedGameObject();
    // With one null selection the inequality below would still pass, so both are required first.
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(players[0]->Reaches(a));
    EXPECT_FALSE(players[0]->Reaches(b));

    // The focused field shows its composition but holds only committed text.
    bool composing = false;
    // A later focused field overwrites the flag, and with no focused field it stays false and the
    // test fails.
    for (InputField* f : FindObjectsOfType<InputField>())
        if (f->isFocused()) composing = f->text() == "你" && f->shownText() == "你ni hao";
    EXPECT_TRUE(composing);
}

}  // namespace
}  // namespace bwtest
