/*
 * Builds the options menu and the stand-alone scene that shows it. RegisterContent makes the
 * texts, the layout picture and the template builders known. BuildPlayerOptions then assembles the
 * menu below an inactive root, hands the controls to one PlayerOptionsManager and activates the
 * root last. The panel functions it calls create controls and store them in the manager's fields,
 * but put no setting values into them. Templates refer to each other by name, so the names in
 * RegisterContent and in the builders must agree.
 */
#include "content/modes/options_scene.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/demo_script.h"
#include "content/flow/general_manager_content.h"
#include "content/ui/ui_kit_content.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "src/core/localization_helpers.h"
#include "src/core/settings_helper.h"
#include "src/modes/game_menu.h"
#include "src/modes/image_select.h"
#include "src/modes/keybind_option_row.h"
#include "src/modes/player_options_manager.h"
#include "src/ui/ban_list_item_row.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_styling.h"
#include "src/ui/option_rows.h"

namespace bw {

namespace {

using namespace engine;

// Pairs of key and text that RegisterContent adds to the string table. T looks the keys up, so a
// renamed key must change where it is used too. The "option_panel_" keys have a second use:
// BuildPlayerOptions drops their first 13 characters to name the side buttons, so
// "option_panel_camera" gives "cameraButton".
constexpr UiStringEntry kStrings[] = {
    {"option_title", "选项"},
    {"option_panel_gameplay", "游戏"},
    {"option_panel_camera", "镜头"},
    {"option_panel_graphics", "画面"},
    {"option_panel_keybindings", "按键绑定"},
    {"option_panel_sound", "声音"},
    {"option_panel_multiplayer", "多人游戏"},
    {"option_panel_credits", "制作人员"},
    {"btn_save", "保存"},
    {"btn_cancel", "取消"},
    {"btn_select", "选择"},
    {"btn_clear", "清除"},
    {"btn_save_layout", "导出贴图模板"},
    {"btn_reset_camera", "恢复默认镜头"},
    {"btn_reset_keybinds", "恢复默认按键"},
    {"btn_add", "添加"},
    {"btn_remove", "移除"},
    {"txt_save_failed", "保存失败"},
    {"txt_disabled", "已禁用"},
    {"txt_always_visible", "始终显示"},
    {"txt_hide_automatically", "自动隐藏"},
    {"txt_ip_address", "IP 地址"},
    {"txt_steam_id", "Steam ID"},
    {"txt_press_key_to_bind", "请按下要绑定的按键"},
    {"txt_images", "图片"},
    {"txt_image_file_refused", "无法使用该文件：请选择不超过限制的 PNG 或 JPEG 图片"},
    {"txt_select_save_location_for_layout", "选择贴图模板的保存位置"},
    {"confirm_reset_keybinds", "确定要恢复默认按键绑定吗？"},
    {"confirm_reset_camera_settings", "确定要恢复默认镜头设置吗？"},
    {"alert_texture_changes_during_multiplayer", "自定义贴图将在下一场多人对局中生效"},
    {"option_windowmode_exclusivefullscreen", "独占全屏"},
    {"option_windowmode_fullscreenwindow", "全屏窗口"},
    {"option_windowmode_maximizedwindow", "最大化窗口"},
    {"option_windowmode_windowed", "窗口"},
    {"option_antialiasing_fast_approximate_antialiasing", "快速近似抗锯齿 (FXAA)"},
    {"option_antialiasing_subpixel_morphological_antialiasing", "子像素形态抗锯齿 (SMAA)"},
    {"option_select_value_allow", "允许"},
    {"option_select_value_allow_local", "仅限自己"},
    {"option_select_value_disable", "禁用"},
    {"option_player_turn_type_turn_player", "转动角色"},
    {"option_player_turn_type_turn_camera", "转动镜头"},
    {"option_custom_player_texture", "自定义玩家贴图"},
    {"option_player_name", "玩家名称"},
    {"option_language", "语言"},
    {"option_show_fps", "显示帧率"},
    {"option_record_replay", "录制回放"},
    {"option_allow_custom_textures", "自定义贴图"},
    {"option_mouse_sensitivity", "鼠标灵敏度"},
    {"option_disable_mouse_turning", "禁用鼠标转向"},
    {"option_controller_sensitivity", "手柄灵敏度"},
    {"option_invert_camera_y", "反转镜头纵轴"},
    {"option_time_scale_affects_camera", "慢动作影响镜头转速"},
    {"option_show_attack_direction", "显示攻击方向"},
    {"option_turn_type", "转向方式"},
    {"option_invert_vertical_attack", "反转纵向攻击"},
    {"option_invert_horizontal_attack", "反转横向攻击"},
    {"option_invert_vertical_block", "反转纵向格挡"},
    {"option_invert_horizontal_block", "反转横向格挡"},
    {"option_camera_position_x", "镜头位置 X"},
    {"option_camera_position_y", "镜头位置 Y"},
    {"option_camera_position_z", "镜头位置 Z"},
    {"option_camera_target_x", "镜头目标 X"},
    {"option_camera_target_y", "镜头目标 Y"},
    {"option_camera_target_z", "镜头目标 Z"},
    {"option_camera_fov", "视野"},
    {"option_resolution", "分辨率"},
    {"option_window_mode", "窗口模式"},
    {"option_vsync", "垂直同步"},
    {"option_fps_limit", "帧率上限"},
    {"option_post_processing_aa", "后期抗锯齿"},
    {"option_msaa", "多重采样抗锯齿"},
    {"option_shadow_quality", "阴影质量"},
    {"option_blood_quality", "血液质量"},
    {"option_bloom", "泛光"},
    {"option_depth_of_field", "景深"},
    {"option_master_volume", "主音量"},
    {"option_effects_volume", "音效音量"},
    {"option_music_volume", "音乐音量"},
    {"option_voice_chat_volume", "语音音量"},
    {"option_chat", "聊天"},
    {"option_ban_list", "封禁列表"},
    {"option_ban_address", "地址"},
    {"option_ban_name", "名称"},
    // Action names the fixed table lacks.
    {"Turn_Right", "向右转"},
    {"Turn_Up", "向上看"},
    {"Turn_Down", "向下看"},
    {"Restart", "重新开始"},
    {"SaveReplay", "保存回放"},
    {"PushToTalk", "按键说话"},
    {"Undo", "撤销"},
    {"Redo", "重做"},
    {"Copy", "复制"},
    {"Paste", "粘贴"},
    {"Drag_Select", "框选"},
    {"ToggleToolbarVisibility", "显示/隐藏工具栏"},
    {"SetReplaySpeed1", "回放速度 1"},
    {"SetReplaySpeed2", "回放速度 2"},
    {"SetReplaySpeed3", "回放速度 3"},
    {"SetReplaySpeed4", "回放速度 4"},
    {"SetReplaySpeed5", "回放速度 5"},
    {"SetReplaySpeed6", "回放速度 6"},
    {"SetCameraMode1", "镜头模式 1"},
    {"SetCameraMode2", "镜头模式 2"},
    {"SetCameraMode3", "镜头模式 3"},
    {"PreviousPlayer", "上一位玩家"},
    {"NextPlayer", "下一位玩家"},
};

// One string with blank lines between the sections, fifteen lines in all. The label it is meant
// for has a fixed size of 900 x 520 at font size 22, so a much longer text needs a taller label in
// BuildPlayerOptions.
constexpr const char* kCredits =
    "刃斗\n\n"
    "设计与编程\n刃斗开发组\n\n"
    "物理\nBullet Physics\n\n"
    "导航\nRecast & Detour\n\n"
    "界面字体\n文泉驿微米黑\n\n"
    "感谢所有测试玩家！";

// Looks the text up once, at the call. The labels built here hold the result as plain text, so the
// string table must be filled before a template is built; RegisterContent adds it first for that
// reason.
std::string T(const char* key) {
    return LocalizationHelpers::LocalizedText(key);
}

// Puts the texture layout picture into the localized images under the key of ImageSelect. A
// missing file is logged and leaves the key unset, so the next call tries again and the menu is
// built without the picture.
void RegisterLayoutImage() {
    // The scene builder calls RegisterContent each time it runs; a picture already in the table is
    // not read from disk again.
    if (Localization::GetTexture("LocalizedImages", ImageSelect::kLayoutTextureKey)) return;
    const std::filesystem::path file = Paths::ContentPath() / OptionsScene::kLayoutImage;
    auto texture = Texture2D::LoadFromFile(file);
    if (!texture) {
        Log::Warning("The texture layout image is missing: " + file.string());
        return;
    }
    Localization::AddAsset("LocalizedImages", ImageSelect::kLayoutTextureKey, "zh-CN", texture);
}

/// A short two-tone chime: the volume sample.
std::shared_ptr<AudioClip> TestSound() {
    // Computed on the first call and shared afterwards, so a menu built again reuses the same
    // clip.
    static std::shared_ptr<AudioClip> clip = [] {
        constexpr int kRate = 48000;
        constexpr float kSeconds = 0.35f;
        // 48000 samples a second for 0.35 s make 16800 mono samples.
        std::vector<float> data(size_t(kRate * kSeconds));
        for (size_t i = 0; i < data.size(); ++i) {
            const float t = float(i) / kRate;
            // The lower tone fills the first 0.12 s, about 5760 samples, and the higher one the
            // rest.
            const float frequency = t < 0.12f ? 660.0f : 880.0f;
            // The first factor rises from 0 to 1 within 10 ms, so the sound does not start with a
            // click. The second decays all the while: at the end, 0.35 s, exp(-2.1) leaves about
            // 12 percent. With the 0.4 below, no sample goes beyond 0.4 in either direction.
            const float envelope = std::min(t / 0.01f, 1.0f) * std::exp(-6.0f * t);
            data[i] = 0.4f * envelope * std::sin(2.0f * 3.14159265f * frequency * t);
        }
        return AudioClip::Create("OptionsTestSound", std::move(data), 1, kRate);
    }();
    return clip;
}

// ---- Building blocks -------------------------------------------------------------------------------------

template <class C>
C* At(C* c, Vector2 anchor, Vector2 position, Vector2 size) {
    // Returning c with its own type lets a control be created, placed and stored in one
    // expression. The object must carry a RectTransform; this is not checked.
    c->gameObject()->template GetComponent<RectTransform>()->Place(anchor, position, size);
    return c;
}

/// Places c inside a row from x = left, vertically centred.
template <class C>
C* InRow(C* c, float left, float width, float height = 34) {
    auto* rt = c->gameObject()->template GetComponent<RectTransform>();
    // Both anchors lie on one point, so sizeDelta is the real size and not a difference to the
    // parent's. With the pivot on the left edge, left is where the control begins: left 280 and
    // width 336 cover 280 to 616 of a 620 wide row.
    rt->anchorMin = rt->anchorMax = {0, 0.5f};
    rt->pivot = {0, 0.5f};
    rt->anchoredPosition = {left, 0};
    rt->sizeDelta = {width, height};
    return c;
}

/// A panel: a scroll view over the whole holder whose content lists centred rows.
Transform* ScrollPanel(Transform* holder, const std::string& name, GameObject*& panel) {
    // Hands back two things: the return value is the content, where the rows go, while panel
    // receives the scroll view's own object, which is what has to be shown or hidden as a whole.
    ScrollRect* scroll = UiFactory::CreateScrollView(holder, {0, 0});
    scroll->SetName(name);
    scroll->gameObject()->AddComponent<BasicScrollView>();
    scroll->GetComponent<RectTransform>()->Stretch();
    panel = scroll->gameObject();
    Transform* content = scroll->content->transform();
    auto* group = content->GetComponent<VerticalLayoutGroup>();
    // The group must leave the widths alone, or the 620 wide rows would be stretched to the panel;
    // they keep their size and are centred.
    group->childControlWidth = false;
    group->childForceExpandWidth = false;
    group->childAlignment = TextAnchor::UpperCenter;
    group->spacing = 6;
    group->padding = {8, 8, 12, 12};
    return content;
}

// Instantiates a row template and sets its title. A row without a child "Title" is returned as it
// is; a child of that name must carry a Text.
GameObject* KitRow(const char* templateName, Transform* parent, const char* titleKey) {
    GameObject* row = Templates::Instantiate(templateName, parent);
    if (Transform* title = row->transform()->Find("Title")) title->GetComponent<Text>()->text = T(titleKey);
    return row;
}

// Returns the Toggle inside the row, not the row's component, because the manager's fields hold
// the bare toggles.
Toggle* ToggleRow(Transform* parent, const char* titleKey) {
    return KitRow("UI/Rows/ToggleOptionSelect", parent, titleKey)
        ->GetComponent<ToggleOptionSelect>()
        ->toggle.get();
}

// Unlike ToggleRow this returns the row's component, which keeps slider and text together; the
// manager works with the pair.
SliderAndTextSelect* SliderRow(Transform* parent, const char* titleKey) {
    return KitRow("UI/Rows/SliderAndTextSelect", parent, titleKey)->GetComponent<SliderAndTextSelect>();
}

/// A row of the kit's shape (620 x 40, title on the left) with other controls.
RectTransform* PlainRow(Transform* parent, const std::string& name, const char* titleKey, float height = 40) {
    // The title covers x = 8 to 272, and the controls added by the callers start at 280. The child
    // must keep the name "Title": some callers find it by that name to hide or enlarge it.
    auto* row = UiFactory::CreateElement(name, parent, {620, height});
    Text* title = KitLabel(row->transform(), "Title", T(titleKey), 18, {264, 36});
    title->rectTransform()->Place({0, 0.5f}, {8, 0}, {264, 36});
    title->rectTransform()->pivot = {0, 0.5f};
    return row;
}

// A title row with the kit's dropdown from 280 to 616. The list is left as the template makes it;
// no options are added here.
Dropdown* DropdownRow(Transform* parent, const std::string& name, const char* titleKey) {
    RectTransform* row = PlainRow(parent, name, titleKey);
    auto* dd = Templates::Instantiate("UI/Controls/Dropdown", row->transform())->GetComponent<Dropdown>();
    return InRow(dd, 280, 336);
}

/// A plain slider with its value text.
std::pair<Slider*, Text*> SliderTextRow(Transform* parent, const std::string& name, const char* titleKey) {
    RectTransform* row = PlainRow(parent, name, titleKey);
    auto* slider = Templates::Instantiate("UI/Controls/Slider", row->transform())->GetComponent<Slider>();
    InRow(slider, 280, 240, 22);
    // The slider ends at 280 + 240 = 520, so the value text starts at 528 and ends at 616, just
    // inside the row.
    Text* text =
        InRow(KitLabel(row->transform(), "Value", "", 18, {90, 34}, TextAnchor::MiddleCenter), 528, 88);
    return {slider, text};
}

// The row's own title is not moved, so a caller that puts a field at its left end has to hide the
// title first.
InputField* FieldIn(Transform* parent, const std::string& name, float left, float width) {
    auto* field = Templates::Instantiate("UI/Controls/InputField", parent)->GetComponent<InputField>();
    field->SetName(name);
    return InRow(field, left, width);
}

// ---- Row templates ---------------------------------------------------------------------------------------

GameObject* BuildKeybindOptionSingle() {
    auto* root = UiFactory::CreateElement("KeybindOptionSingle", nullptr, {150, 50});
    // Inactive while the component is added and its fields are filled, so it wakes with both
    // buttons and the text in place. The other row templates with a component follow the same
    // order.
    root->gameObject()->SetActive(false);
    Button* listen = KitButton(root->transform(), "ListenButton", "", {108, 42});
    // The listen button takes 0 to 108 and the delete button 110 to 146, which fits the 150 wide
    // cell that BuildKeybindOptionRow's grid gives each binding.
    InRow(listen, 0, 108, 42);
    Text* text = listen->GetComponentInChildren<Text>(true);
    text->fontSize = 16;
    Button* remove = KitButton(root->transform(), "DeleteButton", "×", {36, 42});
    InRow(remove, 110, 36, 42);
    auto* single = root->gameObject()->AddComponent<KeybindOptionSingle>();
    single->keybindText = text;
    single->listenKeybindButton = listen;
    single->deleteKeybindButton = remove;
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

// One action with its bindings: the name, a button to add a binding, and a grid for the entries.
// The grid starts empty; the row component gets the name of the entry template instead of an
// object.
GameObject* BuildKeybindOptionRow() {
    auto* root = UiFactory::CreateElement("KeybindOptionRow", nullptr, {KeybindOptionRow::kWidth, 60});
    root->gameObject()->SetActive(false);
    Text* name = KitLabel(root->transform(), "Name", "", 17, {150, 50});
    // Name and add button hang from the top edge, so they stay beside the first line of bindings
    // when the row becomes taller.
    name->rectTransform()->Place({0, 1}, {6, -5}, {150, 50});
    name->rectTransform()->pivot = {0, 1};
    Button* add = KitButton(root->transform(), "AddButton", "+", {36, 36});
    add->GetComponent<RectTransform>()->Place({0, 1}, {158, -12}, {36, 36});
    add->GetComponent<RectTransform>()->pivot = {0, 1};
    auto* holder = UiFactory::CreateElement("Bindings", root->transform(), {300, 50});
    // The holder stretches with the row, starting at x = 200, right of the add button that ends at
    // 194. With 5 units off the top and bottom, the 60 high row leaves 50, exactly one line of
    // cells.
    holder->anchorMin = {0, 0};
    holder->anchorMax = {1, 1};
    holder->pivot = {0, 1};
    holder->SetOffsetMin({200, 5});
    holder->SetOffsetMax({0, -5});
    auto* grid = holder->gameObject()->AddComponent<GridLayoutGroup>();
    // The cell size equals the size of KeybindOptionSingle. Two columns need 300 units after the
    // 200 on the left, so the row must be at least 500 wide; a third binding starts a second line.
    grid->cellSize = {150, 50};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    auto* row = root->gameObject()->AddComponent<KeybindOptionRow>();
    row->keybindNameText = name;
    row->addKeybindButton = add;
    row->bindingsHolder = holder->transform();
    // Must match the name under which RegisterContent registers BuildKeybindOptionSingle.
    row->keybindOptionSinglePrefab = "UI/Options/KeybindOptionSingle";
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

// A heading between groups of key rows. It carries no component of its own with fields to fill, so
// it needs no inactive phase; its text starts empty.
GameObject* BuildKeybindTitleRow() {
    auto* root = UiFactory::CreateElement("KeybindTitleRow", nullptr, {KeybindOptionRow::kWidth, 44});
    Text* title = KitLabel(root->transform(), "Title", "", 22, {KeybindOptionRow::kWidth, 40});
    title->rectTransform()->Stretch();
    title->color = Color(0.95f, 0.75f, 0.45f, 1);
    return root->gameObject();
}

GameObject* BuildBanListItemRow() {
    auto* root = UiFactory::CreateElement("BanListItemRow", nullptr, {620, 40});
    root->gameObject()->SetActive(false);
    auto* row = root->gameObject()->AddComponent<BanListItemRow>();
    // The columns repeat those of the entry form in BuildMultiplayerPanel: address from 8, name
    // from 236, type from 420. Move them in both places, or the list no longer lines up with the
    // form above it.
    row->addressText = InRow(KitLabel(root->transform(), "Address", "", 17, {220, 34}), 8, 220);
    row->nameText = InRow(KitLabel(root->transform(), "Name", "", 17, {180, 34}), 236, 180);
    row->typeText = InRow(KitLabel(root->transform(), "Type", "", 17, {100, 34}), 420, 100);
    row->removeButton =
        InRow(KitButton(root->transform(), "RemoveButton", T("btn_remove"), {90, 34}), 526, 90);
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

// ---- The menu --------------------------------------------------------------------------------------------

void BuildGameplayPanel(PlayerOptionsManager& m, Transform* rows) {
    // Fills the scrolled content with rows, which the layout group stacks in the order of
    // creation; reordering the lines reorders the menu. The row itself is stored as well as its
    // input field.
    GameObject* nameRow = KitRow("UI/Rows/TextOptionSelect", rows, "option_player_name");
    m.nameInputRow = nameRow;
    m.nameInput = nameRow->GetComponent<TextOptionSelect>()->inputFieldText;
    m.languageDropdown = DropdownRow(rows, "LanguageRow", "option_language");

    // 110 high instead of 40, to hold the 100 x 100 preview.
    RectTransform* texture = PlainRow(rows, "CustomPlayerTextureRow", "option_custom_player_texture", 110);
    auto* preview = UiFactory::CreateElement("Preview", texture->transform(), {100, 100});
    InRow(preview, 280, 100, 100);
    // Hidden from the start, since no picture has been chosen yet; the title and the buttons of
    // the row stay visible.
    preview->gameObject()->SetActive(false);
    auto* raw = preview->gameObject()->AddComponent<RawImage>();
    // The menu's root is still inactive here, so the component does not wake before the image, the
    // buttons and the file name below are assigned.
    auto* select = texture->gameObject()->AddComponent<ImageSelect>();
    select->previewImage = raw;
    select->selectButton = KitButton(texture->transform(), "SelectButton", T("btn_select"), {100, 32});
    select->clearButton = KitButton(texture->transform(), "ClearButton", T("btn_clear"), {100, 32});
    select->saveLayoutButton =
        KitButton(texture->transform(), "SaveLayoutButton", T("btn_save_layout"), {130, 32});
    At(select->selectButton.get(), {0, 0.5f}, {440, 20}, {100, 32});
    At(select->clearButton.get(), {0, 0.5f}, {440, -20}, {100, 32});
    At(select->saveLayoutButton.get(), {0, 0.5f}, {555, 0}, {130, 32});
    select->layoutFileName = OptionsScene::kLayoutFileName;
    m.customPlayerTextureImageSelect = select;

    m.showFPSToggle = ToggleRow(rows, "option_show_fps");
    m.recordReplayToggle = ToggleRow(rows, "option_record_replay");
    m.allowCustomTexturesDropdown =
        DropdownRow(rows, "AllowCustomTexturesRow", "option_allow_custom_textures");
    m.mouseSensitivitySlider = SliderRow(rows, "option_mouse_sensitivity");
    m.disableMouseTurning = ToggleRow(rows, "option_disable_mouse_turning");
    m.controllerSensitivitySlider = SliderRow(rows, "option_controller_sensitivity");
    m.InvertCameraY = ToggleRow(rows, "option_invert_camera_y");
    m.timeScaleAffectCameraTurnSpeedToggle = ToggleRow(rows, "option_time_scale_affects_camera");
    m.showAttackDirectionToggle = ToggleRow(rows, "option_show_attack_direction");
    m.turnTypeDropdown = DropdownRow(rows, "TurnTypeRow", "option_turn_type");
    m.invertVerticalAttack = ToggleRow(rows, "option_invert_vertical_attack");
    m.invertHorizontalAttack = ToggleRow(rows, "option_invert_horizontal_attack");
    m.invertVerticalBlock = ToggleRow(rows, "option_invert_vertical_block");
    m.invertHorizontalBlock = ToggleRow(rows, "option_invert_horizontal_block");
}

// Builds the camera controls directly below the holder instead of through ScrollPanel. The rows
// therefore do not scroll and have to fit the height of the panel.
void BuildCameraPanel(PlayerOptionsManager& m, Transform* holder) {
    // Over a fight the player watches the previewed camera through this panel: it stays narrow, on the
    // left, and its images turn see-through.
    auto* panel = UiFactory::CreateElement("CameraPanel", holder, {0, 0});
    panel->Stretch();
    m.cameraSettingsPanel = panel->gameObject();
    m.cameraSettingsHolder = panel->transform();
    Image* backdrop = UiFactory::CreatePanel(panel->transform(), "Backdrop", {640, 0});
    backdrop->gameObject()->AddComponent<BasicPanel>();
    auto* brt = backdrop->rectTransform();
    // Anchored to the left edge from bottom to top: the width is a fixed 640, while the height
    // follows the holder.
    brt->anchorMin = {0, 0};
    brt->anchorMax = {0, 1};
    brt->pivot = {0, 0.5f};
    brt->anchoredPosition = {0, 0};
    brt->sizeDelta = {640, 0};
    auto* rows = UiFactory::CreateElement("Rows", panel->transform(), {640, 0});
    rows->anchorMin = {0, 0};
    rows->anchorMax = {0, 1};
    rows->pivot = {0, 1};
    rows->anchoredPosition = {10, -10};
    // A margin of 10 all round: the rows cover x = 10 to 630 of the 640 wide backdrop, and the
    // height is the panel's less 20.
    rows->sizeDelta = {620, -20};
    auto* group = rows->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childControlWidth = false;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->spacing = 8;
    Transform* r = rows->transform();
    m.cameraPositionOffsetXSlider = SliderRow(r, "option_camera_position_x");
    m.cameraPositionOffsetYSlider = SliderRow(r, "option_camera_position_y");
    m.cameraPositionOffsetZSlider = SliderRow(r, "option_camera_position_z");
    m.cameraTargetOffsetXSlider = SliderRow(r, "option_camera_target_x");
    m.cameraTargetOffsetYSlider = SliderRow(r, "option_camera_target_y");
    m.cameraTargetOffsetZSlider = SliderRow(r, "option_camera_target_z");
    m.cameraFOV = SliderRow(r, "option_camera_fov");
    // The button carries the text itself, so the row's title, which PlainRow creates in any case,
    // is hidden.
    RectTransform* reset = PlainRow(r, "ResetCameraRow", "btn_reset_camera", 48);
    reset->transform()->Find("Title")->gameObject()->SetActive(false);
    m.resetCameraButton = InRow(
        KitButton(reset->transform(), "ResetCameraButton", T("btn_reset_camera"), {220, 40}), 280, 220, 40);
}

// The dropdowns for resolution, window mode and the quality settings are stored without options;
// only their titles are set here.
void BuildGraphicsPanel(PlayerOptionsManager& m, Transform* rows) {
    m.resolutionDropdown = DropdownRow(rows, "ResolutionRow", "option_resolution");
    m.windowModeDropdown = DropdownRow(rows, "WindowModeRow", "option_window_mode");
    m.vSyncToggle = ToggleRow(rows, "option_vsync");
    // The frame rate limit uses a slider with a separate text, so both parts are kept and the
    // manager can show a value that is not simply the slider's number.
    auto [fps, fpsText] = SliderTextRow(rows, "FpsLimitRow", "option_fps_limit");
    m.fpsLimitSlider = fps;
    m.fpsLimitText = fpsText;
    m.postProcessingAADropdown = DropdownRow(rows, "PostProcessingAARow", "option_post_processing_aa");
    m.msaaDropdown = DropdownRow(rows, "MsaaRow", "option_msaa");
    m.shadowQualityDropdown = DropdownRow(rows, "ShadowQualityRow", "option_shadow_quality");
    m.bloodQualityDropdown = DropdownRow(rows, "BloodQualityRow", "option_blood_quality");
    m.bloomToggle = ToggleRow(rows, "option_bloom");
    m.depthOfFieldToggle = ToggleRow(rows, "option_depth_of_field");
}

// The panel to show or hide is the outer element, since it holds the reset button as well as the
// scrolled list.
void BuildKeybindingsPanel(PlayerOptionsManager& m, Transform* holder) {
    auto* panel = UiFactory::CreateElement("KeybindingsPanel", holder, {0, 0});
    panel->Stretch();
    m.keybindingSettingsPanel = panel->gameObject();
    // ScrollPanel asks for this variable, but the scroll object needs no field of its own here: it
    // is hidden together with the outer panel.
    GameObject* scrollObject = nullptr;
    auto* scrollArea = UiFactory::CreateElement("List", panel->transform(), {0, 0});
    scrollArea->Stretch();
    // Leaves a strip of 56 above the list for the 44 high reset button, which so stays in view
    // while the list scrolls.
    scrollArea->SetOffsetMax({0, -56});
    m.keybindingSettingsContainer = ScrollPanel(scrollArea->transform(), "Scroll", scrollObject);
    m.resetKeyBindsButton =
        At(KitButton(panel->transform(), "ResetKeyBindsButton", T("btn_reset_keybinds"), {220, 44}), {1, 1},
           {-120, -24}, {220, 44});
    // The key rows are not created here. The manager gets the template names and the container
    // they belong in.
    m.keybindOptionRowPrefab = "UI/Options/KeybindOptionRow";
    m.keybindTitleRowPrefab = "UI/Options/KeybindTitleRow";
}

void BuildSoundPanel(PlayerOptionsManager& m, Transform* rows) {
    // Takes the manager's fields by reference and assigns both, so a volume row cannot end up with
    // its slider stored and its text forgotten.
    auto row = [&](const char* name, const char* key, Ref<Slider>& slider, Ref<Text>& text) {
        auto [s, t] = SliderTextRow(rows, name, key);
        slider = s;
        text = t;
    };
    row("MasterVolumeRow", "option_master_volume", m.masterVolumeSlider, m.masterVolumeText);
    row("EffectsVolumeRow", "option_effects_volume", m.effectsVolumeSlider, m.effectsVolumeText);
    row("MusicVolumeRow", "option_music_volume", m.musicVolumeSlider, m.musicVolumeText);
    row("VoiceChatVolumeRow", "option_voice_chat_volume", m.voiceChatVolumeSlider, m.voiceChatVolumeText);
}

void BuildMultiplayerPanel(PlayerOptionsManager& m, Transform* rows) {
    m.chatDropdown = DropdownRow(rows, "ChatRow", "option_chat");
    // Used as a heading: a row without a control, with its title enlarged from 18 to 22.
    RectTransform* title = PlainRow(rows, "BanListTitle", "option_ban_list", 44);
    title->transform()->Find("Title")->GetComponent<Text>()->fontSize = 22;
    RectTransform* form = PlainRow(rows, "BanListForm", "option_ban_address", 40);
    // The fields take the place of the title, the first one starting at x = 8 where the title
    // would be. They are labelled by their placeholders instead.
    form->transform()->Find("Title")->gameObject()->SetActive(false);
    m.banListAddress = FieldIn(form->transform(), "BanListAddress", 8, 220);
    m.banListName = FieldIn(form->transform(), "BanListName", 236, 180);
    auto* type = Templates::Instantiate("UI/Controls/Dropdown", form->transform())->GetComponent<Dropdown>();
    m.banListTypeDropdown = InRow(type, 420, 110);
    // The form fills the row: address 8 to 228, name 236 to 416, type 420 to 530, and this button
    // 536 to 616.
    m.banListAdd = InRow(KitButton(form->transform(), "BanListAdd", T("btn_add"), {80, 34}), 536, 80);
    // The placeholder may be a graphic other than a Text, or be absent; the field then keeps what
    // the template gave it.
    if (auto* ph = dynamic_cast<Text*>(m.banListAddress->placeholder.get()))
        ph->text = T("option_ban_address");
    if (auto* ph = dynamic_cast<Text*>(m.banListName->placeholder.get())) ph->text = T("option_ban_name");
    auto* items = UiFactory::CreateElement("BanListItems", rows, {620, 0});
    auto* group = items->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->childControlWidth = false;
    group->childForceExpandWidth = false;
    group->childForceExpandHeight = false;
    group->spacing = 4;
    // The holder starts with height 0 and grows with its entries, so the scroll view sees the full
    // length. Three rows of 40 with two gaps of 4 ask for 128.
    items->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    m.banListItemsHolder = items->transform();
    m.banListItemRowPrefab = "UI/Options/BanListItemRow";
}

// Assembles the menu in one piece: manager, background, side buttons, one panel per button, bottom
// bar, camera marker and test sound. The panel functions get the manager by reference, so it is
// added before any of them runs.
GameObject* BuildPlayerOptions() {
    auto* root = UiFactory::CreateElement("PlayerOptions", nullptr, {0, 0});
    // Everything below is added to an inactive tree. Manager and controls wake only when the root
    // is activated at the end, and by then the fields are set; activating earlier would start the
    // manager with empty references.
    root->gameObject()->SetActive(false);
    root->Stretch();
    Transform* c = root->transform();
    auto* m = root->gameObject()->AddComponent<PlayerOptionsManager>();

    Image* background = UiFactory::CreatePanel(c, "Background", {0, 0});
    background->rectTransform()->Stretch();
    background->gameObject()->AddComponent<BasicBackground>();
    m->cameraEditTransparentImages.emplace_back(background);
    KitLabel(c, "Title", T("option_title"), 34, {400, 50})
        ->rectTransform()
        ->Place({0, 1}, {40, -18}, {400, 50});

    auto* buttons = UiFactory::CreateElement("PanelButtons", c, {220, 440});
    buttons->Place({0, 1}, {30, -90}, {220, 440});
    // Pairs the manager's button fields with their text keys, in the order shown from top to
    // bottom. Each key must start with "option_panel_", as the loop cuts 13 characters off it for
    // the object's name.
    const std::pair<Ref<Button>*, const char*> panelButtons[] = {
        {&m->gameplaySettingsButton, "option_panel_gameplay"},
        {&m->cameraSettingsButton, "option_panel_camera"},
        {&m->graphicSettingsButton, "option_panel_graphics"},
        {&m->keybindingSettingsButton, "option_panel_keybindings"},
        {&m->soundsSettingsButton, "option_panel_sound"},
        {&m->multiplayerSettingsButton, "option_panel_multiplayer"},
        {&m->creditsSettingsButton, "option_panel_credits"},
    };
    float y = -4;
    for (const auto& [ref, key] : panelButtons) {
        *ref = At(KitButton(buttons->transform(), std::string(key).substr(13) + "Button", T(key), {210, 50}),
                  {0.5f, 1}, {0, y - 25}, {210, 50});
        // Buttons of 50 in steps of 60 leave gaps of 10. The seven are placed at y = -29, -89 and
        // so on down to -389; another one would still need the box of 440 checked.
        y -= 60;
    }

    auto* holder = UiFactory::CreateElement("SettingsPanelHolder", c, {0, 0});
    holder->anchorMin = {0, 0};
    holder->anchorMax = {1, 1};
    // Keeps the panels clear of the frame: 270 on the left for the side buttons, 90 at the bottom
    // for the bar of 70 and a gap of 20, 30 on the right and 80 at the top for the title.
    holder->SetOffsetMin({270, 90});
    holder->SetOffsetMax({-30, -80});
    m->settingsPanelHolder = holder->transform();
    Transform* h = holder->transform();
    GameObject* panel = nullptr;
    // ScrollPanel sets panel while the arguments are evaluated. The same variable serves the next
    // scroll panel too, so it must be stored in its field before that call; otherwise two fields
    // would name one panel.
    BuildGameplayPanel(*m, ScrollPanel(h, "GameplayPanel", panel));
    m->gameplaySettingsPanel = panel;
    BuildCameraPanel(*m, h);
    BuildGraphicsPanel(*m, ScrollPanel(h, "GraphicsPanel", panel));
    m->graphicsSettingsPanel = panel;
    BuildKeybindingsPanel(*m, h);
    BuildSoundPanel(*m, ScrollPanel(h, "SoundPanel", panel));
    m->soundsSettingsPanel = panel;
    BuildMultiplayerPanel(*m, ScrollPanel(h, "MultiplayerPanel", panel));
    m->multiplayerSettingsPanel = panel;
    Transform* credits = ScrollPanel(h, "CreditsPanel", panel);
    m->creditsSettingsPanel = panel;
    // The label starts empty; the text itself goes to the manager as creditsTextAsset, beside the
    // label it belongs to.
    Text* creditsText = KitLabel(credits, "CreditsText", "", 22, {900, 520}, TextAnchor::UpperCenter);
    m->creditsText = creditsText;
    m->creditsTextAsset = kCredits;

    // Stretched along the bottom edge: the width difference of 0 makes it as wide as the menu,
    // with a fixed height of 70.
    auto* bottom = UiFactory::CreateElement("BottomBar", c, {0, 70});
    bottom->anchorMin = {0, 0};
    bottom->anchorMax = {1, 0};
    bottom->pivot = {0.5f, 0};
    bottom->sizeDelta = {0, 70};
    // Save and cancel hang from the right end. Their positions lie 230 apart, which leaves 30
    // between two buttons of 200.
    m->saveButton = At(KitButton(bottom->transform(), "SaveButton", T("btn_save"), {200, 50}), {1, 0.5f},
                       {-360, 0}, {200, 50});
    m->cancelButton = At(KitButton(bottom->transform(), "CancelButton", T("btn_cancel"), {200, 50}),
                         {1, 0.5f}, {-130, 0}, {200, 50});

    // The marker the follow cameras show at their target while previewing: a small bright ball.
    GameObject* marker = GameObject::Create("CameraTargetMarker", c);
    // Stays inactive because it is only the pattern for the preview. As a child of the menu it
    // also goes away with the menu.
    marker->SetActive(false);
    marker->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Sphere(0.06f, 12, 8));
    auto material = std::make_shared<Material>("Standard");
    material->SetColor(Color(1.0f, 0.55f, 0.1f, 1.0f));
    marker->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    m->cameraTargetPreviewPrefab = marker;

    auto* source = root->gameObject()->AddComponent<AudioSource>();
    // Blend 0 makes the sample a flat 2D sound, equally loud wherever the listener stands.
    source->SetSpatialBlend(0);
    source->SetPlayOnAwake(false);
    // The sample goes through the Effects group. If the mixer or the group is missing, the source
    // stays unrouted and the menu is built all the same.
    if (auto mixer = Resources::Load<AudioMixer>("AudioMixer"))
        if (auto effects = mixer->FindGroup("Effects")) source->SetOutputAudioMixerGroup(effects);
    m->testAudioSource = source;
    m->testAudio = TestSound();
    // Dialogs are given by template name too, so they need not exist while the menu is being
    // built.
    m->confirmDialogPrefab = "UI/BasicConfirmDialog";
    m->infoDialogPrefab = "UI/BasicInfoDialog";

    // Last on purpose: from here on the components wake, and a field assigned later would come too
    // late for them.
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

// Builds the scene from nothing, in an order that matters: UI system and templates, camera and
// event system, the general manager, the settings, and only then the canvas with the menu.
void BuildOptionsScene(Scene) {
    // The menu's builder instantiates kit templates such as "UI/Rows/ToggleOptionSelect" and looks
    // up texts, so both registrations have to be done before the Instantiate call below.
    Ui::Install();
    RegisterUiKitContent();
    OptionsScene::RegisterContent();
    auto* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->AddComponent<Camera>();
    camObject->AddComponent<BasicCameraBackground>();
    auto* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<UiInputModule>();
    PlaceGeneralManager();
    // Started here, the game has not read its settings yet: the main menu would have.
    if (!SettingsHelper::initiated) SettingsHelper::LoadAllSettings();
    Canvas* canvas = UiFactory::CreateCanvas("OptionsCanvas");
    canvas->gameObject()->AddComponent<BasicCanvas>();
    GameObject* menu = Templates::Instantiate(OptionsScene::kTemplate, canvas->transform());
    if (CommandLine::Has("--demo-script") && menu) {
        // Every panel in its button's order, two seconds each, from the Gameplay panel on.
        auto* script = GameObject::Create("DemoScript")->AddComponent<DemoScript>();
        // The steps run seconds later, so the menu is held through a Ref that each step tests
        // before use, not through a bare pointer.
        Ref<PlayerOptionsManager> m(menu->GetComponent<PlayerOptionsManager>());
        const SettingPanel order[] = {SettingPanel::Camera,      SettingPanel::Graphics,
                                      SettingPanel::Keybindings, SettingPanel::Sound,
                                      SettingPanel::Multiplayer, SettingPanel::Credits};
        // The Gameplay panel has the first two seconds; Camera follows at 2, Graphics at 4, and so
        // on to Credits at 12.
        double at = 2;
        for (SettingPanel panel : order) {
            // Both values are captured by copy, as the loop variable and the local Ref are gone
            // when the step runs.
            script->steps.push_back({at, [m, panel] {
                                         if (m) m->SetVisibleSettingsPanel(panel);
                                     }});
            at += 2;
        }
    }
}

}  // namespace

// Registers what the menu needs beyond the UI kit. Code that shows the menu outside the "Options"
// scene has to call this before it instantiates kTemplate.
void OptionsScene::RegisterContent() {
    AddStringTable(kStrings);
    RegisterLayoutImage();
    // These names are the ones the builders store in their prefab fields; a name changed here must
    // change there as well.
    Templates::Register("UI/Options/KeybindOptionSingle", BuildKeybindOptionSingle);
    Templates::Register("UI/Options/KeybindOptionRow", BuildKeybindOptionRow);
    Templates::Register("UI/Options/KeybindTitleRow", BuildKeybindTitleRow);
    Templates::Register("UI/Options/BanListItemRow", BuildBanListItemRow);
    Templates::Register(kTemplate, BuildPlayerOptions);
}

// Two timed steps for a demo during a fight: open the options from the game menu, then switch to
// the camera panel and move the camera. The second needs the first, since it finds the options
// manager only once the menu is open.
std::vector<OptionsScene::DemoStep> OptionsScene::FightDemoSteps() {
    return {
        {0.6,
         [] {
             // Looked up when the step runs and not when the list is made, because the menu may
             // not exist yet at that time; without one the step does nothing.
             if (GameMenu* menu = GameMenu::singleton.get()) menu->OpenOptions();
         }},
        {1.2,
         [] {
             PlayerOptionsManager* m = PlayerOptionsManager::singleton.get();
             if (!m) return;
             m->SetVisibleSettingsPanel(SettingPanel::Camera);
             // The change goes through the row's slider, the same control a player would move,
             // instead of writing the camera setting directly.
             if (m->cameraPositionOffsetYSlider) m->cameraPositionOffsetYSlider->ChangeValue(2.4f);
             if (m->cameraPositionOffsetZSlider) m->cameraPositionOffsetZSlider->ChangeValue(-3.2f);
         }},
    };
}

// Only ties the name to the builder. Nothing is built or registered for the menu until the scene
// "Options" is loaded.
void OptionsScene::RegisterScene() {
    SceneManager::RegisterScene("Options", BuildOptionsScene);
}

}  // namespace bw
