#pragma once
#include <any>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/dropdown.h"

namespace engine {
class Button;
class InputField;
class Selectable;
class Slider;
class Text;
class Texture2D;
class Toggle;
}  // namespace engine

namespace bw {

/// A settings row whose controls a list wires explicitly to the rows above and below.
class INavigationListOption {
public:
    virtual ~INavigationListOption() = default;
    /// The row's leftmost selectable control.
    virtual engine::Selectable* GetLeftSideNavigation() = 0;
    /// The row's rightmost selectable control.
    virtual engine::Selectable* GetRightSideNavigation() = 0;
    /// upItem and downItem are the neighbouring rows (null at the ends), downNavigation the control after
    /// the list, rightNavigation the control to its right.
    virtual void SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                               engine::Selectable* downNavigation, engine::Selectable* rightNavigation) = 0;
};

/// A row of a shared setting that this player may see but not change.
class IDisableableGameSetting {
public:
    virtual ~IDisableableGameSetting() = default;
    /// Read-only for this player; the value stays visible.
    virtual void DisableGameSetting() = 0;
};

/// One entry of a ButtonOptionSelect; owners fill what they need.
struct ButtonOption {
    std::optional<float> optionFloatValue;
    std::optional<std::string> optionValue;
    /// The text shown.
    std::optional<std::string> optionText;
    std::optional<int> optionIntValue;
};

/// Row events carry the row as sender (a plain event handler with empty arguments).
using RowEvent = engine::Event<engine::Component*>;

/// A value stepped through a list of options with previous and next, wrapping at both ends.
class ButtonOptionSelect : public engine::Cloneable<ButtonOptionSelect>,
                           public INavigationListOption,
                           public IDisableableGameSetting {
public:
    engine::Ref<engine::Button> nextButton, previousButton;
    /// Shows the value.
    engine::Ref<engine::InputField> currentOptionText;
    std::vector<ButtonOption> buttonOptions;
    /// The selected index.
    int value = 0;
    /// Raised for user steps only, before the shown text changes.
    RowEvent ValueChanged;

    /// The selected option, null when value is outside the list.
    const ButtonOption* GetCurrentValue() const;
    /// Steps and wraps; an empty list changes nothing and raises nothing.
    void ChangeValue(int valueChange);
    /// No range check, no event.
    void SetCurrentValue(int newValue);
    /// The first option with the same non-zero float value (within 1e-4); otherwise the selection stays.
    void SetCurrentValue(const ButtonOption& option);
    /// The first option with this int value; otherwise the selection stays.
    void SetCurrentIntValue(int newValue);
    void RefreshShownValue();

    engine::Selectable* GetLeftSideNavigation() override;
    engine::Selectable* GetRightSideNavigation() override;
    void SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                       engine::Selectable* downNavigation, engine::Selectable* rightNavigation) override;
    void DisableGameSetting() override;
    void OnEnable() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    bool wired_ = false;
};

/// An integer stepped by 1 and 10, clamped at 0 (with onlyPositiveValues) and unbounded above.
class ButtonIntOptionSelect : public engine::Cloneable<ButtonIntOptionSelect>,
                              public INavigationListOption,
                              public IDisableableGameSetting {
public:
    engine::Ref<engine::Button> nextButton, previousButton, nextNextButton, previousPreviousButton;
    engine::Ref<engine::InputField> currentOptionText;
    int value = 0;
    bool onlyPositiveValues = true;
    /// Shown instead of 0 when not empty (a word meaning none).
    std::string textValueForZeroDisplay;
    RowEvent ValueChanged;

    int GetCurrentValue() const { return value; }
    void ChangeValue(int valueChange);
    void SetCurrentValue(int newValue);
    void RefreshShownValue();

    engine::Selectable* GetLeftSideNavigation() override;
    engine::Selectable* GetRightSideNavigation() override;
    void SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                       engine::Selectable* downNavigation, engine::Selectable* rightNavigation) override;
    void DisableGameSetting() override;
    void OnEnable() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    bool wired_ = false;
};

/// A slider coupled to a number field, the value clamped into minValue..maxValue.
class SliderAndTextSelect : public engine::Cloneable<SliderAndTextSelect> {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::InputField> inputField;
    float value = 0;
    float minValue = 0, maxValue = 1;
    RowEvent ValueChanged;

    /// The value is not clamped here; whole numbers make the field accept integers only.
    void Setup(float newMinValue, float newMaxValue, float newValue, bool wholeNumbers);
    void ChangeValue(float newValue);
    /// Unreadable text counts as 0 (then clamped); ',' reads as '.', two decimals.
    void ChangeValueText(const std::string& newTextValue);
    /// Moves the slider and writes the field without raising their events.
    void RefreshShownValue();

    void OnEnable() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    bool wholeNumbers_ = false;
    bool wired_ = false;
    /// The slider's own notifications while Setup changes its range are not user input.
    bool settingUp_ = false;
};

/// A text row: its field keeps the navigation mode set in the scene.
class TextOptionSelect : public engine::Cloneable<TextOptionSelect>,
                         public INavigationListOption,
                         public IDisableableGameSetting {
public:
    engine::Ref<engine::InputField> inputFieldText;

    engine::Selectable* GetLeftSideNavigation() override;
    engine::Selectable* GetRightSideNavigation() override;
    void SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                       engine::Selectable* downNavigation, engine::Selectable* rightNavigation) override;
    void DisableGameSetting() override;
    void OnCloned(const engine::CloneMap& map) override;
};

/// A toggle row; it has no read-only mode.
class ToggleOptionSelect : public engine::Cloneable<ToggleOptionSelect>, public INavigationListOption {
public:
    engine::Ref<engine::Toggle> toggle;

    engine::Selectable* GetLeftSideNavigation() override;
    engine::Selectable* GetRightSideNavigation() override;
    void SetNavigation(INavigationListOption* upItem, INavigationListOption* downItem,
                       engine::Selectable* downNavigation, engine::Selectable* rightNavigation) override;
    void OnCloned(const engine::CloneMap& map) override;
};

/// A toggle that a shared setting can make read-only.
class DisableableToggle : public engine::Cloneable<DisableableToggle>, public IDisableableGameSetting {
public:
    engine::Ref<engine::Toggle> toggle;
    void DisableGameSetting() override;
    void OnCloned(const engine::CloneMap& map) override;
};

/// One entry of a multi-select list; value is whatever the owner attaches.
class MultiselectItem : public engine::Cloneable<MultiselectItem> {
public:
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Toggle> checkBox;
    std::any value;
    /// The text of a text key.
    void SetText(std::string_view text);
    void OnCloned(const engine::CloneMap& map) override;
};

/// A map and the picture the match settings show for it.
struct MapItem {
    std::string mapName;
    std::shared_ptr<engine::Texture2D> backgroundImage;
};

/// A dropdown option carrying a string and a float beside its text.
struct OptionDataWithValue : engine::Dropdown::OptionData {
    OptionDataWithValue() = default;
    std::string stringValue;
    float floatValue = 0;
};

namespace OrlinUIExtensionMethods::MyExtensions {
/// stringValue of an OptionDataWithValue, else "".
std::string GetStringValue(const engine::Dropdown::OptionData* optionData);
/// floatValue of an OptionDataWithValue, else 0.
float GetFloatValue(const engine::Dropdown::OptionData* optionData);
}  // namespace OrlinUIExtensionMethods::MyExtensions

}  // namespace bw
