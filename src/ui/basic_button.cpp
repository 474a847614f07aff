/*
 * Themes buttons, sliders and toggles once in Awake and keeps gamepad selection visible on the
 * non-interactable ones. Each Awake lets UIHelpers colour the control first, then reads back its
 * disabled colour and derives a highlighted variant. OnSelect and OnDeselect write one or the
 * other into the control's disabledColor, so they rely on Awake having taken both. OnCloned passes
 * the stored references through the clone map.
 */
#include "src/ui/basic_button.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/ui/ui_settings.h"

namespace bw {

using BasicUI::UISettings;
using Utils::UIHelpers;

namespace {

void SetDisabled(engine::Selectable* control, const engine::Color& color) {
    if (control) control->colors.disabledColor = color;
}

// With a null control both outputs keep the values they came with.
void TakeDisabledColors(const engine::Selectable* control, engine::Color& disabled, engine::Color& selected) {
    if (!control) return;
    disabled = control->colors.disabledColor;
    selected = UIHelpers::HighlightColor(disabled);
}

}  // namespace

void BasicButton::Awake() {
    backgroundImage = GetComponent<engine::Image>();
    button = GetComponent<engine::Button>();
    if (!button) return;
    if (backgroundImage) {
        // If the sprite does not load, the image keeps its own sprite and type; the multiplier and
        // the white face below apply either way.
        if (auto sprite = engine::Resources::Load<engine::Sprite>("Icons/UI/Button9")) {
            backgroundImage->sprite = sprite;
            backgroundImage->type = engine::Image::Type::Sliced;
        }
        backgroundImage->pixelsPerUnitMultiplier = 1;
        // The button's tint carries the theme colour; a face colour of its own would darken it further.
        backgroundImage->color = engine::Color::white;
    }
    UIHelpers::SetButtonColor(button.get(), buttonState, overrideColor, overrideTextColor);
    // Must follow SetButtonColor, since it reads the colours the button holds at that moment.
    UpdateDisabledColors();
    text = GetComponentInChildren<engine::Text>(true);
    if (engine::Text* label = text.get()) {
        if (!disableRectTransformOffsets) {
            auto* rt = label->rectTransform();
            // On a label stretched over a 160 x 40 button, the default offsets leave a text area
            // of 152 x 28.
            rt->SetOffsetMin({4, overrideBottomValue()});
            rt->SetOffsetMax({-4, -6});
        }
        label->resizeTextForBestFit = true;
        label->alignByGeometry = true;
        label->resizeTextMinSize = 6;
        label->resizeTextMaxSize = 24;
        UIHelpers::SetTextFont(label, fontType);
        // Later settings win: the Basic font caps the text at 20, then a positive fontSize
        // replaces either cap. With fontSize 14 the label fits between 6 and 14.
        if (fontType == Utils::FontType::Basic) {
            label->fontSize = 20;
            label->resizeTextMaxSize = 20;
        }
        if (fontSize > 0) {
            label->fontSize = fontSize;
            label->resizeTextMaxSize = fontSize;
        }
    }
    CheckDisableColor();
}

// Call it while the plain disabled colour is in place; during selection the button holds the
// highlighted one, which would be taken as the base.
void BasicButton::UpdateDisabledColors() {
    TakeDisabledColors(button.get(), disabledColor, disabledSelectedColor);
}

// Not tracked automatically: Awake runs it once, so a later change of interactable needs another
// call before the label shows it.
void BasicButton::CheckDisableColor() {
    if (!text || !button || !overrideTextColor.empty()) return;
    text->color =
        button->interactable() ? UISettings::BasicTextColor() : UISettings::BasicDisabledTextColor();
}

void BasicButton::OnSelect(engine::BaseEventData&) {
    SetDisabled(button.get(), disabledSelectedColor);
}
void BasicButton::OnDeselect(engine::BaseEventData&) {
    SetDisabled(button.get(), disabledColor);
}

void BasicButton::OnCloned(const engine::CloneMap& map) {
    button = map.Remap(button);
    text = map.Remap(text);
    backgroundImage = map.Remap(backgroundImage);
}

void BasicSlider::Awake() {
    slider = GetComponent<engine::Slider>();
    if (!slider) return;
    UIHelpers::SetSliderColor(slider.get());
    TakeDisabledColors(slider.get(), disabledColor, disabledSelectedColor);
}

void BasicSlider::OnSelect(engine::BaseEventData&) {
    SetDisabled(slider.get(), disabledSelectedColor);
}
void BasicSlider::OnDeselect(engine::BaseEventData&) {
    SetDisabled(slider.get(), disabledColor);
}
void BasicSlider::OnCloned(const engine::CloneMap& map) {
    slider = map.Remap(slider);
}

void BasicToggle::Awake() {
    toggle = GetComponent<engine::Toggle>();
    if (!toggle) return;
    UIHelpers::SetToggleColor(toggle.get());
    TakeDisabledColors(toggle.get(), disabledColor, disabledSelectedColor);
    if (auto* label = transform()->Find("Label"))
        if (auto* t = label->GetComponent<engine::Text>()) {
            t->resizeTextForBestFit = true;
            t->resizeTextMinSize = 6;
            // The size the label already has becomes its upper limit, so best fit can shrink it
            // but not enlarge it.
            t->resizeTextMaxSize = t->fontSize;
        }
}

void BasicToggle::OnSelect(engine::BaseEventData&) {
    SetDisabled(toggle.get(), disabledSelectedColor);
}
void BasicToggle::OnDeselect(engine::BaseEventData&) {
    SetDisabled(toggle.get(), disabledColor);
}
void BasicToggle::OnCloned(const engine::CloneMap& map) {
    toggle = map.Remap(toggle);
}

}  // namespace bw
