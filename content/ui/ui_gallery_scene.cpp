/*
 * Lays out a sample of the UI widgets on one canvas, in states chosen to show their rendering:
 * disabled, checked, focused, mirrored, overflowing and mid-composition. The scene callback first
 * makes a camera and the main event system, then fills the left, middle and right columns through
 * BuildControls, BuildMiddle and BuildPlayers. BuildControls hands back one input field, which the
 * callback selects and feeds with text events. Last, it opens the file picker and moves its window
 * beside the rest. The buttons have no click handlers, so pressing them changes nothing else in
 * the scene.
 */
#include "content/ui/ui_gallery_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/file_picker.h"
#include "engine/render/camera.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"

namespace bw {

namespace {

using namespace engine;

// Works for any component whose object has a RectTransform; there is no null check, so a component
// on a plain object would crash here. The position is relative to the element's anchors.
void At(Component* c, float x, float y) {
    c->GetComponent<RectTransform>()->anchoredPosition = {x, y};
}

Text* Caption(Transform* parent, const std::string& text, float x, float y, int size = 16,
              float width = 320) {
    auto* t = UiFactory::CreateText(parent, text, size, {width, 24});
    At(t, x, y);
    t->color = Color(0.7f, 0.75f, 0.85f, 1);
    return t;
}

std::shared_ptr<Texture2D> Gradient() {
    auto tex = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            tex->SetPixel(x, y, Color::HSVToRGB(x / 64.0f, 0.7f, 0.4f + 0.6f * y / 64.0f));
    tex->Apply();
    return tex;
}

/// Returns the field that shows an IME composition.
InputField* BuildControls(Transform* c) {
    // Shared x of the left column; each widget below gets its own y by hand, so a taller widget
    // means shifting those under it.
    const float x = -530;
    Caption(c, "控件 Controls", x, 320, 22);
    auto* play = UiFactory::CreateButton(c, "开始游戏 Play", {300, 38});
    At(play, x, 280);
    auto* off = UiFactory::CreateButton(c, "已禁用 Disabled", {300, 38});
    At(off, x, 234);
    off->SetInteractable(false);
    auto* on = UiFactory::CreateToggle(c, "显示血迹 Show blood", {300, 30});
    At(on, x, 192);
    // The WithoutNotify setters give the widgets their starting state without raising change
    // events.
    on->SetIsOnWithoutNotify(true);
    auto* offToggle = UiFactory::CreateToggle(c, "慢动作 Slow motion", {300, 30});
    At(offToggle, x, 158);
    Caption(c, "音量 Volume", x, 124);
    auto* slider = UiFactory::CreateSlider(c, {300, 22});
    At(slider, x, 98);
    // The range has to come before the value: 65 would be clamped if the slider still had a 0 to 1
    // range.
    slider->SetRange(0, 100);
    slider->SetWholeNumbers(true);
    slider->SetValueWithoutNotify(65);
    auto* bar = UiFactory::CreateScrollbar(c, false, {300, 18});
    At(bar, x, 66);
    // The handle covers 30% of the track. The value applies to the remaining 70%, so at 0.4 the
    // handle starts 0.4 * 0.7 = 28% of the way along.
    bar->SetSize(0.3f);
    bar->SetValueWithoutNotify(0.4f);
    auto* dd =
        UiFactory::CreateDropdown(c, {"竞技场 Arena of Blades", "训练场 Training", "峡谷 Canyon"}, {300, 34});
    At(dd, x, 24);
    auto* name = UiFactory::CreateInputField(c, "输入名字 Enter a name", {300, 34});
    At(name, x, -20);
    name->SetTextWithoutNotify("剑客 Swordsman");
    auto* empty = UiFactory::CreateInputField(c, "占位文字 Placeholder", {300, 34});
    At(empty, x, -62);
    auto* number = UiFactory::CreateInputField(c, "0", {300, 34});
    At(number, x, -104);
    number->contentType = InputField::ContentType::IntegerNumber;
    number->SetTextWithoutNotify("1080");

    // Two coloured words, then a colour tag inside noparse, which should appear as plain
    // characters instead of colouring the word.
    auto* rich = UiFactory::CreateText(c,
                                       "<color=#FF6040>红色</color> <color=#60FF80>green</color> "
                                       "<noparse><color=#0000FF>literal</color></noparse>",
                                       17, {320, 26});
    At(rich, x, -146);
    auto* linkObject = UiFactory::CreateElement("Link", c, {320, 26});
    At(linkObject, x, -176);
    // Added by hand instead of through CreateText, so font size, alignment and colour have to be
    // set here too.
    auto* link = linkObject->gameObject()->AddComponent<LinkedText>();
    link->fontSize = 17;
    link->alignment = TextAnchor::MiddleLeft;
    link->color = UiFactory::textColor;
    link->text = "阅读 <link=\"rules\">游戏规则 the rules</link> first";
    // The id must match the one in the link tag above, or the colour has no link to apply to.
    link->SetLinkColor("rules", Color(0.4f, 0.7f, 1.0f, 1));
    auto* fit = UiFactory::CreateText(c, "Best fit shrinks this long sentence into its box", 40, {320, 30});
    // Size 40 is far too large for a 320 by 30 box, so the fitting has to pick something smaller,
    // but not below 8.
    fit->resizeTextForBestFit = true;
    fit->resizeTextMinSize = 8;
    fit->resizeTextMaxSize = 40;
    At(fit, x, -208);
    // The sentence has no spaces, so wrapping has to break between characters. At size 16 it is
    // too long for one 320-wide line, and the box is tall enough for a second.
    auto* wrapped =
        UiFactory::CreateText(c, "中文换行测试：这是一段很长的中文文字，会在方框里自动换行。", 16, {320, 44});
    wrapped->alignment = TextAnchor::UpperLeft;
    At(wrapped, x, -250);
    // Left without text of its own, so the caller can put the composition into it.
    return empty;
}

void BuildMiddle(Transform* c) {
    const float x = -190;
    Caption(c, "列表与图片 Lists and images", x, 320, 22, 360);
    auto* list = UiFactory::CreateScrollView(c, {340, 190});
    At(list, x, 210);
    // Twelve rows of 28 need at least 336 units against a view 190 high, so the list has something
    // to scroll.
    for (int i = 1; i <= 12; ++i) {
        auto* row =
            UiFactory::CreateButton(list->content->transform(), "招式 Move " + std::to_string(i), {0, 28});
        // The row is created with zero width, leaving that to the content's layout; the
        // LayoutElement asks the layout to keep the height at 28.
        row->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 28;
    }
    auto* grid = UiFactory::CreateElement("Grid", c, {340, 96});
    At(grid, x, 54);
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    // Four cells and three gaps take 4 * 78 + 3 * 8 = 336 of the 340 available, so a fifth cell
    // wraps. Eight cells make two rows of 2 * 44 + 8 = 96, exactly the grid's height.
    g->cellSize = {78, 44};
    g->spacing = {8, 8};
    g->childAlignment = TextAnchor::MiddleCenter;
    for (int i = 0; i < 8; ++i) {
        auto* cell = UiFactory::CreatePanel(grid->transform(), "Cell", {78, 44},
                                            Color::HSVToRGB(i / 8.0f, 0.55f, 0.75f));
        auto* t = UiFactory::CreateText(cell->transform(), std::to_string(i + 1), 18, {78, 44});
        t->alignment = TextAnchor::MiddleCenter;
        // Follows the cell's size from here on, whatever size the label was created with.
        t->rectTransform()->Stretch();
    }
    auto* raw = UiFactory::CreateElement("Raw", c, {80, 80});
    At(raw, x - 130, -50);
    // RawImage takes a texture directly, whereas the Image used for the knob below needs a sprite.
    raw->gameObject()->AddComponent<RawImage>()->texture = Gradient();
    auto* knob = UiFactory::CreateElement("Knob", c, {60, 60});
    At(knob, x - 40, -50);
    auto* knobImage = knob->gameObject()->AddComponent<Image>();
    knobImage->sprite = Resources::Load<Sprite>("UI/Knob");
    knobImage->color = UiFactory::accentColor;
    auto* flipped = UiFactory::CreateText(c, "镜像 Mirror", 18, {120, 30});
    At(flipped, x + 90, -50);
    flipped->alignment = TextAnchor::MiddleCenter;
    // A negative x scale mirrors the text about its pivot and reverses the winding of its quads,
    // so it would vanish if the UI culled back faces.
    flipped->transform()->SetLocalScale({-1, 1, 1});

    // A dialog over a dimmed card.
    auto* dialog = UiFactory::CreatePanel(c, "Dialog", {340, 170}, Color(0.18f, 0.16f, 0.2f, 0.98f));
    At(dialog, x, -200);
    auto* title = UiFactory::CreateText(dialog->transform(), "退出比赛？ Leave the match?", 20, {330, 30});
    // Positions inside the dialog are relative to the dialog, not the canvas, so moving the panel
    // carries its texts and buttons along.
    At(title, 0, 55);
    title->alignment = TextAnchor::MiddleCenter;
    auto* body = UiFactory::CreateText(dialog->transform(), "当前进度将会丢失。 Progress will be lost.", 16,
                                       {330, 40});
    At(body, 0, 15);
    body->alignment = TextAnchor::MiddleCenter;
    auto* yes = UiFactory::CreateButton(dialog->transform(), "确定 OK", {140, 36});
    At(yes, -80, -50);
    auto* no = UiFactory::CreateButton(dialog->transform(), "取消 Cancel", {140, 36});
    At(no, 80, -50);
}

void BuildPlayers(Transform* c) {
    for (int p = 0; p < 2; ++p) {
        // Panels sit at x 190 and 520. The step of 330 against a width of 310 leaves a gap of 20
        // between them.
        const float x = 190 + p * 330.0f;
        auto* panel = UiFactory::CreatePanel(c, "Player" + std::to_string(p + 1), {310, 120},
                                             Color(0.1f, 0.12f, 0.18f, 0.95f));
        At(panel, x, -290);
        auto* label = UiFactory::CreateText(
            panel->transform(), "玩家 " + std::to_string(p + 1) + " Player " + std::to_string(p + 1), 18,
            {300, 26});
        At(label, 0, 40);
        label->alignment = TextAnchor::MiddleCenter;
        auto* ready = UiFactory::CreateButton(panel->transform(), "准备 Ready", {140, 36});
        At(ready, -75, -10);
        auto* leave = UiFactory::CreateButton(panel->transform(), "离开 Leave", {140, 36});
        At(leave, 75, -10);
        // Each player's selection shows in its own colour.
        for (Button* b : {ready, leave})
            b->colors.selectedColor = p == 0 ? Color(1.0f, 0.75f, 0.4f, 1) : Color(0.5f, 0.8f, 1.0f, 1);
        auto* es = GameObject::Create("Player" + std::to_string(p + 1) + " EventSystem");
        auto* mes = es->AddComponent<MultiplayerEventSystem>();
        // Limits this event system's selection to its own panel, so each player can have a button
        // selected at the same time.
        mes->playerRoot = panel->gameObject();
        // The players start on different buttons, Ready for the first and Leave for the second, so
        // both selection colours show at once on different widgets.
        mes->firstSelectedGameObject = (p == 0 ? ready : leave)->gameObject();
        es->AddComponent<ManualInputModule>();
    }
}

}  // namespace

void RegisterUiGalleryScene() {
    SceneManager::RegisterScene("UiGallery", [](Scene) {
        auto* camObject = GameObject::Create("Camera");
        auto* cam = camObject->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = Color(0.05f, 0.06f, 0.08f, 1);
        auto* events = GameObject::Create("EventSystem");
        // Kept in a variable because BuildPlayers adds two more event systems; the selection below
        // must go to this one.
        auto* system = events->AddComponent<EventSystem>();
        events->AddComponent<UiInputModule>();

        Canvas* canvas = UiFactory::CreateCanvas("Gallery");
        auto* title = UiFactory::CreateText(canvas->transform(), "界面控件一览 UI Gallery", 26, {600, 40});
        // Anchored to the top centre and lowered by 8, so the title stays at the top edge whatever
        // the canvas height.
        title->rectTransform()->Place({0.5f, 1}, {0, -8}, {600, 40});
        title->alignment = TextAnchor::MiddleCenter;
        InputField* composing = BuildControls(canvas->transform());
        BuildMiddle(canvas->transform());
        BuildPlayers(canvas->transform());

        // The empty field has focus with an IME composition under way ("ni hao", not yet committed).
        system->SetSelectedGameObject(composing->gameObject());
        // The committed character goes in first, so that the pending composition has real text
        // before it and the two can be told apart.
        composing->OnTextInput({UiTextEvent::Kind::Text, "你", 0, UiKey::None, false});
        composing->OnTextInput({UiTextEvent::Kind::Composition, "ni hao", 6, UiKey::None, false});

        FilePicker::Options o;
        o.title = "导入招式 Import a move set";
        o.confirmText = "导入 Import";
        o.cancelText = "取消 Cancel";
        // The second filter has an empty extension list, which goes with its label for all files.
        o.filters = {{"招式 (*.json)", {"json"}}, {"全部 All files", {}}};
        o.initialFolder = Paths::ContentPath();
        // The callback ignores the chosen path: the picker is opened for its looks, and confirming
        // it imports nothing.
        FilePicker::Show(o, [](const std::filesystem::path&) {});
        // The picker may have no root object; the scene then simply skips the repositioning. The
        // lookups for its children are checked the same way.
        if (GameObject* root = FilePicker::root()) {
            // Beside the other controls rather than over them.
            root->GetComponent<Canvas>()->sortingOrder = 10;
            // The picker's backdrop would darken the gallery behind it, so it is switched off.
            if (Transform* dim = root->transform()->Find("Dim")) dim->gameObject()->SetActive(false);
            if (Transform* w = root->transform()->Find("Window")) {
                w->GetComponent<RectTransform>()->anchoredPosition = {390, 75};
                w->SetLocalScale({0.8f, 0.8f, 1});
            }
        }
    });
}

}  // namespace bw
