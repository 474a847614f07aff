#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
class GameObject;
class LineRenderer;
class Texture;
class Transform;
}  // namespace engine

namespace bw {

/// The cut box both demos make: a thin kinematic trigger "CutPlane" with a single-cut splitter, whose plane
/// holds the drawn line and the direction from the camera to its middle. Nothing (and nullptr) when the line
/// or that direction is too short to give a plane.
struct CutBox {
    /// Unit vector of v; zero for a length of 0.00001 or less.
    static engine::Vector3 SafeNormal(const engine::Vector3& v);
    /// The plane's normal for a line p0..p1 seen from eye; zero when there is none.
    static engine::Vector3 Normal(const engine::Vector3& eye, const engine::Vector3& p0,
                                  const engine::Vector3& p1);
    static engine::GameObject* Create(const engine::Vector3& mid, float size);
};

/// Cuts splittable objects along a line drawn with the mouse while Space is held.
class CameraLineSplitter : public engine::Cloneable<CameraLineSplitter> {
public:
    float CutPlaneDistance = 1;
    float CutPlaneSize = 2;

    void Awake() override;
    void Update() override;

    engine::Vector3 GetMousePosInWorld() const;
    /// The cut box for the line from _startPos to _endPos; nullptr when it makes no plane.
    engine::GameObject* CreateCutPlane();

    bool inCutMode() const { return _inCutMode; }
    bool hasStartPos() const { return _hasStartPos; }
    void SetLine(const engine::Vector3& start, const engine::Vector3& end) {
        _startPos = start;
        _endPos = end;
    }

private:
    void HideLine();
    engine::Ref<engine::LineRenderer> _lineRenderer;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Transform> _transform;
    bool _inCutMode = false;
    bool _hasStartPos = false;
    engine::Vector3 _startPos{0, 0, 0};
    engine::Vector3 _endPos{0, 0, 0};
};

/// The touch demo: swipes cut, short taps push, the camera orbits a target under two scroll bars, and icon
/// buttons replace the object on show with another template.
class MobileLineSplitter : public engine::Cloneable<MobileLineSplitter> {
public:
    float CutPlaneDistance = 5;
    float CutPlaneSize = 10;
    float MinSplitDistance = 20;
    engine::Vector2 View{0, 10};
    float Distance = 5;
    engine::Vector3 Target{0, 1, 0};
    float ForcePush = 1;
    std::vector<std::shared_ptr<engine::Texture>> SplitableIcons;
    /// Template names, by icon index.
    std::vector<std::string> SplitablePrefabs;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnGUI() override;

    engine::Vector3 GetPosInWorld(const engine::Vector3& screenPosition) const;
    void CalcPosition(engine::Vector3& position) const;
    engine::GameObject* CreateCutPlane();
    void CreateNewObject(int i);

    /// Icon buttons, then the vertical and the horizontal scroll bar (GUI space, top left origin).
    const std::vector<engine::Rect>& rects() const { return _rects; }
    /// The pointer (bottom left origin) lies on an on-screen control.
    bool OnControl(const engine::Vector2& pointer) const;
    /// Lays the controls out for a screen of w x h pixels.
    void LayOut(int w, int h);

private:
    void HideLine();
    void Spawn(int i);
    engine::Ref<engine::LineRenderer> _lineRenderer;
    engine::Ref<engine::Camera> _camera;
    engine::Ref<engine::Transform> _transform;
    bool _hasStartPos = false;
    engine::Vector3 _startPos{0, 0, 0};
    engine::Vector3 _endPos{0, 0, 0};
    std::vector<engine::Rect> _rects;
    int _screenHeight = 0;
    bool _mouseDown = false;
    /// What the buttons spawned, and the "Parent: " holder its split made: all a button may remove.
    engine::Ref<engine::GameObject> _spawned;
    engine::Ref<engine::GameObject> _spawnedHolder;
};

}  // namespace bw
