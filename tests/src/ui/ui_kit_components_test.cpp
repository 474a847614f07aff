/*
 * Exercises the kit components that style a control when they wake and react to selection, pointer
 * and click afterwards. The tests attach a component to a control built by UiFactory, then read
 * back what it wrote to the control and its children. A component takes its settings at wake-up,
 * so values that matter must be in place before its object becomes active. Later behaviour is
 * driven through the event system, the pointer state and stepped frames, and the tooltip and link
 * tests need a frame to pass before a moved pointer has an effect.
 */
#include "engine/core/game_object.h"
#include "engine/platform/url.h"
#include "engine/render/gui.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/input_field.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_glim_link.h"
#include "src/ui/basic_styling.h"
#include "src/ui/tooltip_manager.h"
#include "src/ui/ui_helpers.h"
#include "src/ui/ui_settings.h"
#include "tests/src/ui/ui_kit_fixture.h"

namespace bwtest {
namespace {

using namespace engine;
using bw::BasicUI::UISettings;
using bw::Utils::UIHelpers;

// Adds a button builder and a pointer setter to UiKitTest, and also serves as the base of the
// GlimLink fixture.
class KitComponents : public UiKitTest {
protected:
    /// A button whose kit component wakes after the inspector values are set.
    template <class F>
    Button* KitButton(F&& configure, bool interactable = true) {
        auto* b = UiFactory::CreateButton(canvasObject->transform(), "开始", {160, 40});
        // Has to come before the component wakes, because it chooses the label's normal or
        // disabled colour from this flag.
        b->SetInteractable(interactable);
        // On an active object the component would wake inside AddComponent, before configure had
        // run. Switching the object off delays that until SetActive(true) below.
        b->gameObject()->SetActive(false);
        configure(*b->gameObject()->AddComponent<bw::BasicButton>());
        b->gameObject()->SetActive(true);
        return b;
    }
    /// Where the pointer is as the window reports it (Gui space, origin top left).
    static void PointerAt(Vector2 screen) {
        // Turns a bottom-up y into a top-down one: on a screen 600 high, y 200 becomes 400.
        Gui::SetPointerState({screen.x, float(Screen::height()) - screen.y}, false);
    }
};

TEST_F(KitComponents, BasicButtonStylesItsButtonWhenCreated) {
    struct Case {
        const char* name;
        bw::Utils::FontType fontType;
        int fontSize;
        bool overrideBottom;
        int expectedSize, expectedMax;
        float bottom;
    };
    // A fontSize of 0 leaves the choice to the font type: Basic sets both size and best-fit
    // maximum to 20, while Options leaves the label at 18 and only sets the maximum to 24. A
    // non-zero fontSize, 30 here, replaces both.
    const Case cases[] = {
        {"Basic", bw::Utils::FontType::Basic, 0, false, 20, 20, 6},
        {"Options keeps its size", bw::Utils::FontType::Options, 0, false, 18, 24, 6},
        {"fontSize wins", bw::Utils::FontType::Basic, 30, true, 30, 30, 11},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        Button* b = KitButton([&](bw::BasicButton& kit) {
            kit.fontType = k.fontType;
            kit.fontSize = k.fontSize;
            kit.overrideBottomOffsetBool = k.overrideBottom;
            // Set in all three cases but used only when the flag above is true, so the first two
            // still expect the default bottom of 6.
            kit.overrideBottomOffsetFloat = 11;
        });
        auto* kit = b->GetComponent<bw::BasicButton>();
        EXPECT_EQ(kit->overrideBottomValue(), k.bottom);
        EXPECT_EQ(kit->backgroundImage->sprite, SpriteNamed("Icons/UI/Button9"));
        auto* text = kit->text.get();
        // Stops here on a missing label, since the checks below dereference it.
        ASSERT_TRUE(text);
        // Only the bottom edge can be overridden; left, right and top stay at 4, -4 and -6.
        EXPECT_EQ(text->rectTransform()->offsetMin(), Vector2(4, k.bottom));
        EXPECT_EQ(text->rectTransform()->offsetMax(), Vector2(-4, -6));
        EXPECT_TRUE(text->resizeTextForBestFit);
        EXPECT_TRUE(text->alignByGeometry);
        EXPECT_EQ(text->resizeTextMinSize, 6);
        EXPECT_EQ(text->resizeTextMaxSize, k.expectedMax);
        EXPECT_EQ(text->fontSize, k.expectedSize);
        ExpectColor(text->color, UISettings::BasicTextColor());
        ExpectColor(b->colors.normalColor, UISettings::BasicButtonColor());
        ExpectColor(kit->disabledColor, UISettings::BasicDisabledColor());
        // The component keeps a plain and a highlighted disabled colour, the pair that selecting
        // and deselecting a disabled button switches between.
        ExpectColor(kit->disabledSelectedColor, UIHelpers::HighlightColor(UISettings::BasicDisabledColor()));
    }
}

// An override text colour takes precedence whether or not the button is interactable; the grey
// disabled text appears only without one.
TEST_F(KitComponents, DisabledTextColourUnlessOverriddenAndOffsetsCanBeLeftAlone) {
    Button* off = KitButton([](bw::BasicButton&) {}, false);
    ExpectColor(off->GetComponent<bw::BasicButton>()->text->color, UISettings::BasicDisabledTextColor());
    Button* kept = KitButton([](bw::BasicButton& k) { k.overrideTextColor = "#FF0000"; }, false);
    ExpectColor(kept->GetComponent<bw::BasicButton>()->text->color, {1, 0, 0, 1});
    Button* on = KitButton([](bw::BasicButton& k) { k.overrideTextColor = "#FF0000"; });
    ExpectColor(on->GetComponent<bw::BasicButton>()->text->color, {1, 0, 0, 1});

    Button* placed = KitButton([](bw::BasicButton& k) { k.disableRectTransformOffsets = true; });
    // The pair (4, 6) is what the component writes by default, so any other value shows that it
    // left the label's offsets alone.
    EXPECT_NE(placed->GetComponent<bw::BasicButton>()->text->rectTransform()->offsetMin(), Vector2(4, 6));
}

// A control that cannot be used can still be selected, and its disabled colour is then the only
// one on show. The components therefore rewrite that colour on selection and put it back on
// deselection.
TEST_F(KitComponents, ASelectedDisabledControlShowsTheHighlightedDisabledColour) {
    Transform* c = canvasObject->transform();
    Button* button = KitButton([](bw::BasicButton&) {}, false);
    auto* slider = UiFactory::CreateSlider(c);
    // The object is active, so the component wakes as soon as it is added; the flag must already
    // be off by then.
    slider->SetInteractable(false);
    slider->gameObject()->AddComponent<bw::BasicSlider>();
    auto* toggle = UiFactory::CreateToggle(c, "x");
    toggle->SetInteractable(false);
    toggle->gameObject()->AddComponent<bw::BasicToggle>();
    const Color buttonPlain = UISettings::BasicDisabledColor();
    // Slider and toggle derive their disabled colour by darkening the selected colour, unlike the
    // button, which uses a palette entry.
    const Color sliderPlain = UIHelpers::DisabledColor(UISettings::BasicButtonSelectedColor());
    struct Case {
        Selectable* control;
        Color plain;
    };
    for (const Case& k : {Case{button, buttonPlain}, Case{slider, sliderPlain}, Case{toggle, sliderPlain}}) {
        SCOPED_TRACE(k.control->name());
        events->SetSelectedGameObject(k.control->gameObject());
        ExpectColor(k.control->colors.disabledColor, UIHelpers::HighlightColor(k.plain));
        // Clearing the selection must bring back the plain colour exactly. It also leaves the
        // button unhighlighted for the navigation check after the loop.
        events->SetSelectedGameObject(nullptr);
        ExpectColor(k.control->colors.disabledColor, k.plain);
    }
    // Reached by an explicit navigation move, the disabled button shows the same highlight.
    Button* from = KitButton([](bw::BasicButton&) {});
    // Explicit mode fixes the target of a downward move, so the outcome does not depend on where
    // the buttons lie on the canvas.
    from->navigation.mode = Navigation::Mode::Explicit;
    from->navigation.selectOnDown = button;
    events->SetSelectedGameObject(from->gameObject());
    UiInputFrame down;
    down.move = Vector2::down;
    events->Process(down);
    // The colour check below means nothing unless the move really landed on the disabled button,
    // so a miss ends the test.
    ASSERT_EQ(events->currentSelectedGameObject(), button->gameObject());
    ExpectColor(button->colors.disabledColor, UIHelpers::HighlightColor(buttonPlain));
}

// Both children are Text components, and only their names tell the component which is the
// placeholder and which is the typed text.
TEST_F(KitComponents, InputFieldSortsItsTextsByName) {
    auto* field = UiFactory::CreateInputField(canvasObject->transform(), "占位");
    auto* placeholder = field->transform()->Find("Placeholder")->GetComponent<Text>();
    auto* text = field->transform()->Find("Text")->GetComponent<Text>();
    field->gameObject()->AddComponent<bw::BasicInputField>();
    EXPECT_EQ(field->GetComponent<Image>()->sprite, SpriteNamed("Icons/UI/Panel"));
    ExpectColor(field->colors.normalColor, UISettings::BasicButtonColor());
    ExpectColor(text->color, UISettings::BasicTextColor());
    Color half = UISettings::BasicTextColor();
    // The placeholder uses the same colour as the typed text at half alpha, which keeps the two
    // related when the palette changes.
    half.a = 0.5f;
    ExpectColor(placeholder->color, half);
    // Both texts need the same insets and alignment, so that typed text appears exactly where the
    // placeholder stood.
    for (Text* t : {text, placeholder}) {
        EXPECT_EQ(t->rectTransform()->offsetMin(), Vector2(5, 2));
        EXPECT_EQ(t->rectTransform()->offsetMax(), Vector2(-5, -2));
        EXPECT_EQ(t->alignment, TextAnchor::MiddleLeft);
    }
}

TEST_F(KitComponents, ScrollViewAndDropdownSettings) {
    auto* view = UiFactory::CreateScrollView(canvasObject->transform());
    // Starts from a different mode, so the Clamped result below can only come from the component.
    view->movementType = ScrollRect::MovementType::Unrestricted;
    view->gameObject()->SetActive(false);
    // Another value read at wake-up, hence the object is inactive while it is set.
    view->gameObject()->AddComponent<bw::BasicScrollView>()->chatBox = true;
    view->gameObject()->SetActive(true);
    EXPECT_EQ(view->movementType, ScrollRect::MovementType::Clamped);
    EXPECT_EQ(view->scrollSensitivity, 10);
    Color outer = UISettings::BasicBackgroundColor();
    // With chatBox set, the expected alpha is 0.95, not the 0.85 of BasicScrollviewColor.
    outer.a = 0.95f;
    ExpectColor(view->GetComponent<Image>()->color, outer);
    EXPECT_EQ(view->GetComponent<Image>()->sprite, nullptr);
    ExpectColor(view->verticalScrollbar->GetComponent<Image>()->color,
                UISettings::BasicScrollbarBackgroundColor());

    auto* open = UiFactory::CreateDropdown(canvasObject->transform(), {"a"});
    open->gameObject()->AddComponent<bw::BasicDropdown>();
    EXPECT_TRUE(open->transform()->Find("Arrow")->gameObject()->activeSelf());
    EXPECT_EQ(open->templateRect->GetComponent<ScrollRect>()->scrollSensitivity, 10);
    ExpectColor(open->colors.normalColor, UISettings::BasicButtonColor());
    auto* locked = UiFactory::CreateDropdown(canvasObject->transform(), {"a"});
    // Locked before the component is added, because the arrow is hidden according to the flag
    // found at wake-up.
    locked->SetInteractable(false);
    locked->gameObject()->AddComponent<bw::BasicDropdown>();
    EXPECT_FALSE(locked->transform()->Find("Arrow")->gameObject()->activeSelf());
}

TEST_F(KitComponents, TooltipFitsItsTextAndFollowsThePointer) {
    auto* holder = Element("Tips", {0, 0}, {400, 300})->gameObject();
    // Stays inactive until the panel and text are assigned. Waking registers the manager as the
    // singleton and hides the panel, so it needs the panel reference by then.
    holder->SetActive(false);
    auto* panel = UiFactory::CreatePanel(holder->transform(), "TooltipPanel", {10, 10});
    auto* text = UiFactory::CreateText(panel->transform(), "", 16);
    // Without wrapping, the preferred width is that of the whole line, which the panel is sized
    // from.
    text->wrap = false;
    auto* manager = holder->AddComponent<bw::TooltipManager>();
    manager->tooltipPanel = panel->rectTransform();
    manager->textField = text;
    holder->SetActive(true);
    EXPECT_EQ(bw::TooltipManager::singleton.get(), manager);
    EXPECT_FALSE(panel->gameObject()->activeSelf());

    PointerAt({400, 300});
    bw::TooltipManager::Show("按住格挡键防御");
    EXPECT_TRUE(manager->showing);
    EXPECT_EQ(text->text, "按住格挡键防御");
    // The panel is the text's preferred size plus 8 units on each axis, whatever size it had
    // before.
    EXPECT_NEAR(panel->rectTransform()->sizeDelta.x, text->preferredWidth() + 8, 1e-3f);
    EXPECT_NEAR(panel->rectTransform()->sizeDelta.y, text->preferredHeight() + 8, 1e-3f);
    PointerAt({500, 200});
    // The pointer moved after Show, and the panel catches up when a frame runs.
    RunFrames(1);
    // The local origin of a rect is its pivot, so this is the pivot's place on screen: 20 to the
    // right of the pointer, 500 + 20 = 520, at the same height.
    const Vector2 pivot = panel->rectTransform()->localToScreen() * Vector2(0, 0);
    EXPECT_NEAR(pivot.x, 520, 0.01f);
    EXPECT_NEAR(pivot.y, 200, 0.01f);
    bw::TooltipManager::Hide();
    EXPECT_FALSE(manager->showing);
    EXPECT_FALSE(panel->gameObject()->activeSelf());

    auto* second = GameObject::Create("Second");
    // A second manager gives way: it requests the destruction of its own object and leaves the
    // singleton pointing to the first.
    second->AddComponent<bw::TooltipManager>();
    EXPECT_TRUE(second->isDestroyRequested());
    EXPECT_EQ(bw::TooltipManager::singleton.get(), manager);

    Destroy(holder);
    // Destruction is deferred, so a frame has to pass before the singleton is empty.
    RunFrames(1);
    bw::TooltipManager::Show("nobody");  // no manager: nothing happens
    EXPECT_FALSE(bw::TooltipManager::singleton);
}

// Sets up one line of text with two links and plain words between them, plus the component under
// test, and finds screen points over chosen characters.
class GlimLink : public KitComponents {
protected:
    void SetUp() override {
        // The base creates the canvas that Element and the layout update rely on, so it must run
        // first.
        KitComponents::SetUp();
        auto* rt = Element("Links", {0, 0}, {700, 40});
        text = rt->gameObject()->AddComponent<LinkedText>();
        text->fontSize = 20;
        // CharAt measures only half a line down from the top, so the text must stay on a single
        // line.
        text->wrap = false;
        text->text =
            "<link=\"https://a.example/one\">第一个链接</link> 普通文字 "
            "<link=\"https://a.example/two\">第二个</link>";
        link = rt->gameObject()->AddComponent<bw::BasicGlimLink>();
        // Gives the first link a colour of its own and leaves the second at the default, so the
        // test covers restoring both kinds.
        text->SetLinkColor("https://a.example/one", Color32(200, 120, 255, 255));
        Canvas::ForceUpdateCanvases();
    }
    /// The screen point of a character, inside its glyph.
    Vector2 CharAt(size_t index) const {
        const auto placed = text->PlaceText();
        // The index counts displayed characters without the link tags. The offset of 4 lies inside
        // a glyph at font size 20, and y is subtracted because screen coordinates grow upwards.
        for (const auto& g : placed.layout.glyphs)
            if (g.index == index)
                return {placed.topLeft.x + g.x + 4, placed.topLeft.y - placed.layout.lineHeight * 0.5f};
        // An ASSERT cannot be used in a function that returns a value, so the failure is recorded
        // and a dummy point returned.
        ADD_FAILURE() << "no glyph " << index;
        return {};
    }
    LinkedText* text = nullptr;
    bw::BasicGlimLink* link = nullptr;
};

TEST_F(GlimLink, TintIsExactAfterManyHoversAndAClickOpensTheLink) {
    const Color one = text->LinkColor("https://a.example/one");
    const Color two = text->LinkColor("https://a.example/two");
    ExpectColor(two, UISettings::BasicTextColor());
    // The visible text has the first link at 0 to 4, plain words at 6 to 9 and the second link at
    // 11 to 13, so these points fall on first link, plain text and second link.
    const Vector2 first = CharAt(1), plain = CharAt(7), second = CharAt(13);
    ASSERT_EQ(link->FindLink(first), 0);
    ASSERT_EQ(link->FindLink(second), 1);
    ASSERT_EQ(link->FindLink(plain), -1);
    PointerEventData e;
    link->OnPointerEnter(e);
    // Repeated so that a restore which computed the old colour back, and lost a little each time,
    // would drift away from the stored one.
    for (int i = 0; i < 20; ++i) {
        PointerAt(first);
        RunFrames(1);
        EXPECT_EQ(link->m_selectedLink, 0);
        PointerAt(second);
        RunFrames(1);
        EXPECT_EQ(link->m_selectedLink, 1);
        // Moving straight from one link to the other must undo the first tint as well as apply the
        // second.
        ExpectColor(text->LinkColor("https://a.example/one"), one,
                    "first restored before the second darkens");
        // Hovering scales red, green and blue by 0.75 and keeps alpha; a red of 148 becomes 111.
        ExpectColor(text->LinkColor("https://a.example/two"),
                    Color(two.r * 0.75f, two.g * 0.75f, two.b * 0.75f, two.a));
        PointerAt(plain);
        RunFrames(1);
        EXPECT_EQ(link->m_selectedLink, -1);
    }
    ExpectColor(text->LinkColor("https://a.example/one"), one);
    ExpectColor(text->LinkColor("https://a.example/two"), two);

    // The click takes its place from the event: the pointer itself still rests on the plain text,
    // where no link is selected.
    e.position = second;
    link->OnPointerClick(e);
    EXPECT_EQ(Url::lastOpened(), "https://a.example/two");
}

}  // namespace
}  // namespace bwtest
