#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/ui/event_system.h"
#include "src/ui/ui_helpers.h"

namespace engine {
class Button;
class Image;
class Selectable;
class Slider;
class Text;
class Toggle;
}  // namespace engine

namespace bw {

/// Styles the button on its object once, when created: the nine-sliced "Icons/UI/Button9" background, the
/// palette colours of buttonState, and a best-fit label inset in the button. A non-interactable button
/// still shows where gamepad selection is (a lighter disabled colour while selected).
class BasicButton : public engine::Cloneable<BasicButton>,
                    public engine::ISelectHandler,
                    public engine::IDeselectHandler {
public:
    engine::Ref<engine::Button> button;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> backgroundImage;
    /// Written back by UIHelpers::SetButtonColor whenever a menu re-themes the button.
    Utils::ButtonState buttonState = Utils::ButtonState::Basic;
    Utils::FontType fontType = Utils::FontType::Basic;
    /// 0: the font type's size.
    int fontSize = 0;
    /// The button the core manager selects when navigation starts with nothing selected.
    bool selectFirst = false;
    /// HTML colours; empty: none.
    std::string overrideColor, overrideTextColor;
    /// Leaves the label's rectangle as placed.
    bool disableRectTransformOffsets = false;
    bool overrideBottomOffsetBool = false;
    float overrideBottomOffsetFloat = 6;
    engine::Color disabledColor = engine::Color::black;
    engine::Color disabledSelectedColor = engine::Color::black;

    /// The label's bottom offset.
    float overrideBottomValue() const { return overrideBottomOffsetBool ? overrideBottomOffsetFloat : 6.0f; }
    /// Takes the button's current disabled colour and its highlight.
    void UpdateDisabledColors();
    /// The label in the text colour when interactable, the disabled text colour when not (no override).
    void CheckDisableColor();

    void Awake() override;
    void OnSelect(engine::BaseEventData& e) override;
    void OnDeselect(engine::BaseEventData& e) override;
    void OnCloned(const engine::CloneMap& map) override;
};

/// Styles its slider when created; selection-aware disabled colour as BasicButton.
class BasicSlider : public engine::Cloneable<BasicSlider>,
                    public engine::ISelectHandler,
                    public engine::IDeselectHandler {
public:
    engine::Ref<engine::Slider> slider;
    engine::Color disabledColor = engine::Color::black;
    engine::Color disabledSelectedColor = engine::Color::black;

    void Awake() override;
    void OnSelect(engine::BaseEventData& e) override;
    void OnDeselect(engine::BaseEventData& e) override;
    void OnCloned(const engine::CloneMap& map) override;
};

/// Styles its toggle when created (the "Label" text fits between 6 and its size); selection-aware disabled
/// colour as BasicButton.
class BasicToggle : public engine::Cloneable<BasicToggle>,
                    public engine::ISelectHandler,
                    public engine::IDeselectHandler {
public:
    engine::Ref<engine::Toggle> toggle;
    engine::Color disabledColor = engine::Color::black;
    engine::Color disabledSelectedColor = engine::Color::black;

    void Awake() override;
    void OnSelect(engine::BaseEventData& e) override;
    void OnDeselect(engine::BaseEventData& e) override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
