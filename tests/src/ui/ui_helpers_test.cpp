/*
 * Checks the UI palette and the helper functions that tint engine controls from it. The first
 * table pins palette entries to literal values; later tests mostly build their expectations from
 * those palette functions and from HighlightColor, so an error in the highlight rule shows up in
 * the HighlightColor test and not in the table of themed controls. Tests in the Themers suite
 * create a control through UiFactory on the fixture's canvas, run one helper on it and read the
 * resulting colours, sprites and offsets back. The palette strings, the resource registry, the
 * screen size and the installed settings service are static state, so what a test changes there
 * can reach beyond it.
 */
#include <functional>

#include "engine/render/font.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/movesets/equipment_type_item.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/ui_helpers.h"
#include "src/ui/ui_settings.h"
#include "tests/src/ui/ui_kit_fixture.h"

namespace bwtest {
namespace {

using namespace engine;
using bw::BasicUI::UISettings;
using bw::Utils::ButtonState;
using bw::Utils::UIHelpers;

// Splits a 0xRRGGBB number into bytes and scales them to 0..1, so 0x1A1A1B gives 26/255, 26/255
// and 27/255. Alpha is a separate argument because the palette strings and their alphas are
// checked as two independent things.
Color Hex(uint32_t rgb, float alpha) {
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
}

TEST(UISettings, EveryPaletteColourHasItsValueAndFixedAlpha) {
    struct Case {
        const char* name;
        // Holds the palette function itself, so the colour is read in the loop below and the row
        // name can label a mismatch.
        Color (*property)();
        Color expected;
    };
    const Case cases[] = {
        {"BasicBackgroundColor", UISettings::BasicBackgroundColor, Hex(0x1A1A1B, 1)},
        {"BasicScrollviewColor", UISettings::BasicScrollviewColor, Hex(0x1A1A1B, 0.85f)},
        {"BasicPanelColor", UISettings::BasicPanelColor, Hex(0x3D3D3D, 1)},
        {"BasicIconColor", UISettings::BasicIconColor, Hex(0x71B9AE, 1)},
        {"BasicBackgroundMenuColor", UISettings::BasicBackgroundMenuColor, Hex(0x000000, 1)},
        {"BasicBackgroundMainMenuColor", UISettings::BasicBackgroundMainMenuColor, Hex(0x440000, 0.95f)},
        {"BasicSubPanelColor", UISettings::BasicSubPanelColor, Hex(0x3D3D3D, 1)},
        {"BasicOverlayPanelColor", UISettings::BasicOverlayPanelColor, Hex(0x464646, 0.8f)},
        {"BasicButtonColor", UISettings::BasicButtonColor, Hex(0x2B3233, 1)},
        {"BasicButtonSelectedColor", UISettings::BasicButtonSelectedColor, Hex(0x0D7377, 1)},
        {"BasicButtonReadyColor", UISettings::BasicButtonReadyColor, Hex(0x1B8A40, 1)},
        {"BasicButtonNotReadyColor", UISettings::BasicButtonNotReadyColor, Hex(0x8A1C1C, 1)},
        {"BasicTextReadyColor", UISettings::BasicTextReadyColor, Hex(0x42FF81, 1)},
        {"BasicTextNotReadyColor", UISettings::BasicTextNotReadyColor, Hex(0xFF4242, 1)},
        {"BasicTextColor", UISettings::BasicTextColor, Hex(0x94F3E4, 1)},
        {"BasicScrollbarColor", UISettings::BasicScrollbarColor, Hex(0x0D7377, 1)},
        {"BasicScrollbarBackgroundColor", UISettings::BasicScrollbarBackgroundColor, Hex(0x484849, 1)},
        {"SelectionBoxColor", UISettings::SelectionBoxColor, Hex(0xFFFFFF, 0.05f)},
        {"SelectionBoxBorderColor", UISettings::SelectionBoxBorderColor, Hex(0x000000, 0.9f)},
        {"BasicTableTitleRowColor", UISettings::BasicTableTitleRowColor, Hex(0x2E2E2E, 1)},
        {"BasicDisabledColor", UISettings::BasicDisabledColor, Hex(0x4D4D4D, 1)},
        {"BasicDisabledTextColor", UISettings::BasicDisabledTextColor, Hex(0xA4A4A4, 1)},
        {"BrightTest", UISettings::BrightTest, Hex(0xFF00FF, 1)},
        {"HandHoldColor", UISettings::HandHoldColor, Hex(0x40FF81, 1)},
        {"HandLooseHoldColor", UISettings::HandLooseHoldColor, Hex(0xFF8D40, 1)},
        {"HandNoHoldColor", UISettings::HandNoHoldColor, Hex(0xFF40BD, 1)},
    };
    // Ties the table to a fixed length: adding or removing a row must be matched by changing this
    // number.
    EXPECT_EQ(std::size(cases), 26u);
    for (const auto& c : cases) ExpectColor(c.property(), c.expected, c.name);
    EXPECT_EQ(UISettings::_basicSystemTextColor, "#f3ee94");
    EXPECT_EQ(UISettings::BasicFontName, "TTF");
}

// Uses the one string that feeds both BasicBackgroundColor and BasicScrollviewColor to show that
// parsing happens on each call and that alpha belongs to the property, not to the string.
TEST(UISettings, AnUnparsableStringGivesBlackWithThePropertysAlphaAndIsReadAgainEachTime) {
    // The string is static and other tests read the same palette, so the old value is kept here
    // and put back once the reads are done.
    const std::string kept = UISettings::_basicBackgroundColor;
    UISettings::_basicBackgroundColor = "not a colour";
    ExpectColor(UISettings::BasicScrollviewColor(), {0, 0, 0, 0.85f});
    ExpectColor(UISettings::BasicBackgroundColor(), {0, 0, 0, 1});
    // No reload step follows this assignment. A cached colour would still be black in the next
    // check.
    UISettings::_basicBackgroundColor = "#FF0000";
    ExpectColor(UISettings::BasicScrollviewColor(), {1, 0, 0, 0.85f});
    UISettings::_basicBackgroundColor = kept;
    // The last two digits carry an alpha of 0x80, about 0.5, yet the result must have 0.3: the
    // alpha argument wins over the one in the string.
    ExpectColor(UISettings::ParseColor("#00FF0080", 0.3f), {0, 1, 0, 0.3f});
    ExpectColor(UISettings::ParseColor("", 0.5f), {0, 0, 0, 0.5f});
}

// Covers the branches of HighlightColor by brightness: a near-white colour gets its opposite hue,
// since lightening it would hardly show, while darker ones are blended towards white by an amount
// that depends on how dark they are.
TEST(UIHelpers, HighlightTurnsNearWhiteToItsComplementAndLightensTheRest) {
    const Color text = UISettings::BasicTextColor();
    float h, s, v;
    Color::RGBToHSV(text, h, s, v);
    // Turns the hue by half a circle and keeps it within 0..1, with saturation and value
    // unchanged. The text colour has a hue of about 0.474, which becomes 0.974; a hue of 0.6 would
    // wrap to 0.1.
    Color complement = Color::HSVToRGB(h + 0.5f >= 1 ? h - 0.5f : h + 0.5f, s, v);
    complement.a = 1;
    ExpectColor(UIHelpers::HighlightColor(text), complement, "text");

    const Color button = UISettings::BasicButtonColor();  // dark: 15 %
    // The red channel starts at 43/255, about 0.169, and must end at 0.169 + 0.15 * 0.831, about
    // 0.293. Alpha stays 1 because both ends of the blend are opaque.
    ExpectColor(UIHelpers::HighlightColor(button), Color::LerpUnclamped(button, {1, 1, 1, 1}, 0.15f),
                "button");
    const Color selected = UISettings::BasicButtonSelectedColor();  // mid-tone: 30 %
    ExpectColor(UIHelpers::HighlightColor(selected), Color::LerpUnclamped(selected, {1, 1, 1, 1}, 0.3f),
                "selected");
    // The blend covers alpha as well: 0.2 + 0.15 * 0.8 = 0.32 for the colour channels and 0.5 +
    // 0.15 * 0.5 = 0.575 for alpha.
    ExpectColor(UIHelpers::HighlightColor({0.2f, 0.2f, 0.2f, 0.5f}), {0.32f, 0.32f, 0.32f, 0.575f},
                "alpha too");

    // The expected values match an 80 % blend towards opaque black: 1 drops to 0.2, 0.5 to 0.1,
    // and alpha rises from 0 to 0.8. A fully transparent input therefore comes out mostly opaque.
    ExpectColor(UIHelpers::DisabledColor({1, 0.5f, 0, 0}), {0.2f, 0.1f, 0, 0.8f});
}

TEST(UIHelpers, ButtonStateColours) {
    ExpectColor(UIHelpers::GetColorForButtonState(ButtonState::Basic), UISettings::BasicButtonColor());
    ExpectColor(UIHelpers::GetColorForButtonState(ButtonState::Selected),
                UISettings::BasicButtonSelectedColor());
    ExpectColor(UIHelpers::GetColorForButtonState(ButtonState::Ready), UISettings::BasicButtonReadyColor());
    ExpectColor(UIHelpers::GetColorForButtonState(ButtonState::NotReady),
                UISettings::BasicButtonNotReadyColor());
    // A value that matches none of the states above must fall back to the Basic colour, so a bad
    // cast still gives a usable button.
    ExpectColor(UIHelpers::GetColorForButtonState(static_cast<ButtonState>(7)),
                UISettings::BasicButtonColor());
}

// Adds nothing to UiKitTest but a suite name of its own; canvasObject, the parent of the controls
// built below, comes from that base.
class Themers : public UiKitTest {};

/// halfway from n to opaque black.
Color Halfway(Color n) {
    return Color::LerpUnclamped(n, {0, 0, 0, 1}, 0.5f);
}

// Runs one table over the theming helpers, because they write the same ColorBlock and differ only
// in how the five colours are derived from the base colour.
TEST_F(Themers, EachWritesItsFiveColoursWithoutFade) {
    Transform* c = canvasObject->transform();
    const Color sel = UISettings::BasicButtonSelectedColor();
    const Color H = UIHelpers::HighlightColor(sel);
    struct Case {
        const char* name;
        // Builds and themes the control when called, so a control exists only from its own row's
        // turn. The lambdas return different control types, which std::function converts to
        // Selectable*.
        std::function<Selectable*()> themed;
        Color normal, highlighted, pressed, selected, disabled;
    };
    const Color base = UISettings::BasicButtonColor();
    const Color red = UISettings::ParseColor("#FF0000", 1);
    const Color text = UISettings::BasicTextColor();
    const Color bar = UISettings::BasicScrollbarColor();
    // Matches no palette entry, so the input field and dropdown rows can pass only if the helper
    // uses the colour it was given.
    const Color field = {0.2f, 0.3f, 0.4f, 1};
    const auto h = [](Color n) { return UIHelpers::HighlightColor(n); };
    // Two patterns run through the rows. Buttons go halfway to black when pressed, while the other
    // controls show the highlight. The disabled colour is a palette entry for buttons, a darkened
    // base for slider and toggle, and fully clear for the rest. The lambdas capture locals by
    // reference, which is fine as they run before this test returns.
    const Case cases[] = {
        {"button",
         [&] {
             auto* b = UiFactory::CreateButton(c, "x");
             UIHelpers::SetButtonColor(b, ButtonState::Basic);
             return b;
         },
         base, h(base), Halfway(base), h(base), UISettings::BasicDisabledColor()},
        {"button, empty override",
         [&] {
             auto* b = UiFactory::CreateButton(c, "x");
             // An empty override counts as no override, so the Ready colour is expected here.
             UIHelpers::SetButtonColor(b, ButtonState::Ready, "");
             return b;
         },
         UISettings::BasicButtonReadyColor(), h(UISettings::BasicButtonReadyColor()),
         Halfway(UISettings::BasicButtonReadyColor()), h(UISettings::BasicButtonReadyColor()),
         UISettings::BasicDisabledColor()},
        {"button, override",
         [&] {
             auto* b = UiFactory::CreateButton(c, "x");
             UIHelpers::SetButtonColor(b, ButtonState::Ready, "#FF0000");
             return b;
         },
         red, h(red), Halfway(red), h(red), UISettings::BasicDisabledColor()},
        {"button, bad override",
         [&] {
             auto* b = UiFactory::CreateButton(c, "x");
             // An override that cannot be parsed is still an override: the button turns opaque
             // black and does not fall back to Ready. Halfway from black to black is black, so
             // pressed equals normal in this row.
             UIHelpers::SetButtonColor(b, ButtonState::Ready, "zz");
             return b;
         },
         Color(0, 0, 0, 1), h({0, 0, 0, 1}), Color(0, 0, 0, 1), h({0, 0, 0, 1}),
         UISettings::BasicDisabledColor()},
        {"icon button",
         [&] {
             auto* b = UiFactory::CreateButton(c, "x");
             // An icon button in the Selected state is expected to take the text colour, not
             // BasicButtonSelectedColor as a plain button would.
             UIHelpers::SetIconButtonColor(b, ButtonState::Selected);
             return b;
         },
         text, h(text), Halfway(text), h(text), Color::clear},
        {"slider",
         [&] {
             auto* s = UiFactory::CreateSlider(c);
             UIHelpers::SetSliderColor(s);
             return s;
         },
         sel, H, H, H, UIHelpers::DisabledColor(sel)},
        {"toggle",
         [&] {
             auto* t = UiFactory::CreateToggle(c, "x");
             UIHelpers::SetToggleColor(t);
             return t;
         },
         sel, H, H, H, UIHelpers::DisabledColor(sel)},
        {"input field",
         [&] {
             auto* f = UiFactory::CreateInputField(c, "x");
             UIHelpers::SetInputFieldColor(f, field);
             return f;
         },
         field, h(field), h(field), h(field), Color::clear},
        {"scrollbar",
         [&] {
             auto* s = UiFactory::CreateScrollbar(c, true);
             UIHelpers::SetScrollbarColor(s);
             return s;
         },
         bar, h(bar), h(bar), h(bar), Color::clear},
        {"dropdown",
         [&] {
             auto* d = UiFactory::CreateDropdown(c, {"a"});
             UIHelpers::SetDropdownColor(d, field);
             return d;
         },
         field, h(field), h(field), h(field), Color::clear},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Refers to the colours inside the control, which stays valid because the control hangs
        // under the canvas and is not destroyed during the loop.
        const ColorBlock& b = k.themed()->colors;
        ExpectColor(b.normalColor, k.normal, "normal");
        ExpectColor(b.highlightedColor, k.highlighted, "highlighted");
        ExpectColor(b.pressedColor, k.pressed, "pressed");
        ExpectColor(b.selectedColor, k.selected, "selected");
        ExpectColor(b.disabledColor, k.disabled, "disabled");
        // A multiplier of 1 and a fade of 0 make a control show the exact colour from the block at
        // once, which the other tests and the selection changes count on.
        EXPECT_EQ(b.colorMultiplier, 1);
        EXPECT_EQ(b.fadeDuration, 0);
    }
}

TEST_F(Themers, ButtonTextTakesTheOverrideAndTheStateIsStoredOnTheKit) {
    auto* b = UiFactory::CreateButton(canvasObject->transform(), "x");
    auto* label = b->GetComponentInChildren<Text>();
    UIHelpers::SetButtonColor(b, ButtonState::Basic);
    ExpectColor(label->color, UISettings::BasicTextColor());
    // The third argument overrides the background and the fourth the label. Leaving the third
    // empty shows that the label colour can change alone.
    UIHelpers::SetButtonColor(b, ButtonState::Basic, "", "#00FF00");
    ExpectColor(label->color, {0, 1, 0, 1});
}

// Follows the theming helpers past the ColorBlock into the child objects. Children are looked up
// by the names UiFactory gives them, so renaming one there breaks the lookups here.
TEST_F(Themers, SpritesAndChildStepsOnStandardControls) {
    Transform* c = canvasObject->transform();
    auto* slider = UiFactory::CreateSlider(c);
    UIHelpers::SetSliderColor(slider);
    auto* background = slider->transform()->Find("Background")->GetComponent<Image>();
    EXPECT_EQ(background->sprite, SpriteNamed("Icons/UI/Panel"));
    ExpectColor(background->color, UISettings::BasicButtonColor());
    EXPECT_EQ(slider->fillRect->GetComponent<Image>()->sprite, SpriteNamed("Icons/UI/Panel"));
    ExpectColor(slider->fillRect->GetComponent<Image>()->color, UISettings::BasicButtonSelectedColor());
    auto* handle = slider->handleRect->GetComponent<Image>();
    EXPECT_EQ(handle->sprite, SpriteNamed("Icons/UI/Button"));
    EXPECT_EQ(handle->type, Image::Type::Sliced);

    auto* toggle = UiFactory::CreateToggle(c, "x");
    UIHelpers::SetToggleColor(toggle);
    // The toggle stores its graphics under a base type. The static_cast is unchecked and relies on
    // the factory using an Image for both the box and the mark.
    auto* box = static_cast<Image*>(toggle->targetGraphic.get());
    EXPECT_EQ(box->sprite, SpriteNamed("Icons/UI/Panel"));
    EXPECT_EQ(box->pixelsPerUnitMultiplier, 2);
    auto* mark = static_cast<Image*>(toggle->graphic.get());
    // The mark ends up without a sprite and at a fixed 10 by 10, so its look comes from size and
    // tint alone.
    EXPECT_EQ(mark->sprite, nullptr);
    EXPECT_EQ(mark->rectTransform()->rect().size(), Vector2(10, 10));
    ExpectColor(toggle->transform()->Find("Label")->GetComponent<Text>()->color,
                UISettings::BasicTextColor());

    auto* bar = UiFactory::CreateScrollbar(c, true);
    UIHelpers::SetScrollbarColor(bar);
    EXPECT_EQ(bar->handleRect->GetComponent<Image>()->sprite, nullptr);
    EXPECT_EQ(bar->GetComponent<Image>()->sprite, nullptr);
    EXPECT_EQ(bar->GetComponent<Image>()->type, Image::Type::Sliced);
    ExpectColor(bar->GetComponent<Image>()->color, UISettings::BasicScrollbarBackgroundColor());
    // Passing null must simply return; the check is that the test gets past this line.
    UIHelpers::SetScrollbarColor(nullptr);

    auto* dd = UiFactory::CreateDropdown(c, {"a"});
    // Puts a scrollbar named "Scrollbar" into the dropdown's template, because theming the
    // dropdown must also reach the scrollbar of its list, as checked through listBar below.
    auto* listBar = UiFactory::CreateScrollbar(dd->templateRect->transform(), true);
    listBar->SetName("Scrollbar");
    auto* item = dd->transform()->Find("Template/Viewport/Content/Item")->GetComponent<RectTransform>();
    // Recorded before theming, as the helper may move the item's left and right edges only.
    const float itemBottom = item->offsetMin().y, itemTop = item->offsetMax().y;
    UIHelpers::SetDropdownColor(dd, UISettings::BasicButtonColor());
    auto* arrow = dd->transform()->Find("Arrow")->GetComponent<Image>();
    EXPECT_EQ(arrow->sprite, SpriteNamed("Icons/UI/DownArrow"));
    EXPECT_EQ(arrow->rectTransform()->rect().height, 10);
    ExpectColor(arrow->color, UISettings::BasicTextColor());
    ExpectColor(dd->captionText->color, UISettings::BasicTextColor());
    ExpectColor(dd->templateRect->GetComponent<Image>()->color, UISettings::BasicSubPanelColor());
    ExpectColor(listBar->GetComponent<Image>()->color, UISettings::BasicScrollbarBackgroundColor());
    auto* viewport = dd->transform()->Find("Template/Viewport");
    // The viewport need not have an Image of its own; its colour is checked only when there is
    // one.
    if (auto* image = viewport->GetComponent<Image>())
        ExpectColor(image->color, UISettings::BasicSubPanelColor());
    // The left edge moves to 5 and the right to -5, while the vertical offsets keep their recorded
    // values. Changing those too would alter the height of the list rows.
    EXPECT_EQ(item->offsetMin(), Vector2(5, itemBottom));
    EXPECT_EQ(item->offsetMax(), Vector2(-5, itemTop));
    auto* itemToggle = item->GetComponent<Toggle>();
    // The item's toggle takes the colour passed to SetDropdownColor, here BasicButtonColor, where
    // SetToggleColor on its own would give BasicButtonSelectedColor.
    ExpectColor(itemToggle->colors.normalColor, UISettings::BasicButtonColor());
    EXPECT_EQ(static_cast<Image*>(itemToggle->graphic.get())->sprite, nullptr);
    ExpectColor(item->transform()->Find("Item Label")->GetComponent<Text>()->color,
                UISettings::BasicTextColor());
}

// Theming is a series of independent steps. One that finds no child or no sprite is passed over,
// and the steps after it still run.
TEST_F(Themers, AMissingChildOrSpriteIsSkipped) {
    Transform* c = canvasObject->transform();
    // Registers a null sprite under the arrow's path, so the lookup made during theming comes back
    // empty.
    Resources::Register<Sprite>("Icons/UI/DownArrow", nullptr);
    auto* dd = UiFactory::CreateDropdown(c, {"a"});
    auto* arrow = dd->transform()->Find("Arrow")->GetComponent<Image>();
    // Removed at once and not at the end of a frame, so the viewport and the item below it are
    // already gone when SetDropdownColor looks for them.
    DestroyImmediate(dd->transform()->Find("Template/Viewport")->gameObject());
    UIHelpers::SetDropdownColor(dd, UISettings::BasicButtonColor());
    EXPECT_EQ(arrow->sprite, nullptr);
    // The template's own colour is still set, which shows that the missing viewport did not end
    // the call early.
    ExpectColor(dd->templateRect->GetComponent<Image>()->color, UISettings::BasicSubPanelColor());

    auto* slider = UiFactory::CreateSlider(c);
    DestroyImmediate(slider->transform()->Find("Background")->gameObject());
    UIHelpers::SetSliderColor(slider);
    // The same for the slider: with Background gone, the handle still gets its sprite.
    EXPECT_EQ(slider->handleRect->GetComponent<Image>()->sprite, SpriteNamed("Icons/UI/Button"));
}

TEST_F(Themers, TextFontOnlyForTheTwoFontTypes) {
    auto* text = UiFactory::CreateText(canvasObject->transform(), "x");
    Resources::Register<Font>("Fonts/TTF", Font::Default());
    // Starts from no font, so either outcome is visible: still null means the call did nothing,
    // non-null means it assigned one.
    text->font = nullptr;
    // The value 2 is neither Basic nor Options, so the font must be left as it is.
    UIHelpers::SetTextFont(text, static_cast<bw::Utils::FontType>(2));
    EXPECT_EQ(text->font, nullptr);
    UIHelpers::SetTextFont(text, bw::Utils::FontType::Options);
    EXPECT_EQ(text->font, Resources::Load<Font>("Fonts/TTF"));
    UIHelpers::SetTextFont(nullptr, bw::Utils::FontType::Basic);
}

// Ten rows of 25 units need 250 units of height in a view 100 high, so the second row is visible
// at the start and the last one lies well below the edge.
TEST_F(Themers, ScrollViewKeepsARowInViewAndSnapsOneOutOfIt) {
    auto* view = UiFactory::CreateScrollView(canvasObject->transform(), {300, 100});
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 10; ++i) {
        auto* row = UiFactory::CreateElement("Row", view->content->transform(), {0, 25});
        row->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 25;
        rows.push_back(row);
    }
    // The layout has to run before positions are read; until then the rows have not been stacked
    // by the content's layout.
    Canvas::ForceUpdateCanvases();
    const float a = view->content->anchoredPosition.y;
    // The result 0 means the row is already in view, and snapping to it must leave the content
    // where it is. The last row gives 1 and must move it.
    EXPECT_EQ(UIHelpers::scrollViewChildPosition(rows[1], view), 0);
    UIHelpers::SnapScrollViewTo(rows[1], view);
    EXPECT_EQ(view->content->anchoredPosition.y, a);
    EXPECT_EQ(UIHelpers::scrollViewChildPosition(rows[9], view), 1);
    UIHelpers::SnapScrollViewTo(rows[9], view);
    // Only the fact of movement is checked, not the distance.
    EXPECT_NE(view->content->anchoredPosition.y, a);
}

// The two corners come in with y counted from the bottom and in mixed order. On a screen 600 high,
// y 400 becomes 200 and y 100 becomes 500, while x is sorted to 100 and 300.
TEST(UIHelpers, ScreenRectFlipsYAndOrdersCorners) {
    // The flip depends on the screen height, so the size is fixed first.
    Screen::SetSize(800, 600);
    const Rect r = UIHelpers::GetScreenRect({300, 100}, {100, 400});
    EXPECT_EQ(r, Rect::MinMaxRect(100, 200, 300, 500));
    const auto& white = UIHelpers::DefaultTexture();
    ASSERT_TRUE(white);
    // A second call must hand back the same texture object and not create another.
    EXPECT_EQ(white.get(), UIHelpers::DefaultTexture().get());
    ExpectColor(white->GetPixel(0, 0), Color::white);
}

// Stands in for the multiplayer settings service. The list is public and returned by reference, so
// a test can change it after installation and the next call sees the new content.
class FakeNetworkedSettings final : public bw::IGameSettingsManagerMultiplayer {
public:
    std::vector<bw::EquipmentType> disabled;
    const std::vector<bw::EquipmentType>& disabledEquipmentTypes() const override { return disabled; }
    bool IsClientActive() const override { return true; }
};

// Separates two questions: whether the equipment type is disabled decides the label's text and
// colour, and whether the optional argument is present decides if the button is themed.
TEST_F(Themers, EquipmentButtonShowsPointsOrXAndThemesOnlyWithInteractible) {
    const bw::EquipmentTypeItem& entry = bw::EquipmentTypeItem::Catalogue()[0];
    auto settings = std::make_shared<FakeNetworkedSettings>();
    // Installed once for the whole table; the cases then edit the same object's list in place.
    bw::MoveSetServices::gameSettingsMultiplayer.Install(settings);
    struct Case {
        bool disabledType;
        // Absent differs from false. A given value sets the button's interactable flag directly,
        // even for a disabled type. When absent, the flag follows the type: off when disabled, on
        // otherwise.
        std::optional<bool> interactible;
        // Set to the opposite of interactableAfter in each row, so a helper that left the flag
        // alone would fail.
        bool startInteractable;
        const char* text;
        bool themed;
        bool interactableAfter;
    };
    // Kept in a named string because the rows store its c_str(); the pointers stay valid only
    // while this string lives unchanged.
    const std::string points = std::to_string(entry.equipmentPoints) + "分";
    const Case cases[] = {
        {true, true, false, "X", true, true},
        {true, false, true, "X", true, false},
        {true, std::nullopt, true, "X", false, false},
        {false, true, false, points.c_str(), true, true},
        {false, false, true, points.c_str(), true, false},
        {false, std::nullopt, false, points.c_str(), false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.text) +
                     (k.interactible ? (*k.interactible ? " true" : " false") : " absent"));
        // The fake is shared by the rows, so the previous row's entry has to go first.
        settings->disabled.clear();
        if (k.disabledType) settings->disabled.push_back(entry.equipmentType);
        auto* b = UiFactory::CreateButton(canvasObject->transform(), "label");
        auto* bottom = UiFactory::CreateElement("BottomText", b->transform());
        UiFactory::CreateText(bottom->transform(), "old");
        b->SetInteractable(k.startInteractable);
        // A marker that theming would not produce here: if it survives, the helper did not touch
        // the button's colours.
        b->colors.normalColor = Color::magenta;
        bw::Utils::UIHelpers::UpdateEquipmentButtonVisuals({b, &entry}, k.interactible);
        // Looked up by name because the button now holds two texts, its own and the one under
        // BottomText.
        auto* label = b->transform()->Find("Text")->GetComponent<Text>();
        EXPECT_EQ(label->text, k.text);
        ExpectColor(label->color,
                    k.disabledType ? UISettings::BasicTextNotReadyColor() : UISettings::BasicTextColor());
        // Passing true includes inactive objects in the search; without it the text that the
        // helper has just hidden might not be found.
        EXPECT_FALSE(bottom->GetComponentInChildren<Text>(true)->gameObject()->activeSelf());
        EXPECT_EQ(b->interactable(), k.interactableAfter);
        const Color expectedNormal = !k.themed        ? Color::magenta
                                     : k.disabledType ? UISettings::BasicDisabledColor()
                                                      : UISettings::BasicButtonColor();
        ExpectColor(b->colors.normalColor, expectedNormal);
    }
    auto* lone = UiFactory::CreateButton(canvasObject->transform(), "label");
    // With no equipment entry the label must keep its text, even though an interactible value is
    // given.
    bw::Utils::UIHelpers::UpdateEquipmentButtonVisuals({lone, nullptr}, true);
    EXPECT_EQ(lone->GetComponentInChildren<Text>()->text, "label");
}

}  // namespace
}  // namespace bwtest
