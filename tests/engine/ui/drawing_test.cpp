/*
 * Checks canvas drawing by counting the quads it adds to the GUI queue, without reading a pixel.
 * Images, groups and text are changed step by step, and the count after a change is compared with
 * a known number or an earlier count.
 */
#include "engine/core/resources.h"
#include "engine/render/gui.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

class UiDrawing : public UiTest {
protected:
    int QuadsDrawn() {
        // The queue isn't emptied between calls, so the difference is what counts.
        const int before = Gui::queuedQuadCount();
        Ui::DrawCanvases();
        return Gui::queuedQuadCount() - before;
    }
};

TEST_F(UiDrawing, ImagesSliceAndGroupsFadeWholeSubtrees) {
    Ui::RegisterDefaultAssets();
    auto* plain = Element("Plain", {-200, 0}, {100, 100})->gameObject()->AddComponent<Image>();
    EXPECT_EQ(QuadsDrawn(), 1);
    plain->sprite = Resources::Load<Sprite>("Icons/UI/Panel");
    ASSERT_TRUE(plain->sprite);
    plain->type = Image::Type::Sliced;
    // Slicing cuts the sprite into a 3 x 3 grid, one quad a cell.
    EXPECT_EQ(QuadsDrawn(), 9);
    // A border wider than the rectangle shrinks to fit: only the four corners remain, none inverted.
    plain->rectTransform()->sizeDelta = {12, 12};
    EXPECT_EQ(QuadsDrawn(), 4);

    auto* group = Element("Group", {200, 0}, {100, 100});
    auto* child = Element("Child", group->transform(), {}, {50, 50});
    child->gameObject()->AddComponent<Image>();
    // Five quads: four corners from Plain and one from Child. Group has no graphic itself, so its
    // zero alpha removes just Child's quad, and hiding Plain removes the other four.
    const int withGroup = QuadsDrawn();
    group->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    EXPECT_EQ(QuadsDrawn(), withGroup - 1);
    plain->gameObject()->SetActive(false);
    EXPECT_EQ(QuadsDrawn(), withGroup - 5);
}

TEST_F(UiDrawing, TextDrawsOneQuadPerVisibleGlyph) {
    auto* t = Element("T", {}, {300, 40})->gameObject()->AddComponent<Text>();
    if (!t->resolvedFont()->isLoaded()) GTEST_SKIP() << "no system font";
    // The space and the colour tags draw nothing, which leaves a, b, c and the Chinese character.
    t->text = "a b<color=#FF0000>c</color>中";
    EXPECT_EQ(QuadsDrawn(), 4);
    t->color.a = 0;
    // Rich colour keeps its own alpha times the label's: all hidden.
    EXPECT_EQ(QuadsDrawn(), 0);
}

}  // namespace
}  // namespace bwtest
