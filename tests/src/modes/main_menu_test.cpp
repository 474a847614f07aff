#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/platform/url.h"
#include "engine/ui/button.h"
#include "engine/ui/localization.h"
#include "engine/ui/text.h"
#include "src/core/custom_log.h"
#include "src/core/settings_helper.h"
#include "src/modes/load_scene_on_click.h"
#include "src/modes/main_menu_manager.h"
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
    LogLines() {
        token_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view message, std::string_view, engine::LogType) { lines.emplace_back(message); });
    }
    ~LogLines() { engine::Log::messageReceived().Unsubscribe(token_); }
    int Count(std::string_view line) const { return int(std::count(lines.begin(), lines.end(), line)); }
    /// The lines among wanted, in the order they were logged.
    std::vector<std::string> Only(const std::vector<std::string>& wanted) const {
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
        bw::SettingsHelper::initiated = false;
        SceneManager::RegisterScene("MainMenu", [](engine::Scene) {
            auto* logger = GameObject::Create("Logger");
            logger->AddComponent<bw::CustomLog>()->useCustomLog = true;
            auto* version = GameObject::Create("Version")->AddComponent<engine::Text>();
            auto* object = GameObject::Create("MainMenuManager");
            object->SetActive(false);
            auto* manager = object->AddComponent<bw::MainMenuManager>();
            manager->logger = logger;
            manager->versionTextMesh = version;
            object->SetActive(true);
        });
        SceneManager::RegisterScene("Elsewhere", [](engine::Scene) {});
    }
    void TearDown() override {
        bw::SettingsHelper::initiated = false;
        UiTest::TearDown();
    }
    void Load(const char* scene) {
        ASSERT_TRUE(SceneManager::LoadScene(scene));
        RunFrames(1);
    }
};

TEST_F(MainMenu, FirstVisitStartsTheGameAndLaterVisitsCleanUpInstead) {
    const std::vector<std::string> watched = {"Main menu", "Initialize settings", "Load general settings",
                                              "CleanUp"};
    LogLines log;
    Load("MainMenu");
    EXPECT_EQ(log.Only(watched), (std::vector<std::string>{"Main menu", "Initialize settings", "Load general settings"}));
    EXPECT_TRUE(bw::SettingsHelper::initiated);
    ASSERT_TRUE(bw::CustomLog::customLogger);
    EXPECT_TRUE(bw::CustomLog::customLogger->customLogging);
    EXPECT_TRUE(std::filesystem::exists(bw::CustomLog::customLogger->logPath));
    auto* version = engine::FindObjectOfType<engine::Text>();
    ASSERT_TRUE(version);
    EXPECT_EQ(version->text, "v" + engine::Application::version());

    for (int visit = 0; visit < 2; ++visit) {
        log.lines.clear();
        Load("Elsewhere");
        Load("MainMenu");
        EXPECT_EQ(log.Only(watched), (std::vector<std::string>{"Main menu", "CleanUp"})) << "visit " << visit + 2;
    }
}

TEST_F(MainMenu, WithoutALoggerTheStartUpStillRuns) {
    SceneManager::RegisterScene("BareMenu", [](engine::Scene) {
        GameObject::Create("MainMenuManager")->AddComponent<bw::MainMenuManager>();
    });
    LogLines log;
    Load("BareMenu");
    EXPECT_EQ(log.Count("Initialize settings"), 1);
    EXPECT_EQ(log.Count("Load general settings"), 1);
    EXPECT_TRUE(bw::SettingsHelper::initiated);
}

class SceneButtons : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Localization::SetLocales({{"zh-CN", "简体中文"}});
        engine::Localization::AddStrings(bw::SettingsHelper::localizationTableName, "zh-CN",
                                         {{bw::LoadSceneOnClick::kNotAvailableKey, "尚未开放"}});
        // The message dialog as the kit's template builds it, reduced to what is read here.
        engine::Templates::Register("UI/BasicInfoDialog", [] {
            auto* root = GameObject::Create("BasicInfoDialog");
            root->AddComponent<engine::Canvas>();
            auto* text = GameObject::Create("Text", root->transform())->AddComponent<engine::Text>();
            auto* dialog = root->AddComponent<bw::BasicInfoDialog>();
            dialog->canvas = root->GetComponent<engine::Canvas>();
            dialog->textField = text;
            return root;
        });
        SceneManager::RegisterScene("LobbyLocal", [](engine::Scene) { GameObject::Create("InLobby"); });
        button = GameObject::Create("Button")->AddComponent<bw::LoadSceneOnClick>();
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
    for (const auto& c : cases) EXPECT_EQ(bw::LoadSceneOnClick::SceneNameFromBuildPath(c.path), c.name) << c.path;
}

TEST_F(SceneButtons, LoadsARegisteredSceneByNameAndByIndex) {
    button->LoadByName("LobbyLocal");
    RunFrames(1);
    EXPECT_TRUE(engine::GameObject::Find("InLobby"));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "LobbyLocal");

    SceneManager::RegisterScene("Elsewhere", [](engine::Scene) {});
    int index = -1;
    for (int i = 0; i < SceneManager::sceneCountInBuildSettings(); ++i)
        if (SceneManager::GetSceneNameByBuildIndex(i) == "Elsewhere") index = i;
    ASSERT_GE(index, 0);
    auto* again = GameObject::Create("Button")->AddComponent<bw::LoadSceneOnClick>();
    again->LoadByIndex(index);
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Elsewhere");
    again = GameObject::Create("Button")->AddComponent<bw::LoadSceneOnClick>();
    again->LoadByIndex(999);  // logged, nothing loads
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Elsewhere");
}

TEST_F(SceneButtons, ASceneNotInThisBuildShowsTheNotAvailableMessageInsteadOfLoading) {
    const std::string before = SceneManager::GetActiveScene().name();
    button->forceShowLoadingBar = true;
    button->LoadByName("MenuMultiplayer");
    RunFrames(1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), before);
    EXPECT_TRUE(button);
    auto* dialog = engine::FindObjectOfType<bw::BasicInfoDialog>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->textField->text, "尚未开放");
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
        const std::string before = engine::Url::lastOpened();
        auto* object = GameObject::Create("Link");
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

}  // namespace
}  // namespace bwtest
