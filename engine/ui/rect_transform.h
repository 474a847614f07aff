#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Camera;
class Canvas;

/// A 2D affine map (x' = a x + c y + tx, y' = b x + d y + ty): how a rectangle's local space lands on the
/// screen.
struct UiMatrix {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 operator*(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    UiMatrix operator*(const UiMatrix& o) const;
    /// False when the map squashes the plane flat (a zero scale).
    bool Invert(UiMatrix& out) const;
};

/// The layout box of a UI element, placed inside its parent's rectangle. Anchors (0..1 of the parent) pin
/// the element's corners to the parent; sizeDelta is the size beyond the anchors' span; anchoredPosition
/// moves the pivot from its anchored place. Units are canvas units (screen pixels / the canvas scale).
/// The Transform's local position is added on top of the anchored place, its local scale scales about the
/// pivot (x -1 mirrors), and its Z rotation turns about the pivot. Sibling order is the Transform's.
///
/// Values are plain fields; the rectangle and corners are computed when asked, so a change shows at once.
class RectTransform final : public Cloneable<RectTransform> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    /// Lower-left corner relative to the lower-left anchor, and upper-right relative to the upper-right one.
    Vector2 offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }
    Vector2 offsetMax() const { return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one - pivot); }
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    /// Fills the parent: anchors 0..1, no offsets.
    void Stretch();
    /// Anchors at one point of the parent (e.g. (0.5, 1) top centre), pivot there too, at a position and
    /// size.
    void Place(Vector2 anchor, Vector2 position, Vector2 size);

    enum class Axis { Horizontal, Vertical };
    enum class Edge { Left, Right, Top, Bottom };
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    /// Anchors to one parent edge, inset from it by inset, with the size along that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    /// The rectangle in its own space: the pivot is at the origin.
    Rect rect() const;
    /// The parent's RectTransform, or null at a root.
    RectTransform* parentRect() const;
    /// Local space to screen pixels (origin bottom left).
    UiMatrix localToScreen() const;
    /// Bottom-left, top-left, top-right, bottom-right, in screen pixels.
    std::array<Vector2, 4> GetWorldCorners() const;
    /// The screen-pixel box around the corners.
    Rect screenRect() const;
    /// The root canvas this element is drawn by, or null.
    Canvas* rootCanvas() const;

    void OnCloned(const CloneMap& map) override;

private:
    friend class Canvas;
    /// The rectangle and its map to the screen together, walking the parents once.
    void Resolve(Rect& rect, UiMatrix& toScreen) const;
    /// A root canvas on this object, or null (lookups by type are the slow part of layout).
    const Canvas* OwnRootCanvas() const;
    Ref<Canvas> ownCanvas_;
    mutable const Transform* cachedParentTransform_ = nullptr;
    mutable Ref<RectTransform> cachedParent_;
};

struct RectTransformUtility {
    /// The screen point in rect's local space. camera names the camera a screen-space-camera canvas is drawn
    /// by (null for overlay canvases); false when the point can't be mapped: a non-finite point, a zero
    /// scale, or a camera that is gone or disabled for a camera canvas.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform* rect, Vector2 screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool RectangleContainsScreenPoint(const RectTransform* rect, Vector2 screenPoint,
                                             const Camera* camera = nullptr);
};

}  // namespace engine
