/*
 * Registers the scene "UiKitGallery", which lays the UI kit's controls, settings rows, panels,
 * dialogs and tooltip out on one screen with sample values. The scene callback installs the UI and
 * the kit's content first, because the build functions instantiate templates from it. It then
 * makes the camera, the event system and a canvas, and passes the canvas transform to
 * BuildControls, BuildRows and BuildPanels, which place their parts at fixed positions. Dialogs
 * and the tooltip bring their own canvases and are moved aside afterwards.
 */
#include "content/ui/ui_kit_gallery_scene.h"

#include "content/ui/ui_kit_content.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "src/movesets/equipment_type_item.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/basic_glim_link.h"
#include "src/ui/basic_styling.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/option_rows.h"
#include "src/ui/tooltip_manager.h"
#include "src/ui/ui_helpers.h"

namespace bw {

namespace {

using namespace engine;
using Utils::ButtonState;

// Moves a control without touching its anchors or pivot, so x and y count from whatever anchor it
// was made with. Returning the rect lets a caller go on to set the size.
RectTransform* At(Component* c, float x, float y) {
    auto* rt = c->GetComponent<RectTransform>();
    rt->anchoredPosition = {x, y};
    return rt;
}

Text* Caption(Transform* parent, const std::string& text, float x, float y, int size = 18,
              float width = 320) {
    auto* t = UiFactory::CreateText(parent, text, size, {width, 26});
    At(t, x, y);
    t->alignment = TextAnchor::MiddleLeft;
    t->gameObject()->AddComponent<BasicText>();
    return t;
}

// A second KitButton beside the one in ui_kit_content.h: the explicit template argument selects
// this one, and with it the styling component. It also takes a position, a state and whether the
// button can be used.
template <class Kit>
Button* KitButton(Transform* parent, const std::string& label, float x, float y,
                  ButtonState state = ButtonState::Basic, bool interactable = true,
                  Vector2 size = {150, 38}) {
    auto* b = UiFactory::CreateButton(parent, label, size);
    At(b, x, y);
    b->SetInteractable(interactable);
    // Inspector values are set before the kit component wakes.
    b->gameObject()->SetActive(false);
    b->gameObject()->AddComponent<Kit>()->buttonState = state;
    b->gameObject()->SetActive(true);
    return b;
}

void BuildControls(Transform* c) {
    // Centres of the two button columns. At 150 wide they are 15 apart, and the wide controls
    // below sit at -507, about midway: (-590 - 425) / 2 = -507.5. Their width of 316 matches the
    // two columns with their gap, 150 + 15 + 150 = 315.
    const float x = -590, x2 = -425;
    Caption(c, "基础控件", -507, 300, 22);
    KitButton<BasicButton>(c, "开始游戏", x, 258);
    KitButton<BasicButton>(c, "已选中", x2, 258, ButtonState::Selected);
    KitButton<BasicButton>(c, "准备就绪", x, 214, ButtonState::Ready);
    KitButton<BasicButton>(c, "未准备", x2, 214, ButtonState::NotReady);
    KitButton<BasicButton>(c, "已禁用", x, 170, ButtonState::Basic, false);
    auto* icon = UiFactory::CreateButton(c, "", {38, 38});
    At(icon, x2 - 56, 170);
    icon->GetComponent<Image>()->sprite = Resources::Load<Sprite>("Icons/UI/DownArrow");
    icon->gameObject()->AddComponent<BasicIconButton>();
    auto* iconText = KitButton<BasicIconButton>(c, "图标", x2 + 20, 170, ButtonState::Basic, true, {80, 38});
    // Cleared after the kit component was added, which leaves this button with its label alone,
    // next to the one that has just a picture.
    iconText->GetComponent<Image>()->sprite = nullptr;

    auto* on = UiFactory::CreateToggle(c, "显示血迹", {150, 30});
    At(on, x, 128);
    // Starting values go in through the setters that do not notify, so filling the gallery does
    // not count as a user's change.
    on->SetIsOnWithoutNotify(true);
    on->gameObject()->AddComponent<BasicToggle>();
    auto* off = UiFactory::CreateToggle(c, "慢动作", {150, 30});
    At(off, x2, 128);
    off->gameObject()->AddComponent<BasicToggle>();

    Caption(c, "音量", -507, 94, 16);
    auto* slider = UiFactory::CreateSlider(c, {316, 22});
    At(slider, -507, 68);
    // The range comes before the value: 65 fits 0 to 100 but need not fit the range a new slider
    // starts with.
    slider->SetRange(0, 100);
    slider->SetValueWithoutNotify(65);
    slider->gameObject()->AddComponent<BasicSlider>();
    auto* bar = UiFactory::CreateScrollbar(c, false, {316, 14});
    At(bar, -507, 40);
    bar->SetSize(0.3f);
    bar->SetValueWithoutNotify(0.4f);
    bar->gameObject()->AddComponent<BasicScrollbar>();

    // The template brings the kit's list scrollbar with it and is resized from 240 to 316. The
    // locked dropdown below comes straight from the factory, so it has no such addition.
    auto* dd = Templates::Instantiate("UI/Controls/Dropdown", c)->GetComponent<Dropdown>();
    dd->GetComponent<RectTransform>()->sizeDelta = {316, 36};
    At(dd, -507, 4);
    dd->AddOptions({"刀锋竞技场", "专家训练场", "断裂之刃阿祖拉"});
    auto* locked = UiFactory::CreateDropdown(c, {"已锁定的选项"}, {316, 36});
    At(locked, -507, -38);
    locked->SetInteractable(false);
    locked->gameObject()->AddComponent<BasicDropdown>();

    auto* name = UiFactory::CreateInputField(c, "输入名字", {316, 36});
    At(name, -507, -80);
    name->SetTextWithoutNotify("剑客");
    name->gameObject()->AddComponent<BasicInputField>();
    auto* empty = UiFactory::CreateInputField(c, "占位文字", {316, 36});
    At(empty, -507, -122);
    empty->gameObject()->AddComponent<BasicInputField>();

    auto* chatObject = UiFactory::CreateElement("Chat", c, {316, 36});
    At(chatObject, -507, -164);
    chatObject->gameObject()->AddComponent<Image>();
    auto* chatText = UiFactory::CreateText(chatObject->transform(), "", 16, {316, 36});
    chatText->SetName("Text");
    chatText->rectTransform()->Stretch();
    auto* chatPlaceholder = UiFactory::CreateText(chatObject->transform(), "聊天…", 16, {316, 36});
    chatPlaceholder->SetName("Placeholder");
    chatPlaceholder->rectTransform()->Stretch();
    // This field is assembled by hand, so its text and placeholder have to be assigned before the
    // first text is set. The styling component is added last, when the children and the content
    // exist.
    auto* chat = chatObject->gameObject()->AddComponent<RichInputField>();
    chat->textComponent = chatText;
    chat->placeholder = chatPlaceholder;
    chat->SetTextWithoutNotify("<color=#f3ee94>系统：</color>欢迎来到大厅");
    chatObject->gameObject()->AddComponent<BasicGlimInputField>();

    auto* linkObject = UiFactory::CreateElement("Link", c, {316, 26});
    At(linkObject, -507, -202);
    auto* link = linkObject->gameObject()->AddComponent<LinkedText>();
    link->fontSize = 17;
    link->alignment = TextAnchor::MiddleLeft;
    link->text = "访问 <link=\"https://example.com/bladework\">游戏主页</link> 了解更多";
    linkObject->gameObject()->AddComponent<BasicGlimLink>();
    // The id has to match the one in the link tag of the text exactly. Set after the styling
    // component is added, so that this colour is the later of the two.
    link->SetLinkColor("https://example.com/bladework", Color(0.45f, 0.75f, 1.0f, 1));

    // At size 30 these 21 full-width characters need about 630 units, twice the box of 316. With
    // wrapping off they cannot move to a second line, which makes this the sample for text that
    // has to be fitted.
    Caption(c, "最佳适配会把这句很长的说明文字缩小到方框里", -507, -234, 30, 316)->wrap = false;
}

/// Every kind of row in one list, wired for the gamepad as a settings panel does.
void BuildRows(Transform* c, Button* after) {
    auto* view = Templates::Instantiate("UI/Controls/ScrollView", c)->GetComponent<ScrollRect>();
    view->GetComponent<RectTransform>()->sizeDelta = {644, 350};
    At(view, -20, 120);
    Transform* content = view->content->transform();
    auto row = [&](const char* name, const std::string& title) {
        GameObject* r = Templates::Instantiate(std::string("UI/Rows/") + name, content);
        // Gives the list's layout the height of 40 that the row templates are built with; eight
        // rows take 320 of the 350 visible, before any spacing. The title is then found by name,
        // so the helper suits rows that have a "Title" child.
        r->AddComponent<LayoutElement>()->preferredHeightValue = 40;
        r->transform()->Find("Title")->GetComponent<Text>()->text = title;
        return r;
    };
    auto* map = row("ButtonOptionSelect", "地图")->GetComponent<ButtonOptionSelect>();
    for (const char* m : {"Arena Of Blades", "The Specialists Dojo", "Cracked Blade Azula"}) {
        ButtonOption o;
        o.optionValue = m;
        o.optionText = m;
        map->buttonOptions.push_back(o);
    }
    map->SetCurrentValue(0);
    auto* sets = row("ButtonOptionSelect", "允许的招式集")->GetComponent<ButtonOptionSelect>();
    for (auto t : {AllowedMovesetTypes::All, AllowedMovesetTypes::Community, AllowedMovesetTypes::Basic}) {
        ButtonOption o;
        o.optionIntValue = int(t);
        o.optionText = EnumExtensions::GetDescription(t);
        sets->buttonOptions.push_back(o);
    }
    // Selects by the enum's number stored in optionIntValue, so the choice does not depend on the
    // order in which the options were added above.
    sets->SetCurrentIntValue(int(AllowedMovesetTypes::Community));
    auto* points = row("ButtonIntOptionSelect", "装备点数上限")->GetComponent<ButtonIntOptionSelect>();
    // Set before the value so that the first display can use it. Here 30 is shown as a number,
    // while the rounds row below starts at 0 and shows the replacement text.
    points->textValueForZeroDisplay = "无限制";
    points->SetCurrentValue(30);
    auto* rounds = row("ButtonIntOptionSelect", "回合数")->GetComponent<ButtonIntOptionSelect>();
    rounds->textValueForZeroDisplay = "无限制";
    rounds->SetCurrentValue(0);
    auto* speed = row("SliderAndTextSelect", "时间流速")->GetComponent<SliderAndTextSelect>();
    speed->Setup(0.1f, 2, 1, false);
    auto* lobby = row("TextOptionSelect", "房间名称")->GetComponent<TextOptionSelect>();
    lobby->inputFieldText->SetTextWithoutNotify("周末比武");
    auto* blood = row("ToggleOptionSelect", "显示血迹")->GetComponent<ToggleOptionSelect>();
    blood->toggle->SetIsOnWithoutNotify(true);
    auto* shared = row("DisableableToggle", "允许编辑装备（房主设置）")->GetComponent<DisableableToggle>();
    shared->toggle->SetIsOnWithoutNotify(true);
    // Called after the toggle is switched on, so the row shows a locked setting in its on state.
    shared->DisableGameSetting();

    // Collected in child order, which is the order on screen. The cast picks out the components
    // that take part in navigation and passes over others, such as the LayoutElement added above.
    // The pointers do not own the rows.
    std::vector<INavigationListOption*> nav;
    for (Transform* t : content->children())
        for (auto& comp : t->gameObject()->components())
            if (auto* o = dynamic_cast<INavigationListOption*>(comp.get())) nav.push_back(o);
    // An option is linked to the one before and the one after it; the ends get null, so there is
    // no wrapping round. With eight options, index 0 gets null and 1, and index 7 gets 6 and null.
    // The save button goes to each of them, not just to the last.
    for (size_t i = 0; i < nav.size(); ++i)
        nav[i]->SetNavigation(i > 0 ? nav[i - 1] : nullptr, i + 1 < nav.size() ? nav[i + 1] : nullptr, after,
                              nullptr);
}

void BuildPanels(Transform* c) {
    auto* panel = UiFactory::CreatePanel(c, "Panel", {320, 170});
    At(panel, -180, -190);
    panel->gameObject()->AddComponent<BasicPanel>();
    auto* head = UiFactory::CreatePanel(panel->transform(), "TitleRow", {300, 30});
    head->rectTransform()->Place({0.5f, 1}, {0, -10}, {300, 30});
    head->gameObject()->SetActive(false);
    // The type is set while the object is inactive, so that the component wakes as a title row and
    // not as an ordinary one.
    head->gameObject()->AddComponent<BasicSubPanel>()->subPanelType =
        BasicSubPanel::SubPanelType::TableTitleRow;
    head->gameObject()->SetActive(true);
    Caption(head->transform(), "玩家    胜场    击杀", 0, 0, 16, 280);
    for (int i = 0; i < 2; ++i) {
        auto* sub = UiFactory::CreatePanel(panel->transform(), "Row", {300, 30});
        // Rows are 30 high and 36 apart, at -46 and -82, which continues the step from the title
        // row at -10 and leaves gaps of 6.
        sub->rectTransform()->Place({0.5f, 1}, {0, -46.0f - i * 36}, {300, 30});
        sub->gameObject()->AddComponent<BasicSubPanel>();
        Caption(sub->transform(), i == 0 ? "剑客        3        7" : "武僧        1        4", 0, 0, 16,
                280);
    }
    auto* equipment = Templates::Instantiate("UI/EquipmentButton", panel->transform());
    At(equipment->GetComponent<RectTransform>(), -100, -58)->sizeDelta = {90, 40};
    // Uses the first catalogue entry as the sample, so the catalogue must hold at least one item.
    Utils::UIHelpers::UpdateEquipmentButtonVisuals(
        {equipment->GetComponent<Button>(), &EquipmentTypeItem::Catalogue()[0]}, std::nullopt);

    auto* overlay = UiFactory::CreatePanel(c, "Overlay", {250, 70});
    At(overlay, 130, -140);
    overlay->gameObject()->AddComponent<BasicOverlayPanel>();
    Caption(overlay->transform(), "叠加面板：暂停时显示", 0, 0, 15, 236);
    auto* modern = UiFactory::CreatePanel(c, "Modern", {250, 70});
    At(modern, 130, -220);
    modern->gameObject()->AddComponent<BasicModernPanel>();
    auto* hover = Caption(modern->transform(), "现代面板：指向这里查看提示", 0, 0, 15, 236);
    // The caption itself has to catch the pointer for its TooltipItem to notice hovering.
    hover->raycastTarget = true;
    hover->gameObject()->AddComponent<TooltipItem>()->text = "提示：按住格挡键可以防御";
}

}  // namespace

void RegisterUiKitGalleryScene() {
    // The body runs when the scene is built, not when it is registered. Installing the UI and the
    // content comes first, since the build functions below look up sprites and templates by name.
    SceneManager::RegisterScene("UiKitGallery", [](Scene) {
        Ui::Install();
        RegisterUiKitContent();
        auto* camObject = GameObject::Create("Main Camera");
        camObject->SetTag("MainCamera");
        camObject->AddComponent<Camera>();
        camObject->AddComponent<BasicCameraBackground>();
        auto* events = GameObject::Create("EventSystem");
        events->AddComponent<EventSystem>();
        events->AddComponent<UiInputModule>();

        Canvas* canvas = UiFactory::CreateCanvas("KitGallery");
        canvas->gameObject()->AddComponent<BasicCanvas>();
        Transform* c = canvas->transform();
        // Created as the first child, so it is drawn behind the rest of the canvas.
        auto* background = UiFactory::CreateElement("Background", c, {0, 0});
        background->Stretch();
        background->gameObject()->AddComponent<BasicBackground>();
        auto* header = UiFactory::CreateElement("Header", c, {0, 56});
        header->Place({0.5f, 1}, {0, 0}, {1520, 56});
        header->gameObject()->AddComponent<BasicBackgroundMainMenu>();
        auto* title = Caption(header->transform(), "界面套件一览", 0, 0, 28, 600);
        title->alignment = TextAnchor::MiddleCenter;
        auto* menuStrip = UiFactory::CreateElement("MenuStrip", c, {0, 30});
        menuStrip->Place({0.5f, 0}, {0, 0}, {1520, 30});
        menuStrip->gameObject()->AddComponent<Image>()->sprite = Resources::Load<Sprite>("Icons/UI/Panel");
        menuStrip->gameObject()->AddComponent<BasicBackgroundMenu>();
        Caption(menuStrip->transform(), "方向键切换选项 · 确认键选择 · 返回键关闭对话框", 0, 0, 14, 700)
            ->alignment = TextAnchor::MiddleCenter;

        BuildControls(c);
        // Made before the rows because BuildRows links them to it for navigation.
        auto* save = UiFactory::CreateButton(c, "保存设置", {200, 40});
        At(save, -20, -70);
        save->gameObject()->AddComponent<BasicButton>()->selectFirst = true;
        BuildRows(c, save);
        BuildPanels(c);

        // Both dialogs, made smaller and without their dimming so the rest stays visible.
        auto dialog = [](const char* name, float y) {
            GameObject* d = Templates::Instantiate(name);
            // Both confirm templates have a "Dim" child. The info message has none, so it is
            // placed separately below.
            d->transform()->Find("Dim")->gameObject()->SetActive(false);
            auto* panel = d->transform()->Find("Panel")->GetComponent<RectTransform>();
            // Re-anchored from the centre to the right edge. At a scale of 0.68 the 560 wide panel
            // takes about 381, and the heights of 240 and 290 become about 163 and 197, so centres
            // at 180 and -60 keep the two dialogs apart.
            panel->anchorMin = panel->anchorMax = {1, 0.5f};
            panel->anchoredPosition = {-200, y};
            panel->transform()->SetLocalScale({0.68f, 0.68f, 1});
            return d;
        };
        dialog("UI/BasicConfirmDialog", 180)
            ->GetComponent<BasicConfirmDialog>()
            ->SetText("确定要退出比赛吗？当前进度将会丢失。", "退出比赛");
        auto* rename = dialog("UI/BasicTextConfirmDialog", -60)->GetComponent<BasicTextConfirmDialog>();
        rename->SetText("为这段回放输入新名字：", "", true);
        // Filled in after SetText, so the sample name stands whatever that call does to the field.
        rename->textInputField->SetTextWithoutNotify("决赛第三回合");
        auto* info = Templates::Instantiate("UI/BasicInfoDialog")->GetComponent<BasicInfoDialog>();
        info->SetText("设置已保存", 0);
        auto* infoPanel = info->transform()->Find("Area/Panel")->GetComponent<RectTransform>();
        infoPanel->anchorMin = infoPanel->anchorMax = {1, 0};
        infoPanel->anchoredPosition = {-200, 64};
        info->transform()->Find("Area/Panel")->GetComponent<RectTransform>()->sizeDelta = {360, 50};

        // The tooltip shown once at its item (hovering shows it at the pointer).
        auto* tips = Templates::Instantiate("UI/TooltipManager")->GetComponent<TooltipManager>();
        tips->ShowTooltip("提示：按住格挡键可以防御");
        tips->showing = false;
        // Set after ShowTooltip so that this fixed place is the one that stays. The panel's pivot
        // is its top left corner, so it hangs from here to the right and down, just under the
        // "Modern" panel at (130, -220).
        tips->tooltipPanel->anchoredPosition = {20, -262};
    });
}

}  // namespace bw
