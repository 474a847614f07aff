/*
 * Builds the main menu in code and registers it as a scene. The registration call adds the menu's
 * strings and hands the scene manager a builder function. When run, that builder installs the UI,
 * creates the camera, event system and shared managers, then lays out a header, a column of
 * buttons and two corner items. Small helpers make the labels and buttons, and the click listeners
 * either load a scene by name, call the menu manager or quit. The manager object comes last
 * because it is given objects built earlier.
 */
#include "content/modes/main_menu_scene.h"

#include <functional>
#include <map>
#include <string>

#include "content/flow/general_manager_content.h"
#include "content/modes/music_content.h"
#include "content/ui/ui_kit_content.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "src/core/custom_log.h"
#include "src/core/localization_helpers.h"
#include "src/modes/load_scene_on_click.h"
#include "src/modes/main_menu_manager.h"
#include "src/modes/open_link_button.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_styling.h"

namespace bw {

namespace {

using namespace engine;

// The last key is taken from LoadSceneOnClick's own constant, so the notice text and the code that
// names it cannot drift apart.
constexpr MainMenuStringEntry kStrings[] = {
    {"main_menu_title", "刀锋之舞"},
    {"main_menu_subtitle", "物理格斗"},
    {"btn_local_fight", "本地对战"},
    {"btn_singleplayer", "单人闯关"},
    {"btn_tutorial", "教程"},
    {"btn_multiplayer", "多人游戏"},
    {"btn_replays", "回放"},
    {"btn_options", "选项"},
    {"btn_quit", "退出游戏"},
    {"btn_website", "游戏主页"},
    {LoadSceneOnClick::kNotAvailableKey, "该功能尚未开放，敬请期待"},
};

constexpr const char* kWebsite = "https://example.com/bladework";

// Runs once at registration and again on every build of the scene, so adding the same table
// repeatedly has to stay harmless.
void RegisterStrings() {
    AddStringTable(kStrings);
}

// Text is centred in its box by default; a caller that wants another alignment must set it after
// this returns, as the version label does.
Text* Label(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 box) {
    auto* t = UiFactory::CreateText(parent, text, size, box);
    t->SetName(name);
    t->alignment = TextAnchor::MiddleCenter;
    t->gameObject()->AddComponent<BasicText>();
    return t;
}

// The label is looked up from the key here, at creation, so the strings must be registered before
// any button is made. The button does nothing on a click until the caller adds a listener.
Button* MenuButton(Transform* parent, const std::string& name, const char* key, float y) {
    auto* b = UiFactory::CreateButton(parent, LocalizationHelpers::LocalizedText(key), {300, 46});
    b->SetName(name);
    b->GetComponent<RectTransform>()->anchoredPosition = {0, y};
    b->gameObject()->AddComponent<BasicButton>();
    return b;
}

/// A button that loads a scene by name (or says it is not in this build yet).
Button* SceneButton(Transform* parent, const std::string& name, const char* key, float y, std::string scene) {
    Button* b = MenuButton(parent, name, key, y);
    auto* load = b->gameObject()->AddComponent<LoadSceneOnClick>();
    // The scene name is captured by copy because the listener outlives this call. The component is
    // held through a Ref and tested at click time, so a click does nothing once it is gone.
    b->onClick.AddListener([load = Ref<LoadSceneOnClick>(load), scene] {
        if (load) load->LoadByName(scene);
    });
    return b;
}

/// A local match starts with its settings, then the same-device lobby.
void StartLocalFight() {
    LoadSceneOnClick::LoadIfAvailable("LobbyLocalSettings", false, false);
}

// Order matters: the UI and its kit content are set up before any element is created, and the
// strings before any label looks up its text.
void BuildMainMenu(Scene) {
    Ui::Install();
    RegisterUiKitContent();
    RegisterStrings();

    auto* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>();
    camObject->AddComponent<BasicCameraBackground>();
    auto* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<UiInputModule>();
    // Made on the first visit; kept across scenes, so a later visit's copy removes itself.
    PlaceGeneralManager();
    // The same: one music player for the whole run.
    MusicContent::PlaceMusicManager();

    auto* logger = GameObject::Create("Logger");
    logger->AddComponent<CustomLog>()->useCustomLog = true;

    Canvas* canvas = UiFactory::CreateCanvas("MainMenuCanvas");
    canvas->gameObject()->AddComponent<BasicCanvas>();
    Transform* c = canvas->transform();
    auto* background = UiFactory::CreateElement("Background", c, {0, 0});
    background->Stretch();
    background->gameObject()->AddComponent<BasicBackground>();
    auto* header = UiFactory::CreateElement("Header", c, {0, 150});
    header->Place({0.5f, 1}, {0, 0}, {1520, 150});
    header->gameObject()->AddComponent<BasicBackgroundMainMenu>();
    Label(header->transform(), "Title", LocalizationHelpers::LocalizedText("main_menu_title"), 56, {800, 80})
        ->rectTransform()
        ->anchoredPosition = {0, 18};
    Label(header->transform(), "Subtitle", LocalizationHelpers::LocalizedText("main_menu_subtitle"), 22,
          {800, 30})
        ->rectTransform()
        ->anchoredPosition = {0, -42};

    auto* buttons = UiFactory::CreateElement("Buttons", c, {300, 440});
    buttons->anchoredPosition = {0, -30};
    Transform* list = buttons->transform();
    const float step = 50;
    // The column is symmetric about its centre: eight buttons 50 apart run from 175 down to -175.
    // At 46 high, each leaves a gap of 4 to the next. Adding or removing a button means changing
    // 3.5 to half of the new count minus one.
    float y = 3.5f * step;
    Button* localFight = MenuButton(list, "LocalFightButton", "btn_local_fight", y);
    localFight->GetComponent<BasicButton>()->selectFirst = true;
    // It holds the selection from the start, and shows it.
    events->GetComponent<EventSystem>()->firstSelectedGameObject = localFight->gameObject();
    localFight->onClick.AddListener(StartLocalFight);
    // Each call lowers y before using it, so the order of these statements is the order on screen:
    // this button lands at 125, the tutorial at 75.
    SceneButton(list, "SingleplayerButton", "btn_singleplayer", y -= step, "SingleplayerGameSettings");
    // Its listener is added at the end of the build, since it needs the menu manager, which does
    // not exist yet.
    Button* tutorial = MenuButton(list, "TutorialButton", "btn_tutorial", y -= step);
    SceneButton(list, "MultiplayerButton", "btn_multiplayer", y -= step, "MenuMultiplayer");
    SceneButton(list, "MoveEditorButton", "btn_move_editor", y -= step, "LobbyMoveEditor");
    Button* replays = SceneButton(list, "ReplayButton", "btn_replays", y -= step, "ReplayList");
    SceneButton(list, "OptionsButton", "btn_options", y -= step, "Options");
    Button* quit = MenuButton(list, "QuitButton", "btn_quit", y -= step);
    quit->onClick.AddListener([] { Application::Quit(); });

    auto* website = UiFactory::CreateButton(c, LocalizationHelpers::LocalizedText("btn_website"), {160, 36});
    website->SetName("WebsiteButton");
    website->GetComponent<RectTransform>()->Place({1, 0}, {-100, 30}, {160, 36});
    website->gameObject()->AddComponent<BasicButton>();
    // The object is inactive while OpenLinkButton is added and switched on only after the link is
    // set, so whatever the component does on activation finds its address in place.
    website->gameObject()->SetActive(false);
    website->gameObject()->AddComponent<OpenLinkButton>()->link = kWebsite;
    website->gameObject()->SetActive(true);

    // Starts empty; the label is handed to the menu manager below as its version text.
    Text* version = Label(c, "Version", "", 16, {240, 30});
    version->rectTransform()->Place({0, 0}, {130, 26}, {240, 30});
    version->alignment = TextAnchor::MiddleLeft;

    auto* managerObject = GameObject::Create("MainMenuManager");
    // Kept inactive until the logger, replay button and version text are assigned, so the manager
    // does not become active with those fields unset.
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<MainMenuManager>();
    manager->logger = logger;
    manager->replayButton = replays->gameObject();
    manager->versionTextMesh = version;
    tutorial->onClick.AddListener([m = Ref<MainMenuManager>(manager)] {
        if (m) m->LoadTutorial();
    });
    managerObject->SetActive(true);
}

}  // namespace

// Returns a pointer to the static table, valid for the whole run and not to be freed; count
// receives its length, 11 entries at present.
const MainMenuStringEntry* MainMenuStringTable(int& count) {
    count = int(std::size(kStrings));
    return kStrings;
}

void RegisterMainMenuScene() {
    RegisterStrings();
    SceneManager::RegisterScene("MainMenu", BuildMainMenu);
}

}  // namespace bw
