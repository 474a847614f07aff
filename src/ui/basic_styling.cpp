/*
 * Applies the palette to canvases, backgrounds, panels, scroll views, texts and input controls,
 * each component doing all its work in one Awake. None of them keeps what it styled, so a palette
 * change made afterwards is not picked up here. Shared helpers carry the common steps: OwnImage
 * finds or adds the image, PanelImage and SetSprite fill it, and SortTexts tells an input field's
 * text from its placeholder.
 */
#include "src/ui/basic_styling.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "src/ui/ui_settings.h"

namespace bw {

using BasicUI::UISettings;
using engine::Color;
using Utils::UIHelpers;

namespace {

// Reuses the object's image, or adds one, so callers can use the result without a null check.
engine::Image* OwnImage(engine::Component* c) {
    auto* image = c->GetComponent<engine::Image>();
    return image ? image : c->gameObject()->AddComponent<engine::Image>();
}

/// A sprite by name with multiplier 1; one that does not load leaves the image as it was unless clear.
void SetSprite(engine::Image* image, const char* name, bool clearWhenMissing) {
    auto sprite = engine::Resources::Load<engine::Sprite>(name);
    if (sprite || clearWhenMissing) image->sprite = sprite;
    image->pixelsPerUnitMultiplier = 1;
}

// Drops the former sprite and then loads the shared panel one. If that load fails, the image ends
// up with no sprite and just the colour, never with its old picture.
void PanelImage(engine::Component* c, Color color) {
    auto* image = OwnImage(c);
    image->sprite = nullptr;
    image->color = color;
    SetSprite(image, "Icons/UI/Panel", true);
}

/// Sorts an input field's texts: the "Placeholder" object's text, and the other one (the last wins).
template <class F>
void SortTexts(engine::Component* c, F&& apply) {
    engine::Text* text = nullptr;
    engine::Text* placeholder = nullptr;
    // Inactive children are searched too, so a placeholder that is currently hidden still gets its
    // style.
    for (auto* t : c->GetComponentsInChildren<engine::Text>(true)) {
        // A text on the field's own object is not one of its two labels.
        if (t->gameObject() == c->gameObject()) continue;
        (t->gameObject()->name() == "Placeholder" ? placeholder : text) = t;
    }
    // Either argument is null when no matching child exists, so callbacks must check both.
    apply(text, placeholder);
}

// On a text stretched over a 100 x 30 field this leaves 90 x 26.
void Inset(engine::Text* t) {
    auto* rt = t->rectTransform();
    rt->SetOffsetMin({5, 2});
    rt->SetOffsetMax({-5, -2});
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

}  // namespace

void BasicCanvas::Awake() {
    auto* scaler = GetComponent<engine::CanvasScaler>();
    if (!scaler) scaler = gameObject()->AddComponent<engine::CanvasScaler>();
    scaler->uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1520, 720};
    // Halfway between matching the width and matching the height, so neither alone decides the
    // scale.
    scaler->matchWidthOrHeight = 0.5f;
    if (auto* canvas = GetComponent<engine::Canvas>()) canvas->pixelPerfect = true;
}

void BasicCameraBackground::Awake() {
    if (auto* camera = GetComponent<engine::Camera>()) {
        camera->clearFlags = engine::CameraClearFlags::SolidColor;
        camera->backgroundColor = UISettings::BasicBackgroundColor();
    }
}

void BasicBackground::Awake() {
    auto* image = OwnImage(this);
    image->color = UISettings::BasicBackgroundColor();
    image->sprite = nullptr;
}

void BasicBackgroundMenu::Awake() {
    OwnImage(this)->color = UISettings::BasicBackgroundColor();
}

void BasicBackgroundMainMenu::Awake() {
    auto* image = OwnImage(this);
    image->color = UISettings::BasicBackgroundMainMenuColor();
    // Unlike the panels, this keeps the sprite the image already has when the panel sprite does
    // not load.
    SetSprite(image, "Icons/UI/Panel", false);
}

void BasicPanel::Awake() {
    PanelImage(this, UISettings::BasicPanelColor());
}

void BasicSubPanel::Awake() {
    PanelImage(this, subPanelType == SubPanelType::TableTitleRow ? UISettings::BasicTableTitleRowColor()
                                                                 : UISettings::BasicSubPanelColor());
}

void BasicOverlayPanel::Awake() {
    PanelImage(this, UISettings::BasicOverlayPanelColor());
}

void BasicModernPanel::Awake() {
    auto* image = OwnImage(this);
    image->sprite = nullptr;
    image->color = WithAlpha(UISettings::BasicScrollviewColor(), 0.95f);
}

void BasicScrollView::Awake() {
    // The flag picks between two palette colours; the alpha comes from the chosen colour, not from
    // the flag itself.
    const Color color = transparent ? UISettings::BasicScrollviewColor() : UISettings::BasicBackgroundColor();
    auto* outer = OwnImage(this);
    outer->sprite = nullptr;
    // The chat box alpha goes on the outer image only; the viewport below takes the palette colour
    // unchanged.
    outer->color = chatBox ? WithAlpha(color, 0.95f) : color;
    if (auto* viewport = transform()->Find("Viewport"))
        if (auto* image = viewport->GetComponent<engine::Image>()) {
            image->sprite = nullptr;
            image->color = color;
        }
    if (auto* scroll = GetComponent<engine::ScrollRect>()) {
        scroll->movementType = engine::ScrollRect::MovementType::Clamped;
        scroll->scrollSensitivity = 10;
        // Handed over unchecked, although a scroll view may have only one scrollbar or none.
        UIHelpers::SetScrollbarColor(scroll->horizontalScrollbar.get());
        UIHelpers::SetScrollbarColor(scroll->verticalScrollbar.get());
    }
}

void BasicScrollbar::Awake() {
    UIHelpers::SetScrollbarColor(GetComponent<engine::Scrollbar>());
}

void BasicDropdown::Awake() {
    auto* dropdown = GetComponent<engine::Dropdown>();
    if (!dropdown) return;
    UIHelpers::SetDropdownColor(dropdown, UISettings::BasicButtonColor());
    // The list settings go on the template, the object a dropdown builds its opened list from.
    if (auto* list = dropdown->templateRect.get())
        if (auto* scroll = list->GetComponent<engine::ScrollRect>()) {
            scroll->scrollSensitivity = 10;
            scroll->movementType = engine::ScrollRect::MovementType::Clamped;
        }
    // Checked only here, so a dropdown that changes its interactable state later keeps the arrow
    // as it was left.
    if (!dropdown->interactable())
        if (auto* arrow = transform()->Find("Arrow")) arrow->gameObject()->SetActive(false);
}

void BasicText::Awake() {
    auto* text = GetComponent<engine::Text>();
    if (!text) return;
    UIHelpers::SetTextFont(text, fontType);
    text->color = UISettings::BasicTextColor();
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 6;
    // Read after SetTextFont, so the limit is the size the text has at this point. A text of size
    // 18 then fits between 6 and 18.
    text->resizeTextMaxSize = text->fontSize;
}

void BasicInputField::Awake() {
    auto* field = GetComponent<engine::InputField>();
    if (!field) return;
    // Fields do not go through OwnImage: one without an image stays without, and only its colours
    // and texts are styled.
    if (auto* image = GetComponent<engine::Image>()) {
        image->sprite = nullptr;
        SetSprite(image, "Icons/UI/Panel", true);
    }
    UIHelpers::SetInputFieldColor(field, UISettings::BasicButtonColor());
    SortTexts(this, [&](engine::Text* text, engine::Text* placeholder) {
        // Both labels get the same treatment and differ only in alpha: 1 for typed text, 0.5 for
        // the placeholder, which therefore looks fainter in the same colour.
        const auto style = [&](engine::Text* t, float alpha) {
            if (!t) return;
            t->color = WithAlpha(UISettings::BasicTextColor(), alpha);
            UIHelpers::SetTextFont(t, fontType);
            Inset(t);
            t->alignment = textAnchor;
        };
        style(text, 1);
        style(placeholder, 0.5f);
    });
}

void BasicGlimInputField::Awake() {
    auto* field = GetComponent<engine::RichInputField>();
    if (!field) return;
    auto* image = GetComponent<engine::Image>();
    if (image) {
        image->sprite = nullptr;
        // A chat box goes without the panel sprite and stays a plain rectangle.
        if (!chatBox) SetSprite(image, "Icons/UI/Panel", true);
    }
    UIHelpers::SetInputFieldColor(field, UISettings::BasicButtonColor());
    // Set after SetInputFieldColor so that the theming cannot overwrite this alpha.
    if (image && chatBox) image->color.a = 0.95f;
    SortTexts(this, [&](engine::Text* text, engine::Text* placeholder) {
        // Chat colours are fixed instead of taken from the palette, and the early return skips the
        // inset below, which leaves the labels' rectangles as placed.
        if (chatBox) {
            if (text) text->color = Color::white;
            if (placeholder) placeholder->color = Color(0.5f, 0.5f, 0.5f, 1);
            return;
        }
        for (auto* t : {text, placeholder})
            if (t) Inset(t);
        if (text) text->color = UISettings::BasicTextColor();
        if (placeholder) placeholder->color = WithAlpha(UISettings::BasicTextColor(), 0.5f);
    });
}

void BasicIconButton::Awake() {
    auto* button = GetComponent<engine::Button>();
    if (!button) return;
    if (auto* image = GetComponent<engine::Image>()) image->pixelsPerUnitMultiplier = 1;
    UIHelpers::SetIconButtonColor(button, buttonState);
    if (auto* text = GetComponentInChildren<engine::Text>(true)) {
        UIHelpers::SetTextFont(text, fontType);
        // A positive fontSize has the last word: the Basic font gives 20, but 14 if fontSize is
        // 14. With another font and fontSize 0, the size is whatever the text has after
        // SetTextFont. Best fit is not switched on here, unlike in BasicButton.
        if (fontType == Utils::FontType::Basic) text->fontSize = 20;
        if (fontSize > 0) text->fontSize = fontSize;
    }
}

}  // namespace bw
