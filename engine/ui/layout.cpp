/*
 * Sizes and places rectangles in two recursive passes over the active hierarchy. Measuring flows
 * up: GetSizes asks an object's components, and a layout group answers by measuring its children,
 * which may call GetSizes again. Placing flows down: SetChildren divides a group's own rectangle
 * among its children, so that rectangle must be settled first. Nothing is cached, so each
 * measurement reads the current rectangles and the order of the passes matters. Axis 0 is
 * horizontal and axis 1 vertical throughout.
 */
#include "engine/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// Measuring and placing both use this list, so the two agree on which children take part and in
// what order.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        if (!t->gameObject()->activeInHierarchy()) continue;
        auto* rt = t->GetComponent<RectTransform>();
        if (!rt) continue;
        // A child that opts out keeps its own position and size and takes no space or gap in the
        // group.
        if (auto* le = t->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Vertical positions are measured down from the top edge, so larger values lie lower although
// rectangles have y up.
void LayoutGroup::SetChild(RectTransform* child, int axis, float position, float size) const {
    child->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top,
                                         position, size);
}

namespace {

/// 0 start, 0.5 centre, 1 end of an axis for an anchor (y counts from the top).
float AlignmentOnAxis(TextAnchor a, int axis) {
    // Anchors are numbered row by row, three to a row. Value 5 gives column 2 and row 1, so 1.0
    // across and 0.5 down.
    const int idx = axis == 0 ? int(a) % 3 : int(a) / 3;
    return idx * 0.5f;
}

struct ChildSizes {
    float min, preferred, flexible;
};

ChildSizes SizesOf(const RectTransform* rt, int axis, bool control, bool forceExpand) {
    ChildSizes s{};
    if (control) {
        LayoutUtility::GetSizes(rt, axis, s.min, s.preferred, s.flexible);
    } else {
        // An uncontrolled child reports its present size as both minimum and preferred, so the
        // group's totals leave it no room to shrink.
        s.min = s.preferred = rt->rect().size()[axis];
        s.flexible = 0;
    }
    // Force expand guarantees a share of at least 1; a child that asks for more keeps its larger
    // share.
    if (forceExpand) s.flexible = std::max(s.flexible, 1.0f);
    return s;
}

}  // namespace

void HorizontalOrVerticalLayoutGroup::CalculateSize(int axis, float& min, float& preferred,
                                                    float& flexible) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    const auto children = LayoutChildren();
    min = preferred = flexible = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const ChildSizes c = SizesOf(children[i], axis, control, expand);
        if (axis == mainAxis()) {
            // Gaps lie only between children. Three children of 10 with spacing 5 and total
            // padding 4 need 30 + 10 + 4 = 44.
            const float gap = i > 0 ? spacing : 0.0f;
            min += c.min + gap;
            preferred += c.preferred + gap;
            flexible += c.flexible;
        } else {
            // Across the main axis children lie side by side, so the largest one decides.
            min = std::max(min, c.min);
            preferred = std::max(preferred, c.preferred);
            flexible = std::max(flexible, c.flexible);
        }
    }
    preferred = std::max(preferred, min);
    min += pad;
    preferred += pad;
}

void HorizontalOrVerticalLayoutGroup::SetChildren() {
    auto children = LayoutChildren();
    // Reversal matters only for placing; the sums and maxima in CalculateSize are the same in
    // either order.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    const Rect r = GetComponent<RectTransform>()->rect();
    for (int axis = 0; axis < 2; ++axis) {
        const bool control = axis == 0 ? childControlWidth : childControlHeight;
        const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        const float start = axis == 0 ? padding.left : padding.top;
        const float available = r.size()[axis] - (axis == 0 ? padding.horizontal() : padding.vertical());
        const float align = AlignmentOnAxis(childAlignment, axis);
        if (axis != mainAxis()) {
            for (RectTransform* c : children) {
                const ChildSizes s = SizesOf(c, axis, control, expand);
                // A flexible child fills the available space and others take their preferred size
                // cut to fit: 80 preferred in 50 becomes 50. The upper bound is raised to the
                // minimum because std::clamp needs ordered bounds, so a child with a large minimum
                // overflows instead.
                float size =
                    control ? (s.flexible > 0 ? std::max(available, s.min)
                                              : std::clamp(s.preferred, s.min, std::max(available, s.min)))
                            : s.preferred;
                // If the child is larger than the space the difference is negative, so a centred
                // child overflows both sides equally: 70 in 50 starts 10 before the padding edge.
                SetChild(c, axis, start + (available - size) * align, size);
            }
            continue;
        }
        float totalMin = 0, totalPref = 0, totalFlex = 0;
        std::vector<ChildSizes> sizes;
        for (RectTransform* c : children) {
            sizes.push_back(SizesOf(c, axis, control, expand));
            totalMin += sizes.back().min;
            totalPref += sizes.back().preferred;
            totalFlex += sizes.back().flexible;
        }
        // The empty case is separate because size() - 1 is unsigned and would wrap to a huge
        // count.
        const float gaps = children.empty() ? 0.0f : spacing * float(children.size() - 1);
        const float room = available - gaps;
        // Between min and preferred room shrinks every child alike; beyond preferred it goes to the flexible.
        const float minToPref =
            totalPref > totalMin ? Mathf::Clamp01((room - totalMin) / (totalPref - totalMin)) : 1.0f;
        const float spare = std::max(room - totalPref, 0.0f);
        std::vector<float> laid;
        float used = gaps;
        for (const ChildSizes& cs : sizes) {
            float size = cs.preferred;
            if (control) {
                // All children stop at the same fraction between minimum and preferred. Two
                // children with 20 and 60 in a room of 80 give (80 - 40) / (120 - 40) = 0.5, so
                // each gets 40.
                size = Mathf::LerpUnclamped(cs.min, cs.preferred, minToPref);
                // Spare room is split by flexible weight: 30 left over for weights 1 and 2 adds 10
                // and 20. The test also avoids dividing by zero.
                if (totalFlex > 0) size += spare * cs.flexible / totalFlex;
            }
            laid.push_back(size);
            used += size;
        }
        // Alignment moves the row only when space is left over. When the children overflow, they
        // begin at the start padding, unlike on the cross axis.
        float pos = start + std::max(available - used, 0.0f) * align;
        for (size_t i = 0; i < children.size(); ++i) {
            SetChild(children[i], axis, pos, laid[i]);
            pos += laid[i] + spacing;
        }
    }
}

// The result is at least 1, because callers divide by it. A fixed row count ignores width: 10
// children in 3 rows need 4 columns.
int GridLayoutGroup::Columns(float width, int count) const {
    if (constraint == Constraint::FixedColumnCount) return std::max(constraintCount, 1);
    if (constraint == Constraint::FixedRowCount)
        return std::max(1, int(std::ceil(float(count) / float(std::max(constraintCount, 1)))));
    const float cell = cellSize.x + spacing.x;
    // A step of zero or less cannot divide the width, so all children go in one row.
    if (cell <= 0) return std::max(count, 1);
    // The last column has no gap after it, so one spacing is added back: width 100, cells of 30
    // and spacing 5 give 105 / 35 = 3. The small extra keeps rounding from losing a column that
    // fits exactly.
    return std::max(1, int(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / cell)));
}

void GridLayoutGroup::CalculateSize(int axis, float& min, float& preferred, float& flexible) const {
    const int n = int(LayoutChildren().size());
    flexible = 0;
    if (axis == 0) {
        // The flexible grid aims for a near square instead of using the width: 10 children give 4
        // columns. Passing width 0 is fine otherwise, since fixed constraints do not read it.
        int cols = constraint == Constraint::Flexible ? int(std::ceil(std::sqrt(float(n)))) : Columns(0, n);
        cols = std::max(cols, 1);
        min = preferred = padding.horizontal() + cols * cellSize.x + (cols - 1) * spacing.x;
        // A flexible grid can wrap down to a single column, so one cell is its minimum.
        if (constraint == Constraint::Flexible) min = padding.horizontal() + cellSize.x;
        return;
    }
    // The height follows from the current width, so the width must be set before axis 1 is
    // measured.
    const int cols = Columns(GetComponent<RectTransform>()->rect().width, n);
    const int rows = std::max(1, int(std::ceil(float(n) / float(cols))));
    min = preferred = padding.vertical() + rows * cellSize.y + (rows - 1) * spacing.y;
}

void GridLayoutGroup::SetChildren() {
    const auto children = LayoutChildren();
    const Rect r = GetComponent<RectTransform>()->rect();
    const int n = int(children.size());
    // Capped at the child count so alignment uses only occupied columns: two children under a
    // fixed count of 5 are centred as two. The inner maximum keeps an empty grid from dividing by
    // zero below.
    const int cols = std::min(Columns(r.width, n), std::max(n, 1));
    const int rows = std::max(1, int(std::ceil(float(n) / float(cols))));
    const Vector2 used{cols * cellSize.x + (cols - 1) * spacing.x,
                       rows * cellSize.y + (rows - 1) * spacing.y};
    const float x0 =
        padding.left + (r.width - padding.horizontal() - used.x) * AlignmentOnAxis(childAlignment, 0);
    const float y0 =
        padding.top + (r.height - padding.vertical() - used.y) * AlignmentOnAxis(childAlignment, 1);
    for (int i = 0; i < n; ++i) {
        // Fills row by row: with 3 columns, child 5 lands in column 2 of row 1. Each child gets
        // the cell size, whatever it asked for.
        const int col = i % cols, row = i / cols;
        SetChild(children[size_t(i)], 0, x0 + col * (cellSize.x + spacing.x), cellSize.x);
        SetChild(children[size_t(i)], 1, y0 + row * (cellSize.y + spacing.y), cellSize.y);
    }
}

void LayoutUtility::GetSizes(const RectTransform* rt, int axis, float& min, float& preferred,
                             float& flexible) {
    min = 0;
    preferred = -1;
    flexible = 0;
    int prefPriority = -1000, minPriority = -1000, flexPriority = -1000;
    // A negative value means no opinion. A higher priority wins outright, so 30 at priority 1
    // beats 50 at priority 0, while equal priorities keep the larger value. Minimum, preferred and
    // flexible are decided separately.
    auto take = [](float v, int priority, float& out, int& best) {
        if (v < 0) return;
        if (priority > best)
            out = v, best = priority;
        else if (priority == best)
            out = std::max(out, v);
    };
    for (const auto& c : rt->gameObject()->components()) {
        if (c->isDestroyRequested() || !c->enabled()) continue;
        if (auto* g = dynamic_cast<const LayoutGroup*>(c.get())) {
            float mn, pr, fl;
            // Recurses into the children. The group's answer counts at priority 0, so an element
            // with a higher priority on the same object overrides it.
            g->CalculateSize(axis, mn, pr, fl);
            take(mn, 0, min, minPriority);
            take(pr, 0, preferred, prefPriority);
            take(fl, 0, flexible, flexPriority);
        }
        if (auto* e = dynamic_cast<const ILayoutElement*>(c.get())) {
            if (auto* le = dynamic_cast<const LayoutElement*>(e); le && le->ignoreLayout) continue;
            const int p = e->layoutPriority();
            take(axis == 0 ? e->minWidth() : e->minHeight(), p, min, minPriority);
            take(axis == 0 ? e->preferredWidth() : e->preferredHeight(), p, preferred, prefPriority);
            take(axis == 0 ? e->flexibleWidth() : e->flexibleHeight(), p, flexible, flexPriority);
        }
    }
    // When no component offers a preferred size, the current size stands in, so plain rectangles
    // keep their extent. The minimum still raises it below.
    if (preferred < 0) preferred = prefPriority > -1000 ? 0 : rt->rect().size()[axis];
    preferred = std::max(preferred, min);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rt, int axis) {
    float mn, pr, fl;
    GetSizes(rt, axis, mn, pr, fl);
    return pr;
}

namespace {

void ApplyFitter(RectTransform* rt) {
    auto* f = rt->GetComponent<ContentSizeFitter>();
    if (!f || !f->enabled()) return;
    // Width goes first and each axis is measured afresh, so a height that depends on the width, as
    // a flexible grid's does, sees the new value.
    for (int axis = 0; axis < 2; ++axis) {
        const auto mode = axis == 0 ? f->horizontalFit : f->verticalFit;
        if (mode == ContentSizeFitter::FitMode::Unconstrained) continue;
        float mn, pr, fl;
        LayoutUtility::GetSizes(rt, axis, mn, pr, fl);
        rt->SetSizeWithCurrentAnchors(
            axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical,
            mode == ContentSizeFitter::FitMode::MinSize ? mn : pr);
    }
}

// Children are fitted before their parent because its measurement may read their current sizes, as
// SizesOf does for uncontrolled children.
void FitBottomUp(RectTransform* rt) {
    for (Transform* t : rt->transform()->children())
        if (auto* c = t->GetComponent<RectTransform>(); c && t->gameObject()->activeInHierarchy())
            FitBottomUp(c);
    ApplyFitter(rt);
}

void LayOutTopDown(RectTransform* rt) {
    // Fitted again because a parent group may just have changed this width, and with it the height
    // needed. The groups then place children inside the final rectangle, and only after that are
    // the children visited.
    ApplyFitter(rt);
    rt->gameObject()->ForEachComponent<LayoutGroup>([](LayoutGroup* g) {
        if (g->enabled()) g->SetChildren();
    });
    for (Transform* t : rt->transform()->children())
        if (auto* c = t->GetComponent<RectTransform>(); c && t->gameObject()->activeInHierarchy())
            LayOutTopDown(c);
}

}  // namespace

// Null is ignored. The first pass gives fitted sizes from the leaves up and the second hands out
// space from rt down. The parent of rt is not laid out, so a change that affects it needs a call
// on a higher rectangle.
void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rt) {
    if (!rt) return;
    FitBottomUp(rt);
    LayOutTopDown(rt);
}

}  // namespace engine
