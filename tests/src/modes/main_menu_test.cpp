/*
 * Drives menu start-up, scene buttons, link buttons and back navigation through real scene loads,
 * and judges them by log lines, the active scene, the dialogs on screen and the last opened
 * address. The fixtures register small scenes whose builder functions create the objects under
 * test on each load. Loads made through SceneManagerWithParameters are spread over frames, so
 * those tests call Settle before they look at the result. Much of the state involved is static and
 * outlives a scene, which is why the tests clear logs, loading screens and input at set points.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/flow/general_manager_content.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/input/input_system.h"
#include "engine/platform/url.h"
#include "engine/ui/button.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "src/core/custom_log.h"
#include "src/core/settings_helper.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/user_controls.h"
#include "src/modes/load_scene_on_click.h"
#include "src/modes/main_menu_manager.h"
#include "src/modes/menu_button_manager.h"
#include "src/modes/open_link_button.h"
#include "src/ui/basic_dialogs.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;
using engine::SceneManager;

/// Records every engine log line while it lives.
class LogLines {
public:
    // The callback holds this object's address, so the object must stay where it was created until
    // its destructor unsubscribes.
    LogLines() {
        token_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view message, std::string_view, engine::LogType) {
                // The message arrives as a view, so its text is copied in order to outlast the
                // call.
                lines.emplace_back(message);
            });
    }
    ~LogLines() { engine::Log::messageReceived().Unsubscribe(token_); }
    // Matches whole lines, not parts of them.
    int Count(std::string_view line) const { return int(std::count(lines.begin(), lines.end(), line)); }
    /// The lines among wanted, in the order they were logged.
    std::vector<std::string> Only(const std::vector<std::string>& wanted) const {
        // Repeats are kept, so a step that is logged twice makes an equality check fail. For
        // wanted lines A and B, the log B, x, A, B gives B, A, B.
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (std::find(wanted.begin(), wanted.end(), l) != wanted.end()) out.push_back(l);
        return out;
    }
    std::vector<std::string> lines;

private:
    int token_ = 0;
};

/// A main menu scene as authored: a logger object, a version label and the manager, made last and woken
/// with its fields set; "Elsewhere" is another scene to leave it for.
class MainMenu : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        bw::CompositionRoot::Install();
        // The builder runs on each load, so a later visit gets a new manager and logger; whatever
        // carries over between visits has to live outside the scene.
        SceneManager::RegisterScene("MainMenu", [](engine::Scene) {
            bw::PlaceGeneralManager();
            auto* logger = GameObject::Create("Logger");
            logger->AddComponent<bw::CustomLog>()->useCustomLog = true;
            auto* version = GameObject::Create("Version")->AddComponent<engine::Text>();
            auto* object = GameObject::Create("MainMenuManager");
            // Kept inactive while the fields are filled in. On an active object the manager would
            // wake as soon as it was added, with no logger and no version label.
            object->SetActive(false);
            auto* manager = object->AddComponent<bw::MainMenuManager>();
            manager->logger = logger;
            manager->versionTextMesh = version;
            object->SetActive(true);
        });
        SceneManager::RegisterScene("Elsewhere", [](engine::Scene) {});
    }
    void Load(const char* scene) {
        // A failed ASSERT inside a helper leaves only the helper, so the calling test goes on to
        // its own checks.
        ASSERT_TRUE(SceneManager::LoadScene(scene));
        RunFrames(1);
    }
};

TEST_F(MainMenu, FirstVisitStartsTheGameAndLaterVisitsCleanUpInstead) {
    const std::vector<std::string> watched = {"Main menu", "Initialize settings", "Load general settings",
                                              "CleanUp"};
    // Must exist before the first load, since the start-up lines are logged during it.
    LogLines log;
    Load("MainMenu");
    EXPECT_EQ(log.Only(watched),
              (std::vector<std::string>{"Main menu", "Initialize settings", "Load general settings"}));
    EXPECT_TRUE(bw::SettingsHelper::initiated);
    ASSERT_TRUE(bw::CustomLog::customLogger);
    EXPECT_TRUE(bw::CustomLog::customLogger->customLogging);
    // Start-up also has to create the log file, not merely choose a path for it.
    EXPECT_TRUE(std::filesystem::exists(bw::CustomLog::customLogger->logPath));
    auto* version = engine::FindObjectOfType<engine::Text>();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text, "v" + engine::Application::version());

    for (int visit = 0; visit < 2; ++visit) {
        // Cleared so that each visit is judged alone. Two rounds show that clean-up happens again
        // on the third visit and that the settings are not initialized a second time.
        log.lines.clear();
        Load("Elsewhere");
        Load("MainMenu");
        EXPECT_EQ(log.Only(watched), (std::vector<std::string>{"Main menu", "CleanUp"}))
            << "visit " << visit + 2;
    }
}

TEST_F(MainMenu, WithoutALoggerTheStartUpStillRuns) {
    SceneManager::RegisterScene("BareMenu", [](engine::Scene) {
        // Added to an active object, so the manager starts with its logger and version label still
        // null, and has to get through start-up without them.
        GameObject::Create("MainMenuManager")->AddComponent<bw::MainMenuManager>();
    });
    LogLines log;
    Load("BareMenu");
    EXPECT_EQ(log.Count("Initialize settings"), 1);
    EXPECT_EQ(log.Count("Load general settings"), 1);
    EXPECT_TRUE(bw::SettingsHelper::initiated);
}

/// A menu scene with the core manager (its dialogs and loading screen) and a button; "LobbyLocal" is a
/// registered scene, the others named here are not.
class SceneButtons : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        bw::CompositionRoot::Install();
        // Supplies a text that differs from its key, so the dialog test can tell a translated
        // message from a bare key.
        engine::Localization::AddStrings(bw::SettingsHelper::localizationTableName, "zh-CN",
                                         {{bw::LoadSceneOnClick::kNotAvailableKey, "尚未开放"}});
        // The "InLobby" object is the evidence that this scene was really built.
        SceneManager::RegisterScene("LobbyLocal", [](engine::Scene) { GameObject::Create("InLobby"); });
        bw::PlaceGeneralManager();
        button = GameObject::Create("Button")->AddComponent<bw::LoadSceneOnClick>();
    }
    /// Frames until the loader has finished (its loads are spread over frames).
    void Settle() {
        // The limit of 120 frames turns a load that never finishes into a failed check instead of
        // an endless loop. The two frames afterwards let the new scene's objects get going.
        for (int i = 0; i < 120 && bw::SceneManagerWithParameters::loadingGameScene; ++i) RunFrames(1);
        RunFrames(2);
    }
    // Gives null when there is no manager, no screen, or only an inactive one, so a non-null
    // result means that the screen is showing.
    static GameObject* LoadingScreen() {
        bw::GeneralManager* manager = bw::GeneralManager::singleton.get();
        GameObject* screen = manager ? manager->currentLoadingScreen.get() : nullptr;
        return screen && screen->activeSelf() ? screen : nullptr;
    }
    bw::LoadSceneOnClick* button = nullptr;
};

TEST_F(SceneButtons, SceneNameIsTheBuildPathsFileName) {
    struct Case {
        const char* path;
        const char* name;
    } cases[] = {
        {"Assets/Scenes/LobbyLocal.unity", "LobbyLocal"},
        {"Assets/Scenes.v2/Menus/LobbyLocal.scene", "LobbyLocal"},
        {"Scenes/map_ArenaOfBlades.v1.scene", "map_ArenaOfBlades.v1"},
        {"MainMenu", "MainMenu"},
        {"Scenes/MainMenu", "MainMenu"},
        {"", ""},
    };
    // The name is what follows the last slash, minus its last extension. In
    // "Assets/Scenes.v2/Menus/LobbyLocal.scene" the dot in the folder name must not count, and
    // "map_ArenaOfBlades.v1.scene" loses only ".scene".
    for (const auto& c : cases)
        EXPECT_EQ(bw::LoadSceneOnClick::SceneNameFromBuildPath(c.path), c.name) << c.path;
}

TEST_F(SceneButtons, LoadsByNameWithItsTwoLoadingBarFlags) {
    struct Case {
        bool force, manual;
        bool shownAtClick, shownWhenLoaded;
    } cases[] = {
        {false, false, false, false},  // a menu scene loads without the loading screen
        {true, false, true, false},    // forced: shown while loading, gone when done
        {true, true, true, true},      // and left up for the scene to hide
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "force " << c.force << " manual " << c.manual);
        // Each case has to begin with no loading screen showing, whatever happened before it.
        if (bw::GeneralManager* manager = bw::GeneralManager::singleton.get()) manager->RemoveLoadingScreen();
        // A new button for each case, because loading a scene replaces the objects of the one
        // before it.
        auto* b = GameObject::Create("Button")->AddComponent<bw::LoadSceneOnClick>();
        b->forceShowLoadingBar = c.force;
        b->manuallyHideLoadingBar = c.manual;
        b->LoadByName("LobbyLocal");
        // Checked before a frame has run, so the screen must appear within the LoadByName call
        // itself.
        EXPECT_EQ(LoadingScreen() != nullptr, c.shownAtClick);
        Settle();
        EXPECT_TRUE(engine::GameObject::Find("InLobby"));
        EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, "LobbyLocal");
        EXPECT_EQ(LoadingScreen() != nullptr, c.shownWhenLoaded);
    }
}

TEST_F(SceneButtons, LoadsByIndexTheBuildPathsSceneWithoutTheLoadingBar) {
    SceneManager::RegisterScene("Elsewhere", [](engine::Scene) {});
    // The build index depends on which scenes were registered earlier in the process, so it is
    // looked up by name.
    int index = -1;
    for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i)
        if (SceneManager::GetSceneNameByBuildIndex(i) == "Elsewhere") index = i;
    ASSERT_GE(index, 0);
    // Both flags are on, so a missing screen shows that LoadByIndex ignores them, unlike
    // LoadByName.
    button->forceShowLoadingBar = button->manuallyHideLoadingBar = true;
    button->LoadByIndex(index);
    EXPECT_FALSE(LoadingScreen());
    Settle();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Elsewhere");
    auto* again = GameObject::Create("Button")->AddComponent<bw::LoadSceneOnClick>();
    again->LoadByIndex(999);  // logged, nothing loads
    Settle();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Elsewhere");
}

TEST_F(SceneButtons, ASceneNotInThisBuildShowsTheNotAvailableMessageInsteadOfLoading) {
    // Remembered so that the check after the click can show that the refused load left the active
    // scene in place.
    const std::string before = SceneManager::GetActiveScene().name();
    button->forceShowLoadingBar = true;
    button->LoadByName("MenuMultiplayer");
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), before);
    EXPECT_TRUE(button);
    auto* dialog = engine::FindObjectOfType<bw::BasicInfoDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->textField->text, "尚未开放");
    // A missing translation could show the key itself, so the text is also compared against that.
    EXPECT_NE(dialog->textField->text, bw::LoadSceneOnClick::kNotAvailableKey);
    EXPECT_FLOAT_EQ(dialog->displayTime, bw::LoadSceneOnClick::kNotAvailableSeconds);
}

TEST_F(SceneButtons, OpenLinkOpensItsAddressOnClickButNeverAStoreLink) {
    struct Case {
        const char* link;
        bool store;
        bool opens;
    } cases[] = {
        {"https://example.com/bladework/a", false, true},
        {"https://example.com/bladework/b", true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        // The last opened address stays set between cases, so a refused link is recognised by its
        // not changing: after the first case opens the address ending in "a", the store link must
        // leave it at "a".
        const std::string before = engine::Url::lastOpened();
        auto* object = GameObject::Create("Link");
        // The link component wakes only once its address and store flag are set and the Button is
        // on the same object, since that is where it finds its button.
        object->SetActive(false);
        auto* b = object->AddComponent<engine::Button>();
        auto* link = object->AddComponent<bw::OpenLinkButton>();
        link->link = c.link;
        link->storeLink = c.store;
        object->SetActive(true);
        EXPECT_EQ(link->button.get(), b);
        b->onClick.Invoke();
        EXPECT_EQ(engine::Url::lastOpened(), c.opens ? std::string(c.link) : before) << c.link;
    }
}

/// A menu scene "Menu" with back navigation, reached from "Before" through the scene loader; keys come from
/// the headless keyboard.
class BackNavigation : public SceneButtons {
protected:
    void SetUp() override {
        SceneButtons::SetUp();
        // Drops keys and devices left by an earlier test. This comes before "Menu" is loaded, so
        // that scene's controls start on a fresh input system.
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
        SceneManager::RegisterScene("Before", [](engine::Scene) {});
        SceneManager::RegisterScene(
            "Menu", [](engine::Scene) { GameObject::Create("Menu")->AddComponent<bw::MenuButtonManager>(); });
        // Both loads go through SceneManagerWithParameters so that it knows "Before" as the
        // previous scene. The first has to settle before the second starts.
        ASSERT_TRUE(bw::SceneManagerWithParameters::LoadScene("Before"));
        Settle();
        ASSERT_TRUE(bw::SceneManagerWithParameters::LoadScene("Menu"));
        Settle();
        ASSERT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    }
    void TearDown() override {
        // Input is reset while the engine is still up, before the base fixture takes it down.
        engine::InputSystem::Reset();
        SceneButtons::TearDown();
    }
    void PressBack() {
        // Press and release get a frame each, so the press is seen as a change. A key left down
        // would keep a second PressBack from counting as a new press.
        engine::InputSystem::QueueKey("escape", true);
        RunFrames(1);
        engine::InputSystem::QueueKey("escape", false);
        RunFrames(1);
        // Back may start a scene load, so it is allowed to finish before the caller checks the
        // active scene.
        Settle();
    }
};

TEST_F(BackNavigation, BackFirstClosesAnOpenDialogThenReturnsToThePreviousScene) {
    ASSERT_TRUE(bw::GeneralManager::CreateConfirmDialog("离开？", "", false));
    RunFrames(1);
    // The open dialog uses up this press, so the scene must stay. Only the second press, with no
    // dialog left, leaves the menu.
    PressBack();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_FALSE(engine::FindObjectOfType<bw::BasicConfirmDialog>());
    PressBack();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Before");
}

TEST_F(BackNavigation, AButtonGoesBackTheSameWay) {
    auto* menu = engine::FindObjectOfType<bw::MenuButtonManager>();
    ASSERT_TRUE(menu);
    ASSERT_TRUE(menu->userControls);
    // The generic controls must be enabled for back navigation from the keyboard to reach the
    // menu.
    EXPECT_TRUE(menu->userControls->Generic().enabled());
    // Called directly with a null argument and no key press, it must still take the same route to
    // the previous scene.
    menu->DoBackNavigation(nullptr);
    Settle();
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Before");
}

}  // namespace
}  // namespace bwtest
