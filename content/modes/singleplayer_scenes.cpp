/*
 * Builds the single-player run in code: its fight data, two UI templates and four scenes. Register
 * hands the builder functions to the template and scene registries, and a scene's objects are made
 * when its builder runs. The difficulty screen creates the run's manager and fills it through
 * Configure; the other builders supply the lobby, the picture set and the preview screen. Objects
 * with components to wire are mostly created inactive, given their references, and switched on
 * last, so start-up code meets finished wiring. Texts are translated while a scene is being built,
 * which is why the string table goes in before the first label.
 */
#include "content/modes/singleplayer_scenes.h"

#include <map>
#include <string>

#include "content/combat/combat_content.h"
#include "content/combat/combat_sound_files.h"
#include "content/demo_stage.h"
#include "content/editor/loadout_panel_template.h"
#include "content/fighter/fighter_template.h"
#include "content/flow/general_manager_content.h"
#include "content/maps/fight_maps.h"
#include "content/modes/lobby_scenes.h"
#include "content/ui/ui_kit_content.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "src/core/localization_helpers.h"
#include "src/editor/equipment_panel.h"
#include "src/input/ai_records.h"
#include "src/modes/enemy_preview_scene_manager.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/player_canvas_controller.h"
#include "src/modes/preview_image_generation_manager.h"
#include "src/modes/singleplayer_manager.h"
#include "src/modes/singleplayer_screens.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_styling.h"

namespace bw {

namespace {

using namespace engine;

// Key first, shown text second. The first four keys are Chinese phrases themselves, so rewording
// that column breaks lookups just as renaming a "txt_" key would. RegisterStrings and StringTable
// both read this array and take its length from it, so a new row needs no count changed.
constexpr SingleplayerScenes::StringEntry kStrings[] = {
    {"容易难度级别", "容易"},
    {"普通难度级别", "普通"},
    {"困难难度级别", "困难"},
    {"确认放弃本轮", "确定放弃这一回合吗？"},
    {"txt_fight_two_enemies", "以一敌二"},
    {"txt_fight_three_enemies", "以一敌三"},
    {"txt_singleplayer_title", "单人闯关"},
    {"txt_singleplayer_time_scale", "比赛速度"},
    {"txt_singleplayer_community_locked", "首次通关后解锁社区招式集"},
    {"btn_singleplayer_start", "开始"},
    {"btn_singleplayer_back", "返回"},
    {"btn_singleplayer_fight", "开战"},
    {"btn_singleplayer_abandon", "放弃闯关"},
    {"btn_singleplayer_continue", "继续"},
    {"txt_singleplayer_versus", "对战"},
    {"txt_singleplayer_you_win", "闯关成功！"},
};

// Translates at the moment of the call. Callers store the resulting text and not the key, so a
// label keeps its wording until something writes to it or the scene is built again.
std::string T(const char* key) {
    return LocalizationHelpers::LocalizedText(key);
}

// Runs from Register and again from CommonContent, so the string table is handed the same rows
// more than once.
void RegisterStrings() {
    AddStringTable(kStrings);
}

// The text is shown as given: a caller with a key wraps it in T first, and passes "" for a label
// that its manager fills later. The returned pointer is what goes into the manager's field.
Text* Label(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 box,
            Vector2 at) {
    auto* t = UiFactory::CreateText(parent, text, size, box);
    t->SetName(name);
    t->alignment = TextAnchor::MiddleCenter;
    t->gameObject()->AddComponent<BasicText>();
    t->rectTransform()->anchoredPosition = at;
    return t;
}

// Takes a string key and translates it here, unlike Label, which takes finished text. Wrapping the
// key in T at the call would look up the translation as if it were a key.
Button* KitButton(Transform* parent, const std::string& name, const char* key, Vector2 size, Vector2 at) {
    auto* b = UiFactory::CreateButton(parent, T(key), size);
    b->SetName(name);
    b->gameObject()->AddComponent<BasicButton>();
    b->GetComponent<RectTransform>()->anchoredPosition = at;
    return b;
}

// enemyName receives a string key such as "txt_name_duelist", not a translated name. Without the
// last argument customAi stays null, so an opponent has its own AI settings just when the caller
// supplies them.
FightOpponent Opponent(const char* name, const char* moveSet, std::shared_ptr<const CustomAiObject> ai = {}) {
    FightOpponent o;
    o.enemyName = name;
    o.defaultMovesetName = moveSet;
    o.customAi = std::move(ai);
    return o;
}

// Expects one to three opponents. The title is chosen by count: one gives no title key and a
// single parameter, two give "txt_fight_two_enemies", and any other count falls to
// "txt_fight_three_enemies". A fourth opponent would therefore need a string and a branch of its
// own.
std::shared_ptr<FightItem> Fight(const char* scene, std::vector<FightOpponent> opponents) {
    auto f = std::make_shared<FightItem>();
    f->scene = scene;
    // A single opponent's fight is named after it. Several get a title of their own: a list of their names
    // reads only as the list's joining text ("敌人们"), the fixed table having no placeholders.
    if (opponents.size() == 1) {
        f->fightTitleParameters = {opponents[0].enemyName};
    } else {
        f->fightTitle = opponents.size() == 2 ? "txt_fight_two_enemies" : "txt_fight_three_enemies";
        // The names are kept as parameters even though the fixed titles have no placeholder for
        // them; the small and tall pair yields two entries, in list order.
        for (const FightOpponent& o : opponents) f->fightTitleParameters.push_back(o.enemyName);
    }
    // Moved last, because both title branches above still read names from the list, and a
    // moved-from vector can no longer be relied on to hold them.
    f->fightOpponents = std::move(opponents);
    return f;
}

/// The king keeps his distance: he waits at the far end of his long blade's reach.
std::shared_ptr<const CustomAiObject> Cautious() {
    auto ai = std::make_shared<CustomAiObject>();
    // The flag goes together with the two distances below. The band runs from 1.6 to 2.4, and the
    // minimum has to stay under the maximum when either is tuned.
    ai->useOverrideWalkDistance = true;
    ai->overrideMaxWalkDistance = 2.4f;
    ai->overrideMinWalkDistance = 1.6f;
    return ai;
}

// First call of the three builders that show UI; the picture scene has none and skips it. The
// strings must be in before any T or KitButton call, since those translate on the spot.
void CommonContent() {
    Ui::Install();
    RegisterUiKitContent();
    RegisterStrings();
    PlaceGeneralManager();
}

// Creates the object without looking for an existing one, so a builder calls this once. The input
// module is what feeds pointer and navigation input to the buttons; without it the screen would be
// drawn but not respond.
void EventSystemObject() {
    auto* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<UiInputModule>();
}

// --- "SingleplayerGameSettings".

void BuildDifficultyScreen(Scene) {
    // The order matters: content and templates are registered first, then the run's manager is set
    // up, and the screen's own manager comes last because it collects pointers to the widgets made
    // along the way.
    CommonContent();
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    DemoStage::CreateCamera({0, 1.5f, -4}, {0, 1, 0});
    EventSystemObject();
    // The run first: a manager kept from an earlier visit removes this one.
    GameObject* runObject = GameObject::Create("SingleplayerManager");
    // Inactive while Configure fills in difficulties and fights, so that the manager's start-up
    // code runs on complete data when the object is switched on two lines below.
    runObject->SetActive(false);
    SingleplayerScenes::Configure(*runObject->AddComponent<SingleplayerManager>());
    runObject->SetActive(true);
    // Its name keeps it through the run's scenes.
    GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();

    Canvas* canvas = UiFactory::CreateCanvas("SingleplayerGameSettingsCanvas");
    canvas->gameObject()->AddComponent<BasicCanvas>();
    Transform* c = canvas->transform();
    auto* background = UiFactory::CreateElement("Background", c, {0, 0});
    // The zero size above is a placeholder: stretching ties the element to its parent's edges, so
    // the background follows the canvas at whatever size it has.
    background->Stretch();
    background->gameObject()->AddComponent<RawImage>()->color = Color(0.13f, 0.14f, 0.16f, 1);
    Label(c, "Title", T("txt_singleplayer_title"), 34, {600, 50}, {0, 318});

    GameObject* managerObject = GameObject::Create("SingleplayerGameSettingsManager");
    // Stays inactive until the end of the builder, while the buttons, labels and the time-scale
    // row are attached to it one by one.
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<SingleplayerGameSettingsManager>();
    // Left to right order of the buttons. The index picks the type, the object name and the
    // position together, so reordering this array moves a difficulty to another place on screen.
    const SinglePlayerDifficultyType types[] = {SinglePlayerDifficultyType::Easy,
                                                SinglePlayerDifficultyType::Normal,
                                                SinglePlayerDifficultyType::Hard};
    Button* first = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Created with an empty caption, which is filled in below from the difficulty's title.
        // Asking the manager class for that title keeps the wording in one place instead of
        // repeating a key here.
        Button* b = UiFactory::CreateButton(c, "", {232, 330});
        b->SetName("DifficultyButton" + std::to_string(i + 1));
        b->gameObject()->AddComponent<BasicButton>();
        // Centres lie 300 apart: index 0 gives -300, 1 gives 0 and 2 gives 300. With buttons 232
        // wide that leaves a gap of 68 between neighbours.
        b->GetComponent<RectTransform>()->anchoredPosition = {-300.0f + 300.0f * float(i), 90};
        if (Text* caption = b->GetComponentInChildren<Text>()) {
            caption->text = SingleplayerGameSettingsManager::DifficultyTitle(types[i]);
            caption->fontSize = 22;
            caption->rectTransform()->Place({0.5f, 0}, {0, 22}, {220, 30});
        }
        // 280 of the button's 330 units of height go to the picture, which is shifted up by 26 so
        // that the caption keeps a strip at the foot.
        auto* picture = UiFactory::CreateElement("RawImage", b->transform(), {210, 280});
        picture->anchoredPosition = {0, 26};
        auto* raw = picture->gameObject()->AddComponent<RawImage>();
        raw->color = Color(1, 1, 1, 1);
        // The picture covers most of the button. With ray hits off it does not catch the pointer
        // in front of the button's own graphic.
        raw->raycastTarget = false;
        auto* item = b->gameObject()->AddComponent<SingleplayerDifficultyItem>();
        item->singlePlayerDifficultyType = types[i];
        item->rawImage = raw;
        item->button = b;
        // Appended in loop order, so the manager's list runs easy, normal, hard, the same as the
        // buttons on screen.
        manager->singleplayerDifficultyItems.emplace_back(item);
        if (i == 1) first = b;
    }
    // The middle button, normal, carries selectFirst; the other two keep the default. Marking a
    // second one would leave two buttons claiming the first selection.
    if (first) first->GetComponent<BasicButton>()->selectFirst = true;
    // Both description labels start empty. The manager holds pointers to them, because their text
    // depends on which difficulty is picked.
    manager->difficultyDescriptionTitle = Label(c, "DifficultyTitle", "", 26, {500, 36}, {0, -108});
    manager->difficultyDescriptionText = Label(c, "DifficultyText", "", 18, {500, 56}, {0, -152});
    GameObject* row = Templates::Instantiate("UI/Rows/ButtonOptionSelect", c);
    row->SetName("TimeScaleRow");
    // The caption is found by child name. If the template had no "Title" child, or one without a
    // Text, the row would keep the template's own caption and the builder would carry on.
    if (Transform* t = row->transform()->Find("Title"))
        if (auto* text = t->gameObject()->GetComponent<Text>()) text->text = T("txt_singleplayer_time_scale");
    row->GetComponent<RectTransform>()->anchoredPosition = {0, -212};
    manager->timeScaleMinSelect = row->GetComponent<ButtonOptionSelect>();
    Text* note = Label(c, "CommunityNote", T("txt_singleplayer_community_locked"), 16, {500, 26}, {0, -256});
    note->gameObject()->AddComponent<DisableIfCampaignBeaten>();
    manager->backButton = KitButton(c, "BackButton", "btn_singleplayer_back", {180, 44}, {-420, -310});
    manager->startButton = KitButton(c, "StartButton", "btn_singleplayer_start", {180, 44}, {420, -310});
    // Switched on after the last button is assigned; any new reference has to be set above this
    // line to be present at start-up.
    managerObject->SetActive(true);
}

// --- "LobbySingleplayer".

void BuildSingleplayerLobby(Scene) {
    // Prepares a stage with light, camera and floor, then puts one seat canvas on it. The canvas
    // comes from a template name that LobbyScenes owns, so Register must have run before this
    // scene is loaded.
    CommonContent();
    LoadoutPanelTemplate::Register();
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    // The one light of the lobby; the picture scene's is no brighter, since the brightest lights them all.
    DemoStage::CreateSun();
    DemoStage::CreateCamera({0, 1.1f, 0}, {1.6f, 0.9f, 4});
    GameObject* floor = DemoStage::CreateFloor(Color(0.36f, 0.37f, 0.4f, 1));
    // Pushed 4 m ahead, the same depth as the second point given to the camera, so the ground lies
    // in front of the lens and not around the origin.
    floor->transform()->SetPosition({0, 0, 4});
    EventSystemObject();
    GameObject* canvas = Templates::Instantiate(LobbyScenes::kSeatCanvas);
    if (auto* controller = canvas->GetComponent<PlayerCanvasController>())
        controller->HidePressAnyButtonText();
}

// --- "PreviewImageGenerationScene".

void BuildPictureScene(Scene) {
    // Does without CommonContent, as there is no canvas here: the scene consists of a light, a
    // camera, a floor and the generator that uses them.
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    // Added to the position of the camera and the floor, which end up at (2000, 1.6, 0) and (2000,
    // 0, 4). Anything else placed in this scene needs the same offset, or it will stand among the
    // objects of other loaded scenes.
    const Vector3 origin{SingleplayerScenes::kGeneratorOffset, 0, 0};
    // Gets no offset, since a directional light acts through its angles and not its position.
    GameObject* light = GameObject::Create("PictureLight");
    light->transform()->SetEulerAngles({40, 160, 0});
    // Dimmer than the lobby's sun: the brightest directional light lights every loaded scene.
    light->AddComponent<Light>()->intensity = 0.9f;
    GameObject* cameraObject = GameObject::Create("PictureCamera");
    // Looking a little down at the spot the fighters stand on, 3.5 m ahead and 1.5 m below the lens.
    cameraObject->transform()->SetPosition(origin + Vector3(0, 1.6f, 0));
    cameraObject->transform()->SetEulerAngles({10, 0, 0});
    auto* camera = cameraObject->AddComponent<Camera>();
    // With 42 degrees taken as the vertical angle, half is 21, so the view reaches 10 + 21 = 31
    // degrees below the horizon. The fighters' spot lies at atan(1.5 / 3.5), about 23 degrees
    // down, which keeps their feet in the frame. Upwards it reaches 11 degrees, about 2.3 m high
    // at that distance.
    camera->SetFieldOfView(42.0f);
    camera->farClipPlane = 50.0f;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.18f, 0.19f, 0.23f, 1);
    camera->depth = -10;
    // Disabled so that it does not draw to the screen alongside the cameras of other loaded
    // scenes. The generator gets it through currentCamera below.
    camera->SetEnabled(false);
    GameObject* floor = DemoStage::CreateFloor(Color(0.3f, 0.31f, 0.34f, 1));
    floor->transform()->SetPosition(origin + Vector3(0, 0, 4));
    GameObject* generatorObject = GameObject::Create("PreviewImageGenerationManager");
    // This object is active from the start, unlike the other managers built here. The two fields
    // are set after the component is added, so code running inside AddComponent would still see
    // them empty.
    auto* generator = generatorObject->AddComponent<PreviewImageGenerationManager>();
    generator->currentCamera = camera;
    generator->playerCharacterTemplate = FighterTemplate::kTemplate;
}

// --- "UI/EnemyPreviewItem" and "SingleplayerEnemyPreviewScene".

GameObject* BuildCard() {
    // Built without a parent and returned as the template's root; whoever instantiates the card
    // decides where it hangs. The root is inactive during the wiring and active again on return.
    auto* card = UiFactory::CreateElement("EnemyPreviewItem", nullptr, {300, 200});
    GameObject* root = card->gameObject();
    root->SetActive(false);
    auto* frame = root->AddComponent<Image>();
    frame->color = Color(0.08f, 0.08f, 0.1f, 1);
    // 292 by 192 centred in the 300 by 200 frame leaves a dark border 4 units wide on each side.
    // Changing one size without the other alters that border.
    auto* picture = UiFactory::CreateElement("RawImage", card->transform(), {292, 192});
    auto* raw = picture->gameObject()->AddComponent<RawImage>();
    // A black strip at 60 percent opacity, as wide as the picture, so the name stays readable over
    // bright images. The name itself is left empty for the item to fill.
    auto* plate = UiFactory::CreatePanel(card->transform(), "NamePlate", {292, 34}, Color(0, 0, 0, 0.6f));
    plate->rectTransform()->Place({0.5f, 0}, {0, 21}, {292, 34});
    Text* name = UiFactory::CreateText(plate->transform(), "", 20, {288, 30});
    name->SetName("NameText");
    name->alignment = TextAnchor::MiddleCenter;
    auto* item = root->AddComponent<EnemyPreviewItem>();
    item->nameText = name;
    item->rectTransform = card;
    item->rawImage = raw;
    root->SetActive(true);
    return root;
}

// The icon name serves twice: "Katana" gives the object "WeaponKatana" and the resource path made
// of kIconPrefix plus "Katana". It must therefore match an icon resource exactly. The angle, in
// degrees, turns the icon within the canvas plane.
RectTransform* Weapon(Transform* parent, const char* icon, Vector2 at, float angle) {
    auto* weapon = UiFactory::CreateElement(std::string("Weapon") + icon, parent, {160, 160});
    weapon->anchoredPosition = at;
    weapon->transform()->SetLocalEulerAngles({0, 0, angle});
    auto* raw = weapon->gameObject()->AddComponent<RawImage>();
    raw->texture = Resources::Load<Texture2D>(std::string(EquipmentPanel::kIconPrefix) + icon);
    return weapon;
}

// Lays out both states of the screen at once: the buttons before a fight and the single button
// after the run share the spot at y = -300, and the victory text is there too. None of it is
// hidden here; the manager gets both panels and has to show the right one.
void BuildPreviewScene(Scene) {
    CommonContent();
    LoadoutPanelTemplate::Register();
    DemoStage::CreateCamera({0, 1.5f, -4}, {0, 1, 0});
    EventSystemObject();
    Canvas* canvas = UiFactory::CreateCanvas("EnemyPreviewCanvas");
    canvas->gameObject()->AddComponent<BasicCanvas>();
    Transform* c = canvas->transform();
    auto* background = UiFactory::CreateElement("Background", c, {0, 0});
    background->Stretch();
    background->gameObject()->AddComponent<RawImage>()->color = Color(0.13f, 0.14f, 0.16f, 1);

    GameObject* managerObject = GameObject::Create("EnemyPreviewSceneManager");
    // Inactive until the last audio source is assigned at the bottom, since the manager's start-up
    // code works with the weapons and panels made below.
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<EnemyPreviewSceneManager>();
    // A template name, not an object: the cards are made from it at run time, as their number
    // depends on the fights.
    manager->fightPreviewItemTemplate = SingleplayerScenes::kCardTemplate;
    auto* player = UiFactory::CreateElement("PlayerPreviewPanel", c, {0, 0});
    // Both preview panels have zero size and serve as anchor points for what is put under them.
    player->anchoredPosition = {-260, 20};
    manager->playerPreviewPanel = player->transform();
    // The column: the coming fight stands at the player's level; the cards above it are later fights.
    auto* column = UiFactory::CreateElement("EnemyColumn", c, {320, 720});
    column->anchoredPosition = {260, 0};
    auto* enemies = UiFactory::CreateElement("EnemyPreviewPanel", column->transform(), {0, 0});
    // Relative to the column, which stands at x = 260 and y = 0, so the panel ends up at (260,
    // 20), mirroring the player's (-260, 20). The versus text at (0, 20) sits halfway between;
    // move all three together.
    enemies->anchoredPosition = {0, 20};
    manager->enemyPreviewPanel = enemies->transform();
    manager->versusText = Label(c, "VersusText", T("txt_singleplayer_versus"), 40, {200, 60}, {0, 20});
    manager->youWinText = Label(c, "YouWinText", T("txt_singleplayer_you_win"), 48, {700, 70}, {0, 250});

    auto* buttons = UiFactory::CreateElement("ButtonsPanel", c, {900, 60});
    buttons->anchoredPosition = {0, -300};
    manager->buttonsPanel = buttons->transform();
    manager->backButton =
        KitButton(buttons->transform(), "BackButton", "btn_singleplayer_back", {180, 44}, {-300, 0});
    manager->abandonRunButton =
        KitButton(buttons->transform(), "AbandonRunButton", "btn_singleplayer_abandon", {180, 44}, {0, 0});
    manager->startButton =
        KitButton(buttons->transform(), "StartButton", "btn_singleplayer_fight", {180, 44}, {300, 0});
    auto* over = UiFactory::CreateElement("GameOverButtonsPanel", c, {400, 60});
    over->anchoredPosition = {0, -300};
    manager->gameOverButtonsPanel = over->transform();
    manager->gameOverContinueButton =
        KitButton(over->transform(), "ContinueButton", "btn_singleplayer_continue", {200, 44}, {0, 0});

    // Authored at their final places around the victory text; the scene start sends them off-screen.
    manager->weapon1 = Weapon(c, "Katana", {-420, 200}, 35);
    // Mirror of the first weapon: x and angle change sign. The lower pair repeats this with 145,
    // which is 180 - 35, so the four icons are symmetric about the centre line.
    manager->weapon2 = Weapon(c, "Claymore", {420, 200}, -35);
    manager->weapon3 = Weapon(c, "Dagger", {-420, -120}, 145);
    manager->weapon4 = Weapon(c, "DaneAxe", {420, -120}, -145);
    const auto clip = [](const char* file) {
        return AudioClip::Load(Paths::ContentPath() / CombatSoundFiles::kFolder / file);
    };
    // One source per file, in this order in the manager's list. They hang under the canvas, while
    // the two sources made further down stay at the scene's root.
    for (const char* file : {"collision_metal_on_metal.wav", "collision_metal_on_wood.wav"}) {
        GameObject* o = GameObject::Create(std::string("WeaponAudio_") + file);
        o->transform()->SetParent(c, false);
        auto* source = o->AddComponent<AudioSource>();
        source->SetClip(clip(file));
        // Play-on-awake is switched off so that loading the scene is silent and a sound starts
        // only on request.
        source->SetPlayOnAwake(false);
        manager->weaponAudioSources.emplace_back(source);
    }
    // Two sources with the same clip, so that one can start while the other is still sounding; a
    // single source would have to restart. The first goes to shwingAudio, the second to
    // shwingAudio2.
    for (int i = 0; i < 2; ++i) {
        GameObject* o = GameObject::Create("ShwingAudio" + std::to_string(i + 1));
        auto* source = o->AddComponent<AudioSource>();
        source->SetClip(clip("collision_metal_on_metal.wav"));
        source->SetPlayOnAwake(false);
        (i == 0 ? manager->shwingAudio : manager->shwingAudio2) = source;
    }
    managerObject->SetActive(true);
}

// --- "UI/SingleplayerHudCanvas".

GameObject* BuildHud() {
    // The template's root is the canvas itself, with sorting order 5. It is switched off right
    // after creation, so the HUD component is added and wired while inactive.
    Canvas* canvas = UiFactory::CreateCanvas("SingleplayerHudCanvas", 5);
    GameObject* root = canvas->gameObject();
    root->SetActive(false);
    Transform* c = canvas->transform();
    auto* hud = root->AddComponent<SingleplayerHudCanvas>();
    // The two icons sit 40 apart around the top centre, at x = -20 and 20; being 28 wide, they
    // leave 12 between them.
    auto* win = UiFactory::CreatePanel(c, "WinIcon", {28, 28}, Color(0.3f, 0.75f, 0.3f, 1));
    win->rectTransform()->Place({0.5f, 1}, {-20, -24}, {28, 28});
    auto* loss = UiFactory::CreatePanel(c, "LossIcon", {28, 28}, Color(0.8f, 0.22f, 0.2f, 1));
    loss->rectTransform()->Place({0.5f, 1}, {20, -24}, {28, 28});
    Text* round = UiFactory::CreateText(c, "", 64, {500, 90});
    round->SetName("RoundText");
    round->alignment = TextAnchor::MiddleCenter;
    round->rectTransform()->anchoredPosition = {0, 150};
    hud->winIcon = win;
    hud->lossIcon = loss;
    hud->roundText = round;
    root->SetActive(true);
    return root;
}

}  // namespace

// Runs from easy to hard: the second value falls in steps of 10 and the third rises in steps of
// 0.25. Each entry carries its type, so it can be matched without relying on its position.
std::vector<DifficultyObject> SingleplayerScenes::Difficulties() {
    return {{SinglePlayerDifficultyType::Easy, 40, 0.25f},
            {SinglePlayerDifficultyType::Normal, 30, 0.5f},
            {SinglePlayerDifficultyType::Hard, 20, 0.75f}};
}

// One fight per difficulty in the order easy, normal, hard. These records carry no difficulty
// type, so their order has to stay in step with Difficulties.
std::vector<std::shared_ptr<FightItem>> SingleplayerScenes::DifficultyFights() {
    return {Fight(FightMaps::kArenaOfBlades, {Opponent("txt_name_hatchling", "moveset_basic_daggers")}),
            Fight(FightMaps::kArenaOfBlades, {Opponent("txt_name_duelist", "moveset_basic_rapier")}),
            Fight(FightMaps::kArenaOfBlades, {Opponent("txt_name_king_killer", "moveset_basic_zweihander")})};
}

// The list order is the order of the run. The opponent counts are 1, 1, 2, 1, 3, 1, within what
// Fight has titles for, and the last opponent is the one with AI settings of his own.
std::vector<std::shared_ptr<FightItem>> SingleplayerScenes::Fights() {
    return {
        Fight(FightMaps::kArenaOfBlades, {Opponent("txt_name_hatchling", "moveset_basic_daggers")}),
        Fight(FightMaps::kColonnade, {Opponent("txt_name_duelist", "moveset_basic_rapier")}),
        Fight(FightMaps::kHighRing, {Opponent("txt_name_small", "moveset_basic_katar"),
                                     Opponent("txt_name_tall", "moveset_basic_spear")}),
        Fight(FightMaps::kArenaOfBlades,
              {Opponent("txt_name_legionnaire", "moveset_basic_gladius_and_scutum")}),
        Fight(FightMaps::kColonnade, {Opponent("txt_name_stabber", "moveset_basic_katana"),
                                      Opponent("txt_name_slasher", "moveset_basic_kilij"),
                                      Opponent("txt_name_bearded_brother", "moveset_basic_daneaxe")}),
        Fight(FightMaps::kHighRing, {Opponent("txt_name_king", "moveset_basic_zweihander", Cautious())}),
    };
}

// Has to run before the manager's object is activated, as the difficulty screen does. Each call
// gives the manager freshly made fight records, so two managers share none of them.
void SingleplayerScenes::Configure(SingleplayerManager& manager) {
    manager.difficultyObjects = Difficulties();
    manager.difficultyFightItems = DifficultyFights();
    manager.fightItems = Fights();
    manager.singleplayerHudCanvasTemplate = kHudTemplate;
}

// Points at the static table itself, so the result stays valid for the whole program and must not
// be freed. The count comes back through the parameter.
const SingleplayerScenes::StringEntry* SingleplayerScenes::StringTable(int& count) {
    count = int(std::size(kStrings));
    return kStrings;
}

// Must run before a scene of the run is loaded or one of its templates instantiated, since both
// are looked up by the names registered here.
void SingleplayerScenes::Register() {
    // The run's lobby is the seat canvas of the lobbies.
    LobbyScenes::Register();
    RegisterStrings();
    Templates::Register(kHudTemplate, BuildHud);
    Templates::Register(kCardTemplate, BuildCard);
    SceneManager::RegisterScene(SingleplayerManager::kDifficultyScene, BuildDifficultyScreen);
    SceneManager::RegisterScene(SingleplayerManager::kLobbyScene, BuildSingleplayerLobby);
    SceneManager::RegisterScene(SingleplayerManager::kPreviewScene, BuildPreviewScene);
    SceneManager::RegisterScene(SingleplayerManager::kGeneratorScene, BuildPictureScene);
}

}  // namespace bw
