#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

class Camera;
class CanvasScaler;
class RectTransform;

/// The root of a tree of UI elements, drawn over the screen (overlay) or over one camera's viewport
/// (screen-space camera). Its RectTransform covers that area at 1 / scaleFactor canvas units per pixel.
/// Canvases draw in sortingOrder (higher on top); overlay canvases draw above camera canvases. A Canvas
/// below another one is a plain element of its parent.
class Canvas final : public Cloneable<Canvas> {
public:
    enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// The camera of a ScreenSpaceCamera canvas; when it is gone the canvas covers the screen.
    Ref<Camera> worldCamera;
    /// Metres in front of the camera at which a camera canvas sits (kept for the callers that read it).
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    /// Rounds drawn rectangles to whole pixels.
    bool pixelPerfect = false;

    Canvas();
    Canvas(const Canvas& other);
    ~Canvas() override;
    void Awake() override;

    bool isRootCanvas() const;
    /// Screen pixels per canvas unit (set by a CanvasScaler, else scaleFactorOverride or 1).
    float scaleFactor() const;
    void SetScaleFactor(float s) { scaleFactor_ = s > 0 ? s : 1.0f; }
    /// The screen area the canvas covers, in pixels (origin bottom left).
    Rect pixelRect() const;
    /// pixelRect's size in canvas units.
    Vector2 canvasSize() const;

    /// Applies scalers and rebuilds every layout now (as the frame does before drawing and events).
    static void ForceUpdateCanvases();
    /// Enabled root canvases in draw order, bottom first.
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

private:
    friend class CanvasScaler;
    float scaleFactor_ = 1.0f;
    // Looked up once: the frame asks for them for every element it lays out or draws.
    Ref<RectTransform> ownRect_;
    Ref<CanvasScaler> scaler_;
};

/// Sets its canvas's scale factor from the screen: a constant factor (pixel-exact tools such as a timeline)
/// or scaled with the screen against a reference resolution, matching width (0) to height (1) on a
/// logarithmic scale so that 0.5 splits a change in aspect evenly.
class CanvasScaler final : public Cloneable<CanvasScaler> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1520, 720};
    float matchWidthOrHeight = 0.5f;
    /// The factor of ConstantPixelSize.
    float scaleFactor = 1.0f;

    /// The factor for a screen area of this size.
    float ComputeScale(Vector2 screenSize) const;
    /// Writes the factor to the canvas on this object.
    void Apply();

    void OnEnable() override;
};

/// Fades and switches off interaction for a whole subtree: alpha multiplies down the tree, interactable
/// and blocksRaycasts must hold at every group up to the canvas (or up to a group that ignores its parents).
class CanvasGroup final : public Cloneable<CanvasGroup> {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The products and conjunctions of every group above go (included).
    static float AlphaOf(const GameObject* go);
    static bool InteractableOf(const GameObject* go);
    static bool BlocksRaycastsOf(const GameObject* go);
};

/// Clips drawing and pointer hits of everything below it to its rectangle (scroll viewports).
class RectMask2D final : public Cloneable<RectMask2D> {};

}  // namespace engine
