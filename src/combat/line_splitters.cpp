/*
 * Turns a line drawn with the mouse into a thin trigger box lying in the plane through that line
 * and the camera. Both splitters follow one path: Update records the start on a press and the end
 * on a release, then CreateCutPlane asks CutBox::Normal for the plane and spawns the box with
 * CutBox::Create. CameraLineSplitter keeps its end points in world space, MobileLineSplitter in
 * pixels until the cut. The latter also orbits a target and draws controls, and LayOut has to fill
 * _rects before OnControl or OnGUI can find them.
 */
#include "src/combat/line_splitters.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/math/quaternion.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/gui.h"
#include "engine/render/line_renderer.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "src/combat/splitable.h"

namespace bw {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {

const engine::InputControl* Key(const char* name) {
    engine::Keyboard* k = engine::Keyboard::current();
    return k ? k->TryGetControl(name) : nullptr;
}

const engine::InputControl* MouseControl(const char* name) {
    engine::Mouse* m = engine::Mouse::current();
    return m ? m->TryGetControl(name) : nullptr;
}

bool Pressed(const engine::InputControl* c) {
    return c && c->wasPressedThisFrame();
}
bool Released(const engine::InputControl* c) {
    return c && c->wasReleasedThisFrame();
}

/// The pointer in pixels, origin bottom left.
Vector2 PointerPosition() {
    const engine::InputControl* p = MouseControl("position");
    return p ? p->ReadVector2() : Vector2{0, 0};
}

}  // namespace

// ---- The cut box ----

Vector3 CutBox::SafeNormal(const Vector3& v) {
    const float m = v.magnitude();
    // NaN fails the first comparison and infinity the second, so bad input also ends as the zero
    // vector that CreateCutPlane tests for.
    return m > 0.00001f && std::isfinite(m) ? v / m : Vector3::zero;
}

// Crosses the view direction with the line's direction. With eye (0, 0, 0), p0 (-1, 0, 1) and p1
// (1, 0, 1), toMid is (0, 0, 1), dir is (1, 0, 0) and the result is (0, 1, 0). Swapping p0 and p1
// flips the sign; a line pointing straight at the eye gives zero.
Vector3 CutBox::Normal(const Vector3& eye, const Vector3& p0, const Vector3& p1) {
    const Vector3 dir = SafeNormal(p1 - p0);
    const Vector3 toMid = SafeNormal((p0 + p1) * 0.5f - eye);
    return SafeNormal(Vector3::Cross(toMid, dir));
}

// Local y is the thin axis, so the caller has to rotate the box until its up direction is the cut
// normal; Create leaves the rotation alone.
GameObject* CutBox::Create(const Vector3& mid, float size) {
    GameObject* g = GameObject::Create("CutPlane");
    g->transform()->SetPosition(mid);
    g->transform()->SetLocalScale({size, 0.01f, size});
    g->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    auto* body = g->AddComponent<engine::Rigidbody>();
    body->SetUseGravity(false);
    body->SetIsKinematic(true);
    g->AddComponent<SplitterSingleCut>();
    return g;
}

// ---- CameraLineSplitter ----

void CameraLineSplitter::Awake() {
    _transform = engine::Ref<engine::Transform>(transform());
    _lineRenderer = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
    _camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    if (!_camera) engine::Log::Warning("CameraLineSplitter " + name() + " has no camera; it cuts nothing");
    HideLine();
}

void CameraLineSplitter::HideLine() {
    if (_lineRenderer) _lineRenderer->SetEnabled(false);
}

void CameraLineSplitter::Update() {
    const engine::InputControl* space = Key("space");
    if (Pressed(space)) _inCutMode = true;
    // Handled after the press, so Space pressed and released within one frame leaves cut mode off.
    // Letting go of Space in mid-drag forgets the start point, and no cut follows.
    if (Released(space)) {
        _inCutMode = false;
        _hasStartPos = false;
        HideLine();
    }
    if (!_inCutMode || !_camera) return;
    const engine::InputControl* button = MouseControl("leftButton");
    if (Pressed(button)) {
        _startPos = GetMousePosInWorld();
        _hasStartPos = true;
    } else if (_hasStartPos && Released(button)) {
        _endPos = GetMousePosInWorld();
        // The limit is on the squared length, so it stands for about 0.00001 units, the same
        // cutoff as in SafeNormal.
        if ((_endPos - _startPos).sqrMagnitude() >= 9.9999994e-11f) CreateCutPlane();
        _hasStartPos = false;
        HideLine();
    }
    if (_hasStartPos && _lineRenderer) {
        _lineRenderer->SetEnabled(true);
        _lineRenderer->SetPositions({_startPos, GetMousePosInWorld()});
    }
}

Vector3 CameraLineSplitter::GetMousePosInWorld() const {
    if (!_camera) return Vector3::zero;
    return _camera->ScreenPointToRay(PointerPosition()).GetPoint(CutPlaneDistance);
}

GameObject* CameraLineSplitter::CreateCutPlane() {
    if (!_camera) return nullptr;
    const Vector3 eye = _camera->transform()->position();
    const Vector3 normal = CutBox::Normal(eye, _startPos, _endPos);
    if (normal == Vector3::zero) return nullptr;
    const Vector3 mid = (_startPos + _endPos) * 0.5f;
    GameObject* box = CutBox::Create(mid, CutPlaneSize);
    // Up along the normal and forward along the view to the line's middle: the box reaches CutPlaneSize / 2
    // on either side of the line, towards and away from the camera.
    box->transform()->SetRotation(Quaternion::LookRotation(CutBox::SafeNormal(mid - eye), normal));
    return box;
}

// ---- MobileLineSplitter ----

void MobileLineSplitter::Awake() {
    _transform = engine::Ref<engine::Transform>(transform());
    _lineRenderer = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
    _camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
    if (!_camera) engine::Log::Warning("MobileLineSplitter " + name() + " has no camera; it cuts nothing");
    HideLine();
}

void MobileLineSplitter::Start() {
    // At start rather than creation: scene content fills the icon and template lists after adding it.
    if (!SplitablePrefabs.empty()) Spawn(0);
    LayOut(engine::Screen::width(), engine::Screen::height());
}

// For 1000 x 500 pixels a is 50 and b is 25: the first icon is 100 x 100 at (50, 25), the second
// starts at x 150, the vertical bar is 50 x 375 at (925, 25) and the horizontal one 875 x 50 at
// (25, 425).
void MobileLineSplitter::LayOut(int w, int h) {
    _screenHeight = h;
    const int a = w / 20, b = h / 20;
    _rects.clear();
    for (size_t k = 0; k < SplitableIcons.size(); ++k)
        _rects.push_back({float(a + 2 * a * int(k)), float(b), float(2 * a), float(2 * a)});
    // The two bars have to stay last and in this order, because OnGUI finds them by counting back
    // from the end.
    _rects.push_back({float(w - b - 50), float(b), 50.f, float(h - 5 * b)});
    _rects.push_back({float(b), float(h - b - 50), float(w - 5 * b), 50.f});
}

bool MobileLineSplitter::OnControl(const Vector2& pointer) const {
    for (const engine::Rect& r : _rects) {
        const int dx = int(pointer.x - r.x);
        // Flips the pointer's y to run down from the top. With a height of 500, a pointer at (100,
        // 425) and a rect at (50, 25), dx and dy are both 50, inside a 100 x 100 icon. The edges
        // themselves do not count.
        const int dy = int(float(_screenHeight) - pointer.y - r.y);
        if (dx > 0 && dy > 0 && float(dx) < r.width && float(dy) < r.height) return true;
    }
    return false;
}

void MobileLineSplitter::HideLine() {
    if (_lineRenderer) _lineRenderer->SetEnabled(false);
}

void MobileLineSplitter::Update() {
    if (const engine::InputControl* escape = Key("escape"); escape && escape->isPressed())
        engine::Application::Quit();
    if (engine::Screen::width() > 0 && engine::Screen::height() != _screenHeight)
        LayOut(engine::Screen::width(), engine::Screen::height());
    // The holder is noted while _spawned still exists, since it is reached through that object.
    // Only a root with the exact expected name qualifies, which keeps CreateNewObject from
    // destroying some other parent.
    if (_spawned && _spawned->transform()->parent()) {
        GameObject* holder = _spawned->transform()->parent()->gameObject();
        if (holder->name() == "Parent: " + _spawned->name() && !holder->transform()->parent())
            _spawnedHolder = engine::Ref<GameObject>(holder);
    }
    Vector3 position;
    CalcPosition(position);
    // The position comes first, because LookAt works from where the transform stands.
    transform()->SetPosition(position);
    transform()->LookAt(Target);
    if (!_camera) return;

    const engine::InputControl* button = MouseControl("leftButton");
    const Vector2 pointer = PointerPosition();
    // Decided only on the press, so a drag that begins on a control stays ignored after leaving
    // it, while a swipe that begins elsewhere may end over one.
    if (Pressed(button)) _mouseDown = !OnControl(pointer);
    if (Pressed(button) && _mouseDown) {
        _startPos = {pointer.x, pointer.y, 0};
        _hasStartPos = true;
    } else if (_hasStartPos && Released(button) && _mouseDown) {
        _endPos = {pointer.x, pointer.y, 0};
        // Both points are in pixels here. At the default of 20, a swipe from (100, 100) to (112,
        // 116) is exactly 20 long and still counts as a tap.
        if ((_endPos - _startPos).magnitude() > MinSplitDistance) {
            CreateCutPlane();
        } else {
            const engine::Ray ray = _camera->ScreenPointToRay(pointer);
            engine::RaycastHit hit;
            // Multiplying by the mass gives bodies the same change of velocity: at ForcePush 1, a
            // mass of 3 gets three times the impulse of a mass of 1.
            if (engine::Physics::Raycast(ray.origin, ray.direction, hit) && hit.collider)
                if (auto* body = hit.collider->gameObject()->GetComponent<engine::Rigidbody>())
                    body->AddForce(ray.direction * (body->mass() * ForcePush), engine::ForceMode::Impulse);
        }
        _hasStartPos = false;
        HideLine();
    }
    if (_hasStartPos && _lineRenderer) {
        _lineRenderer->SetEnabled(true);
        _lineRenderer->SetPositions({GetPosInWorld(_startPos), GetPosInWorld({pointer.x, pointer.y, 0})});
    }
}

void MobileLineSplitter::OnGUI() {
    if (_rects.size() < 2) return;
    const size_t bars = _rects.size() - 2;
    View.x = engine::Gui::VerticalScrollbar(_rects[bars], View.x, 7, 70, 0);
    View.y = engine::Gui::HorizontalScrollbar(_rects[bars + 1], View.y, 36, -180, 180);
    // The bound on bars covers icons added since the last LayOut, which have no rect yet.
    for (size_t k = 0; k < SplitableIcons.size() && k < bars; ++k)
        if (engine::Gui::Button(_rects[k], SplitableIcons[k].get())) CreateNewObject(int(k));
}

Vector3 MobileLineSplitter::GetPosInWorld(const Vector3& screenPosition) const {
    if (!_camera) return Vector3::zero;
    return _camera->ScreenPointToRay(screenPosition).GetPoint(CutPlaneDistance);
}

// Swings a point Distance behind the target around it. With View (0, 0), Distance 5 and Target (0,
// 1, 0) the result is (0, 1, -5).
void MobileLineSplitter::CalcPosition(Vector3& position) const {
    position = Target + Quaternion::Euler(View.x, View.y, 0) * Vector3{0, 0, -Distance};
}

GameObject* MobileLineSplitter::CreateCutPlane() {
    if (!_camera) return nullptr;
    const Vector3 p0 = GetPosInWorld(_startPos), p1 = GetPosInWorld(_endPos);
    const Vector3 eye = _camera->transform()->position();
    const Vector3 normal = CutBox::Normal(eye, p0, p1);
    if (normal == Vector3::zero) return nullptr;
    GameObject* box = CutBox::Create((p0 + p1) * 0.5f, CutPlaneSize);
    // The camera's rotation, turned the shortest way until its up is the normal.
    const Quaternion view = _camera->transform()->rotation();
    box->transform()->SetRotation(Quaternion::FromToRotation(view * Vector3::up, normal) * view);
    return box;
}

// The index has to be valid already. Clearing the holder keeps a later button press from acting on
// one that belonged to an earlier object.
void MobileLineSplitter::Spawn(int i) {
    GameObject* g = engine::Templates::Instantiate(SplitablePrefabs[size_t(i)]);
    if (!g) return;
    g->transform()->SetPosition({0, 2, 0});
    _spawned = engine::Ref<GameObject>(g);
    _spawnedHolder = {};
}

void MobileLineSplitter::CreateNewObject(int i) {
    // These checks come before anything is destroyed, so an empty or unknown slot leaves the
    // object on show in place.
    if (i < 0 || size_t(i) >= SplitablePrefabs.size() || SplitablePrefabs[size_t(i)].empty() ||
        !engine::Templates::Has(SplitablePrefabs[size_t(i)])) {
        engine::Log::Warning("MobileLineSplitter " + name() + ": no template in slot " + std::to_string(i));
        return;
    }
    // Only what the buttons made goes: the holder its split made (with every half in it), else the object.
    if (_spawnedHolder)
        engine::Destroy(_spawnedHolder.get());
    else if (_spawned)
        engine::Destroy(_spawned.get());
    Spawn(i);
}

}  // namespace bw
