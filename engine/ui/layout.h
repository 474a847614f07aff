#pragma once
#include "engine/core/component.h"
#include "engine/math/vector2.h"
#include "engine/render/gui.h"

namespace engine {

class RectTransform;

/// What an element would like to be laid out at, in canvas units; negative means "no opinion".
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    /// Elements with a higher priority override lower ones (LayoutElement uses 1, graphics 0).
    virtual int layoutPriority() const { return 0; }
};

/// Sizes set by hand; ignoreLayout takes the element out of its parent's group.
class LayoutElement final : public Cloneable<LayoutElement>, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;

    float minWidth() const override { return minWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return 1; }
};

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

/// Places its active children (in sibling order) inside its rectangle less padding.
class LayoutGroup : public Component {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Min, preferred and flexible size of the group along an axis (0 x, 1 y), from its children.
    virtual void CalculateSize(int axis, float& min, float& preferred, float& flexible) const = 0;
    /// Sets the children's rectangles.
    virtual void SetChildren() = 0;

protected:
    std::vector<RectTransform*> LayoutChildren() const;
    void SetChild(RectTransform* child, int axis, float position, float size) const;
};

/// A row (horizontal) or column (vertical) of children with spacing; it may set their sizes (control) and
/// stretch them to fill (force expand); spare room goes to flexible children first.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true, childControlHeight = true;
    bool childForceExpandWidth = true, childForceExpandHeight = true;
    bool reverseArrangement = false;

    void CalculateSize(int axis, float& min, float& preferred, float& flexible) const override;
    void SetChildren() override;

protected:
    /// 0: children in a row; 1: in a column.
    virtual int mainAxis() const = 0;
};

class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
protected:
    int mainAxis() const override { return 0; }
};

class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
protected:
    int mainAxis() const override { return 1; }
};

/// Cells of one size in rows from the top left.
class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroup> {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateSize(int axis, float& min, float& preferred, float& flexible) const override;
    void SetChildren() override;

private:
    int Columns(float width, int count) const;
};

/// Resizes its own rectangle to the preferred (or min) size of its content.
class ContentSizeFitter final : public Cloneable<ContentSizeFitter> {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

struct LayoutUtility {
    /// The element's sizes along an axis from its layout elements and layout group (the highest priority
    /// with an opinion wins); with no opinion min and flexible are 0 and preferred is the current size.
    static void GetSizes(const RectTransform* rt, int axis, float& min, float& preferred, float& flexible);
    static float GetPreferredSize(const RectTransform* rt, int axis);
};

struct LayoutRebuilder {
    /// Lays out rt's subtree now: fitters and groups from the top down, sizes measured from the bottom up.
    static void ForceRebuildLayoutImmediate(RectTransform* rt);
};

}  // namespace engine
