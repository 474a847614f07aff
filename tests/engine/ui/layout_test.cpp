/*
 * Checks where rectangles end up on screen, from anchors, canvas scaling and cameras to the groups
 * that arrange children. Expected numbers are worked out by hand in pixels with the origin at the
 * bottom left, on a screen of 1520 by 720 unless a test resizes it, so its centre is (760, 360).
 * Anchor tests read the screen rectangle directly, while group tests first force a rebuild of the
 * parent, because children get their sizes and places only then.
 */
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/layout.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

class UiLayout : public UiTest {};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, w, 0.01f);
    EXPECT_NEAR(r.height, h, 0.01f);
}

TEST_F(UiLayout, AnchorsAndScalerFollowTheScreen) {
    // Anchor and pivot both sit at the top right, so the element's own corner is 20 units in from
    // the screen's. Its left edge is then 20 + 100 = 120 units from the right, and its bottom 20 +
    // 50 = 70 from the top, each times the scale.
    auto* corner = Element("Corner", {-20, -20}, {100, 50});
    corner->anchorMin = corner->anchorMax = corner->pivot = {1, 1};
    auto* inset = Element("Inset", {}, {});
    // Once stretched, the element has no size of its own: the offsets are its margins from the
    // parent's edges, and the upper one is negative to point inwards.
    inset->Stretch();
    inset->SetOffsetMin({10, 10});
    inset->SetOffsetMax({-10, -10});
    auto* bottomCentre = Element("BottomCentre", {0, 30}, {200, 40});
    bottomCentre->anchorMin = bottomCentre->anchorMax = {0.5f, 0};
    bottomCentre->pivot = {0.5f, 0};

    // The first size gives a scale of exactly 1. For 1920 by 1080 the ratios are 1.263 and 1.5,
    // giving about 1.376, and for 1280 by 800 they are 0.842 and 1.111, giving about 0.967.
    const struct { int w, h; } screens[] = {{1520, 720}, {1920, 1080}, {1280, 800}};
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        Screen::SetSize(s.w, s.h);
        // Matching width and height halfway on a log scale is the geometric mean of the two ratios.
        const float k = std::sqrt(float(s.w) / 1520.0f * float(s.h) / 720.0f);
        EXPECT_NEAR(canvas->scaleFactor(), k, 1e-4f);
        // The canvas measures itself in its own units, so its width times the scale must give the
        // screen width back.
        EXPECT_NEAR(canvasObject->GetComponent<RectTransform>()->rect().width, s.w / k, 0.01f);
        ExpectRect(corner->screenRect(), s.w - 120 * k, s.h - 70 * k, 100 * k, 50 * k);
        ExpectRect(inset->screenRect(), 10 * k, 10 * k, s.w - 20 * k, s.h - 20 * k);
        ExpectRect(bottomCentre->screenRect(), s.w * 0.5f - 100 * k, 30 * k, 200 * k, 40 * k);
    }
}

TEST_F(UiLayout, ConstantPixelSizeKeepsPixels) {
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 1;
    auto* e = Element("E", {}, {100, 20});
    Screen::SetSize(1920, 1080);
    // Centred on (960, 540), so half of 100 and half of 20 are taken off.
    ExpectRect(e->screenRect(), 910, 530, 100, 20);
}

TEST_F(UiLayout, NegativeScaleMirrorsAndScreenPointsMapBack) {
    auto* e = Element("E", {100, 0}, {200, 100});
    // With the pivot on the left edge, the pivot lies at 760 + 100 = 860. A scale of -1 swings the
    // 200 units of width to its other side, down to 660.
    e->pivot = {0, 0.5f};
    e->transform()->SetLocalScale({-1, 1, 1});
    const auto corners = e->GetWorldCorners();
    // Mirrored about its pivot: the "left" corners now lie to the right.
    EXPECT_NEAR(corners[0].x, 860, 0.01f);
    EXPECT_NEAR(corners[3].x, 660, 0.01f);
    Vector2 local;
    // The point is 100 pixels left of the pivot, but the local x axis is mirrored too, so it comes
    // back as +100.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(e, {760, 360}, nullptr, local));
    EXPECT_NEAR(local.x, 100, 0.01f);
    EXPECT_NEAR(local.y, 0, 0.01f);

    // With a zero scale every local x lands on the same screen x, so there is no way back and the
    // conversion must report failure. A NaN coordinate is refused as well.
    e->transform()->SetLocalScale({0, 1, 1});
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(e, {760, 360}, nullptr, local));
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(e, {NAN, 0}, nullptr, local));
}

TEST_F(UiLayout, CameraCanvasCoversItsViewportAndNeedsItsCamera) {
    auto* camObject = GameObject::Create("Cam");
    auto* cam = camObject->AddComponent<Camera>();
    cam->rect = Rect(0.5f, 0, 0.5f, 1);
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceCamera;
    canvas->worldCamera = cam;
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    auto* e = Element("E", {}, {100, 100});
    // The viewport is the right half of the screen: it starts at 760 and is 760 wide, so its
    // centre is 1140 and the element's left edge is 50 before that.
    ExpectRect(e->screenRect(), 760 + 380 - 50, 310, 100, 100);
    Vector2 local;
    EXPECT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(e, {1140, 360}, cam, local));
    // A disabled camera cannot map points, so the call that succeeded just above now has to fail.
    cam->SetEnabled(false);
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(e, {1140, 360}, cam, local));
}

TEST_F(UiLayout, VerticalGroupStacksChildrenAndFitterWrapsThem) {
    auto* panel = Element("Panel", {}, {300, 10});
    // A pivot at the top keeps the upper edge still while the fitter changes the height, so the
    // panel grows downwards.
    panel->pivot = {0.5f, 1};
    auto* group = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->padding = {10, 10, 10, 10};
    group->spacing = 5;
    group->childForceExpandHeight = false;
    auto* fitter = panel->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        rows.push_back(Element("Row", panel->transform(), {}, {50, 50}));
        rows.back()->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 30;
    }
    // An inactive child must add neither height nor a gap. The panel is 10 + 3 × 30 + 2 × 5 + 10 =
    // 120 high, without it.
    auto* hidden = Element("Hidden", panel->transform(), {}, {50, 50});
    hidden->gameObject()->SetActive(false);

    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    EXPECT_NEAR(panel->rect().height, 120, 0.01f);
    const Rect p = panel->screenRect();
    for (int i = 0; i < 3; ++i) {
        const Rect r = rows[size_t(i)]->screenRect();
        // Each row starts 30 + 5 below the one before, so the tops are 10, 45 and 80 under the
        // panel's. The width of 280 is the panel's 300 less both paddings.
        EXPECT_NEAR(p.yMax() - r.yMax(), 10 + 35 * i, 0.01f) << i;
        EXPECT_NEAR(r.height, 30, 0.01f);
        EXPECT_NEAR(r.x, p.x + 10, 0.01f);
        EXPECT_NEAR(r.width, 280, 0.01f);
    }
}

TEST_F(UiLayout, HorizontalGroupSharesSpareRoomAmongFlexibleChildren) {
    auto* bar = Element("Bar", {}, {400, 40});
    auto* group = bar->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // With forced expansion off, spare width goes only to children that ask for it through a
    // flexible width.
    group->childForceExpandWidth = false;
    group->spacing = 10;
    auto* fixed = Element("Fixed", bar->transform(), {}, {10, 10});
    fixed->gameObject()->AddComponent<LayoutElement>()->preferredWidthValue = 90;
    auto* grow = Element("Grow", bar->transform(), {}, {10, 10});
    auto* le = grow->gameObject()->AddComponent<LayoutElement>();
    le->preferredWidthValue = 50;
    le->flexibleWidthValue = 1;
    // Preferred widths and the gap take 90 + 10 + 50 = 150 of 400. The other 250 all go to the one
    // flexible child, which becomes 300 wide and starts at 100.
    LayoutRebuilder::ForceRebuildLayoutImmediate(bar);
    EXPECT_NEAR(fixed->rect().width, 90, 0.01f);
    EXPECT_NEAR(grow->rect().width, 300, 0.01f);
    EXPECT_NEAR(grow->screenRect().x - bar->screenRect().x, 100, 0.01f);
}

TEST_F(UiLayout, GridFillsRowsFromTheTopLeft) {
    // Two cells and a gap need 210 of the 230 units and a third would need 320, so there are two
    // columns. The fifth cell opens the third row, 2 × (40 + 5) = 90 below the top.
    auto* area = Element("Grid", {}, {230, 300});
    auto* grid = area->gameObject()->AddComponent<GridLayoutGroup>();
    grid->cellSize = {100, 40};
    grid->spacing = {10, 5};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(Element("Cell", area->transform(), {}, {1, 1}));
    LayoutRebuilder::ForceRebuildLayoutImmediate(area);
    const Rect a = area->screenRect();
    EXPECT_NEAR(cells[1]->screenRect().x - a.x, 110, 0.01f);
    EXPECT_NEAR(a.yMax() - cells[4]->screenRect().yMax(), 90, 0.01f);
    EXPECT_NEAR(cells[4]->screenRect().x, a.x, 0.01f);
}

}  // namespace
}  // namespace bwtest
