/*
 * Builds the in-fight menu and the rows of its player list, and supplies their texts. Register
 * stores two builder functions; nothing is created until a template is instantiated, and that is
 * also when the button and header texts are looked up, so the string table has to be in place
 * first. The menu builder assembles the whole tree under a switched-off root, hands each part to
 * the GameMenu component and only then wakes it. Player rows are not part of that tree: the menu
 * gets the row template's name instead.
 */
#include "content/modes/game_menu_template.h"
#include "content/ui/ui_kit_content.h"

#include <map>
#include <string>

#include "content/modes/lobby_scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "src/core/localization_helpers.h"
#include "src/modes/game_menu.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_styling.h"

namespace bw::GameMenuTemplate {

namespace {

using namespace engine;

// Keys here are matched by exact spelling with those passed to T and MenuButton below, so a
// renamed key must change in both places.
constexpr StringEntry kStrings[] = {
    {"btn_menu_resume", "继续游戏"},
    {"btn_menu_restart", "重新开始"},
    {"btn_menu_save_replay", "保存回放"},
    {"btn_menu_movesets", "招式集"},
    {"btn_menu_options", "选项"},
    {"btn_menu_return_to_lobby", "返回大厅"},
    {"btn_menu_leave", "离开比赛"},
    {"btn_menu_back_to_editor", "返回编辑器"},
    {"btn_menu_continue", "继续"},
    {"btn_menu_forfeit_round", "认输本回合"},
    {"btn_menu_abandon_run", "放弃闯关"},
    {"txt_menu_player", "玩家"},
    {"txt_menu_death_reason", "死因"},
    {"btn_menu_kick", "踢出"},
    {"btn_menu_ban", "封禁"},
    {"btn_menu_mute", "静音"},
};

/// Above the players' views, HUDs and dividers; below the dialogs (100) and the loading screen.
constexpr int kSortingOrder = 60;
constexpr float kRowWidth = 560, kRowHeight = 36;

void RegisterStrings() {
    AddStringTable(kStrings);
}

std::string T(const char* key) {
    return LocalizationHelpers::LocalizedText(key);
}

// A text that ignores raycasts, so that a pointer over it reaches whatever lies beneath.
Text* Label(Transform* parent, const char* name, const std::string& text, int size, Vector2 box,
            TextAnchor anchor) {
    Text* t = UiFactory::CreateText(parent, text, size, box);
    t->SetName(name);
    t->alignment = anchor;
    t->raycastTarget = false;
    t->gameObject()->AddComponent<BasicText>();
    return t;
}

// The caption is looked up once, as the button is built; the object's name stays independent of
// the language.
Button* MenuButton(Transform* parent, const char* name, const char* key) {
    Button* b = UiFactory::CreateButton(parent, T(key), {300, 44});
    b->SetName(name);
    b->gameObject()->AddComponent<BasicButton>();
    return b;
}

/// A panel of the kit whose children stack from its top edge (at position) and whose height follows them, so
/// it covers no more of the fight than its rows need.
Image* Column(Transform* parent, const char* name, Vector2 position, Vector2 size, float spacing) {
    Image* panel = UiFactory::CreatePanel(parent, name, size);
    panel->rectTransform()->Place({0.5f, 0.5f}, position, size);
    // Set after Place so that the position means the middle of the top edge. A column at (-330,
    // 230) has its top 230 above the canvas centre and grows downwards as rows are added; with a
    // centred pivot it would grow both ways.
    panel->rectTransform()->pivot = {0.5f, 1.0f};
    panel->gameObject()->AddComponent<BasicPanel>();
    // From here on the content decides the height, and the height in size is only a starting
    // value.
    panel->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    auto* column = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The 12 on either side is why callers pass 24 more than their content: 324 for buttons 300
    // wide, kRowWidth + 24 for the rows.
    column->padding = {12, 12, 12, 12};
    column->spacing = spacing;
    column->childAlignment = TextAnchor::UpperCenter;
    // Keeps spare height from being shared out among the children, which would pull the rows
    // apart.
    column->childForceExpandHeight = false;
    return panel;
}

/// The two texts of a list row: the name on the left, the reason on the right.
void RowTexts(Transform* row, Text*& name, Text*& reason, const std::string& nameText,
              const std::string& reasonText, int size) {
    // Header and player rows both come through here, so their columns line up; change the widths
    // here and both follow.
    name = Label(row, "PlayerName", nameText, size, {330, kRowHeight}, TextAnchor::MiddleLeft);
    name->rectTransform()->Place({0, 0.5f}, {12, 0}, {330, kRowHeight});
    reason = Label(row, "DeathReason", reasonText, size, {190, kRowHeight}, TextAnchor::MiddleRight);
    reason->rectTransform()->Place({1, 0.5f}, {-12, 0}, {190, kRowHeight});
}

GameObject* BuildRow() {
    Image* row = UiFactory::CreatePanel(nullptr, "PlayerRow", {kRowWidth, kRowHeight},
                                        Color(0.2f, 0.21f, 0.25f, 0.9f));
    // Off until the panel's references are filled in, so PlayerRowPanel does not wake with empty
    // ones.
    row->gameObject()->SetActive(false);
    row->raycastTarget = false;
    auto* element = row->gameObject()->AddComponent<LayoutElement>();
    // The list's column reads the row's height from this element.
    element->preferredHeightValue = kRowHeight;
    auto* panel = row->gameObject()->AddComponent<PlayerRowPanel>();
    Text *name = nullptr, *reason = nullptr;
    RowTexts(row->transform(), name, reason, "", "", 18);
    panel->playerName = Ref<Text>(name);
    panel->playerDeathReason = Ref<Text>(reason);
    Text* ping = Label(row->transform(), "Ping", "", 14, {60, kRowHeight}, TextAnchor::MiddleRight);
    ping->rectTransform()->Place({1, 0.5f}, {-210, 0}, {60, kRowHeight});
    panel->ping = Ref<Text>(ping);
    // Networked play only: hidden here.
    const struct {
        // slot points at the field of the row panel that receives the button, which lets one loop
        // fill three different fields.
        const char* name;
        const char* key;
        Ref<Button>* slot;
    } buttons[] = {{"KickButton", "btn_menu_kick", &panel->kickButton},
                   {"BanButton", "btn_menu_ban", &panel->banButton},
                   {"MuteButton", "btn_menu_mute", &panel->muteButton}};
    // Buttons go leftwards from here, 60 wide with a gap of 4: x is -280, then -344, then -408.
    float x = -280;
    for (const auto& b : buttons) {
        Button* button = UiFactory::CreateButton(row->transform(), T(b.key), {60, 28});
        button->SetName(b.name);
        button->GetComponent<RectTransform>()->Place({1, 0.5f}, {x, 0}, {60, 28});
        button->gameObject()->AddComponent<BasicButton>();
        button->gameObject()->SetActive(false);
        *b.slot = Ref<Button>(button);
        x -= 64;
    }
    // Has to follow the loop, which is what fills muteButton.
    panel->muteButtonImage = Ref<Image>(panel->muteButton->GetComponent<Image>());
    row->gameObject()->SetActive(true);
    return row->gameObject();
}

GameObject* BuildMenu() {
    Canvas* canvas = UiFactory::CreateCanvas("GameMenu", kSortingOrder);
    GameObject* root = canvas->gameObject();
    // GameMenu is added and wired while the root is off; waking it earlier would show it null
    // references.
    root->SetActive(false);
    root->AddComponent<BasicCanvas>();
    Transform* c = canvas->transform();

    GameObject* events = GameObject::Create("EventSystem", c);
    events->AddComponent<EventSystem>();
    events->AddComponent<UiInputModule>();

    // Dim enough that the white texts read over any part of a split screen.
    Image* holder = UiFactory::CreatePanel(c, "MenuHolder", {0, 0}, Color(0.03f, 0.03f, 0.05f, 0.62f));
    holder->rectTransform()->Stretch();
    Transform* h = holder->transform();

    GameObject* gameOver = GameObject::Create("GameOverPanel", h);
    gameOver->AddComponent<RectTransform>()->Stretch();
    gameOver->AddComponent<GameOverSceenMenu>();
    Image* titlePanel = UiFactory::CreatePanel(gameOver->transform(), "GameOverTextPanel", {520, 90});
    titlePanel->rectTransform()->Place({0.5f, 1}, {0, -40}, {520, 90});
    titlePanel->gameObject()->AddComponent<BasicPanel>();
    Text* title = Label(titlePanel->transform(), "WinnerText", "", 48, {500, 80}, TextAnchor::MiddleCenter);

    // Centred at -330 and 324 wide, the buttons reach from -492 to -168; the list, centred at 170
    // and 584 wide, starts at -122, which leaves a gap of 46.
    Image* buttons = Column(h, "MenuButtons", {-330, 230}, {324, 540}, 6);
    Transform* b = buttons->transform();
    auto* menu = root->AddComponent<GameMenu>();
    // The order of creation is the order in the column. With all eleven buttons shown at 44 units
    // each, ten gaps of 6 and the padding, the column is 568 high and ends 338 below the centre,
    // still inside the canvas's lower half of 360.
    menu->resumeButton = Ref<Button>(MenuButton(b, "ResumeButton", "btn_menu_resume"));
    menu->continueButton = Ref<Button>(MenuButton(b, "ContinueButton", "btn_menu_continue"));
    menu->restartButton = Ref<Button>(MenuButton(b, "RestartButton", "btn_menu_restart"));
    menu->forfeitRoundButton = Ref<Button>(MenuButton(b, "ForfeitRoundButton", "btn_menu_forfeit_round"));
    menu->saveReplayButton = Ref<Button>(MenuButton(b, "SaveReplayButton", "btn_menu_save_replay"));
    menu->movesetButton = Ref<Button>(MenuButton(b, "MovesetButton", "btn_menu_movesets"));
    menu->optionsButton = Ref<Button>(MenuButton(b, "OptionsButton", "btn_menu_options"));
    menu->returnToLobbyButton = Ref<Button>(MenuButton(b, "ReturnToLobbyButton", "btn_menu_return_to_lobby"));
    menu->backToMoveSetEditButton =
        Ref<Button>(MenuButton(b, "BackToMoveSetEditButton", "btn_menu_back_to_editor"));
    menu->abandonRunButton = Ref<Button>(MenuButton(b, "AbandonRunButton", "btn_menu_abandon_run"));
    menu->leaveButton = Ref<Button>(MenuButton(b, "LeaveButton", "btn_menu_leave"));

    Image* list = Column(h, "PlayerList", {170, 230}, {kRowWidth + 24, 540}, 4);
    Image* header = UiFactory::CreatePanel(list->transform(), "HeaderRow", {kRowWidth, kRowHeight},
                                           Color(0.1f, 0.11f, 0.14f, 0.95f));
    header->raycastTarget = false;
    header->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = kRowHeight;
    Text *name = nullptr, *reason = nullptr;
    RowTexts(header->transform(), name, reason, T("txt_menu_player"), T("txt_menu_death_reason"), 16);
    // Renamed so that the header's texts are not found under the names the player rows use.
    name->SetName("Name");
    reason->SetName("Reason");

    Text* ping = Label(h, "Ping", "", 14, {200, 24}, TextAnchor::MiddleRight);
    ping->rectTransform()->Place({1, 0}, {-20, 20}, {200, 24});

    menu->menuHolderPanel = Ref<GameObject>(holder->gameObject());
    menu->gameOverPanel = Ref<GameObject>(gameOver);
    menu->gameOverTextPanel = Ref<GameObject>(titlePanel->gameObject());
    menu->winnerTextGameOver = Ref<Text>(title);
    menu->ping = Ref<Text>(ping);
    menu->menuButtonHolder = Ref<GameObject>(buttons->gameObject());
    menu->playerListPanel = Ref<GameObject>(list->gameObject());
    // Templates are passed by name and must be registered by the time the menu makes them; the
    // move-set one comes from LobbyScenes::Register.
    menu->rowTemplate = kRow;
    menu->optionsPanelTemplate = kOptionsPanel;
    menu->movesetPanelTemplate = LobbyScenes::kSeatCanvas;
    menu->gameMenuCanvas = Ref<GameObject>(root);
    root->SetActive(true);
    return root;
}

}  // namespace

void Register() {
    RegisterStrings();
    Templates::Register(kRow, BuildRow);
    Templates::Register(GameMenu::kTemplate, BuildMenu);
}

// Writes the number of entries to count and returns the static table itself, which the caller must
// not free.
const StringEntry* StringTable(int& count) {
    count = int(std::size(kStrings));
    return kStrings;
}

}  // namespace bw::GameMenuTemplate
