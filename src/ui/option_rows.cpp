/*
 * Implements the rows of a settings list: stepped options, stepped integers, a slider with a
 * number field, text fields and toggles. In the stepped and slider rows, user input reaches
 * ChangeValue through listeners that OnEnable adds once; it updates value, raises ValueChanged and
 * then redraws through RefreshShownValue, while the SetCurrentValue methods and Setup redraw
 * without raising the event. For keyboard or gamepad movement, SetNavigation links a row's
 * controls to the outer controls of its neighbours, using the shared helpers at the top.
 */
#include "src/ui/option_rows.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/generic.h"
#include "src/core/localization_helpers.h"

namespace bw {

namespace {

// Serves both as the matching tolerance and as the limit below which a wanted float counts as zero
// and is not searched for.
constexpr float kFloatMatch = 1e-4f;

// The first and last rows have no neighbour on one side, so a null row gives a null target instead
// of a call.
engine::Selectable* Left(INavigationListOption* row) {
    return row ? row->GetLeftSideNavigation() : nullptr;
}
engine::Selectable* Right(INavigationListOption* row) {
    return row ? row->GetRightSideNavigation() : nullptr;
}

/// Up, down, left and right targets; keepMode leaves the control's navigation mode as the scene set it.
void Wire(engine::Selectable* control, engine::Selectable* up, engine::Selectable* down,
          engine::Selectable* left, engine::Selectable* right, bool keepMode = false) {
    if (!control) return;
    // The whole navigation is copied, edited and written back, so with keepMode the mode set in
    // the scene survives.
    engine::Navigation nav = control->navigation;
    if (!keepMode) nav.mode = engine::Navigation::Mode::Explicit;
    nav.selectOnUp = up;
    nav.selectOnDown = down;
    nav.selectOnLeft = left;
    nav.selectOnRight = right;
    control->navigation = nav;
}

/// The controls below a row: the next row's sides, or the list's own next control.
struct Below {
    engine::Selectable* left;
    engine::Selectable* right;
};
Below ControlsBelow(INavigationListOption* downItem, engine::Selectable* downNavigation) {
    // Each side falls back on its own: if the row below has only a right control, the left one
    // leads to downNavigation. The upward direction has no such fallback.
    engine::Selectable* l = Left(downItem);
    engine::Selectable* r = Right(downItem);
    return {l ? l : downNavigation, r ? r : downNavigation};
}

template <class Row>
void OnClick(engine::Button* button, Row* row, int step) {
    if (!button) return;
    // The row reference is tested at each click, so a click after it has become null does nothing.
    button->onClick.AddListener([self = engine::Ref<Row>(row), step] {
        if (self) self->ChangeValue(step);
    });
}

void Show(engine::InputField* field, const std::string& text) {
    // Written without notifying, so that showing a value is not taken for an edit; in
    // SliderAndTextSelect a notification could lead back into ChangeValueText.
    if (field) field->SetTextWithoutNotify(text);
}

void Hide(engine::Button* button) {
    if (button) button->gameObject()->SetActive(false);
}

/// Maps whose names are shown by fixed texts.
std::string ShownOptionText(const std::string& text) {
    // The match is exact, including case. Just the shown text is replaced; the option keeps its
    // own optionText.
    if (text == "Cracked Blade Azula") return "断裂之刃阿祖拉";
    if (text == "The Specialists Dojo") return "专家训练场";
    if (text == "Arena Of Blades") return "刀锋竞技场";
    return text;
}

}  // namespace

// ---- ButtonOptionSelect -------------------------------------------------------------------------------

void ButtonOptionSelect::OnEnable() {
    // OnEnable runs again whenever the row is re-enabled. Without this flag each run would add
    // another listener, and one click would then step twice.
    if (wired_) return;
    wired_ = true;
    OnClick(nextButton.get(), this, 1);
    OnClick(previousButton.get(), this, -1);
}

const ButtonOption* ButtonOptionSelect::GetCurrentValue() const {
    // SetCurrentValue(int) stores any index unchecked, so the range has to be tested on reading.
    if (value < 0 || value >= int(buttonOptions.size())) return nullptr;
    return &buttonOptions[size_t(value)];
}

void ButtonOptionSelect::ChangeValue(int valueChange) {
    const int count = int(buttonOptions.size());
    if (count == 0) return;
    value += valueChange;
    // Overshooting lands on the opposite end and not on a remainder: with 3 options, 2 + 1 gives 0
    // and 0 - 1 gives 2, but 1 + 5 also gives 0.
    if (value < 0)
        value = count - 1;
    else if (value >= count)
        value = 0;
    // Raised before the redraw, so if a listener sets another value, the text written below is
    // already that one.
    ValueChanged.Invoke(this);
    RefreshShownValue();
}

void ButtonOptionSelect::SetCurrentValue(int newValue) {
    // An index outside the list leaves the old text on show, because RefreshShownValue finds no
    // option. The next step returns to the list: 7 + 1 with 3 options gives 0.
    value = newValue;
    RefreshShownValue();
}

void ButtonOptionSelect::SetCurrentValue(const ButtonOption& option) {
    // A missing float counts as 0, here and in the list. With floats 0.5, 1 and 2, a wanted
    // 1.00005 selects index 1, while a wanted 0 skips the search.
    const float wanted = option.optionFloatValue.value_or(0);
    if (std::fabs(wanted) > kFloatMatch)
        for (size_t i = 0; i < buttonOptions.size(); ++i)
            if (std::fabs(buttonOptions[i].optionFloatValue.value_or(0) - wanted) < kFloatMatch) {
                value = int(i);
                break;
            }
    RefreshShownValue();
}

void ButtonOptionSelect::SetCurrentIntValue(int newValue) {
    for (size_t i = 0; i < buttonOptions.size(); ++i)
        if (buttonOptions[i].optionIntValue == newValue) {
            value = int(i);
            break;
        }
    RefreshShownValue();
}

void ButtonOptionSelect::RefreshShownValue() {
    const ButtonOption* option = GetCurrentValue();
    if (!option) return;
    Show(currentOptionText.get(), ShownOptionText(option->optionText.value_or("")));
}

engine::Selectable* ButtonOptionSelect::GetLeftSideNavigation() {
    return previousButton.get();
}
engine::Selectable* ButtonOptionSelect::GetRightSideNavigation() {
    return nextButton.get();
}

void ButtonOptionSelect::SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                                       engine::Selectable* downNavigation,
                                       engine::Selectable* rightNavigation) {
    // Moving up or down stays on the same side: previous leads to the left controls of the
    // neighbouring rows and next to their right ones.
    const Below below = ControlsBelow(downItem, downNavigation);
    Wire(previousButton.get(), Left(upItem), below.left, nullptr, nextButton.get());
    Wire(nextButton.get(), Right(upItem), below.right, previousButton.get(), rightNavigation);
}

void ButtonOptionSelect::DisableGameSetting() {
    Hide(nextButton.get());
    Hide(previousButton.get());
}

void ButtonOptionSelect::OnCloned(const engine::CloneMap& map) {
    nextButton = map.Remap(nextButton);
    previousButton = map.Remap(previousButton);
    currentOptionText = map.Remap(currentOptionText);
    // A flag carried over as true would stop OnEnable from attaching listeners to the clone's own
    // buttons.
    wired_ = false;
}

// ---- ButtonIntOptionSelect ----------------------------------------------------------------------------

void ButtonIntOptionSelect::OnEnable() {
    if (wired_) return;
    wired_ = true;
    OnClick(nextButton.get(), this, 1);
    OnClick(previousButton.get(), this, -1);
    OnClick(nextNextButton.get(), this, 10);
    OnClick(previousPreviousButton.get(), this, -10);
}

void ButtonIntOptionSelect::ChangeValue(int valueChange) {
    value += valueChange;
    // With value 4 a step of -10 gives 0, or -6 when negatives are allowed. The event is raised
    // even if the value was 0 already.
    if (onlyPositiveValues && value < 0) value = 0;
    ValueChanged.Invoke(this);
    RefreshShownValue();
}

void ButtonIntOptionSelect::SetCurrentValue(int newValue) {
    value = onlyPositiveValues && newValue < 0 ? 0 : newValue;
    RefreshShownValue();
}

void ButtonIntOptionSelect::RefreshShownValue() {
    // The replacement text needs both a value of 0 and a non-empty string; otherwise the number
    // itself is shown.
    Show(currentOptionText.get(),
         value == 0 && !textValueForZeroDisplay.empty() ? textValueForZeroDisplay : std::to_string(value));
}

engine::Selectable* ButtonIntOptionSelect::GetLeftSideNavigation() {
    return previousPreviousButton.get();
}
engine::Selectable* ButtonIntOptionSelect::GetRightSideNavigation() {
    return nextNextButton.get();
}

void ButtonIntOptionSelect::SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                                          engine::Selectable* downNavigation,
                                          engine::Selectable* rightNavigation) {
    // From left to right the order is -10, -1, +1, +10. A neighbour exposes just its two outer
    // controls, so both minus buttons share its left one and both plus buttons its right one.
    const Below below = ControlsBelow(downItem, downNavigation);
    Wire(previousPreviousButton.get(), Left(upItem), below.left, nullptr, previousButton.get());
    Wire(previousButton.get(), Left(upItem), below.left, previousPreviousButton.get(), nextButton.get());
    Wire(nextButton.get(), Right(upItem), below.right, previousButton.get(), nextNextButton.get());
    Wire(nextNextButton.get(), Right(upItem), below.right, nextButton.get(), rightNavigation);
}

void ButtonIntOptionSelect::DisableGameSetting() {
    for (auto* b :
         {nextButton.get(), previousButton.get(), nextNextButton.get(), previousPreviousButton.get()})
        Hide(b);
}

void ButtonIntOptionSelect::OnCloned(const engine::CloneMap& map) {
    nextButton = map.Remap(nextButton);
    previousButton = map.Remap(previousButton);
    nextNextButton = map.Remap(nextNextButton);
    previousPreviousButton = map.Remap(previousPreviousButton);
    currentOptionText = map.Remap(currentOptionText);
    wired_ = false;
}

// ---- SliderAndTextSelect ------------------------------------------------------------------------------

void SliderAndTextSelect::OnEnable() {
    if (wired_) return;
    wired_ = true;
    auto self = engine::Ref<SliderAndTextSelect>(this);
    if (slider)
        slider->onValueChanged.AddListener([self](float v) {
            if (self && !self->settingUp_) self->ChangeValue(v);
        });
    if (inputField)
        inputField->onEndEdit.AddListener([self](const std::string& text) {
            if (self) self->ChangeValueText(text);
        });
}

void SliderAndTextSelect::Setup(float newMinValue, float newMaxValue, float newValue, bool wholeNumbers) {
    value = newValue;
    minValue = newMinValue;
    maxValue = newMaxValue;
    wholeNumbers_ = wholeNumbers;
    // If the slider reports a change while its range is being set, ChangeValue would overwrite the
    // value stored above and raise ValueChanged; the listener ignores such reports while this flag
    // is set.
    settingUp_ = true;
    if (slider) {
        slider->SetRange(newMinValue, newMaxValue);
        slider->SetWholeNumbers(wholeNumbers);
    }
    settingUp_ = false;
    if (inputField)
        inputField->contentType = wholeNumbers ? engine::InputField::ContentType::IntegerNumber
                                               : engine::InputField::ContentType::Standard;
    RefreshShownValue();
}

void SliderAndTextSelect::ChangeValueText(const std::string& newTextValue) {
    float v = 0;
    std::string shown;
    // v is reset on failure, so nothing the conversion may have left in it is used. With a range
    // of 1 to 10, unreadable text becomes 0 and is then clamped to 1.
    if (!Generic::ConvertToRoundedFloat(newTextValue, v, shown)) v = 0;
    ChangeValue(v);
}

void SliderAndTextSelect::ChangeValue(float newValue) {
    // Slider moves and typed numbers both end here, so this one clamp covers all user input.
    value = engine::Mathf::Clamp(newValue, minValue, maxValue);
    if (ValueChanged.size() > 0) ValueChanged.Invoke(this);
    RefreshShownValue();
}

void SliderAndTextSelect::RefreshShownValue() {
    // A notifying call would run the slider's listener and enter ChangeValue again.
    if (slider) slider->SetValueWithoutNotify(value);
    char buffer[64];
    if (wholeNumbers_)
        std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(value));
    else
        std::snprintf(buffer, sizeof buffer, "%.2f", double(value));
    Show(inputField.get(), buffer);
}

void SliderAndTextSelect::OnCloned(const engine::CloneMap& map) {
    slider = map.Remap(slider);
    inputField = map.Remap(inputField);
    // Reset so that the clone's OnEnable adds listeners to its own slider and field.
    wired_ = false;
}

// ---- TextOptionSelect, ToggleOptionSelect, DisableableToggle, MultiselectItem --------------------------

engine::Selectable* TextOptionSelect::GetLeftSideNavigation() {
    return inputFieldText.get();
}
engine::Selectable* TextOptionSelect::GetRightSideNavigation() {
    return inputFieldText.get();
}

void TextOptionSelect::SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                                     engine::Selectable* downNavigation,
                                     engine::Selectable* rightNavigation) {
    // The one field is both the left and the right side of this row, so the left targets of the
    // neighbours are used. Passing true keeps the field's navigation mode.
    Wire(inputFieldText.get(), Left(upItem), ControlsBelow(downItem, downNavigation).left, nullptr,
         rightNavigation, true);
}

void TextOptionSelect::DisableGameSetting() {
    if (inputFieldText) inputFieldText->SetInteractable(false);
}

void TextOptionSelect::OnCloned(const engine::CloneMap& map) {
    inputFieldText = map.Remap(inputFieldText);
}

engine::Selectable* ToggleOptionSelect::GetLeftSideNavigation() {
    return toggle.get();
}
engine::Selectable* ToggleOptionSelect::GetRightSideNavigation() {
    return toggle.get();
}

void ToggleOptionSelect::SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                                       engine::Selectable* downNavigation,
                                       engine::Selectable* rightNavigation) {
    // Unlike the text row, this switches the toggle to explicit navigation.
    Wire(toggle.get(), Left(upItem), ControlsBelow(downItem, downNavigation).left, nullptr, rightNavigation);
}

void ToggleOptionSelect::OnCloned(const engine::CloneMap& map) {
    toggle = map.Remap(toggle);
}

void DisableableToggle::DisableGameSetting() {
    if (toggle) toggle->SetInteractable(false);
}

void DisableableToggle::OnCloned(const engine::CloneMap& map) {
    toggle = map.Remap(toggle);
}

void MultiselectItem::SetText(std::string_view text) {
    // The key is resolved once, at this call; a later language change needs another SetText.
    if (titleText) titleText->text = LocalizationHelpers::LocalizedText(text);
}

void MultiselectItem::OnCloned(const engine::CloneMap& map) {
    titleText = map.Remap(titleText);
    checkBox = map.Remap(checkBox);
}

namespace OrlinUIExtensionMethods::MyExtensions {

std::string GetStringValue(const engine::Dropdown::OptionData* optionData) {
    // The cast gives null for a null pointer as well as for a plain option, so both end in the
    // default value.
    const auto* withValue = dynamic_cast<const OptionDataWithValue*>(optionData);
    return withValue ? withValue->stringValue : std::string();
}

float GetFloatValue(const engine::Dropdown::OptionData* optionData) {
    const auto* withValue = dynamic_cast<const OptionDataWithValue*>(optionData);
    return withValue ? withValue->floatValue : 0.0f;
}

}  // namespace OrlinUIExtensionMethods::MyExtensions

}  // namespace bw
