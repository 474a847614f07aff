/*
 * Drives buttons, toggles and sliders on the fixture's canvas, partly by simulated pointer and
 * partly by direct calls, and checks what their listeners hear. Listeners write to a local string
 * or vector, so both the order and the number of notifications can be compared. An element at
 * position zero is centred on (760, 360), hence the clicks there.
 */
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

class UiControls : public UiTest {
protected:
    template <class T>
    T* Control(const char* name, Vector2 pos = {}, Vector2 size = {160, 30}) {
        // The Image gives the pointer something to hit and the control something to tint.
        auto* rt = Element(name, pos, size);
        rt->gameObject()->AddComponent<Image>();
        return rt->gameObject()->AddComponent<T>();
    }
};

TEST_F(UiControls, ButtonRunsListenersInOrderUntilRemoved) {
    auto* b = Control<Button>("B");
    std::string order;
    b->onClick.AddListener([&] { order += "1"; });
    // AddListener returns an id, the only handle RemoveListener is given here to find the lambda
    // again.
    const int second = b->onClick.AddListener([&] { order += "2"; });
    b->onClick.AddListener([&] { order += "3"; });
    Click({760, 360});
    EXPECT_EQ(order, "123");
    b->onClick.RemoveListener(second);
    // Invoke runs the remaining listeners without any pointer, adding 13 to the earlier 123.
    b->onClick.Invoke();
    EXPECT_EQ(order, "12313");
    b->SetInteractable(false);
    Click({760, 360});
    EXPECT_EQ(order, "12313");
    b->onClick.RemoveAllListeners();
    EXPECT_EQ(b->onClick.listenerCount(), 0);
}

// Outside a frame a destroyed object goes at once: a dialog whose button closes it must not leave the click
// running inside the freed button, and the listeners after the closing one still run.
TEST_F(UiControls, AListenerThatDestroysItsButtonOutsideAFrameLetsTheOthersRun) {
    auto* b = Control<Button>("B");
    // A Ref turns false once its object is gone, so it can be asked after the destruction, unlike
    // the raw pointer b.
    const Ref<GameObject> owner = b->gameObject();
    std::string order;
    b->onClick.AddListener([&] { order += "1"; });
    b->onClick.AddListener([&] {
        order += "2";
        Destroy(b->gameObject());
    });
    b->onClick.AddListener([&] { order += "3"; });
    b->onClick.Invoke();
    EXPECT_EQ(order, "123");
    EXPECT_FALSE(owner);
}

TEST_F(UiControls, ToggleSetFromCodeNotifiesAndTheQuietSetDoesNot) {
    auto* t = Control<Toggle>("T");
    std::vector<bool> heard;
    t->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    t->SetIsOn(true);
    // The value doesn't change the second time, so nothing is heard.
    t->SetIsOn(true);
    EXPECT_EQ(heard, std::vector<bool>{true});
    t->SetIsOnWithoutNotify(false);
    EXPECT_FALSE(t->isOn());
    EXPECT_EQ(heard.size(), 1u);
    // The quiet set left the toggle off, so the click turns it on and is heard as true.
    Click({760, 360});
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST_F(UiControls, ToggleGroupKeepsOneOn) {
    auto* group = canvasObject->AddComponent<ToggleGroup>();
    auto* a = Control<Toggle>("A", {0, 50});
    auto* b = Control<Toggle>("B", {0, -50});
    a->SetGroup(group);
    b->SetGroup(group);
    a->SetIsOn(true);
    b->SetIsOn(true);
    EXPECT_FALSE(a->isOn());
    // Refused: B is the last one on, and the group keeps one on until allowSwitchOff is set.
    b->SetIsOn(false);
    EXPECT_TRUE(b->isOn());
    group->allowSwitchOff = true;
    b->SetIsOn(false);
    EXPECT_TRUE(group->ActiveToggles().empty());
}

TEST_F(UiControls, SliderClampsAndNotifiesOnlyOnChange) {
    auto* s = Control<Slider>("S");
    s->SetRange(0, 10);
    std::vector<float> heard;
    s->onValueChanged.AddListener([&](float v) { heard.push_back(v); });
    s->SetValue(25);
    EXPECT_FLOAT_EQ(s->value(), 10);
    // Clamped to 10 again, which is no change, so the list still holds one entry.
    s->SetValue(12);
    EXPECT_EQ(heard, std::vector<float>{10});
    s->SetWholeNumbers(true);
    s->SetValue(3.4f);
    EXPECT_FLOAT_EQ(s->value(), 3);
    // Clamps to 0 like the other setter, but adds nothing to the list.
    s->SetValueWithoutNotify(-5);
    EXPECT_FLOAT_EQ(s->value(), 0);
    EXPECT_EQ(heard, (std::vector<float>{10, 3}));
    // NaN compares false with both ends of the range, so a plain clamp may let it through; the
    // value must stay 0.
    s->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value(), 0);
}

TEST_F(UiControls, SliderFollowsThePointerAndMovesTheFill) {
    auto* s = Control<Slider>("S", {}, {200, 20});
    auto* fillArea = Element("Fill Area", s->transform(), {}, {});
    fillArea->Stretch();
    auto* fill = Element("Fill", fillArea->transform(), {}, {});
    s->fillRect = fill;
    s->SetRange(0, 100);
    // A press three quarters along the track.
    Pointer({760 + 50, 360}, true);
    EXPECT_NEAR(s->value(), 75, 0.01f);
    EXPECT_NEAR(fill->anchorMax.x, 0.75f, 1e-4f);
    // x = 640 is 20 before the start of the track; the held pointer still drives the slider,
    // clamped to 0.
    Pointer({760 - 120, 360}, true);
    EXPECT_NEAR(s->value(), 0, 0.01f);
}

TEST_F(UiControls, DisabledStateTintsTheGraphic) {
    auto* b = Control<Button>("B");
    auto* g = b->GetComponent<Image>();
    // Without a fade the tint applies at once, so no frames need to run before drawnColor() is
    // read.
    b->colors.fadeDuration = 0;
    b->colors.disabledColor = Color(0.5f, 0, 0, 1);
    b->SetInteractable(false);
    EXPECT_EQ(g->drawnColor(), Color(0.5f, 0, 0, 1));
    b->SetInteractable(true);
    EXPECT_EQ(g->drawnColor(), Color::white);
}

}  // namespace
}  // namespace bwtest
