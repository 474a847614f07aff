/*
 * Builds the local lobby, its match settings screen and the move editor's lobby, along with the
 * templates they are made of. Register only stores builders under names; a scene builder runs when
 * its scene loads, calls CommonContent for the UI basics and then instantiates what it needs by
 * name. The larger templates follow one pattern: create the root switched off, build the children,
 * pass them to the controlling component, then wake the root. The settings scene leads to the
 * lobby through its continue button, and the lobby's manager makes the seats from the seat canvas
 * template. A scripted demo can drive the lobby with virtual pads.
 */
#include "content/modes/lobby_scenes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "content/combat/combat_content.h"
#include "content/demo_stage.h"
#include "content/editor/loadout_panel_template.h"
#include "content/fighter/fighter_template.h"
#include "content/flow/general_manager_content.h"
#include "content/maps/fight_maps.h"
#include "content/ui/ui_kit_content.h"
#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "engine/input/player_input.h"
#include "engine/render/camera.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "src/core/localization_helpers.h"
#include "src/flow/back_to_scene_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/game_settings_panel.h"
#include "src/modes/lobby_local_manager.h"
#include "src/modes/menu_button_manager.h"
#include "src/modes/player_canvas_controller.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_styling.h"

namespace bw {

namespace {

using namespace engine;

// The gamesetting keys of the rows also become the names of the row objects (see AddRow), so
// renaming one changes the object tree as well as the text lookup.
constexpr LobbyScenes::StringEntry kStrings[] = {
    {"txt_lobby_press_to_join", "按任意键加入"},
    {"txt_lobby_press_to_join_hint", "手柄、键盘或鼠标均可"},
    {"txt_lobby_local_title", "本地对战"},
    {"btn_lobby_ready", "准备"},
    {"btn_lobby_equipment", "装备"},
    {"btn_lobby_movesets", "招式集"},
    {"btn_lobby_remove_player", "退出"},
    {"btn_lobby_back", "返回"},
    {"btn_lobby_settings", "设置"},
    {"btn_lobby_apply", "应用"},
    {"btn_lobby_continue", "继续"},
    {"btn_lobby_select", "编辑"},
    {"btn_lobby_new", "新建"},
    {"btn_lobby_delete", "删除"},
    {"btn_lobby_copy", "复制"},
    {"btn_lobby_copy_to_clipboard", "复制到剪贴板"},
    {"btn_lobby_paste", "从剪贴板粘贴"},
    {"btn_lobby_close", "关闭"},
    {"gamesetting_title", "比赛设置"},
    {"gamesetting_map", "地图"},
    {"gamesetting_equipment_points", "装备点数上限"},
    {"gamesetting_ai_amount", "电脑对手数量"},
    {"gamesetting_time_scale", "比赛速度"},
    {"gamesetting_allowed_movesets", "允许的招式集"},
    {"gamesetting_allow_equipment_edit", "允许修改装备"},
    {"gamesetting_rolling_feet", "滚动脚步"},
    {"gamesetting_lobby_name", "房间名称"},
    {"gamesetting_privacy", "房间类型"},
    {"gamesetting_allowed_equipment", "允许的装备"},
    {"gamesetting_server_privacy_type_private", "私人"},
    {"gamesetting_server_privacy_type_friends_only", "仅好友"},
    {"gamesetting_server_privacy_type_public", "公开"},
    {"gamesetting_no_limit", "无限制"},
};

/// "map_ArenaOfBlades" -> "Arena Of Blades": the settings row's option, whose spaceless form the map's
/// scene name contains.
std::string MapDisplayName(const std::string& scene) {
    // rfind with start 0 can match only at the very beginning, so this is a prefix test; a name
    // without "map_" is kept whole.
    std::string bare = scene.rfind("map_", 0) == 0 ? scene.substr(4) : scene;
    std::string shown;
    for (size_t i = 0; i < bare.size(); ++i) {
        // The i > 0 test avoids a leading space: "HighRing" gives "High Ring". Each further
        // capital gets its own space, so "AIHall" would give "A I Hall". The cast is needed
        // because isupper is undefined for negative char values.
        if (i > 0 && std::isupper(static_cast<unsigned char>(bare[i]))) shown += ' ';
        shown += bare[i];
    }
    return shown;
}

/// The map's picture (content/maps/pictures, drawn by tools/map_pictures), read once and kept; null when
/// missing or unreadable, and the settings show their plain ground.
std::shared_ptr<Texture2D> MapPicture(const std::string& scene) {
    // The prefix keeps the picture's key apart from other textures in Resources.
    const std::string key = std::string(LobbyScenes::kMapPicturePrefix) + scene;
    if (auto known = Resources::Load<Texture2D>(key)) return known;
    const std::filesystem::path file =
        std::filesystem::path(Paths::ContentPath()) / LobbyScenes::kMapPictureFolder / (scene + ".png");
    std::ifstream in(file, std::ios::binary);
    // A file that could not be opened yields no bytes, so a missing picture and an empty one end
    // in the same branch below.
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto texture = std::make_shared<Texture2D>(1, 1);
    if (bytes.empty() || !texture->LoadImage(bytes)) {
        Log::Warning("Map picture '" + file.string() + "' is missing or unreadable; the settings show none");
        return nullptr;
    }
    // Only a decoded picture is registered. A failed one is tried again, and warned about again,
    // the next time a settings panel is built.
    Resources::Register<Texture2D>(key, texture);
    return texture;
}

// Looks the text up at the moment of the call, so the strings must be registered before a builder
// runs.
std::string T(const char* key) {
    return LocalizationHelpers::LocalizedText(key);
}

void RegisterStrings() {
    AddStringTable(kStrings);
}

Text* Label(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 box,
            TextAnchor anchor = TextAnchor::MiddleCenter) {
    auto* t = UiFactory::CreateText(parent, text, size, box);
    t->SetName(name);
    t->alignment = anchor;
    t->gameObject()->AddComponent<BasicText>();
    return t;
}

Button* KitButton(Transform* parent, const std::string& name, const char* key, Vector2 size) {
    auto* b = UiFactory::CreateButton(parent, T(key), size);
    b->SetName(name);
    b->gameObject()->AddComponent<BasicButton>();
    return b;
}

/// Places r by its top-left corner at (x, -y) from the parent's top left.
template <class C>
C* TopLeft(C* c, float x, float y) {
    // The object must carry a RectTransform, as the result is used without a test. The word
    // template is needed because the type of c depends on C.
    auto* rt = c->gameObject()->template GetComponent<RectTransform>();
    // Anchors and pivot all go to the top-left corner, so x and y read like page coordinates. The
    // sign of y is turned because UI positions grow upwards: y = 318 is stored as -318.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = {x, -y};
    return c;
}

// Makes both kinds of move-set button. The community kind is 44 high instead of 32, to hold a
// second line for the creator.
GameObject* BuildMoveSetButton(bool community) {
    Button* b = UiFactory::CreateButton(nullptr, "", {200, community ? 44.0f : 32.0f});
    b->SetName(community ? "CommunityMoveSetButton" : "MoveSetButton");
    b->gameObject()->AddComponent<BasicButton>();
    // Taken before the "Creator" label is added, so texts[0] is the button's own caption. The true
    // includes inactive objects, since the button may not be active in a scene yet.
    std::vector<Text*> texts = b->gameObject()->GetComponentsInChildren<Text>(true);
    if (!texts.empty()) texts[0]->fontSize = 14;
    if (community) {
        Text* second = Label(b->transform(), "Creator", "", 11, {196, 16});
        second->rectTransform()->anchoredPosition = {0, -12};
        // The caption moves up by 7 and the creator's line down by 12, so the two do not print
        // over each other.
        if (!texts.empty()) texts[0]->rectTransform()->anchoredPosition = {0, 7};
    }
    return b->gameObject();
}

// Builds the canvas of one seat: an input panel with the move-set list, the loadout holder and a
// row of buttons, and a join panel that is created after it. The controller receives references to
// the parts while the root is off. The work ends only after waking, because the loadout panel does
// not exist before that.
GameObject* BuildSeatCanvas() {
    Canvas* canvas = UiFactory::CreateCanvas("PlayerMoveSetCanvas", 10);
    GameObject* root = canvas->gameObject();
    root->SetActive(false);
    root->AddComponent<BasicCanvas>();
    Transform* c = canvas->transform();

    auto* inputs = UiFactory::CreateElement("InputsPanel", c, {0, 0});
    inputs->Stretch();
    Transform* in = inputs->transform();
    Text* title = TopLeft(Label(in, "PlayerTitleText", "", 22, {120, 30}, TextAnchor::MiddleLeft), 14, 8);
    title->gameObject()->SetActive(false);
    Text* points =
        TopLeft(Label(in, "EquipmentPointsText", "", 16, {160, 30}, TextAnchor::MiddleLeft), 14, 40);

    ScrollRect* scroll = UiFactory::CreateScrollView(in, {214, 240});
    scroll->SetName("MoveSetPanel");
    scroll->gameObject()->AddComponent<BasicScrollView>();
    TopLeft(scroll, 10, 70);
    // Reaches from x = 180 to 630, while the move-set list ends at 224. The two overlap by 44
    // units, so they cannot be shown side by side as they stand. Both end at y = 310, 8 above the
    // button row.
    auto* holder = UiFactory::CreateElement("PanelsHolder", in, {450, 304});
    TopLeft(holder, 180, 6);

    // The top and height shared by the whole button row. Several buttons below take the same
    // place, so showing both of such a pair at once would put one over the other.
    const float by = 318, bh = 30;
    // First set of the row, with gaps of 4: 10 + 100 + 4 = 114, 114 + 100 + 4 = 218, 218 + 110 + 4
    // = 332. A wider button means moving those to its right.
    Button* moveSets = TopLeft(KitButton(in, "MoveSetButton", "btn_lobby_movesets", {100, bh}), 10, by);
    Button* equipment = TopLeft(KitButton(in, "EquipmentButton", "btn_lobby_equipment", {100, bh}), 114, by);
    Button* ready = TopLeft(KitButton(in, "ReadyButton", "btn_lobby_ready", {110, bh}), 218, by);
    Button* settings = TopLeft(KitButton(in, "GameSettingsButton", "btn_lobby_settings", {90, bh}), 332, by);
    // Same place as the settings button.
    Button* apply = TopLeft(KitButton(in, "ApplyButton", "btn_lobby_apply", {90, bh}), 332, by);
    Button* remove =
        TopLeft(KitButton(in, "RemovePlayerButton", "btn_lobby_remove_player", {90, bh}), 530, by);
    // Same place as the remove-player button.
    Button* backButton = TopLeft(KitButton(in, "BackButton", "btn_lobby_back", {90, bh}), 530, by);
    // Second set, from the left edge again and over the first one: steps of 84 for buttons 80 wide
    // give 10, 94, 178 and 262.
    Button* select = TopLeft(KitButton(in, "SelectButton", "btn_lobby_select", {80, bh}), 10, by);
    Button* create = TopLeft(KitButton(in, "NewButton", "btn_lobby_new", {80, bh}), 94, by);
    Button* remove2 = TopLeft(KitButton(in, "DeleteButton", "btn_lobby_delete", {80, bh}), 178, by);
    Button* copy = TopLeft(KitButton(in, "CopyButton", "btn_lobby_copy", {80, bh}), 262, by);
    // Shares x = 262 with the copy button but is 130 wide, so paste follows at 262 + 130 + 4 =
    // 396.
    Button* toClipboard =
        TopLeft(KitButton(in, "CopyToClipboardButton", "btn_lobby_copy_to_clipboard", {130, bh}), 262, by);
    Button* paste = TopLeft(KitButton(in, "PasteButton", "btn_lobby_paste", {130, bh}), 396, by);

    auto* join = UiFactory::CreateElement("PressAnyButtonPanel", c, {0, 0});
    join->Stretch();
    Transform* j = join->transform();
    auto* joinBack = UiFactory::CreateElement("Backdrop", j, {0, 0});
    joinBack->Stretch();
    // On a stretched rectangle the size is relative to the parent, so -8 leaves a margin of 4 on
    // each side.
    joinBack->sizeDelta = {-8, -8};
    joinBack->gameObject()->AddComponent<BasicPanel>();
    Label(j, "JoinText", T("txt_lobby_press_to_join"), 26, {500, 40})->rectTransform()->anchoredPosition = {
        0, 10};
    Label(j, "JoinHint", T("txt_lobby_press_to_join_hint"), 16, {500, 30})
        ->rectTransform()
        ->anchoredPosition = {0, -30};
    Text* joinTitle = Label(j, "JoinTitle", "", 34, {200, 50});
    joinTitle->rectTransform()->anchoredPosition = {0, 70};

    // Added while the root is inactive: the controller wakes with the assignments below already
    // made, and it makes the loadout panel from one of them.
    auto* controller = root->AddComponent<PlayerCanvasController>();
    controller->pressAnyButtonTextPanel = join->gameObject();
    // The content is the parent for the list's buttons; the scroll view around it is passed
    // separately as moveSetPanelObject.
    controller->moveSetsButtonPanel = scroll->content->transform();
    controller->moveSetsButtonScrollRect = scroll;
    // Template names, not objects. Those beginning with "UI/MoveSet" and "UI/Community" are
    // registered in LobbyScenes::Register.
    controller->moveSetButtonTemplate = "UI/MoveSetButton";
    controller->communityMovesetButtonTemplate = "UI/CommunityMoveSetButton";
    controller->readyButtonObject = ready->gameObject();
    controller->applyButton = apply;
    controller->equipmentButton = equipment;
    controller->moveSetButton = moveSets;
    controller->gameSettingsButton = settings;
    controller->selectMoveSetButton = select;
    controller->newMoveSetButton = create;
    controller->deleteMoveSetButton = remove2;
    controller->copyMoveSetButton = copy;
    controller->copyToClipboardMoveSetButton = toClipboard;
    controller->pasteFromClipboardMoveSetButton = paste;
    controller->backButton = backButton;
    controller->removePlayerButton = remove;
    controller->pressToJoinPlayerTitle = joinTitle;
    controller->EquipmentPointsText = points;
    controller->EquipmentEditorTemplate = LoadoutPanelTemplate::kPanel;
    controller->moveSetPanelObject = scroll->gameObject();
    controller->panelsHolder = holder->transform();
    controller->playerCharacterTemplate = FighterTemplate::kTemplate;
    controller->confirmDialogTemplate = "UI/BasicConfirmDialog";
    controller->infoDialogTemplate = "UI/BasicInfoDialog";
    // Must come before the loop: until the canvas wakes, the holder has no loadout panel to fit.
    root->SetActive(true);
    // The loadout panel (made as the canvas wakes) fills the holder from its top left, shrunk to fit.
    for (Transform* panel : holder->transform()->children()) {
        auto* rt = panel->gameObject()->GetComponent<RectTransform>();
        // Skips children without a rectangle or with an empty one, which would otherwise mean a
        // division by zero below.
        if (!rt || rt->sizeDelta.x <= 0 || rt->sizeDelta.y <= 0) continue;
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
        rt->anchoredPosition = {0, 0};
        // The smaller ratio wins, so the panel fits both ways and keeps its proportions. A panel
        // of 900 x 400 in the holder of 450 x 304 has ratios 0.5 and 0.76; at 0.5 it takes 450 x
        // 200.
        const float scale =
            std::min(holder->sizeDelta.x / rt->sizeDelta.x, holder->sizeDelta.y / rt->sizeDelta.y);
        panel->SetLocalScale({scale, scale, 1});
    }
    return root;
}

GameObject* BuildEventSystem() {
    auto* go = GameObject::Create("LobbyEventSystem");
    // Off while the parts are added, so that the event system and its input module wake together.
    go->SetActive(false);
    go->AddComponent<MultiplayerEventSystem>();
    go->AddComponent<UiInputModule>();
    go->SetActive(true);
    return go;
}

GameObject* BuildPlayerInput() {
    auto* go = GameObject::Create("LobbyPlayerInput");
    go->AddComponent<PlayerInput>();
    return go;
}

// Instantiates a settings row, titles it and places it y units below the holder's top. Row must be
// a component the named template carries on its root, because callers use the returned pointer
// without a test.
template <class Row>
Row* AddRow(Transform* holder, const char* rowTemplate, const char* titleKey, float y) {
    GameObject* row = Templates::Instantiate(std::string("UI/Rows/") + rowTemplate, holder);
    // Named by the key rather than the shown text, so the name is the same in every language.
    row->SetName(titleKey);
    // A template without a "Title" child, or with one that has no text, is accepted and keeps its
    // own look.
    if (Transform* t = row->transform()->Find("Title"))
        if (auto* text = t->gameObject()->GetComponent<Text>()) text->text = T(titleKey);
    TopLeft(row->GetComponent<RectTransform>(), 10, y);
    return row->GetComponent<Row>();
}

// Builds the match settings panel from ready-made rows, hands each row to GameSettingsPanel, and
// wakes the panel once its lists of rows and maps are complete.
GameObject* BuildSettingsPanel() {
    auto* panel = UiFactory::CreateElement("GameSettingsPanel", nullptr, {640, 480});
    GameObject* root = panel->gameObject();
    root->SetActive(false);
    root->AddComponent<BasicPanel>();
    Label(panel->transform(), "Title", T("gamesetting_title"), 26, {600, 40})
        ->rectTransform()
        ->Place({0.5f, 1}, {0, -26}, {600, 40});
    auto* rows = UiFactory::CreateElement("SettingsHolder", panel->transform(), {640, 420});
    rows->Place({0.5f, 0.5f}, {0, -36}, {640, 420});
    Transform* h = rows->transform();
    auto* settings = root->AddComponent<GameSettingsPanel>();
    // Each y += step moves down before its row is placed, so the rows stand at 0, 42, 84 and so on
    // to 378 for the tenth. That one is 40 high and ends at 418, inside the holder's 420; an
    // eleventh would need a taller holder.
    float y = 0;
    const float step = 42;
    auto* map = AddRow<ButtonOptionSelect>(h, "ButtonOptionSelect", "gamesetting_map", y);
    auto* points =
        AddRow<ButtonIntOptionSelect>(h, "ButtonIntOptionSelect", "gamesetting_equipment_points", y += step);
    // The text to show in place of the number 0, which here stands for no limit.
    points->textValueForZeroDisplay = T("gamesetting_no_limit");
    auto* ai = AddRow<ButtonOptionSelect>(h, "ButtonOptionSelect", "gamesetting_ai_amount", y += step);
    auto* speed = AddRow<ButtonOptionSelect>(h, "ButtonOptionSelect", "gamesetting_time_scale", y += step);
    auto* types =
        AddRow<ButtonOptionSelect>(h, "ButtonOptionSelect", "gamesetting_allowed_movesets", y += step);
    auto* edit =
        AddRow<ToggleOptionSelect>(h, "ToggleOptionSelect", "gamesetting_allow_equipment_edit", y += step);
    auto* feet = AddRow<ToggleOptionSelect>(h, "ToggleOptionSelect", "gamesetting_rolling_feet", y += step);
    auto* name = AddRow<TextOptionSelect>(h, "TextOptionSelect", "gamesetting_lobby_name", y += step);
    auto* privacy = AddRow<ButtonOptionSelect>(h, "ButtonOptionSelect", "gamesetting_privacy", y += step);
    // The allowed-equipment row: a title and one button that opens the dialog.
    auto* equipmentRow = UiFactory::CreateElement("gamesetting_allowed_equipment", h, {620, 40});
    TopLeft(equipmentRow, 10, y += step);
    Label(equipmentRow->transform(), "Title", T("gamesetting_allowed_equipment"), 18, {264, 36},
          TextAnchor::MiddleLeft)
        ->rectTransform()
        ->Place({0, 0.5f}, {140, 0}, {264, 36});
    Button* open =
        KitButton(equipmentRow->transform(), "OpenButton", "gamesetting_allowed_equipment", {240, 34});
    open->GetComponent<RectTransform>()->Place({0, 0.5f}, {448, 0}, {240, 34});
    auto* allowed = equipmentRow->gameObject()->AddComponent<AllowedEquipmentSelectSettingItem>();
    allowed->openButton = open;
    // A template name; the dialog itself is registered in LobbyScenes::Register.
    allowed->dialogTemplate = "UI/EquipmentSelectDialog";

    settings->mapSelect = map;
    settings->equipmentPointSelect = points;
    settings->aiAmountSelect = ai;
    settings->timeScaleMinSelect = speed;
    settings->allowedMovesetTypesSelect = types;
    // The panel takes the toggle inside the row, not the row component, as it does for the next
    // toggle and the name's input field.
    settings->allowEquipmentEdit = edit->toggle;
    settings->rollingFeetToggle = feet->toggle;
    settings->lobbyNameInputField = name->inputFieldText;
    settings->lobbyPrivacyTypeSelect = privacy;
    settings->settingsHolder = h;
    // The rows have different types, so the list is spelled out as Component pointers; a plain
    // braced list could not deduce one. A new row has to be added to one of the two lists by hand.
    for (Component* row : std::initializer_list<Component*>{map, points, ai, speed, types, edit, feet})
        settings->singleplayerSettings.emplace_back(row->gameObject());
    for (GameObject* row : {name->gameObject(), privacy->gameObject(), equipmentRow->gameObject()})
        settings->multiplayerSettings.emplace_back(row);
    // The panel's map list keeps the order of FightMaps::Names. A map whose picture cannot be read
    // is still listed, with a null image.
    for (const std::string& scene : FightMaps::Names()) {
        MapItem item;
        item.mapName = MapDisplayName(scene);
        item.backgroundImage = MapPicture(scene);
        settings->mapList.push_back(item);
    }
    // Only now does the panel wake, with the map list and both row lists filled.
    root->SetActive(true);
    return root;
}

GameObject* BuildEquipmentSelectButton() {
    Button* b = UiFactory::CreateButton(nullptr, "", {75, 75});
    b->SetName("EquipmentSelectButton");
    b->gameObject()->AddComponent<BasicButton>();
    std::vector<Text*> texts = b->gameObject()->GetComponentsInChildren<Text>(true);
    // The caption is renamed and made small, provided the button came with one.
    if (!texts.empty()) {
        texts[0]->SetName("Text");
        texts[0]->fontSize = 11;
    }
    auto* raw = UiFactory::CreateElement("RawImage", b->transform(), {60, 60});
    raw->gameObject()->AddComponent<RawImage>();
    // The picture starts hidden, so a button without one shows just its caption.
    raw->gameObject()->SetActive(false);
    return b->gameObject();
}

// Builds the equipment dialog on a canvas of its own at sorting order 40, which puts it above the
// seat canvases at 10. The dialog gets the scroll view's content as the parent for its items and
// makes them from the button template named here.
GameObject* BuildEquipmentSelectDialog() {
    Canvas* canvas = UiFactory::CreateCanvas("EquipmentSelectDialog", 40);
    GameObject* root = canvas->gameObject();
    root->SetActive(false);
    root->AddComponent<BasicCanvas>();
    auto* panel = UiFactory::CreateElement("Panel", canvas->transform(), {300, 320});
    panel->gameObject()->AddComponent<BasicPanel>();
    ScrollRect* scroll = UiFactory::CreateScrollView(panel->transform(), {233, 233});
    scroll->gameObject()->AddComponent<BasicScrollView>();
    scroll->GetComponent<RectTransform>()->anchoredPosition = {0, 20};
    Button* close = KitButton(panel->transform(), "CloseButton", "btn_lobby_close", {120, 32});
    close->GetComponent<RectTransform>()->anchoredPosition = {0, -134};
    auto* dialog = root->AddComponent<EquipmentSelectDialog>();
    dialog->closeButton = close;
    dialog->scrollViewObject = scroll->gameObject();
    dialog->itemsHolder = scroll->content->transform();
    dialog->equipmentSelectScrollRect = scroll;
    dialog->buttonTemplate = "UI/EquipmentSelectButton";
    root->SetActive(true);
    return root;
}

/// --demo-script in "LobbyLocal": three virtual pads join one after another, the first two ready up and the
/// third opens its loadout (so the match waits); each join and ready is printed.
class LobbyDemoScript : public Cloneable<LobbyDemoScript> {
public:
    // Assigned by the scene builder after the component is added, so it must not be read in Awake;
    // the steps use it only once they run.
    Ref<LobbyLocalManager> lobby;

    // Fills the timetable. Update stops at the first step that is not due, so steps must be added
    // in order of time.
    void Start() override {
        for (int i = 0; i < 3; ++i) {
            // Pad 1 appears at 0.3 s, presses at 0.35 and releases at 0.4; pad 3 does so at 0.9,
            // 0.95 and 1.0, before the step at 1.4. The steps of one pad end before the next pad's
            // begin.
            const double t = 0.3 + 0.3 * i;
            steps_.push_back({t, [this, i] {
                                  Gamepad& pad =
                                      InputSystem::AddVirtualGamepad("demo-pad-" + std::to_string(i + 1));
                                  // Keeps the pad's address for the two later steps of the same i.
                                  // They can index pads_ with i because pads are added in that
                                  // order.
                                  pads_.push_back(&pad);
                              }});
            steps_.push_back(
                {t + 0.05, [this, i] { InputSystem::QueueButton(*pads_[size_t(i)], "buttonSouth", true); }});
            // The seat is looked for at the release, 0.05 s after the press, to give the lobby
            // time to react. It is found by the pad's device id, and nothing is printed when no
            // seat has it.
            steps_.push_back({t + 0.1, [this, i] {
                                  InputSystem::QueueButton(*pads_[size_t(i)], "buttonSouth", false);
                                  for (const auto& seat : lobby->lobbyLocalPlayers)
                                      if (seat->playerExists && seat->deviceId == pads_[size_t(i)]->id())
                                          std::printf("joined: pad %d in seat P%d\n", i + 1,
                                                      seat->playerNumber);
                              }});
        }
        steps_.push_back({1.4, [this] {
                              // Counts the seats handled so far; empty seats are passed over
                              // without counting, so the first two taken seats ready up wherever
                              // they are in the list.
                              int readied = 0;
                              for (const auto& seat : lobby->lobbyLocalPlayers) {
                                  if (!seat->playerExists) continue;
                                  PlayerCanvasController* canvas = seat->playerCanvasController.get();
                                  if (readied < 2) {
                                      canvas->ReadyClicked();
                                      // Prints the state read back from the seat, so a refused
                                      // ready shows up as "not ready".
                                      std::printf("ready: P%d %s\n", seat->playerNumber,
                                                  seat->playerReadyState() ? "ready" : "not ready");
                                      ++readied;
                                  } else {
                                      canvas->SetVisiblePanel(PlayerCanvasController::Panel::Equipment);
                                      std::printf("loadout: P%d\n", seat->playerNumber);
                                  }
                              }
                              // Output to a pipe or a file is buffered; flushing makes the lines
                              // visible while the program is still running.
                              std::fflush(stdout);
                          }});
    }
    // Runs every step that has come due, in order, so after a long frame several may run in one
    // call. next_ advances as each is taken, so a step runs once.
    void Update() override {
        while (next_ < steps_.size() && Time::time() - started_ >= steps_[next_].at) steps_[next_++].act();
    }
    // Step times count from here and not from the start of the program. Awake comes before Start,
    // so the origin is set before the steps are.
    void Awake() override { started_ = Time::time(); }

private:
    struct Step {
        double at;
        std::function<void()> act;
    };
    std::vector<Step> steps_;
    // Pointers to pads that AddVirtualGamepad returned by reference; the script does not delete
    // them.
    std::vector<Gamepad*> pads_;
    size_t next_ = 0;
    double started_ = 0;
};

// Shared first step of the three scene builders. The strings go in before a template is
// instantiated, because the builders fetch their texts while building. It runs at each scene load,
// so whatever is added here must bear being repeated.
void CommonContent() {
    Ui::Install();
    RegisterUiKitContent();
    RegisterStrings();
    LoadoutPanelTemplate::Register();
    // Entered straight from the command line, the lobby makes the core manager the main menu would have.
    PlaceGeneralManager();
}

// Builds the settings scene: one camera, an ordinary event system, a full-screen background and
// the settings panel with a continue button below it.
void BuildLobbyLocalSettings(Scene) {
    CommonContent();
    DemoStage::CreateCamera({0, 1.5f, -4}, {0, 1, 0});
    auto* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<UiInputModule>();
    GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();

    Canvas* canvas = UiFactory::CreateCanvas("LobbyLocalSettingsCanvas");
    canvas->gameObject()->AddComponent<BasicCanvas>();
    auto* background = UiFactory::CreateElement("BackgroundRawImage", canvas->transform(), {0, 0});
    background->Stretch();
    // The map's picture, dimmed behind the panel.
    background->gameObject()->AddComponent<RawImage>()->color = Color(0.55f, 0.55f, 0.58f, 1);
    // Relies on LobbyScenes::Register having stored the template under this name.
    GameObject* panelObject = Templates::Instantiate(LobbyScenes::kSettingsPanel, canvas->transform());
    panelObject->GetComponent<RectTransform>()->anchoredPosition = {0, 30};
    auto* panel = panelObject->GetComponent<GameSettingsPanel>();
    Button* next = KitButton(canvas->transform(), "ContinueButton", "btn_lobby_continue", {220, 44});
    next->GetComponent<RectTransform>()->anchoredPosition = {0, -250};
    // Gives a pad or keyboard a selected button to start from. KitButton has added the BasicButton
    // that is fetched here.
    next->GetComponent<BasicButton>()->selectFirst = true;
    // The name has to match the scene registered in LobbyScenes::Register.
    next->onClick.AddListener([] { SceneManagerWithParameters::LoadScene("LobbyLocal"); });
    // Lets directional navigation leave the panel downwards or to the right and arrive at the
    // continue button, which is not one of its rows.
    panel->downNavigation = next;
    panel->rightNavigation = next;
    auto* back = GameObject::Create("BackToSceneManager")->AddComponent<BackToSceneManager>();
    // The previous scene may be the lobby itself, which would bounce back here.
    back->sceneName = "MainMenu";
}

// Builds the local lobby with four views, one for each possible seat. The cameras, floors and
// canvas holder are in place before the manager wakes, as it is switched on only when its fields
// are set.
void BuildLobbyLocal(Scene) {
    CommonContent();
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    // For direct entry; a holder kept from the settings scene removes this one.
    GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    DemoStage::CreateSun();
    // Quarter views as x, y, width and height in fractions of the screen, in the order of the
    // camera numbers; n counts from 1, hence the n - 1 below.
    const Rect viewports[4] = {
        {0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}};
    for (int n = 1; n <= 4; ++n) {
        GameObject* cam = DemoStage::CreateCamera({0, 1.1f, 0}, {1.6f, 0.9f, 4});
        cam->SetName("Camera" + std::to_string(n));
        // Takes the main camera's tag off, if the helper set it, so that none of the four is found
        // as the main one.
        cam->SetTag("Untagged");
        cam->GetComponent<Camera>()->rect = viewports[n - 1];
        GameObject* floor = DemoStage::CreateFloor(Color(0.36f, 0.37f, 0.4f, 1));
        // One floor for each number, 100 units apart along x, at 100, 200, 300 and 400.
        floor->transform()->SetPosition({100.0f * float(n), 0, 4});
    }
    auto* holder = GameObject::Create("CanvasHolder");
    auto* managerObject = GameObject::Create("LobbyLocalManager");
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<LobbyLocalManager>();
    manager->canvasHolder = holder->transform();
    manager->canvasTemplate = LobbyScenes::kSeatCanvas;
    // These two names are registered in LobbyScenes::Register, and so is the seat canvas above.
    manager->inputManager = "UI/LobbyPlayerInput";
    manager->eventSystemTemplate = "UI/LobbyEventSystem";
    manager->aiAmount = 1;
    // Wakes the manager after its holder, templates and opponent count are known.
    managerObject->SetActive(true);
    // The script is added only on request. The assignment comes after AddComponent, which is in
    // time because the script first uses the lobby in its timed steps.
    if (CommandLine::Has("--demo-script"))
        GameObject::Create("LobbyDemoScript")->AddComponent<LobbyDemoScript>()->lobby = manager;
    GameObject::Create("MenuButtonManager")->AddComponent<MenuButtonManager>();
}

// Builds the lobby for move editing with a single seat canvas, one camera and an ordinary event
// system. There is no LobbyLocalManager here, so the scene instantiates the canvas itself.
void BuildLobbyMoveEditor(Scene) {
    CommonContent();
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    DemoStage::CreateSun();
    GameObject* cam = DemoStage::CreateCamera({0, 1.1f, 0}, {1.6f, 0.9f, 4});
    (void)cam;
    GameObject* floor = DemoStage::CreateFloor(Color(0.36f, 0.37f, 0.4f, 1));
    floor->transform()->SetPosition({0, 0, 4});
    auto* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<UiInputModule>();
    GameObject* canvas = Templates::Instantiate(LobbyScenes::kSeatCanvas);
    // There is nobody to wait for in this scene, so the join prompt is taken away at once.
    if (auto* c = canvas->GetComponent<PlayerCanvasController>()) c->HidePressAnyButtonText();
}

}  // namespace

// Returns the static table and writes its length to count; the entries live as long as the program
// and are not the caller's to free.
const LobbyScenes::StringEntry* LobbyScenes::StringTable(int& count) {
    count = int(std::size(kStrings));
    return kStrings;
}

// Makes the templates and scenes known by name without building them. It has to run before one of
// these scenes is loaded, since the scene builders instantiate the panel and seat canvas by name
// and do not register them.
void LobbyScenes::Register() {
    RegisterStrings();
    Templates::Register(kSeatCanvas, BuildSeatCanvas);
    // A template builder is called without arguments, so two lambdas fix the flag and turn one
    // function into two templates.
    Templates::Register("UI/MoveSetButton", [] { return BuildMoveSetButton(false); });
    Templates::Register("UI/CommunityMoveSetButton", [] { return BuildMoveSetButton(true); });
    Templates::Register("UI/LobbyEventSystem", BuildEventSystem);
    Templates::Register("UI/LobbyPlayerInput", BuildPlayerInput);
    Templates::Register(kSettingsPanel, BuildSettingsPanel);
    Templates::Register("UI/EquipmentSelectDialog", BuildEquipmentSelectDialog);
    Templates::Register("UI/EquipmentSelectButton", BuildEquipmentSelectButton);
    SceneManager::RegisterScene("LobbyLocalSettings", BuildLobbyLocalSettings);
    SceneManager::RegisterScene("LobbyLocal", BuildLobbyLocal);
    SceneManager::RegisterScene("LobbyMoveEditor", BuildLobbyMoveEditor);
}

}  // namespace bw
