/*
 * Builds the UI kit's templates and its gallery scene and checks their child objects, dialog
 * behaviour and localized texts. The fixture sets the screen size and installs the composition
 * root before a test body runs, then restores the shared screen and time settings afterwards.
 * Dialog tests instantiate a template by name, press its buttons through a helper component and
 * let one frame pass, so that both the handlers and the end-of-frame destruction are done when the
 * checks run. References that must outlive a dialog are taken before the click that closes it.
 */
#include <string>

#include "content/composition_root.h"
#include "content/ui/ui_kit_content.h"
#include "content/ui/ui_kit_gallery_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/basic_glim_link.h"
#include "src/ui/basic_styling.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/option_rows.h"
#include "src/ui/tooltip_manager.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

/// Clicks a button in the next frame's update, where the event system delivers real clicks (a close inside a
/// frame waits for the frame's end).
class Clicker : public Component {
public:
    Ref<Button> target;
    void Update() override {
        if (target) target->onClick.Invoke();
        // Clearing the target makes a click one-shot; otherwise later frames would press the
        // button again and spoil the action counts.
        target = nullptr;
    }
};

class UiKitContent : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Screen::SetSize(1520, 720);
        bw::CompositionRoot::Install();
    }
    void TearDown() override {
        // One test stops time, and teardown also runs when an assertion ends a test early, so the
        // scale is put back here rather than in the test.
        Time::SetTimeScale(1);
        EngineTest::TearDown();
        Screen::SetSize(1280, 720);
    }
    void Click(Button* button) {
        // Created on the first click and reused for the rest of the test. GoogleTest builds a new
        // fixture object per test, so the pointer starts null again.
        if (!clicker_) clicker_ = GameObject::Create("Clicker")->AddComponent<Clicker>();
        clicker_->target = button;
        // One frame covers both the click in Update and the destruction at the end of that frame.
        RunFrames(1);
    }
    Clicker* clicker_ = nullptr;

    template <class D>
    D* Dialog(const char* name) {
        // The result is null when nothing was instantiated and also when the root object itself
        // has no D; children are not searched.
        GameObject* go = Templates::Instantiate(name);
        return go ? go->GetComponent<D>() : nullptr;
    }
};

TEST_F(UiKitContent, EveryTemplateBuildsWithTheChildrenItsComponentsLookFor) {
    // A row holds a template name and the paths, relative to its root, that must be found. An
    // empty list only checks that the template builds.
    const std::pair<const char*, std::vector<const char*>> templates[] = {
        {"UI/BasicConfirmDialog",
         {"Dim", "Panel/Title", "Panel/Text", "Panel/Buttons/OkButton", "Panel/Buttons/CancelButton"}},
        {"UI/BasicTextConfirmDialog", {"Panel/InputField", "Panel/Buttons/OkButton"}},
        {"UI/BasicInfoDialog", {"Area/Panel/Text"}},
        {"UI/TooltipManager", {"TooltipPanel/Text"}},
        {"UI/EquipmentButton", {"Text", "BottomText"}},
        {"UI/Controls/Toggle", {"Background", "Label"}},
        {"UI/Controls/Slider", {"Background"}},
        {"UI/Controls/Dropdown", {"Label", "Arrow", "Template/Scrollbar", "Template/Viewport/Content/Item"}},
        {"UI/Controls/InputField", {"Placeholder", "Text"}},
        {"UI/Controls/ScrollView", {"Viewport/Content"}},
        {"UI/Controls/Button", {"Text"}},
        {"UI/Controls/Scrollbar", {}},
        {"UI/Controls/Text", {}},
        {"UI/Rows/ButtonOptionSelect", {"Title", "PreviousButton", "CurrentOptionText", "NextButton"}},
        {"UI/Rows/ButtonIntOptionSelect",
         {"PreviousPreviousButton", "PreviousButton", "NextButton", "NextNextButton"}},
        {"UI/Rows/SliderAndTextSelect", {"InputField"}},
        {"UI/Rows/TextOptionSelect", {"InputFieldText"}},
        {"UI/Rows/ToggleOptionSelect", {"Toggle"}},
        {"UI/Rows/DisableableToggle", {"Toggle"}},
        {"UI/Rows/MultiselectItem", {"CheckBox/Label"}},
    };
    for (const auto& [name, children] : templates) {
        SCOPED_TRACE(name);
        GameObject* go = Templates::Instantiate(name);
        // A template that does not build ends the whole test, while a missing child below is
        // recorded and the loop goes on.
        ASSERT_TRUE(go);
        for (const char* child : children) EXPECT_TRUE(go->transform()->Find(child)) << child;
    }
    EXPECT_TRUE(Resources::Load<Sprite>("Icons/UI/Button9"));
    // A sprite with an all-zero border would load just as well, so the border gets its own check.
    EXPECT_TRUE(Resources::Load<Sprite>("Icons/UI/Button9")->border != Vector4());
    for (const char* sprite : {"Icons/UI/Panel", "Icons/UI/Button", "Icons/UI/DownArrow"})
        EXPECT_TRUE(Resources::Load<Sprite>(sprite)) << sprite;
}

TEST_F(UiKitContent, TwoButtonAndOneButtonDialogs) {
    auto* two = Dialog<bw::BasicConfirmDialog>("UI/BasicConfirmDialog");
    ASSERT_TRUE(two);
    // The message comes first and the title second.
    two->SetText("确定要删除吗？", "删除");
    EXPECT_EQ(two->textField->text, "确定要删除吗？");
    EXPECT_EQ(two->titleTextField->text, "删除");
    EXPECT_TRUE(two->cancelButton->gameObject()->activeInHierarchy());
    EXPECT_TRUE(two->titleTextField->gameObject()->activeInHierarchy());

    auto* one = Dialog<bw::BasicConfirmDialog>("UI/BasicConfirmDialog");
    // The empty title hides the title object, and the third argument turns the dialog into a
    // one-button one by hiding Cancel. activeSelf reads the object's own flag, whereas the
    // activeInHierarchy checks above also need active parents.
    one->SetText("已保存", "", true);
    EXPECT_FALSE(one->titleTextField->gameObject()->activeSelf());
    EXPECT_FALSE(one->cancelButton->gameObject()->activeSelf());
    auto* ok = one->okButton->GetComponent<RectTransform>();
    // Equal anchors at (0.5, 0), the same pivot and a zero offset put the single button at the
    // bottom centre of its parent.
    EXPECT_EQ(ok->anchorMin, Vector2(0.5f, 0));
    EXPECT_EQ(ok->anchorMax, Vector2(0.5f, 0));
    EXPECT_EQ(ok->pivot, Vector2(0.5f, 0));
    EXPECT_EQ(ok->anchoredPosition, Vector2(0, 0));
}

TEST_F(UiKitContent, OkClosesFirstThenRunsTheOwnersActionAndCancelOnlyCloses) {
    auto* dialog = Dialog<bw::BasicConfirmDialog>("UI/BasicConfirmDialog");
    dialog->SetText("退出？", "退出");
    // The dialog pointer must not be used once the click has destroyed it; the Ref turns false
    // instead, which is what the later check reads.
    Ref<GameObject> root = dialog->gameObject();
    bool closedBeforeAction = false;
    int actions = 0;
    // This listener is added after the dialog has been instantiated and looks at the destroy
    // request, not at the Ref. The object still exists inside the click because destruction waits
    // for the end of the frame.
    dialog->okButton->onClick.AddListener([&] {
        closedBeforeAction = root->isDestroyRequested();
        ++actions;
    });
    Click(dialog->okButton.get());
    EXPECT_TRUE(closedBeforeAction);
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(root);

    auto* other = Dialog<bw::BasicTextConfirmDialog>("UI/BasicTextConfirmDialog");
    ASSERT_TRUE(other->textInputField);
    Ref<GameObject> otherRoot = other->gameObject();
    Click(other->cancelButton.get());
    EXPECT_FALSE(otherRoot);
}

TEST_F(UiKitContent, DoNotDestroyHidesAndReactivationShowsTheSameDialog) {
    auto* dialog = Dialog<bw::BasicConfirmDialog>("UI/BasicConfirmDialog");
    // With this flag set, closing deactivates the dialog and requests no destruction, so the
    // pointer stays usable after the click.
    dialog->doNotDestroy = true;
    dialog->SetText("重新绑定按键？", "按键");
    int actions = 0;
    dialog->okButton->onClick.AddListener([&] { ++actions; });
    Click(dialog->okButton.get());
    EXPECT_EQ(actions, 1);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
    EXPECT_FALSE(dialog->gameObject()->isDestroyRequested());
    RunFrames(1);
    // SetText and AddListener are not called again: the texts and the listener have to survive
    // being hidden, so the second click brings the count from 1 to 2.
    dialog->canvas->gameObject()->SetActive(true);
    EXPECT_EQ(dialog->textField->text, "重新绑定按键？");
    EXPECT_EQ(dialog->titleTextField->text, "按键");
    Click(dialog->okButton.get());
    EXPECT_EQ(actions, 2);
    EXPECT_FALSE(dialog->gameObject()->activeSelf());
}

TEST_F(UiKitContent, InfoDialogCountsRealTimeEvenWhilePaused) {
    auto* info = Dialog<bw::BasicInfoDialog>("UI/BasicInfoDialog");
    auto* stays = Dialog<bw::BasicInfoDialog>("UI/BasicInfoDialog");
    Ref<GameObject> timed = info->gameObject(), kept = stays->gameObject();
    // Time stops before the countdown starts, so a countdown in scaled time would never reach its
    // end.
    Time::SetTimeScale(0);
    info->SetText("设置已保存", 2);
    // A duration of 0 means no countdown: this dialog is still there after the two seconds and
    // goes only through DestroyPanel.
    stays->SetText("请按下新按键", 0);
    EXPECT_EQ(info->textField->text, "设置已保存");
    // 110 frames of 1/60 s are about 1.83 s, just short of the 2 s limit. The 12 frames further
    // down bring the sum to 122 / 60, about 2.03 s, just past it.
    RunFrames(110, 1.0 / 60);
    EXPECT_TRUE(timed && !timed->isDestroyRequested());
    RunFrames(12, 1.0 / 60);
    // Passes whether the object is already gone or only marked for destruction; the first operand
    // keeps a dead Ref from being dereferenced.
    EXPECT_FALSE(timed && !timed->isDestroyRequested());
    EXPECT_TRUE(kept);
    stays->DestroyPanel();
    RunFrames(1);
    EXPECT_FALSE(kept);
}

TEST_F(UiKitContent, InfoDialogSitsInsideOnePlayersViewport) {
    auto* info = Dialog<bw::BasicInfoDialog>("UI/BasicInfoDialog");
    // The area has to be the first child of the dialog's root, since it is fetched by index and
    // not by name.
    auto* area = info->transform()->GetChild(0)->GetComponent<RectTransform>();
    info->SetCanvasCamera(nullptr);  // no camera at all: nothing changes
    EXPECT_EQ(area->anchorMax, Vector2(1, 1));
    auto* camera = GameObject::Create("Camera2")->AddComponent<Camera>();
    // The rect is x, y, width and height, and the anchors are its corners: the minimum is (0.5, 0)
    // and the maximum is (0.5 + 0.5, 0 + 0.5) = (1, 0.5).
    camera->rect = {0.5f, 0, 0.5f, 0.5f};
    info->SetCanvasCamera(camera);
    // The canvas is in overlay mode even with a camera given, so it is the area's anchors that
    // confine the dialog to the viewport.
    EXPECT_EQ(info->canvas->renderMode, Canvas::RenderMode::ScreenSpaceOverlay);
    EXPECT_EQ(info->canvas->planeDistance, 0.5f);
    EXPECT_EQ(area->anchorMin, Vector2(0.5f, 0));
    EXPECT_EQ(area->anchorMax, Vector2(1, 0.5f));
}

TEST_F(UiKitContent, EveryEnumTextKeyHasAnAuthoredText) {
    int count = 0;
    const bw::UiStringEntry* table = bw::UiStringTable(count);
    for (int i = 0; i < count; ++i) {
        const auto text = Localization::GetString(bw::EnumExtensions::LocalizationTableName(), table[i].key);
        // The lookup result is dereferenced below, so a missing key has to end the test here.
        ASSERT_TRUE(text) << table[i].key;
        // Comparing the text also catches a key listed twice with different texts, because a
        // lookup can match only one of them.
        EXPECT_EQ(*text, table[i].text);
    }
    for (const auto& row : bw::EnumDescriptor<bw::AllowedMovesetTypes>::values) {
        const std::string shown =
            bw::EnumExtensions::GetDescription(static_cast<bw::AllowedMovesetTypes>(row.value));
        // A double bracket in the shown description is taken as the mark of a key that found no
        // text.
        EXPECT_EQ(shown.find("[["), std::string::npos) << row.description;
    }
}

TEST_F(UiKitContent, GalleryShowsTheWholeKitWithNoRawTextKey) {
    bw::RegisterUiKitGalleryScene();
    ASSERT_TRUE(SceneManager::LoadScene("UiKitGallery"));
    RunFrames(3);
    EXPECT_TRUE(FindObjectOfType<bw::BasicCanvas>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicCameraBackground>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicBackground>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicBackgroundMenu>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicBackgroundMainMenu>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicPanel>());
    EXPECT_GE(FindObjectsOfType<bw::BasicSubPanel>().size(), 2u);
    EXPECT_TRUE(FindObjectOfType<bw::BasicOverlayPanel>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicModernPanel>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicScrollView>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicScrollbar>());
    EXPECT_GE(FindObjectsOfType<bw::BasicDropdown>().size(), 2u);
    EXPECT_TRUE(FindObjectOfType<bw::BasicText>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicInputField>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicGlimInputField>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicIconButton>());
    EXPECT_GE(FindObjectsOfType<bw::BasicButton>().size(), 5u);
    EXPECT_TRUE(FindObjectOfType<bw::BasicSlider>());
    EXPECT_GE(FindObjectsOfType<bw::BasicToggle>().size(), 2u);
    EXPECT_TRUE(FindObjectOfType<bw::BasicGlimLink>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicConfirmDialog>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicTextConfirmDialog>());
    EXPECT_TRUE(FindObjectOfType<bw::BasicInfoDialog>());
    EXPECT_TRUE(FindObjectOfType<bw::TooltipItem>());
    // The singleton is dereferenced on the next line, so a missing one must stop the test.
    ASSERT_TRUE(bw::TooltipManager::singleton);
    EXPECT_TRUE(bw::TooltipManager::singleton->tooltipPanel->gameObject()->activeInHierarchy());
    EXPECT_TRUE(FindObjectOfType<bw::ButtonOptionSelect>());
    EXPECT_TRUE(FindObjectOfType<bw::ButtonIntOptionSelect>());
    EXPECT_TRUE(FindObjectOfType<bw::SliderAndTextSelect>());
    EXPECT_TRUE(FindObjectOfType<bw::TextOptionSelect>());
    EXPECT_TRUE(FindObjectOfType<bw::ToggleOptionSelect>());
    EXPECT_TRUE(FindObjectOfType<bw::DisableableToggle>());

    int count = 0;
    const bw::UiStringEntry* table = bw::UiStringTable(count);
    // Two kinds of leak are looked for: a bracket marker anywhere in the text, and a text that
    // equals a table key as a whole. A key inside a longer text without brackets would pass.
    for (Text* t : FindObjectsOfType<Text>()) {
        EXPECT_EQ(t->text.find("[["), std::string::npos) << t->text;
        for (int i = 0; i < count; ++i) EXPECT_NE(t->text, table[i].key);
    }
    // An input field's own value is read through text() and checked apart from the Text components
    // above.
    for (InputField* f : FindObjectsOfType<InputField>())
        EXPECT_EQ(f->text().find("[["), std::string::npos) << f->text();
}

}  // namespace
}  // namespace bwtest
