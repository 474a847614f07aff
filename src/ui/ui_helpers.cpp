/*
 * Restyles UI controls from the shared palette and adds helpers for scroll lists, immediate-mode
 * rectangles, fonts and equipment buttons. A themer derives the state shades from a base colour,
 * writes them into the control as one colour block, then styles the parts it finds by reference or
 * by child name. The palette is read at the moment of the call, so a later palette change shows
 * only once the themer runs again. Calls share two things: the white texture built on first use
 * and the global Gui colour.
 */
#include "src/ui/ui_helpers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/font.h"
#include "engine/render/gui.h"
#include "engine/render/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/movesets/equipment_type_item.h"
#include "src/ui/basic_button.h"
#include "src/ui/ui_settings.h"

namespace bw::Utils {

using BasicUI::UISettings;
using engine::Color;

namespace {

// Blending towards this also pulls alpha towards 1: a colour with alpha 0.5 leaves DisabledColor
// with alpha 0.9.
constexpr Color kOpaqueBlack{0, 0, 0, 1};

// All five parameters have the same type, so swapped arguments compile unnoticed. A multiplier of
// 1 leaves the colours as given, and a fade of 0 makes a state change show at once.
engine::ColorBlock ColorSet(Color normal, Color highlighted, Color pressed, Color selected, Color disabled) {
    engine::ColorBlock b;
    b.normalColor = normal;
    b.highlightedColor = highlighted;
    b.pressedColor = pressed;
    b.selectedColor = selected;
    b.disabledColor = disabled;
    b.colorMultiplier = 1;
    b.fadeDuration = 0;
    return b;
}

/// The same highlight for every lit state: sliders, toggles, fields, scrollbars, dropdowns.
engine::ColorBlock UniformSet(Color n, Color disabled) {
    const Color h = UIHelpers::HighlightColor(n);
    return ColorSet(n, h, h, h, disabled);
}

std::shared_ptr<engine::Sprite> LoadSprite(const char* name) {
    return engine::Resources::Load<engine::Sprite>(name);
}

// Null in gives null out, as in Child, so lookups can be nested and one check at the end covers a
// missing control, child or image.
engine::Image* ImageOf(engine::Component* c) {
    return c ? c->GetComponent<engine::Image>() : nullptr;
}

engine::Transform* Child(engine::Transform* t, const char* name) {
    return t ? t->Find(name) : nullptr;
}

/// A plain square check mark of 10 x 10 in the text colour.
void SquareMark(engine::Graphic* mark) {
    if (!mark) return;
    mark->color = UISettings::BasicTextColor();
    if (auto* rt = mark->rectTransform()) {
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 10);
        rt->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 10);
    }
    // An image without a sprite draws as a filled rectangle, which makes the square. A mark of
    // another Graphic kind only gets the colour and the size.
    if (auto* image = dynamic_cast<engine::Image*>(mark)) image->sprite = nullptr;
}

}  // namespace

Color UIHelpers::GetColorForButtonState(ButtonState state) {
    switch (state) {
        case ButtonState::Basic:
            return UISettings::BasicButtonColor();
        case ButtonState::Selected:
            return UISettings::BasicButtonSelectedColor();
        case ButtonState::Ready:
            return UISettings::BasicButtonReadyColor();
        case ButtonState::NotReady:
            return UISettings::BasicButtonNotReadyColor();
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return UISettings::BasicButtonColor();
}

// The branch depends on perceived brightness, with green weighing most. The basic button colour
// #2B3233 has luminance 0.19, so its channels (0.17, 0.20, 0.20) take the 15 % step to about
// (0.29, 0.32, 0.32). The selected colour #0D7377 has luminance 0.33 and takes the 30 % step, to
// about (0.34, 0.62, 0.63).
Color UIHelpers::HighlightColor(Color c) {
    const float luminance = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    if (luminance > 0.8f) {
        float h, s, v;
        Color::RGBToHSV(c, h, s, v);
        // Half a turn of the hue circle, wrapped back below 1. The text colour #94F3E4 has
        // luminance 0.84 and hue 0.47, which becomes 0.97, a pink. White and light greys have no
        // saturation, so their shade stays the same.
        h += 0.5f;
        if (h >= 1) h -= 1;
        Color out = Color::HSVToRGB(h, s, v);
        out.a = 1;
        return out;
    }
    const float f = luminance > 0.3f ? 0.3f : 0.15f;
    return Color(c.r + (1 - c.r) * f, c.g + (1 - c.g) * f, c.b + (1 - c.b) * f, c.a + (1 - c.a) * f);
}

Color UIHelpers::DisabledColor(Color c) {
    return Color::LerpUnclamped(c, kOpaqueBlack, 0.8f);
}

// The state is stored on the BasicButton even when an override decides the fill, so the two can
// differ. Pressed is halfway to black, while disabled comes from the palette and not from the
// fill.
void UIHelpers::SetButtonColor(engine::Button* button, ButtonState state, std::string_view overrideColor,
                               std::string_view overrideTextColor) {
    if (!button) return;
    if (auto* basic = button->GetComponent<BasicButton>()) basic->buttonState = state;
    const Color n =
        overrideColor.empty() ? GetColorForButtonState(state) : UISettings::ParseColor(overrideColor, 1);
    const Color h = HighlightColor(n);
    button->colors =
        ColorSet(n, h, Color::LerpUnclamped(n, kOpaqueBlack, 0.5f), h, UISettings::BasicDisabledColor());
    // This overwrites the label's colour on each call, so a caller that wants a different one must
    // set it afterwards or pass the override.
    if (auto* text = button->GetComponentInChildren<engine::Text>(true)) {
        text->color = UISettings::BasicTextColor();
        if (!overrideTextColor.empty()) text->color = UISettings::ParseColor(overrideTextColor, 1);
    }
}

// The state is only recorded on the BasicButton; the colours are the same for all states. Disabled
// is fully transparent here, where SetButtonColor uses a palette colour.
void UIHelpers::SetIconButtonColor(engine::Button* button, ButtonState state) {
    if (!button) return;
    if (auto* basic = button->GetComponent<BasicButton>()) basic->buttonState = state;
    const Color n = UISettings::BasicTextColor();
    const Color h = HighlightColor(n);
    button->colors = ColorSet(n, h, Color::LerpUnclamped(n, kOpaqueBlack, 0.5f), h, Color::clear);
    if (auto* text = button->GetComponentInChildren<engine::Text>(true))
        text->color = UISettings::BasicTextColor();
}

// The background is found by its child name, the fill and handle through the slider's own
// references, so renaming "Background" would leave that part unstyled.
void UIHelpers::SetSliderColor(engine::Slider* slider) {
    if (!slider) return;
    const Color n = UISettings::BasicButtonSelectedColor();
    slider->colors = UniformSet(n, DisabledColor(n));
    if (auto* background = ImageOf(Child(slider->transform(), "Background"))) {
        background->sprite = nullptr;
        background->sprite = LoadSprite("Icons/UI/Panel");
        background->color = UISettings::BasicButtonColor();
    }
    if (auto* fill = ImageOf(slider->fillRect.get())) {
        fill->sprite = nullptr;
        fill->sprite = LoadSprite("Icons/UI/Panel");
        fill->color = UISettings::BasicButtonSelectedColor();
    }
    if (auto* handle = ImageOf(slider->handleRect.get())) {
        handle->sprite = LoadSprite("Icons/UI/Button");
        handle->type = engine::Image::Type::Sliced;
        handle->pixelsPerUnitMultiplier = 1;
    }
}

void UIHelpers::SetToggleColor(engine::Toggle* toggle) {
    if (!toggle) return;
    const Color n = UISettings::BasicButtonSelectedColor();
    toggle->colors = UniformSet(n, DisabledColor(n));
    if (auto* box = dynamic_cast<engine::Image*>(toggle->targetGraphic.get())) {
        box->sprite = nullptr;
        box->sprite = LoadSprite("Icons/UI/Panel");
        box->pixelsPerUnitMultiplier = 2;
    }
    SquareMark(toggle->graphic.get());
    if (auto* label = Child(toggle->transform(), "Label"))
        if (auto* text = label->GetComponent<engine::Text>()) text->color = UISettings::BasicTextColor();
}

void UIHelpers::SetInputFieldColor(engine::InputField* inputField, Color basicColor) {
    if (inputField) inputField->colors = UniformSet(basicColor, Color::clear);
}

void UIHelpers::SetScrollbarColor(engine::Scrollbar* scrollbar) {
    if (!scrollbar) return;
    scrollbar->colors = UniformSet(UISettings::BasicScrollbarColor(), Color::clear);
    if (auto* handle = ImageOf(scrollbar->handleRect.get())) handle->sprite = nullptr;
    if (auto* track = scrollbar->GetComponent<engine::Image>()) {
        track->sprite = nullptr;
        track->type = engine::Image::Type::Sliced;
        track->color = UISettings::BasicScrollbarBackgroundColor();
    }
}

// Works from the outside in: the closed control, then the template, its viewport and the item row.
// A missing level ends the walk there, and what was styled before it stays styled.
void UIHelpers::SetDropdownColor(engine::Dropdown* dropdown, Color basicColor) {
    if (!dropdown) return;
    const engine::ColorBlock set = UniformSet(basicColor, Color::clear);
    dropdown->colors = set;
    if (auto* target = dynamic_cast<engine::Image*>(dropdown->targetGraphic.get())) {
        target->sprite = LoadSprite("Icons/UI/Panel");
        target->pixelsPerUnitMultiplier = 1;
    }
    if (auto* caption = dropdown->captionText.get()) caption->color = UISettings::BasicTextColor();
    if (auto* arrow = ImageOf(Child(dropdown->transform(), "Arrow"))) {
        arrow->sprite = LoadSprite("Icons/UI/DownArrow");
        arrow->pixelsPerUnitMultiplier = 1;
        arrow->rectTransform()->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 10);
        arrow->color = UISettings::BasicTextColor();
    }
    engine::Transform* tmpl = Child(dropdown->transform(), "Template");
    if (!tmpl) return;
    if (auto* bar = Child(tmpl, "Scrollbar")) SetScrollbarColor(bar->GetComponent<engine::Scrollbar>());
    if (auto* image = ImageOf(tmpl)) {
        image->sprite = LoadSprite("Icons/UI/Panel");
        image->pixelsPerUnitMultiplier = 1;
        image->color = UISettings::BasicSubPanelColor();
    }
    engine::Transform* viewport = Child(tmpl, "Viewport");
    if (!viewport) return;
    if (auto* image = ImageOf(viewport)) {
        image->sprite = nullptr;
        image->pixelsPerUnitMultiplier = 1;
        image->color = UISettings::BasicSubPanelColor();
    }
    engine::Transform* item = Child(Child(viewport, "Content"), "Item");
    if (!item) return;
    // Insets the row by 5 on the left and on the right, and keeps its vertical offsets.
    if (auto* rt = item->GetComponent<engine::RectTransform>()) {
        rt->SetOffsetMin({5, rt->offsetMin().y});
        rt->SetOffsetMax({-5, rt->offsetMax().y});
    }
    if (auto* label = Child(item, "Item Label"))
        if (auto* text = label->GetComponent<engine::Text>()) text->color = UISettings::BasicTextColor();
    if (auto* toggle = item->GetComponent<engine::Toggle>()) {
        // The row takes the dropdown's own set, not the one SetToggleColor would give, so rows and
        // the closed control highlight alike.
        toggle->colors = set;
        SquareMark(toggle->graphic.get());
    }
}

void UIHelpers::SetBackgroundColor(engine::GameObject* object, Color color) {
    if (!object) return;
    if (auto* image = object->GetComponent<engine::Image>()) image->color = color;
}

// The anchor's place is the midpoint of both anchors along the parent's height. With a parent from
// -400 to 0 and both anchors at 1 it is -400 + 400 = 0, so an anchored y of -30 and a local y of 0
// give -30. The argument must not be null.
float UIHelpers::LocalY(const engine::RectTransform* rect) {
    float y = rect->anchoredPosition.y + rect->transform()->localPosition().y;
    if (const auto* parent = rect->parentRect()) {
        const engine::Rect r = parent->rect();
        y += r.yMin() + r.height * (rect->anchorMin.y + rect->anchorMax.y) * 0.5f;
    }
    return y;
}

// Takes the absolute position as depth below the content's top, which fits content laid out
// downwards from a top pivot. With a height of 300 and the content scrolled by 100, the window is
// 100 to 400: a target at -50 gives -1, one at -450 gives 1, one at -250 gives 0.
int UIHelpers::scrollViewChildPosition(const engine::RectTransform* target,
                                       const engine::ScrollRect* scrollRect) {
    if (!target || !scrollRect || !scrollRect->content) return 0;
    const float y = std::fabs(LocalY(target));
    const auto* own = scrollRect->GetComponent<engine::RectTransform>();
    const float h = own ? own->rect().height : 0;
    const float a = scrollRect->content->anchoredPosition.y;
    if (y < a) return -1;
    if (y > h + a) return 1;
    return 0;
}

void UIHelpers::SnapScrollViewTo(const engine::RectTransform* target, engine::ScrollRect* scrollRect) {
    // Pending layout has to be applied before positions are read, or the check below would work on
    // old rectangles.
    engine::Canvas::ForceUpdateCanvases();
    if (!target || !scrollRect || !scrollRect->content || scrollViewChildPosition(target, scrollRect) == 0)
        return;
    const float viewportY = scrollRect->viewport ? LocalY(scrollRect->viewport.get()) : 0;
    // Rows below the top have a negative LocalY, so the negation yields a scroll offset: a row at
    // -450 with the viewport at 0 gives 450. The position check then returns 0, so a repeated call
    // moves nothing.
    scrollRect->content->anchoredPosition = {0, -(viewportY + LocalY(target))};
}

// Tints the white texture through the global Gui colour and leaves that colour white, not at its
// earlier value; a caller with its own tint must set it again.
void UIHelpers::DrawScreenRect(const engine::Rect& rect, const Color& color) {
    engine::Gui::color = color;
    engine::Gui::DrawTexture(rect, DefaultTexture().get());
    engine::Gui::color = Color::white;
}

// The strips lie inside the rectangle: for x from 10 to 110 and a thickness of 2, the right one
// starts at 108.
void UIHelpers::DrawScreenRectBorder(const engine::Rect& rect, float thickness, const Color& color) {
    DrawScreenRect({rect.xMin(), rect.yMin(), rect.width, thickness}, color);
    DrawScreenRect({rect.xMin(), rect.yMin(), thickness, rect.height}, color);
    DrawScreenRect({rect.xMax() - thickness, rect.yMin(), thickness, rect.height}, color);
    DrawScreenRect({rect.xMin(), rect.yMax() - thickness, rect.width, thickness}, color);
}

// The flip reverses which point is higher, so it comes before the minimum and maximum. On a screen
// 1080 high, (300, 200) and (100, 500) give x 100 to 300 and y 580 to 880, in either order of the
// points.
engine::Rect UIHelpers::GetScreenRect(engine::Vector2 p1, engine::Vector2 p2) {
    const float h = float(engine::Screen::height());
    p1.y = h - p1.y;
    p2.y = h - p2.y;
    return engine::Rect::MinMaxRect(std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x),
                                    std::max(p1.y, p2.y));
}

void UIHelpers::SetTextFont(engine::Text* text, FontType fontType) {
    if (!text || (fontType != FontType::Basic && fontType != FontType::Options)) return;
    text->font = engine::Resources::Load<engine::Font>("Fonts/" + UISettings::BasicFontName);
}

// Hides the bottom text even for an item without a catalogue entry. Without interactible the
// button keeps its state colours, and the type's disabled flag alone decides whether it can be
// pressed.
void UIHelpers::UpdateEquipmentButtonVisuals(const EquipmentButtonItem& item,
                                             std::optional<bool> interactible) {
    engine::Button* button = item.button.get();
    if (!button) return;
    engine::Text* bottom = nullptr;
    if (auto* t = button->transform()->Find("BottomText")) {
        bottom = t->GetComponentInChildren<engine::Text>(true);
        if (bottom) bottom->gameObject()->SetActive(false);
    }
    if (!item.equipmentTypeItem) return;
    // The label is the button's first text outside "BottomText".
    engine::Text* label = nullptr;
    // The bottom text can turn up in this search too; without the skip the points could land in
    // the text that was just hidden.
    for (auto* t : button->GetComponentsInChildren<engine::Text>(true))
        if (t != bottom) {
            label = t;
            break;
        }
    // The button is themed before its label is written: the themer recolours the first text.
    const bool disabled = item.equipmentTypeItem->IsDisabled();
    if (interactible)
        SetButtonColor(button, ButtonState::Basic,
                       disabled ? std::string_view(UISettings::_basicDisabledColor) : "");
    else
        button->SetInteractable(!disabled);
    if (label && disabled) {
        label->text = std::string(1, 'X');
        label->color = UISettings::BasicTextNotReadyColor();
    } else if (label) {
        std::string points = std::to_string(item.equipmentTypeItem->equipmentPoints);
        points.append("分");
        label->text = std::move(points);
        label->color = UISettings::BasicTextColor();
    }
    // The caller's value comes last and wins over the type's disabled state, so a button showing
    // "X" is still interactable when true is passed.
    if (interactible) button->SetInteractable(*interactible);
}

const std::shared_ptr<engine::Texture2D>& UIHelpers::DefaultTexture() {
    static std::shared_ptr<engine::Texture2D> texture;
    if (!texture) {
        texture = std::make_shared<engine::Texture2D>(1, 1);
        texture->SetPixel(0, 0, Color::white);
        texture->Apply();
    }
    return texture;
}

}  // namespace bw::Utils
