/*
 * Builds option rows, drives them through their buttons, sliders and text callbacks, and checks
 * the shown text, stored value, events and navigation links. The fixture creates a row inactive,
 * attaches its controls and then activates it, because rows hook up their controls on being
 * enabled. Values set through a row's own methods stay silent, while input through a control
 * raises ValueChanged before the text is redrawn. The last two tests need no rows: they read
 * values carried by dropdown options and descriptions of a small test enum, whose descriptor is
 * specialised here.
 */
#include <functional>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/localization.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/option_rows.h"
#include "tests/src/ui/ui_kit_fixture.h"

namespace bwtest {
enum class RowTestEnum { Plain = 0, Keyed = 1, Missing = 2 };
}

// Must stand before the first GetDescription call for this enum, since a specialisation has to be
// declared before a use that would instantiate the primary template. The leading number ties an
// entry to its enumerator's value.
template <>
struct bw::EnumDescriptor<bwtest::RowTestEnum> {
    static constexpr std::array<EnumValueInfo, 3> values{{
        {0, "Plain"},
        {1, "Keyed", DescriptionKind::LocalizedKey, "row_test_key"},
        {2, "Missing", DescriptionKind::LocalizedKey, "row_test_missing_key"},
    }};
};

namespace bwtest {
namespace {

using namespace engine;

/// Rows built as their templates build them, wired once enabled.
class Rows : public UiKitTest {
protected:
    // Controls hang from the canvas and not from the row, so they are active while the row is
    // still inactive.
    Button* NewButton() { return UiFactory::CreateButton(canvasObject->transform(), "b"); }
    InputField* NewField() { return UiFactory::CreateInputField(canvasObject->transform(), ""); }
    // Returns the row inactive. The caller attaches the controls and then activates it; activated
    // earlier, it would be enabled with its control fields unset.
    template <class Row>
    Row* NewRow() {
        auto* go = GameObject::Create("Row", canvasObject->transform());
        go->SetActive(false);
        return go->AddComponent<Row>();
    }
    // Past the first option, index, int and float differ, so a mixed-up lookup shows: index 2
    // carries int 20 and float 0.5. Passing 0 gives an empty list.
    bw::ButtonOptionSelect* OptionRow(int options) {
        auto* row = NewRow<bw::ButtonOptionSelect>();
        row->previousButton = NewButton();
        row->nextButton = NewButton();
        row->currentOptionText = NewField();
        for (int i = 0; i < options; ++i) {
            bw::ButtonOption o;
            o.optionText = "option " + std::to_string(i);
            o.optionIntValue = i * 10;
            o.optionFloatValue = 0.25f * i;
            row->buttonOptions.push_back(o);
        }
        row->gameObject()->SetActive(true);
        return row;
    }
    // The outer buttons step by 10 and the inner ones by 1: in the table below 95 becomes 105,
    // then 106.
    bw::ButtonIntOptionSelect* IntRow() {
        auto* row = NewRow<bw::ButtonIntOptionSelect>();
        row->previousPreviousButton = NewButton();
        row->previousButton = NewButton();
        row->nextButton = NewButton();
        row->nextNextButton = NewButton();
        row->currentOptionText = NewField();
        row->gameObject()->SetActive(true);
        return row;
    }
    bw::SliderAndTextSelect* SliderRow() {
        auto* row = NewRow<bw::SliderAndTextSelect>();
        row->slider = UiFactory::CreateSlider(canvasObject->transform());
        row->inputField = NewField();
        row->gameObject()->SetActive(true);
        return row;
    }
    bw::TextOptionSelect* TextRow() {
        auto* row = NewRow<bw::TextOptionSelect>();
        row->inputFieldText = NewField();
        // A mode other than Explicit lets the navigation test see that SetNavigation fills in the
        // links but leaves this field's mode alone.
        row->inputFieldText->navigation.mode = Navigation::Mode::Vertical;
        row->gameObject()->SetActive(true);
        return row;
    }
    bw::ToggleOptionSelect* ToggleRow() {
        auto* row = NewRow<bw::ToggleOptionSelect>();
        row->toggle = UiFactory::CreateToggle(canvasObject->transform(), "t");
        row->gameObject()->SetActive(true);
        return row;
    }
};

TEST_F(Rows, EdgeCases) {
    struct Case {
        const char* name;
        std::function<std::string()> run;
        const char* shown;
    };
    const Case cases[] = {
        {"next past the last wraps to the first",
         [&] {
             auto* r = OptionRow(3);
             r->SetCurrentValue(2);
             r->nextButton->onClick.Invoke();
             return r->currentOptionText->text();
         },
         "option 0"},
        {"previous before the first wraps to the last",
         [&] {
             auto* r = OptionRow(3);
             r->SetCurrentValue(0);
             r->previousButton->onClick.Invoke();
             return r->currentOptionText->text();
         },
         "option 2"},
        {"float 0 keeps the selection",
         [&] {
             auto* r = OptionRow(3);
             r->SetCurrentValue(1);
             bw::ButtonOption o;
             // The first option's float is 0 as well, so a plain match would move the selection
             // from 1 to 0; a float of 0 counts as no value given.
             o.optionFloatValue = 0;
             r->SetCurrentValue(o);
             return std::to_string(r->value);
         },
         "1"},
        {"float value selects its option",
         [&] {
             auto* r = OptionRow(3);
             bw::ButtonOption o;
             // Differs from option 2's 0.5 by 0.00005, so the match has to allow a small
             // tolerance.
             o.optionFloatValue = 0.50005f;
             r->SetCurrentValue(o);
             return std::to_string(r->value);
         },
         "2"},
        {"unknown float keeps the selection",
         [&] {
             auto* r = OptionRow(3);
             r->SetCurrentValue(1);
             bw::ButtonOption o;
             o.optionFloatValue = 9;
             r->SetCurrentValue(o);
             return std::to_string(r->value);
         },
         "1"},
        {"int value selects its option",
         [&] {
             auto* r = OptionRow(3);
             r->SetCurrentIntValue(20);
             return r->currentOptionText->text();
         },
         "option 2"},
        {"outside the list: no current option, text kept",
         [&] {
             auto* r = OptionRow(3);
             r->SetCurrentValue(1);
             // Index 5 lies outside 0 to 2. GetCurrentValue then returns null, and with no text to
             // show the field keeps that of index 1.
             r->SetCurrentValue(5);
             return std::string(r->GetCurrentValue() ? "option" : "null") + " " +
                    r->currentOptionText->text();
         },
         "null option 1"},
        {"empty list: no step",
         [&] {
             auto* r = OptionRow(0);
             int raised = 0;
             // Counting events as well as reading the index shows that the click neither moves the
             // value nor notifies subscribers.
             r->ValueChanged.Subscribe([&](Component*) { ++raised; });
             r->nextButton->onClick.Invoke();
             return std::to_string(r->value) + " " + std::to_string(raised);
         },
         "0 0"},
        {"map names shown by their fixed texts",
         [&] {
             auto* r = OptionRow(1);
             // The fixed text is looked up when the field is written, so the selection is set
             // again to redraw it.
             r->buttonOptions[0].optionText = "Arena Of Blades";
             r->SetCurrentValue(0);
             return r->currentOptionText->text();
         },
         "刀锋竞技场"},
        {"int 3 - 10 clamps at 0",
         [&] {
             auto* r = IntRow();
             r->SetCurrentValue(3);
             // 3 - 10 is -7, which onlyPositiveValues raises to 0; the next case clears that flag
             // and gets -7.
             r->previousPreviousButton->onClick.Invoke();
             return r->currentOptionText->text();
         },
         "0"},
        {"int 3 - 10 without the flag",
         [&] {
             auto* r = IntRow();
             r->onlyPositiveValues = false;
             r->SetCurrentValue(3);
             r->previousPreviousButton->onClick.Invoke();
             return r->currentOptionText->text();
         },
         "-7"},
        {"int has no upper bound",
         [&] {
             auto* r = IntRow();
             r->SetCurrentValue(95);
             r->nextNextButton->onClick.Invoke();
             r->nextButton->onClick.Invoke();
             return r->currentOptionText->text();
         },
         "106"},
        {"int zero text",
         [&] {
             auto* r = IntRow();
             // Set before the value, because the shown text is chosen when the value is set. -4 is
             // first clamped to 0, and 0 then shows this text instead of a digit.
             r->textValueForZeroDisplay = "无限制";
             r->SetCurrentValue(-4);
             return r->currentOptionText->text();
         },
         "无限制"},
        {"slider 0,5",
         [&] {
             auto* r = SliderRow();
             // Minimum, maximum, starting value and whole-number mode. Starting at 0.3 makes an
             // ignored entry visible, as the field would still read 0.30; a decimal comma is read
             // like a point.
             r->Setup(0, 1, 0.3f, false);
             r->ChangeValueText("0,5");
             return r->inputField->text();
         },
         "0.50"},
        {"slider 0.123",
         [&] {
             auto* r = SliderRow();
             r->Setup(0, 1, 0.3f, false);
             r->ChangeValueText("0.123");
             return r->inputField->text();
         },
         "0.12"},
        {"slider letters",
         [&] {
             auto* r = SliderRow();
             r->Setup(0, 1, 0.3f, false);
             // Text that is no number counts as 0 and is not ignored: the value drops from 0.3 to
             // 0.
             r->ChangeValueText("abc");
             return r->inputField->text();
         },
         "0.00"},
        {"slider 7",
         [&] {
             auto* r = SliderRow();
             r->Setup(0, 1, 0.3f, false);
             // Above the maximum of 1, so the value is clamped, and field and slider both end at
             // 1.
             r->ChangeValueText("7");
             return r->inputField->text() + " " + std::to_string(r->slider->value());
         },
         "1.00 1.000000"},
        {"slider whole numbers",
         [&] {
             auto* r = SliderRow();
             r->Setup(0, 10, 4, true);
             // Whole-number mode cuts the fraction off, where rounding would give 7, and shows no
             // decimals.
             r->ChangeValueText("6.7");
             return r->inputField->text();
         },
         "6"},
    };
    for (const auto& k : cases) EXPECT_EQ(k.run(), k.shown) << k.name;
}

TEST_F(Rows, ValueChangedOnlyForUserInputAndBeforeTheTextChanges) {
    auto* options = OptionRow(3);
    auto* ints = IntRow();
    auto* slider = SliderRow();
    slider->Setup(0, 1, 0.2f, false);
    std::vector<std::string> seen;
    options->ValueChanged.Subscribe([&](Component* sender) {
        EXPECT_EQ(sender, options);
        // Inside the event the value is already the new index 1, while the field still shows
        // option 0.
        seen.push_back("option " + std::to_string(options->value) + " shows " +
                       options->currentOptionText->text());
    });
    ints->ValueChanged.Subscribe(
        [&](Component*) { seen.push_back("int shows " + ints->currentOptionText->text()); });
    slider->ValueChanged.Subscribe(
        [&](Component*) { seen.push_back("slider " + std::to_string(slider->value)); });

    options->SetCurrentValue(1);
    // Int 0 belongs to the first option, so the selection goes back to index 0 and the later click
    // moves it to 1.
    options->SetCurrentIntValue(0);
    ints->SetCurrentValue(5);
    // Lowers the maximum from 1 to 0.5 without an event; the later 0.4 and 0.3 both fit the new
    // range.
    slider->Setup(0, 0.5f, 0.2f, false);
    EXPECT_TRUE(seen.empty());

    options->nextButton->onClick.Invoke();
    ints->nextButton->onClick.Invoke();
    slider->slider->SetValue(0.4f);
    // Acts as a finished edit. It must lead to a single event with 0.3, and comparing the whole
    // vector would reveal a second one.
    slider->inputField->onEndEdit.Invoke("0,3");
    const std::vector<std::string> expected = {"option 1 shows option 0", "int shows 5", "slider 0.400000",
                                               "slider 0.300000"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(options->currentOptionText->text(), "option 1");
}

TEST_F(Rows, NavigationWiresEveryRowKindToItsNeighbours) {
    auto* a = OptionRow(2);
    auto* b = IntRow();
    auto* t = TextRow();
    auto* g = ToggleRow();
    auto* c = OptionRow(2);
    Button* below = NewButton();
    Button* right = NewButton();
    const std::vector<bw::INavigationListOption*> list = {a, b, t, g, c};
    // A row at either end gets null for its absent neighbour. The below button is passed to all
    // rows but is the way down only from the last one; right is reached from the rightmost control
    // of a row.
    for (size_t i = 0; i < list.size(); ++i)
        list[i]->SetNavigation(i ? list[i - 1] : nullptr, i + 1 < list.size() ? list[i + 1] : nullptr, below,
                               right);

    struct Expect {
        const char* name;
        Selectable* control;
        Selectable *up, *down, *left, *right;
        Navigation::Mode mode = Navigation::Mode::Explicit;
    };
    InputField* field = t->inputFieldText.get();
    // Columns link to columns: both minus buttons of b go up to a's previous button, both plus
    // buttons to its next. Where a row has a single control, both sides meet in it, and its own
    // link back goes to the first button of the neighbouring row.
    const Expect expected[] = {
        {"first previous", a->previousButton.get(), nullptr, b->previousPreviousButton.get(), nullptr,
         a->nextButton.get()},
        {"first next", a->nextButton.get(), nullptr, b->nextNextButton.get(), a->previousButton.get(), right},
        {"int --", b->previousPreviousButton.get(), a->previousButton.get(), field, nullptr,
         b->previousButton.get()},
        {"int -", b->previousButton.get(), a->previousButton.get(), field, b->previousPreviousButton.get(),
         b->nextButton.get()},
        {"int +", b->nextButton.get(), a->nextButton.get(), field, b->previousButton.get(),
         b->nextNextButton.get()},
        {"int ++", b->nextNextButton.get(), a->nextButton.get(), field, b->nextButton.get(), right},
        {"text keeps its mode", field, b->previousPreviousButton.get(), g->toggle.get(), nullptr, right,
         Navigation::Mode::Vertical},
        {"toggle", g->toggle.get(), field, c->previousButton.get(), nullptr, right},
        {"bottom previous", c->previousButton.get(), g->toggle.get(), below, nullptr, c->nextButton.get()},
        {"bottom next", c->nextButton.get(), g->toggle.get(), below, c->previousButton.get(), right},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        const Navigation& n = e.control->navigation;
        EXPECT_EQ(n.mode, e.mode);
        EXPECT_EQ(n.selectOnUp.get(), e.up);
        EXPECT_EQ(n.selectOnDown.get(), e.down);
        EXPECT_EQ(n.selectOnLeft.get(), e.left);
        EXPECT_EQ(n.selectOnRight.get(), e.right);
    }
}

// Button rows hide their buttons but keep the text on show, while the text field stays visible
// and, like the toggle, stops taking input.
TEST_F(Rows, DisableGameSettingMakesEachRowReadOnly) {
    auto* options = OptionRow(2);
    auto* ints = IntRow();
    auto* text = TextRow();
    // This row is never activated, so DisableGameSetting must work without anything done on
    // enabling.
    auto* toggleRow = NewRow<bw::DisableableToggle>();
    toggleRow->toggle = UiFactory::CreateToggle(canvasObject->transform(), "t");
    options->SetCurrentValue(1);
    options->DisableGameSetting();
    ints->DisableGameSetting();
    text->DisableGameSetting();
    toggleRow->DisableGameSetting();
    NewRow<bw::DisableableToggle>()->DisableGameSetting();  // no toggle: nothing to do
    EXPECT_FALSE(options->nextButton->gameObject()->activeSelf());
    EXPECT_FALSE(options->previousButton->gameObject()->activeSelf());
    EXPECT_EQ(options->currentOptionText->text(), "option 1");
    for (Button* b : {ints->nextButton.get(), ints->previousButton.get(), ints->nextNextButton.get(),
                      ints->previousPreviousButton.get()})
        EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FALSE(text->inputFieldText->interactable());
    EXPECT_TRUE(text->inputFieldText->gameObject()->activeSelf());
    EXPECT_FALSE(toggleRow->toggle->interactable());
}

// The getters take a pointer to any dropdown option: a plain one yields an empty string and 0, and
// a null pointer an empty string.
TEST_F(Rows, DropdownOptionsCarryValues) {
    namespace ext = bw::OrlinUIExtensionMethods::MyExtensions;
    bw::OptionDataWithValue withValue;
    withValue.stringValue = "map";
    withValue.floatValue = 0.5f;
    Dropdown::OptionData plain("plain");
    EXPECT_EQ(ext::GetStringValue(&withValue), "map");
    EXPECT_EQ(ext::GetFloatValue(&withValue), 0.5f);
    EXPECT_EQ(ext::GetStringValue(&plain), "");
    EXPECT_EQ(ext::GetFloatValue(&plain), 0.0f);
    EXPECT_EQ(ext::GetStringValue(nullptr), "");
}

TEST_F(Rows, GetDescriptionReadsTheEngineStringTable) {
    Localization::SetLocales({{"zh-CN", "简体中文"}});
    Localization::AddStrings(bw::EnumExtensions::LocalizationTableName(), "zh-CN",
                             {{"row_test_key", "带键的值"}});
    EXPECT_EQ(bw::EnumExtensions::GetDescription(RowTestEnum::Plain), "Plain");
    EXPECT_EQ(bw::EnumExtensions::GetDescription(RowTestEnum::Keyed), "带键的值");
    // The descriptor names a key that has no text in the table, so the key itself comes back in
    // double brackets.
    EXPECT_EQ(bw::EnumExtensions::GetDescription(RowTestEnum::Missing), "[[row_test_missing_key]]");
    // An enum class has int as its default underlying type, so 7 is a valid value without an
    // enumerator. No descriptor entry matches it, and the bare number is bracketed instead.
    EXPECT_EQ(bw::EnumExtensions::GetDescription(static_cast<RowTestEnum>(7)), "[[7]]");
    Localization::AddStrings("", "zh-CN", {{"row_test_missing_key", ""}});
    EXPECT_EQ(bw::EnumExtensions::GetDescription(RowTestEnum::Missing), "[[row_test_missing_key]]");
}

}  // namespace
}  // namespace bwtest
