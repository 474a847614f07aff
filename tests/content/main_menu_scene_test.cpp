/*
 * Runs the main menu in a live engine and checks its text table, its buttons and where each tested
 * button leads. The fixture sets the screen size and registers scenes; most tests then load
 * "MainMenu", step some frames, invoke a button's onClick and inspect the active scene or dialog.
 * Input, scenes and templates are reached through static calls, so tests that initialize input
 * reset it before and after.
 */
#include <string>

#include "content/composition_root.h"
#include "content/maps/fight_maps.h"
#include "content/modes/lobby_scenes.h"
#include "content/modes/main_menu_scene.h"
#include "content/modes/singleplayer_scenes.h"
#include "content/modes/tutorial_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/player_input_manager.h"
#include "src/modes/game_master.h"
#include "src/modes/load_scene_on_click.h"
#include "src/modes/local_fight.h"
#include "src/modes/main_menu_manager.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/hud_canvas.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

class MainMenuScene : public EngineTest {
protected:
    // The base set-up runs first, so it cannot overwrite the size and registrations made here.
    // Lobby and singleplayer scenes are left to the test that opens them.
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1520, 720);
        bw::CompositionRoot::Install();
        bw::RegisterMainMenuScene();
        bw::RegisterTutorialScene();
    }
    void TearDown() override {
        EngineTest::TearDown();
        Screen::SetSize(1280, 720);
    }
    // Gives null both for a missing object and for one without a Button, so callers assert on the
    // result before clicking.
    static Button* ButtonNamed(const char* name) {
        GameObject* object = GameObject::Find(name);
        return object ? object->GetComponent<Button>() : nullptr;
    }
};

TEST_F(MainMenuScene, EveryMainMenuTextKeyHasItsText) {
    int count = 0;
    const bw::MainMenuStringEntry* table = bw::MainMenuStringTable(count);
    // The call above fills count; a zero would let the loop pass without checking anything.
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        // A key must not also be in the fixed table, so the text compared next has one source.
        EXPECT_FALSE(bw::LocalizationHelpers::FindText(table[i].key))
            << table[i].key << " is in the fixed table";
        EXPECT_EQ(bw::LocalizationHelpers::LocalizedText(table[i].key), table[i].text);
    }
    // Pins a literal, because the loop would still pass if the table itself held a wrong text.
    EXPECT_EQ(bw::LocalizationHelpers::LocalizedText("btn_move_editor"), "动作编辑器");
}

TEST_F(MainMenuScene, StartsTheGameAndShowsItsButtonsWithNoRawTextKey) {
    ASSERT_TRUE(SceneManager::LoadScene("MainMenu"));
    RunFrames(2);
    EXPECT_TRUE(FindObjectOfType<bw::MainMenuManager>());
    EXPECT_TRUE(bw::SettingsHelper::initiated);
    int buttons = 0;
    for (Button* b : FindObjectsOfType<Button>()) {
        ++buttons;
        auto* label = b->GetComponentInChildren<Text>();
        ASSERT_TRUE(label) << b->gameObject()->name();
        EXPECT_FALSE(label->text.empty()) << b->gameObject()->name();
    }
    // A lower bound lets the menu gain buttons, yet fails if the loop above saw none.
    EXPECT_GE(buttons, 8);
    int count = 0;
    const bw::MainMenuStringEntry* table = bw::MainMenuStringTable(count);
    for (Text* t : FindObjectsOfType<Text>()) {
        // The displayed text is itself looked up as a key, so a hit means a label shows a raw key.
        // A label "btn_x" found in neither table passes the first two checks and is caught by the
        // "btn_" search.
        EXPECT_FALSE(bw::LocalizationHelpers::FindText(t->text)) << t->text;
        for (int i = 0; i < count; ++i) EXPECT_NE(t->text, table[i].key);
        EXPECT_EQ(t->text.find("btn_"), std::string::npos) << t->text;
    }
}

TEST_F(MainMenuScene, ButtonsOfScenesNotBuiltYetSayNotAvailableYet) {
    ASSERT_TRUE(SceneManager::LoadScene("MainMenu"));
    RunFrames(2);
    for (const char* name : {"MultiplayerButton", "ReplayButton"}) {
        Button* b = ButtonNamed(name);
        ASSERT_TRUE(b) << name;
        b->onClick.Invoke();
        RunFrames(1);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu") << name;
        auto* dialog = FindObjectOfType<bw::BasicInfoDialog>();
        ASSERT_TRUE(dialog) << name;
        EXPECT_EQ(dialog->textField->text,
                  bw::LocalizationHelpers::LocalizedText(bw::LoadSceneOnClick::kNotAvailableKey));
        // Needed because a lookup that returned the key unchanged would satisfy the previous
        // comparison.
        EXPECT_NE(dialog->textField->text, bw::LoadSceneOnClick::kNotAvailableKey);
        // Closes the dialog so the next button's search cannot find this one.
        dialog->DestroyPanel();
        RunFrames(1);
    }
}

TEST_F(MainMenuScene, TheTutorialButtonOpensTheTutorialAtTheFightersStep) {
    InputSystem::Reset();
    InputSystem::Initialize({});
    ASSERT_TRUE(SceneManager::LoadScene("MainMenu"));
    RunFrames(2);
    Button* b = ButtonNamed("TutorialButton");
    ASSERT_TRUE(b);
    b->onClick.Invoke();
    // Stops as soon as the scene changes; running out of 600 frames fails only at the name check
    // below.
    for (int i = 0; i < 600 && SceneManager::GetActiveScene().name() != "Tutorial"; ++i) RunFrames(1);
    RunFrames(2);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Tutorial");
    EXPECT_FALSE(FindObjectOfType<bw::BasicInfoDialog>());
    // 0.005 seconds is 200 fixed steps per second.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
    InputSystem::Reset();
}

TEST_F(MainMenuScene, LocalFightSinglePlayerAndTheEditorButtonsOpenTheirFirstScreens) {
    InputSystem::Reset();
    InputSystem::Initialize({});
    bw::FightMaps::Register();
    bw::LobbyScenes::Register();
    bw::SingleplayerScenes::Register();
    for (auto [button, scene] : {std::pair{"LocalFightButton", "LobbyLocalSettings"},
                                 std::pair{"MoveEditorButton", "LobbyMoveEditor"},
                                 std::pair{"SingleplayerButton", "SingleplayerGameSettings"}}) {
        // The previous round's click left the menu, so each round loads it again.
        ASSERT_TRUE(SceneManager::LoadScene("MainMenu"));
        RunFrames(2);
        Button* b = ButtonNamed(button);
        ASSERT_TRUE(b) << button;
        b->onClick.Invoke();
        for (int i = 0; i < 60 && SceneManager::GetActiveScene().name() != scene; ++i) RunFrames(1);
        EXPECT_EQ(SceneManager::GetActiveScene().name(), scene) << button;
        EXPECT_FALSE(FindObjectOfType<bw::BasicInfoDialog>()) << button;
    }
    InputSystem::Reset();
}

TEST_F(MainMenuScene, TheHudTemplateIsWhatTheInputManagerInstantiates) {
    // No scene is loaded here, so set-up alone must provide the template.
    ASSERT_TRUE(Templates::Has(bw::PlayerInputManager::kHudCanvasTemplate));
    GameObject* object = Templates::Instantiate(bw::PlayerInputManager::kHudCanvasTemplate);
    auto* hud = object->GetComponent<bw::HudCanvas>();
    ASSERT_TRUE(hud);
    ASSERT_TRUE(hud->hudCanvas && hud->hudPanel);
    for (auto* image : {hud->upAttackImage.get(), hud->downAttackImage.get(), hud->leftAttackImage.get(),
                        hud->rightAttackImage.get()}) {
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->sprite);
        // Panel and images must belong to one hierarchy.
        EXPECT_TRUE(image->transform()->IsChildOf(hud->hudPanel->transform()));
    }
    // The two states must differ in alpha, whatever their other channels hold.
    EXPECT_NE(hud->onColor.a, hud->offColor.a);
}

}  // namespace
}  // namespace bwtest
