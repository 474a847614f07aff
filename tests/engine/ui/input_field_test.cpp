/*
 * Drives input fields, dropdowns and scroll views through the events and calls a running program
 * would use, then checks the text or value they hold, what they show and which listeners they
 * tell. A test wraps one text event in an input frame and hands it to the event system, which
 * passes it to the selected object, so the field must be selected before anything is typed. The
 * fixture records the field's change notifications in order, and tests clear that record once
 * their setup is done, so that later checks see only what the step under test raised.
 */
#include "engine/ui/input_field.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

class UiInputField : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        field = UiFactory::CreateInputField(canvasObject->transform(), "Name");
        field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    }
    // Each event gets a frame of its own, so its effect is complete before the next one is sent
    // and a test can check the field between any two keys.
    void Send(UiTextEvent e) {
        UiInputFrame f;
        f.text.push_back(std::move(e));
        events->Process(f);
    }
    void Type(const std::string& s) { Send({UiTextEvent::Kind::Text, s, 0, UiKey::None, false}); }
    // The caret is placed after the whole composition. It is counted in bytes, since size() of a
    // UTF-8 string is its byte length.
    void Compose(const std::string& s) {
        Send({UiTextEvent::Kind::Composition, s, int(s.size()), UiKey::None, false});
    }
    void Key(UiKey k, bool shift = false) { Send({UiTextEvent::Kind::Key, "", 0, k, shift}); }

    InputField* field = nullptr;
    std::vector<std::string> changes;
};

TEST_F(UiInputField, FocusStartsTextInputAndTypingEdits) {
    EXPECT_FALSE(UiTextInput::active());
    field->Select();
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(UiTextInput::active());
    Type("héllo");
    // Backspace must remove one character and not one byte: "héllo" becomes "héll", then Home puts
    // the caret in front, where "¡" is inserted.
    Key(UiKey::Backspace);
    Key(UiKey::Home);
    Type("¡");
    EXPECT_EQ(field->text(), "¡héll");
    EXPECT_EQ(field->textComponent->text, "¡héll");
    EXPECT_FALSE(field->placeholder->enabled());
    Key(UiKey::End);
    // Shift extends the selection from the caret, so two steps left from the end cover "ll".
    // Cutting leaves "¡hé", and pasting at the start gives "ll¡hé".
    Key(UiKey::Left, true);
    Key(UiKey::Left, true);
    EXPECT_EQ(field->selectedText(), "ll");
    Key(UiKey::Cut);
    Key(UiKey::Home);
    Key(UiKey::Paste);
    EXPECT_EQ(field->text(), "ll¡hé");

    std::string submitted, ended;
    field->onSubmit.AddListener([&](const std::string& s) { submitted = s; });
    field->onEndEdit.AddListener([&](const std::string& s) { ended = s; });
    Key(UiKey::Enter);
    EXPECT_EQ(submitted, field->text());
    EXPECT_EQ(ended, field->text());
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(UiTextInput::active());
}

TEST_F(UiInputField, InvalidUtf8TypedBecomesReplacementCharacters) {
    field->Select();
    // The literal is split because a hex escape takes every hex digit after it: "\xFFb" would be
    // read as one escape, not as the byte FF and a letter b.
    Type(
        "a\xFF"
        "b");
    EXPECT_EQ(field->text(),
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(UiInputField, CompositionShowsInTheFieldButNotInItsTextUntilCommitted) {
    field->Select();
    Type("你");
    // Typing the first character raised a change of its own. It is dropped here so that the record
    // shows whether composing raises any.
    changes.clear();
    Compose("hao");
    EXPECT_EQ(field->text(), "你");
    EXPECT_EQ(field->shownText(), "你hao");
    EXPECT_EQ(field->textComponent->text, "你hao");
    EXPECT_TRUE(changes.empty());
    // An empty composition ends the one in progress, then the chosen character arrives as ordinary
    // text. Only that second step changes the stored text, hence the single notification.
    Compose("");
    Type("好");
    EXPECT_EQ(field->text(), "你好");
    EXPECT_EQ(field->shownText(), "你好");
    EXPECT_EQ(changes, std::vector<std::string>{"你好"});
}

TEST_F(UiInputField, LimitCountsUtf16UnitsAndRefusesTheNextCharacter) {
    field->characterLimit = 200;
    field->Select();
    // 199 characters and one more reach the limit of 200 exactly, so "y" is still accepted. "z"
    // would be the 201st: it is dropped and no change is raised.
    Type(std::string(199, 'x'));
    Type("y");
    EXPECT_EQ(field->text().size(), 200u);
    changes.clear();
    Type("z");
    EXPECT_EQ(field->text().size(), 200u);
    EXPECT_EQ(field->text().back(), 'y');
    EXPECT_TRUE(changes.empty());
    // A character outside the basic plane takes two units.
    field->characterLimit = 3;
    // "ab" uses two of the three units and the next character needs two, making four. It is
    // refused whole, never cut to half a pair.
    field->SetText("ab");
    Type("\xF0\x9F\x98\x80");
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(UiInputField, SettingItsOwnTextRaisesNothingAndQuietSetsStayQuiet) {
    field->SetText("same");
    changes.clear();
    field->SetText("same");
    EXPECT_TRUE(changes.empty());
    field->SetTextWithoutNotify("other");
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(field->text(), "other");
    field->SetText("third");
    EXPECT_EQ(changes, std::vector<std::string>{"third"});
}

TEST_F(UiInputField, ContentTypesFilterAndEscapePutsBackTheText) {
    struct Case {
        InputField::ContentType type;
        const char* typed;
        const char* kept;
    };
    // A minus sign is kept only at the front of an integer, so the second one in "-12a3-4" goes
    // along with the letter. A decimal keeps its first point and drops the next.
    const Case cases[] = {
        {InputField::ContentType::IntegerNumber, "-12a3-4", "-1234"},
        {InputField::ContentType::DecimalNumber, "3.1.4x", "3.14"},
        {InputField::ContentType::Standard, "a-b.c", "a-b.c"},
    };
    for (const auto& c : cases) {
        field->SetText("");
        field->contentType = c.type;
        field->Select();
        Type(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        // Dropping the selection ends this row's edit, so the next row's Select() starts a fresh
        // one under its own content type.
        events->SetSelectedGameObject(nullptr);
    }
    field->contentType = InputField::ContentType::Standard;
    field->SetText("keep");
    // The text held when the field gains focus is what Escape returns to, so "keep" has to be set
    // before selecting.
    field->Select();
    Type("oops");
    Key(UiKey::Escape);
    EXPECT_EQ(field->text(), "keep");
}

class UiLists : public UiTest {};

TEST_F(UiLists, DropdownChoosesFromItsListAndNotifiesOnChange) {
    auto* dd = UiFactory::CreateDropdown(canvasObject->transform(), {"One", "Two", "Three"});
    std::vector<int> heard;
    dd->onValueChanged.AddListener([&](int v) { heard.push_back(v); });
    EXPECT_EQ(dd->captionText->text, "One");
    dd->SetValueWithoutNotify(2);
    EXPECT_EQ(dd->captionText->text, "Three");
    EXPECT_TRUE(heard.empty());

    // The list object is looked up only after the click has opened the dropdown. Its items are
    // named by index and label, which is how the second one is found.
    Click(Center(dd->GetComponent<RectTransform>()));
    ASSERT_TRUE(dd->IsExpanded());
    GameObject* list = GameObject::Find("Dropdown List");
    ASSERT_NE(list, nullptr);
    Transform* second = list->transform()->Find("Viewport/Content/Item 1: Two");
    ASSERT_NE(second, nullptr);
    Click(Center(second->GetComponent<RectTransform>()));
    EXPECT_EQ(dd->value(), 1);
    // The value went from 0 to 2 quietly and then to 1 by the click, so only the 1 is heard.
    EXPECT_EQ(heard, std::vector<int>{1});
    EXPECT_FALSE(dd->IsExpanded());

    // The selected index was 1, but the new list has just one entry, so the caption can only come
    // from entry 0.
    dd->ClearOptions();
    dd->AddOptions(
        std::vector<std::shared_ptr<Dropdown::OptionData>>{std::make_shared<Dropdown::OptionData>("Only")});
    EXPECT_EQ(dd->captionText->text, "Only");
}

TEST_F(UiLists, ScrollRectClampsAndFollowsTheWheel) {
    auto* view = UiFactory::CreateScrollView(canvasObject->transform(), {300, 200});
    for (int i = 0; i < 20; ++i) {
        auto* t = UiFactory::CreateText(view->content->transform(), "Row " + std::to_string(i));
        t->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 30;
    }
    // The rows need their laid-out heights before the scroll view can work out how far its content
    // reaches, so layout is forced ahead of LateUpdate.
    Canvas::ForceUpdateCanvases();
    view->LateUpdate();
    EXPECT_NEAR(view->verticalNormalizedPosition(), 1, 1e-3f);
    PointerEventData e;
    // A position of 1 is the top and 0 the bottom, so a negative wheel step lowers it.
    e.scrollDelta = {0, -3};
    view->OnScroll(e);
    EXPECT_LT(view->verticalNormalizedPosition(), 1);
    view->SetVerticalNormalizedPosition(-5);
    EXPECT_NEAR(view->verticalNormalizedPosition(), 0, 1e-3f);
    EXPECT_NEAR(view->verticalScrollbar->value(), 0, 1e-3f);
    // Twenty rows of 30 make at least 600 units of content in a view of 200, so the handle covers
    // about a third of the bar.
    EXPECT_LT(view->verticalScrollbar->size(), 0.5f);
}

}  // namespace
}  // namespace bwtest
