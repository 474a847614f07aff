/*
 * Registers the loading screen and its Chinese texts, and assembles the manager object that refers
 * to them. PlaceGeneralManager runs the registration first, then builds the object switched off,
 * fills in every reference and switches it on as the last step. The loading screen is only
 * registered as a builder function here; the manager gets its template name, not an instance.
 */
#include "content/flow/general_manager_content.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/templates.h"
#include "engine/render/material.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/flow/general_manager.h"
#include "src/ui/basic_button.h"
#include "src/ui/ui_settings.h"

namespace bw {

namespace {

using namespace engine;

// Used both to register the template and to fill the manager's reference, so the two cannot drift
// apart.
constexpr const char* kLoadingScreen = "UI/LoadingScreen";

constexpr std::pair<const char*, const char*> kStrings[] = {
    {"txt_waiting_for_players", "正在等待其他玩家"},
    {"alert_server_connection_lost", "与服务器的连接已断开"},
    {"alert_server_version_conflict", "游戏版本与服务器不一致"},
    {"alert_server_failed_to_connect", "无法连接到服务器"},
    {"alert_server_failed_to_create", "无法创建服务器"},
};

GameObject* BuildLoadingScreen() {
    Canvas* canvas = UiFactory::CreateCanvas("LoadingScreen", 150);
    GameObject* root = canvas->gameObject();
    // Held inactive while the parts are added, so they wake together in a finished tree.
    root->SetActive(false);
    auto* background =
        UiFactory::CreatePanel(root->transform(), "Background", {0, 0}, Color(0.05f, 0.05f, 0.06f, 1));
    background->rectTransform()->Stretch();
    Slider* bar = UiFactory::CreateSlider(root->transform(), {760, 22});
    bar->SetName("Bar");
    bar->GetComponent<RectTransform>()->Place({0.5f, 0}, {0, 120}, {760, 22});
    // The bar only shows progress; the player must not be able to drag it.
    bar->SetInteractable(false);
    bar->gameObject()->AddComponent<BasicSlider>();
    Text* progress = UiFactory::CreateText(root->transform(), "0%", 26, {760, 40});
    progress->SetName("Progress");
    progress->alignment = TextAnchor::MiddleCenter;
    progress->color = BasicUI::UISettings::BasicTextColor();
    // Same bottom-centre anchor and width as the bar, 50 units higher, so the text sits centred
    // above it.
    progress->rectTransform()->Place({0.5f, 0}, {0, 170}, {760, 40});
    root->SetActive(true);
    return root;
}

// Returns null after logging when the text cannot be loaded, and the caller goes on with that null
// reference. The asset keeps only the file name: "flow/banned_words.txt" becomes
// "banned_words.txt".
std::shared_ptr<const TextAsset> ReadWordList(const std::string& relative) {
    std::optional<std::string> text = engine::Resources::LoadText(relative);
    if (!text) {
        Log::Error("Word list " + relative + " is missing or unreadable");
        return nullptr;
    }
    return std::make_shared<TextAsset>(
        TextAsset{std::filesystem::path(relative).filename().string(), std::move(*text)});
}

Text* Label(Transform* parent, const char* name, Vector2 anchor, Vector2 position, TextAnchor alignment) {
    Text* text = UiFactory::CreateText(parent, "", 18, {120, 26});
    text->SetName(name);
    text->alignment = alignment;
    text->color = BasicUI::UISettings::BasicTextColor();
    // Lets clicks pass through to whatever lies under the label.
    text->raycastTarget = false;
    text->rectTransform()->Place(anchor, position, {120, 26});
    // Starts hidden and empty; it has to be filled and activated through the manager's reference.
    text->gameObject()->SetActive(false);
    return text;
}

}  // namespace

void RegisterGeneralManagerContent() {
    if (!Templates::Has(kLoadingScreen)) Templates::Register(kLoadingScreen, &BuildLoadingScreen);
    // Sets the locale list only when there is none, so a list set earlier is kept.
    if (Localization::locales().empty()) Localization::SetLocales({{"zh-CN", "简体中文"}});
    std::map<std::string, std::string> entries;
    for (const auto& [key, text] : kStrings) entries[key] = text;
    Localization::AddStrings("", "zh-CN", entries);
}

GeneralManager* PlaceGeneralManager() {
    RegisterGeneralManagerContent();
    GameObject* object = GameObject::Create("GeneralManager");
    // Built inactive: the manager sets itself up from its references when the object wakes.
    object->SetActive(false);
    auto* manager = object->AddComponent<GeneralManager>();
    manager->loadingScreenPrefab = kLoadingScreen;
    manager->confirmDialogPrefab = "UI/BasicConfirmDialog";
    manager->basicInfoDialog = "UI/BasicInfoDialog";

    // Sorts above the loading screen's 150, so the labels stay in front of it.
    Canvas* labels = UiFactory::CreateCanvas("Labels", 190);
    labels->transform()->SetParent(object->transform(), false);
    manager->fpsTextMesh = Label(labels->transform(), "FpsText", {0, 1}, {70, -20}, TextAnchor::MiddleLeft);
    manager->pingTextMesh =
        Label(labels->transform(), "PingText", {1, 1}, {-70, -20}, TextAnchor::MiddleRight);

    auto vignette = std::make_shared<Material>("FullScreen/Vignette");
    vignette->name = "Vignette";
    manager->vignetteMaterial = std::move(vignette);
    manager->bannedWordsAsset = ReadWordList("flow/banned_words.txt");
    manager->clearedWordsAsset = ReadWordList("flow/cleared_words.txt");
    // Wakes the manager, so each reference must be assigned above this line. If another manager
    // already lives, the returned pointer must not be kept past this frame.
    object->SetActive(true);
    return manager;
}

}  // namespace bw
