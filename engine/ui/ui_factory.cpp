/*
 * Assembles ready-made controls as trees of game objects. CreateElement makes the object and its
 * RectTransform, small helpers add sliced images and stretched children, and each builder then
 * adds the control component and hands it the parts it drives. Children are created back to front,
 * because drawing follows child order. The returned pointer is the control's component, or the
 * RectTransform for a bare element; the objects themselves belong to the scene tree.
 */
#include "engine/ui/ui_factory.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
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
#include "engine/ui/ui.h"

namespace engine {

namespace {

// Registers the built-in assets on the first miss, so controls can be built before Ui::Install has
// run. A name that is not built in still comes back null.
std::shared_ptr<Sprite> SpriteNamed(const char* name) {
    auto s = Resources::Load<Sprite>(name);
    if (!s) {
        Ui::RegisterDefaultAssets();
        s = Resources::Load<Sprite>(name);
    }
    return s;
}

Image* SlicedImage(GameObject* go, const char* sprite, Color color) {
    auto* img = go->AddComponent<Image>();
    img->sprite = SpriteNamed(sprite);
    img->type = Image::Type::Sliced;
    img->color = color;
    return img;
}

// Fills the parent less an inset on each side: {2, 2} moves the lower left corner in by 2 and the
// upper right by 2, so width and height both shrink by 4. Stretch goes first because the offsets
// are measured from the anchors it sets.
RectTransform* Stretched(const std::string& name, Transform* parent, Vector2 inset = {}) {
    auto* rt = UiFactory::CreateElement(name, parent);
    rt->Stretch();
    rt->SetOffsetMin(inset);
    rt->SetOffsetMax(-inset);
    return rt;
}

}  // namespace

// The canvas object is created without a parent. The scaler keeps its component defaults.
Canvas* UiFactory::CreateCanvas(const std::string& name, int sortingOrder) {
    auto* go = GameObject::Create(name);
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = sortingOrder;
    go->AddComponent<CanvasScaler>();
    return c;
}

// Sets only the size; anchors and pivot stay at the component's defaults until a caller changes
// them.
RectTransform* UiFactory::CreateElement(const std::string& name, Transform* parent, Vector2 size) {
    auto* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->sizeDelta = size;
    return rt;
}

Image* UiFactory::CreatePanel(Transform* parent, const std::string& name, Vector2 size, Color color) {
    auto* rt = CreateElement(name, parent, size);
    return SlicedImage(rt->gameObject(), "Icons/UI/Panel", color);
}

// The object is named "Text" whatever it displays; builders that need another name call SetName
// afterwards. Colour and alignment are starting values that callers may override.
Text* UiFactory::CreateText(Transform* parent, const std::string& text, int fontSize, Vector2 size) {
    auto* rt = CreateElement("Text", parent, size);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = textColor;
    t->alignment = TextAnchor::MiddleLeft;
    return t;
}

Button* UiFactory::CreateButton(Transform* parent, const std::string& label, Vector2 size) {
    auto* rt = CreateElement("Button", parent, size);
    SlicedImage(rt->gameObject(), "UI/Background", controlColor);
    auto* b = rt->gameObject()->AddComponent<Button>();
    auto* t = CreateText(rt->transform(), label, 18);
    // Stretching replaces the default text size, so the label follows the button when it is
    // resized.
    t->rectTransform()->Stretch();
    t->alignment = TextAnchor::MiddleCenter;
    return b;
}

// The box is a square 4 units less than the height, and the label starts at height + 6. At the
// default height of 30 that is a box of 26 and a label from 36, which leaves a gap between them.
Toggle* UiFactory::CreateToggle(Transform* parent, const std::string& label, Vector2 size) {
    auto* rt = CreateElement("Toggle", parent, size);
    auto* toggle = rt->gameObject()->AddComponent<Toggle>();
    auto* bg = CreateElement("Background", rt->transform(), {size.y - 4, size.y - 4});
    bg->Place({0, 0.5f}, {2, 0}, {size.y - 4, size.y - 4});
    auto* bgImage = SlicedImage(bg->gameObject(), "UI/Background", controlColor);
    auto* check = CreateElement("Checkmark", bg->transform());
    check->Stretch();
    auto* checkImage = check->gameObject()->AddComponent<Image>();
    checkImage->sprite = SpriteNamed("UI/Checkmark");
    checkImage->color = accentColor;
    auto* text = CreateText(rt->transform(), label, 18);
    text->SetName("Label");
    text->rectTransform()->Stretch();
    text->rectTransform()->SetOffsetMin({size.y + 6, 0});
    toggle->targetGraphic = bgImage;
    toggle->graphic = checkImage;
    // Starts the checkmark hidden: a disabled graphic is not drawn, while the box and label still
    // are.
    checkImage->SetEnabled(false);
    return toggle;
}

Slider* UiFactory::CreateSlider(Transform* parent, Vector2 size) {
    auto* rt = CreateElement("Slider", parent, size);
    // Insetting 30% at top and bottom leaves a bar 40% of the height: 6 off each side of 20 gives
    // 8. The fill area uses the same inset so that the fill covers the bar exactly.
    auto* bg = Stretched("Background", rt->transform(), {0, size.y * 0.3f});
    SlicedImage(bg->gameObject(), "UI/Background", controlColor);
    auto* fillArea = Stretched("Fill Area", rt->transform(), {0, size.y * 0.3f});
    auto* fill = Stretched("Fill", fillArea->transform());
    SlicedImage(fill->gameObject(), "UI/Background", accentColor);
    // Half the height is kept free at each end, so a knob as wide as the height stays inside the
    // slider. At 200 x 20 the area runs from 10 to 190, and a knob centred at 10 covers 0 to 20.
    auto* handleArea = Stretched("Handle Slide Area", rt->transform(), {size.y * 0.5f, 0});
    auto* handle = CreateElement("Handle", handleArea->transform(), {size.y, 0});
    // Anchored over the full height with no extra height, the knob is size.y wide and as tall as
    // the slider, hence round.
    handle->anchorMin = {0, 0};
    handle->anchorMax = {0, 1};
    auto* knob = handle->gameObject()->AddComponent<Image>();
    knob->sprite = SpriteNamed("UI/Knob");
    auto* slider = rt->gameObject()->AddComponent<Slider>();
    slider->fillRect = fill;
    slider->handleRect = handle;
    slider->targetGraphic = knob;
    return slider;
}

// The vertical flag picks only the name and the direction, not the shape: the default size is
// upright, so a horizontal bar needs its own size.
Scrollbar* UiFactory::CreateScrollbar(Transform* parent, bool vertical, Vector2 size) {
    auto* rt = CreateElement(vertical ? "Scrollbar Vertical" : "Scrollbar Horizontal", parent, size);
    SlicedImage(rt->gameObject(), "UI/Background", Color(0.08f, 0.08f, 0.1f, 0.9f));
    auto* area = Stretched("Sliding Area", rt->transform(), {2, 2});
    auto* handle = Stretched("Handle", area->transform());
    // Brightens the handle against the dark track; red, for example, goes from 0.26 to 0.39.
    auto* img = SlicedImage(handle->gameObject(), "UI/Background", controlColor * 1.5f);
    auto* bar = rt->gameObject()->AddComponent<Scrollbar>();
    bar->direction = vertical ? Scrollbar::Direction::BottomToTop : Scrollbar::Direction::LeftToRight;
    bar->handleRect = handle;
    bar->targetGraphic = img;
    return bar;
}

Dropdown* UiFactory::CreateDropdown(Transform* parent, const std::vector<std::string>& options,
                                    Vector2 size) {
    auto* rt = CreateElement("Dropdown", parent, size);
    SlicedImage(rt->gameObject(), "UI/Background", controlColor);
    auto* label = CreateText(rt->transform(), "", 18);
    label->SetName("Label");
    label->wrap = false;
    label->rectTransform()->Stretch();
    label->rectTransform()->SetOffsetMin({10, 0});
    // Keeps the caption clear of the arrow, which takes 20 units plus a margin of 8 out of these
    // 30.
    label->rectTransform()->SetOffsetMax({-30, 0});
    auto* arrow = CreateElement("Arrow", rt->transform(), {20, 20});
    arrow->Place({1, 0.5f}, {-8, 0}, {20, 20});
    arrow->gameObject()->AddComponent<Image>()->sprite = SpriteNamed("UI/DropdownArrow");

    // The list hangs below the control: anchored along the bottom edge with its pivot at its own
    // top, 2 units lower. A width of 0 between anchors 0 and 1 means as wide as the dropdown.
    auto* tmpl = CreateElement("Template", rt->transform(), {0, 150});
    tmpl->anchorMin = {0, 0};
    tmpl->anchorMax = {1, 0};
    tmpl->pivot = {0.5f, 1};
    tmpl->anchoredPosition = {0, -2};
    SlicedImage(tmpl->gameObject(), "Icons/UI/Panel", panelColor);
    auto* viewport = Stretched("Viewport", tmpl->transform(), {2, 2});
    // Clips the rows to the viewport; the panel image lies outside the mask and is drawn whole.
    viewport->gameObject()->AddComponent<RectMask2D>();
    auto* content = CreateElement("Content", viewport->transform(), {0, 28});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    // With the pivot on the top edge, added height extends the content downwards and the first row
    // stays in place.
    content->pivot = {0.5f, 1};
    auto* item = CreateElement("Item", content->transform(), {0, 28});
    item->anchorMin = {0, 1};
    item->anchorMax = {1, 1};
    item->pivot = {0.5f, 1};
    auto* itemBg = Stretched("Item Background", item->transform());
    auto* itemBgImage = itemBg->gameObject()->AddComponent<Image>();
    itemBgImage->color = Color(1, 1, 1, 0.08f);
    auto* itemCheck = CreateElement("Item Checkmark", item->transform(), {20, 20});
    itemCheck->Place({0, 0.5f}, {4, 0}, {20, 20});
    auto* checkImage = itemCheck->gameObject()->AddComponent<Image>();
    checkImage->sprite = SpriteNamed("UI/Checkmark");
    checkImage->color = accentColor;
    auto* itemLabel = CreateText(item->transform(), "Option", 18);
    itemLabel->SetName("Item Label");
    itemLabel->rectTransform()->Stretch();
    // The label starts at 28, past the checkmark's margin of 4 and width of 20.
    itemLabel->rectTransform()->SetOffsetMin({28, 0});
    auto* itemToggle = item->gameObject()->AddComponent<Toggle>();
    itemToggle->targetGraphic = itemBgImage;
    itemToggle->graphic = checkImage;
    auto* scroll = tmpl->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;

    auto* dd = rt->gameObject()->AddComponent<Dropdown>();
    dd->captionText = label;
    dd->templateRect = tmpl;
    // Hides the template once it is complete; an inactive object is skipped together with its
    // children when drawing. The options follow after the caption and template have been assigned.
    tmpl->gameObject()->SetActive(false);
    dd->AddOptions(options);
    return dd;
}

InputField* UiFactory::CreateInputField(Transform* parent, const std::string& placeholder, Vector2 size) {
    auto* rt = CreateElement("InputField", parent, size);
    SlicedImage(rt->gameObject(), "UI/Background", Color(0.07f, 0.07f, 0.09f, 1));
    auto* ph = CreateText(rt->transform(), placeholder, 18);
    ph->SetName("Placeholder");
    ph->rectTransform()->Stretch();
    ph->rectTransform()->SetOffsetMin({10, 0});
    ph->rectTransform()->SetOffsetMax({-10, 0});
    ph->color = Color(0.6f, 0.6f, 0.6f, 0.8f);
    ph->wrap = false;
    auto* text = CreateText(rt->transform(), "", 18);
    text->rectTransform()->Stretch();
    text->rectTransform()->SetOffsetMin({10, 0});
    text->rectTransform()->SetOffsetMax({-10, 0});
    // Typed text is shown literally, so tags a user enters do not turn into formatting. The insets
    // match the placeholder's, so both start at the same place.
    text->supportRichText = false;
    text->wrap = false;
    auto* field = rt->gameObject()->AddComponent<InputField>();
    field->textComponent = text;
    field->placeholder = ph;
    return field;
}

ScrollRect* UiFactory::CreateScrollView(Transform* parent, Vector2 size) {
    auto* rt = CreateElement("Scroll View", parent, size);
    SlicedImage(rt->gameObject(), "UI/Background", Color(0.07f, 0.07f, 0.09f, 0.9f));
    auto* viewport = Stretched("Viewport", rt->transform(), {4, 4});
    // Widens the right inset from 4 to 24 for the scrollbar, which takes 18 plus a margin of 3 and
    // leaves a gap of 3.
    viewport->SetOffsetMax({-24, -4});
    viewport->gameObject()->AddComponent<RectMask2D>();
    auto* content = CreateElement("Content", viewport->transform(), {0, 0});
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    auto* group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 4;
    group->padding = {4, 4, 4, 4};
    // Rows keep their own height instead of being spread over spare space; the fitter below then
    // sizes the content to their total.
    group->childForceExpandHeight = false;
    content->gameObject()->AddComponent<ContentSizeFitter>()->verticalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    // The bar is a child of the outer object, not of the viewport, so it neither scrolls nor gets
    // clipped. Its initial size is replaced by the sizeDelta set below.
    auto* bar = CreateScrollbar(rt->transform(), true, {18, 0});
    auto* brt = bar->GetComponent<RectTransform>();
    brt->anchorMin = {1, 0};
    brt->anchorMax = {1, 1};
    brt->pivot = {1, 0.5f};
    brt->anchoredPosition = {-3, 0};
    // The height is relative to the anchors: -8 around a centred pivot leaves 4 units free at the
    // top and the bottom.
    brt->sizeDelta = {18, -8};
    auto* scroll = rt->gameObject()->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->viewport = viewport;
    scroll->horizontal = false;
    scroll->verticalScrollbar = bar;
    return scroll;
}

}  // namespace engine
