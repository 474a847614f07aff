/*
 * Builds the game's generated sprites, its Chinese string table and the named object trees behind
 * its dialogs, tooltip, settings rows and standard controls. RegisterUiKitContent is the entry
 * point: it fills the shared Resources and Localization registries, then hands builder functions
 * to Templates. A builder makes plain controls through UiFactory, names the children that are
 * later found by name, and adds the kit component that styles them. Dialogs and rows are assembled
 * under an inactive root, so that references are assigned before the components wake; activating
 * the root comes last, and a new builder of that sort has to keep this order.
 */
#include "content/ui/ui_kit_content.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/templates.h"
#include "engine/render/font.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/basic_styling.h"
#include "src/ui/option_rows.h"
#include "src/ui/tooltip_manager.h"
#include "src/ui/ui_settings.h"

namespace bw {

namespace {

using namespace engine;

// The order of entries has no effect, since AddStringTable puts them into a map by key.
// Placeholders such as {0} are stored as they stand, for the code that shows the text to fill in.
constexpr UiStringEntry kStrings[] = {
    // The words the AI looks for in move and stance names, besides the English ones it always knows.
    {"ai_trigger_word_block", "格挡"},
    {"ai_trigger_word_direction_center", "中"},
    {"ai_trigger_word_direction_high", "高"},
    {"ai_trigger_word_direction_left", "左"},
    {"ai_trigger_word_direction_low", "低"},
    {"ai_trigger_word_direction_right", "右"},
    {"ai_trigger_word_stab", "刺"},
    {"allowed_moveset_type_all", "全部招式集"},
    {"allowed_moveset_type_community_and_basic", "社区与基础招式集"},
    {"allowed_moveset_type_basic", "仅基础招式集"},
    // The move-set editor: a stance change's target "back to the previous stance", and its help.
    {"move_editor_back_to_previous", "返回上一姿态"},
    {"move_editor_help_text",
     "左侧视图为物理身体，右侧为动画骨架。按住左键拖动旋转视角，滚轮缩放。\n"
     "在右侧面板选择姿态与招式；在下方时间轴点击设定当前时间，点击圆点选择关键帧，按住多选键可多选或框选，"
     "拖动圆点移动关键帧。Ctrl+Z 撤销，Ctrl+Shift+Z 重做。"},
    {"alert_custom_player_texture_failed_load",
     "自定义玩家贴图过大，无法使用：文件不得超过 {0} KB，边长不得超过 {1} 像素。"},
    {"move_editor_preview_refused", "这个招式的关键帧太多，无法预览当前时间的姿势。"},
};

// ---- Generated sprites: white shapes with soft edges, tinted by the palette -------------------------------

template <class F>
std::shared_ptr<Texture2D> Shape(int w, int h, F&& coverage) {
    // Coverage is sampled at pixel centres, so a 32 wide shape is asked for x = 0.5 up to 31.5.
    // Small y is the bottom edge of the sprite, which the button rim and the arrow below depend
    // on.
    auto tex = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) tex->SetPixel(x, y, coverage(x + 0.5f, y + 0.5f));
    // SetPixel changes the pixels held in memory; Apply makes them reach the texture that is
    // drawn.
    tex->Apply();
    return tex;
}

/// Signed distance to a rounded rectangle of size w x h (negative inside).
float RoundedBox(float x, float y, float w, float h, float radius) {
    // cx and cy measure how far the point lies beyond the inner box left after taking the radius
    // off each side. The square root covers the outside and the corners, the min term the inside.
    // For 32 x 32 with radius 6, the centre gives cx = cy = -10 and so -16, while the corner pixel
    // (0.5, 0.5) gives 5.5 on both axes and 7.78 - 6 = 1.78, which is outside.
    const float cx = std::fabs(x - w * 0.5f) - (w * 0.5f - radius);
    const float cy = std::fabs(y - h * 0.5f) - (h * 0.5f - radius);
    const float ox = std::max(cx, 0.0f), oy = std::max(cy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(cx, cy), 0.0f) - radius;
}

// Turns a distance in pixels into alpha with a ramp one pixel wide: -0.5 or less is opaque, 0 on
// the edge gives 0.5, and 0.5 or more is clear.
float Cover(float distance) {
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

void RegisterSprites() {
    // A flat panel with softly rounded corners.
    Resources::Register<Sprite>(
        "Icons/UI/Panel", Sprite::Create(Shape(32, 32,
                                               [](float x, float y) {
                                                   // The radius of 6 stays below the border of 8 passed
                                                   // with the sprite, so the rounded corners lie wholly
                                                   // in the slices that are not stretched. The button
                                                   // sprites keep the same rule with 5 under 7 and 5
                                                   // under 6.
                                                   return Color(1, 1, 1, Cover(RoundedBox(x, y, 32, 32, 6)));
                                               }),
                                         {8, 8, 8, 8}, "Icons/UI/Panel"));
    // The button face: rounded, white so the tint shows the theme colour as it is, with a hairline darker rim
    // at the bottom so buttons read as raised.
    Resources::Register<Sprite>("Icons/UI/Button9",
                                Sprite::Create(Shape(32, 32,
                                                     [](float x, float y) {
                                                         // The rim is one pixel deep: at x = 16 the bottom
                                                         // row has d = -0.5 and is darkened to 0.8, while the
                                                         // next row has exactly -1.5 and stays white. The
                                                         // test on y limits it to the lower half, where it
                                                         // also runs up the two sides.
                                                         const float d = RoundedBox(x, y, 32, 32, 5);
                                                         const float rim = d > -1.5f && y <= 16 ? 0.8f : 1.0f;
                                                         return Color(rim, rim, rim, Cover(d));
                                                     }),
                                               {7, 7, 7, 7}, "Icons/UI/Button9"));
    // A slider handle: a rounded bar.
    Resources::Register<Sprite>(
        "Icons/UI/Button", Sprite::Create(Shape(16, 32,
                                                [](float x, float y) {
                                                    return Color(1, 1, 1, Cover(RoundedBox(x, y, 16, 32, 5)));
                                                }),
                                          {6, 6, 6, 6}, "Icons/UI/Button"));
    // A downward chevron-like triangle.
    Resources::Register<Sprite>(
        "Icons/UI/DownArrow",
        Sprite::Create(
            Shape(32, 20,
                  [](float x, float y) {
                      // The largest of three edge terms decides, so a point is inside when it is
                      // below the top at 17, above the tip at 3 and between the slanted sides. The
                      // half width grows by 0.85 per row upwards: 0 at y = 3, 5.95 at y = 10, 11.9
                      // at y = 17.
                      const float d = std::max({y - 17.0f, std::fabs(x - 16) - (y - 3) * 0.85f, 3.0f - y});
                      return Color(1, 1, 1, Cover(d));
                  }),
            {}, "Icons/UI/DownArrow"));
    // A font already registered under this name is kept. When there is no default font either, the
    // name stays unregistered.
    if (!Resources::Load<Font>("Fonts/TTF"))
        if (auto font = Font::Default()) Resources::Register<Font>("Fonts/TTF", font);
}

void RegisterStrings() {
    AddStringTable(kStrings);
}

// ---- Template helpers -----------------------------------------------------------------------------------

/// A root canvas above the menus, built inactive so its components' fields are set before they wake.
GameObject* DialogCanvas(const std::string& name, int sortingOrder) {
    // The returned root is still inactive; the caller adds its dialog component, assigns the
    // fields and then activates it. The sorting orders in use stack the tooltip (200) over the
    // info message (110) and that over the confirm dialogs (100).
    Canvas* canvas = UiFactory::CreateCanvas(name, sortingOrder);
    canvas->gameObject()->SetActive(false);
    canvas->gameObject()->AddComponent<BasicCanvas>();
    return canvas->gameObject();
}

Text* Label(Transform* parent, const std::string& name, int size, Vector2 box, TextAnchor anchor) {
    auto* t = UiFactory::CreateText(parent, "", size, box);
    t->SetName(name);
    t->alignment = anchor;
    t->gameObject()->AddComponent<BasicText>();
    return t;
}

InputField* KitField(Transform* parent, const std::string& name, Vector2 size) {
    auto* f = UiFactory::CreateInputField(parent, "", size);
    f->SetName(name);
    f->gameObject()->AddComponent<BasicInputField>();
    return f;
}

Toggle* KitToggle(Transform* parent, const std::string& name, const std::string& text, Vector2 size) {
    auto* t = UiFactory::CreateToggle(parent, text, size);
    t->SetName(name);
    t->gameObject()->AddComponent<BasicToggle>();
    return t;
}

Dropdown* KitDropdown(Transform* parent, Vector2 size) {
    auto* dd = UiFactory::CreateDropdown(parent, {}, size);
    // The list's own scrollbar, named as the themer looks for it.
    auto* bar = UiFactory::CreateScrollbar(dd->templateRect->transform(), true, {10, 0});
    bar->SetName("Scrollbar");
    auto* rt = bar->GetComponent<RectTransform>();
    rt->anchorMin = {1, 0};
    rt->anchorMax = {1, 1};
    rt->pivot = {1, 0.5f};
    rt->anchoredPosition = {-2, 0};
    // The vertical anchors span the list, so the height is relative: -4 makes the bar 4 shorter
    // than its parent, 2 at each end. The width is a fixed 10, set 2 in from the right edge.
    rt->sizeDelta = {10, -4};
    if (auto* scroll = dd->templateRect->GetComponent<ScrollRect>()) scroll->verticalScrollbar = bar;
    dd->gameObject()->AddComponent<BasicDropdown>();
    return dd;
}

// Builds both confirm dialogs, which differ in name, panel height, the input field and the
// component type. The child names are part of the contract, as code that adjusts an instance finds
// "Dim" and "Panel" by path.
GameObject* BuildConfirmDialog(bool withField) {
    GameObject* root = DialogCanvas(withField ? "BasicTextConfirmDialog" : "BasicConfirmDialog", 100);
    auto* dim = UiFactory::CreatePanel(root->transform(), "Dim", {0, 0}, Color(0, 0, 0, 0.55f));
    dim->rectTransform()->Stretch();
    dim->sprite = nullptr;
    const Vector2 size{560, withField ? 290.0f : 240.0f};
    auto* panel = UiFactory::CreatePanel(root->transform(), "Panel", size);
    panel->gameObject()->AddComponent<BasicPanel>();
    Text* title = Label(panel->transform(), "Title", 24, {520, 34}, TextAnchor::MiddleCenter);
    title->rectTransform()->Place({0.5f, 1}, {0, -16}, {520, 34});
    Text* body = Label(panel->transform(), "Text", 18, {520, 90}, TextAnchor::MiddleCenter);
    body->rectTransform()->Place({0.5f, 1}, {0, -58}, {520, 90});
    InputField* field = nullptr;
    if (withField) {
        field = KitField(panel->transform(), "InputField", {420, 38});
        field->GetComponent<RectTransform>()->Place({0.5f, 1}, {0, -158}, {420, 38});
    }
    auto* buttons = UiFactory::CreateElement("Buttons", panel->transform(), {520, 44});
    buttons->Place({0.5f, 0}, {0, 18}, {520, 44});
    Button* ok = KitButton(buttons->transform(), "OkButton", "确定", {180, 44});
    Button* cancel = KitButton(buttons->transform(), "CancelButton", "取消", {180, 44});
    // With a width of 180 and centres at -105 and 105, the buttons cover -195 to -15 and 15 to
    // 195, which leaves a gap of 30 in the 520 wide strip.
    for (auto [b, x] : {std::pair{ok, -105.0f}, std::pair{cancel, 105.0f}}) {
        auto* rt = b->GetComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = {0.5f, 0};
        rt->pivot = {0.5f, 0};
        rt->anchoredPosition = {x, 0};
    }
    // The cast gives both branches of the conditional one type. The fields below belong to the
    // base dialog and are filled the same way for either; the text field needs the cast back down,
    // valid because withField also chose the type.
    BasicConfirmDialog* dialog =
        withField ? static_cast<BasicConfirmDialog*>(root->AddComponent<BasicTextConfirmDialog>())
                  : root->AddComponent<BasicConfirmDialog>();
    dialog->canvas = root->GetComponent<Canvas>();
    dialog->textField = body;
    dialog->titleTextField = title;
    dialog->okButton = ok;
    dialog->cancelButton = cancel;
    if (withField) static_cast<BasicTextConfirmDialog*>(dialog)->textInputField = field;
    // Activation comes after the last assignment, so the dialog wakes with its canvas, texts and
    // buttons in place.
    root->SetActive(true);
    return root;
}

GameObject* BuildInfoDialog() {
    GameObject* root = DialogCanvas("BasicInfoDialog", 110);
    auto* area = UiFactory::CreateElement("Area", root->transform(), {0, 0});
    area->Stretch();
    auto* panel = UiFactory::CreatePanel(area->transform(), "Panel", {520, 64});
    panel->rectTransform()->Place({0.5f, 0}, {0, 90}, {520, 64});
    // The message panel lets the pointer through, so controls beneath it can still be used.
    panel->raycastTarget = false;
    panel->gameObject()->AddComponent<BasicOverlayPanel>();
    Text* text = Label(panel->transform(), "Text", 20, {500, 56}, TextAnchor::MiddleCenter);
    text->rectTransform()->Stretch();
    auto* dialog = root->AddComponent<BasicInfoDialog>();
    dialog->canvas = root->GetComponent<Canvas>();
    dialog->textField = text;
    root->SetActive(true);
    return root;
}

GameObject* BuildTooltip() {
    GameObject* root = DialogCanvas("TooltipCanvas", 200);
    auto* panel = UiFactory::CreatePanel(root->transform(), "TooltipPanel", {100, 30});
    auto* rt = panel->rectTransform();
    rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
    // The pivot is the top left corner and the anchors are the canvas centre. A position therefore
    // says where that corner goes, measured from the centre, and the panel extends right and down
    // from it whatever its size.
    rt->pivot = {0, 1};
    panel->raycastTarget = false;
    panel->gameObject()->AddComponent<BasicOverlayPanel>();
    auto* text = UiFactory::CreateText(panel->transform(), "", 16, {100, 30});
    text->SetName("Text");
    text->wrap = false;
    // This text has no BasicText component, so the palette colour is read once here, when the tree
    // is built.
    text->color = BasicUI::UISettings::BasicTextColor();
    text->rectTransform()->Stretch();
    text->rectTransform()->SetOffsetMin({4, 4});
    text->rectTransform()->SetOffsetMax({-4, -4});
    auto* manager = root->AddComponent<TooltipManager>();
    manager->tooltipPanel = rt;
    manager->textField = text;
    root->SetActive(true);
    return root;
}

GameObject* BuildEquipmentButton() {
    auto* b = UiFactory::CreateButton(nullptr, "", {96, 72});
    b->SetName("EquipmentButton");
    auto* bottom = UiFactory::CreateElement("BottomText", b->transform(), {96, 20});
    bottom->Place({0.5f, 0}, {0, 2}, {96, 20});
    auto* bottomText = UiFactory::CreateText(bottom->transform(), "", 12, {96, 20});
    bottomText->alignment = TextAnchor::MiddleCenter;
    bottomText->rectTransform()->Stretch();
    b->gameObject()->AddComponent<BasicButton>();
    return b->gameObject();
}

/// A settings row: the title on the left, controls placed from x = 280 to the right.
RectTransform* Row(const std::string& name) {
    auto* row = UiFactory::CreateElement(name, nullptr, {620, 40});
    // Kept inactive until Finish, so that a row builder can assign its controls first. The title
    // starts at 8 and is 264 wide, so it ends at 272, 8 short of the controls.
    row->gameObject()->SetActive(false);
    Text* title = Label(row->transform(), "Title", 18, {264, 36}, TextAnchor::MiddleLeft);
    title->rectTransform()->Place({0, 0.5f}, {8, 0}, {264, 36});
    title->rectTransform()->pivot = {0, 0.5f};
    return row;
}

// Anchors a control to the left middle of its row, so that left is the distance to its own left
// edge, and returns it to allow nesting around the factory call. It replaces the size given to the
// factory, with a fixed height of 34.
template <class C>
C* PlaceIn(C* c, float left, float width) {
    auto* rt = c->template GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0.5f};
    rt->pivot = {0, 0.5f};
    rt->anchoredPosition = {left, 0};
    rt->sizeDelta = {width, 34};
    return c;
}

GameObject* Finish(RectTransform* row) {
    row->gameObject()->SetActive(true);
    return row->gameObject();
}

// The controls run 280 to 324, 328 to 568 and 572 to 616, with gaps of 4 inside the 620 wide row.
// The other rows with a text field end at 616 too, which keeps the right edges in line.
GameObject* BuildButtonOptionRow() {
    auto* row = Row("ButtonOptionSelect");
    auto* prev = PlaceIn(KitButton(row->transform(), "PreviousButton", "<", {44, 34}), 280, 44);
    auto* field = PlaceIn(KitField(row->transform(), "CurrentOptionText", {240, 34}), 328, 240);
    // BasicInputField aligns its texts to its textAnchor when it wakes.
    field->GetComponent<BasicInputField>()->textAnchor = TextAnchor::MiddleCenter;
    auto* next = PlaceIn(KitButton(row->transform(), "NextButton", ">", {44, 34}), 572, 44);
    auto* select = row->gameObject()->AddComponent<ButtonOptionSelect>();
    select->previousButton = prev;
    select->nextButton = next;
    select->currentOptionText = field;
    return Finish(row);
}

// The same span as the row above with two buttons on either side: the field shrinks from 240 to
// 144 to make room for two more buttons of 44 and their gaps of 4.
GameObject* BuildButtonIntOptionRow() {
    auto* row = Row("ButtonIntOptionSelect");
    auto* pp = PlaceIn(KitButton(row->transform(), "PreviousPreviousButton", "<<", {44, 34}), 280, 44);
    auto* p = PlaceIn(KitButton(row->transform(), "PreviousButton", "<", {44, 34}), 328, 44);
    auto* field = PlaceIn(KitField(row->transform(), "CurrentOptionText", {144, 34}), 376, 144);
    auto* n = PlaceIn(KitButton(row->transform(), "NextButton", ">", {44, 34}), 524, 44);
    auto* nn = PlaceIn(KitButton(row->transform(), "NextNextButton", ">>", {44, 34}), 572, 44);
    auto* select = row->gameObject()->AddComponent<ButtonIntOptionSelect>();
    select->previousPreviousButton = pp;
    select->previousButton = p;
    select->currentOptionText = field;
    select->nextButton = n;
    select->nextNextButton = nn;
    return Finish(row);
}

GameObject* BuildSliderRow() {
    auto* row = Row("SliderAndTextSelect");
    auto* slider = PlaceIn(UiFactory::CreateSlider(row->transform(), {230, 22}), 280, 230);
    // PlaceIn has just set the height to 34, so the slider's 22 is put back.
    slider->GetComponent<RectTransform>()->sizeDelta = {230, 22};
    slider->gameObject()->AddComponent<BasicSlider>();
    auto* field = PlaceIn(KitField(row->transform(), "InputField", {96, 34}), 520, 96);
    auto* select = row->gameObject()->AddComponent<SliderAndTextSelect>();
    select->slider = slider;
    select->inputField = field;
    return Finish(row);
}

GameObject* BuildTextRow() {
    auto* row = Row("TextOptionSelect");
    auto* field = PlaceIn(KitField(row->transform(), "InputFieldText", {336, 34}), 280, 336);
    row->gameObject()->AddComponent<TextOptionSelect>()->inputFieldText = field;
    return Finish(row);
}

// C can be a row component with a toggle member that accepts a Toggle pointer. The toggle's own
// label stays empty, because the row's title does that job.
template <class C>
GameObject* BuildToggleRow(const std::string& name) {
    auto* row = Row(name);
    auto* toggle = PlaceIn(KitToggle(row->transform(), "Toggle", "", {34, 34}), 280, 34);
    row->gameObject()->AddComponent<C>()->toggle = toggle;
    return Finish(row);
}

// Not based on Row: the toggle fills the whole item, and its own label serves as the title. This
// relies on CreateToggle naming that child "Label", since the result of Find is used directly.
GameObject* BuildMultiselectItem() {
    auto* item = UiFactory::CreateElement("MultiselectItem", nullptr, {300, 32});
    item->gameObject()->SetActive(false);
    auto* toggle = KitToggle(item->transform(), "CheckBox", "", {300, 32});
    toggle->GetComponent<RectTransform>()->Stretch();
    auto* multi = item->gameObject()->AddComponent<MultiselectItem>();
    multi->checkBox = toggle;
    multi->titleText = toggle->transform()->Find("Label")->GetComponent<Text>();
    item->gameObject()->SetActive(true);
    return item->gameObject();
}

/// The toolkit's standard trees with their kit component, under a name the scenes instantiate.
void RegisterControls() {
    // The controls here are built without a parent and at a default size; a scene that
    // instantiates one sets its size and position afterwards.
    Templates::Register("UI/Controls/Button", [] {
        return KitButton(nullptr, "Button", "", {160, 40})->gameObject();
    });
    Templates::Register("UI/Controls/Toggle", [] {
        return KitToggle(nullptr, "Toggle", "", {220, 30})->gameObject();
    });
    Templates::Register("UI/Controls/Slider", [] {
        auto* s = UiFactory::CreateSlider(nullptr, {220, 22});
        s->gameObject()->AddComponent<BasicSlider>();
        return s->gameObject();
    });
    Templates::Register("UI/Controls/Scrollbar", [] {
        auto* s = UiFactory::CreateScrollbar(nullptr, true, {12, 160});
        s->gameObject()->AddComponent<BasicScrollbar>();
        return s->gameObject();
    });
    Templates::Register("UI/Controls/Dropdown", [] { return KitDropdown(nullptr, {240, 36})->gameObject(); });
    Templates::Register("UI/Controls/InputField", [] {
        return KitField(nullptr, "InputField", {240, 36})->gameObject();
    });
    Templates::Register("UI/Controls/ScrollView", [] {
        auto* s = UiFactory::CreateScrollView(nullptr, {320, 200});
        s->gameObject()->AddComponent<BasicScrollView>();
        return s->gameObject();
    });
    Templates::Register("UI/Controls/Text", [] {
        return Label(nullptr, "Text", 18, {300, 30}, TextAnchor::MiddleLeft)->gameObject();
    });
}

}  // namespace

void AddStringTable(std::span<const UiStringEntry> entries) {
    // Locales set up earlier are left alone; Simplified Chinese is installed when the list is
    // empty, so tables can be added in whatever order.
    if (Localization::locales().empty()) Localization::SetLocales({{"zh-CN", "简体中文"}});
    std::map<std::string, std::string> table;
    // Within one call, a repeated key keeps its last text.
    for (const auto& e : entries) table[e.key] = e.text;
    Localization::AddStrings("", "zh-CN", table);
}

Text* KitLabel(Transform* parent, const std::string& name, const std::string& text, int size, Vector2 box,
               TextAnchor anchor) {
    Text* t = Label(parent, name, size, box, anchor);
    t->text = text;
    return t;
}

Button* KitButton(Transform* parent, const std::string& name, const std::string& text, Vector2 size) {
    auto* b = UiFactory::CreateButton(parent, text, size);
    b->SetName(name);
    b->gameObject()->AddComponent<BasicButton>();
    return b;
}

// Gives out the built-in table itself, not a copy, and writes its length to count. The pointer
// stays valid for the whole run. Entries that others pass to AddStringTable are not part of it.
const UiStringEntry* UiStringTable(int& count) {
    count = int(std::size(kStrings));
    return kStrings;
}

// Sprites, font and strings go first, so that a template built at any later point finds them
// registered. The confirm dialogs are wrapped in lambdas because their builder takes an argument,
// whereas the others can be passed by name.
void RegisterUiKitContent() {
    RegisterSprites();
    RegisterStrings();
    Templates::Register("UI/BasicConfirmDialog", [] { return BuildConfirmDialog(false); });
    Templates::Register("UI/BasicTextConfirmDialog", [] { return BuildConfirmDialog(true); });
    Templates::Register("UI/BasicInfoDialog", BuildInfoDialog);
    Templates::Register("UI/TooltipManager", BuildTooltip);
    Templates::Register("UI/EquipmentButton", BuildEquipmentButton);
    Templates::Register("UI/Rows/ButtonOptionSelect", BuildButtonOptionRow);
    Templates::Register("UI/Rows/ButtonIntOptionSelect", BuildButtonIntOptionRow);
    Templates::Register("UI/Rows/SliderAndTextSelect", BuildSliderRow);
    Templates::Register("UI/Rows/TextOptionSelect", BuildTextRow);
    Templates::Register("UI/Rows/ToggleOptionSelect",
                        [] { return BuildToggleRow<ToggleOptionSelect>("ToggleOptionSelect"); });
    Templates::Register("UI/Rows/DisableableToggle",
                        [] { return BuildToggleRow<DisableableToggle>("DisableableToggle"); });
    Templates::Register("UI/Rows/MultiselectItem", BuildMultiselectItem);
    RegisterControls();
}

}  // namespace bw
