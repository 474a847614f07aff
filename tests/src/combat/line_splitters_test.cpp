// The line-cut demos: the cut box a drawn line makes, the touch demo's controls, swipes that cut and taps
// that push, and the spawn buttons that remove only what they spawned.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/screen.h"
#include "src/combat/line_splitters.h"
#include "src/combat/splitable.h"
#include "tests/support/cut_meshes.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;
using engine::InputSystem;
using engine::Rigidbody;
using engine::Vector2;
using engine::Vector3;

// Used both as the frame time and as the fixed physics step, so one frame advances physics by one
// step's worth of time.
constexpr float kStep = 0.02f;

class LineSplittersTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Error);
        InputSystem::Reset();
        InputSystem::Initialize({});
        // The pointer positions in the tests assume this size: (640, 360) is the middle of the
        // screen, which looks straight along the camera's axis.
        engine::Screen::SetSize(1280, 720);
        engine::Time::SetFixedDeltaTime(kStep);
        // Without gravity the targets stay where they were placed, so a velocity seen later comes
        // from a push or a cut.
        engine::Physics::SetGravity(Vector3::zero);
    }
    void TearDown() override {
        InputSystem::Reset();
        EngineTest::TearDown();
    }
    static void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(kStep);
    }
    static GameObject* CameraAt(Vector3 at, Vector3 lookAt) {
        GameObject* g = GameObject::Create("Camera");
        g->transform()->SetPosition(at);
        g->transform()->LookAt(lookAt);
        g->AddComponent<engine::Camera>();
        g->AddComponent<engine::LineRenderer>();
        return g;
    }
    // Makes a box that can be cut: the render mesh is what gets split, and the collision mesh
    // copies its vertices and triangles so that both have the same shape. The collider is convex
    // because a body that moves freely needs a convex mesh collider.
    static GameObject* Splittable(const std::string& name, Vector3 at, float mass = 1,
                                  engine::Transform* parent = nullptr) {
        auto mesh = engine::Primitives::Box({0.3f, 0.3f, 0.3f});
        GameObject* g = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
        g->transform()->SetPosition(at);
        g->AddComponent<engine::MeshFilter>()->SetSharedMesh(mesh);
        g->AddComponent<engine::MeshRenderer>();
        auto shape = std::make_shared<engine::CollisionMesh>();
        shape->vertices = mesh->vertices();
        shape->triangles = mesh->triangles();
        auto* c = g->AddComponent<engine::MeshCollider>();
        c->SetSharedMesh(shape);
        c->SetConvex(true);
        auto* b = g->AddComponent<Rigidbody>();
        b->SetMass(mass);
        b->SetUseGravity(false);
        g->AddComponent<bw::Splitable>();
        return g;
    }
    // Counts bodies by object name. Halves keep the name of the object they came from, so one cut
    // takes the count from 1 to 2.
    static int Count(const std::string& name) {
        int n = 0;
        for (auto* b : engine::FindObjectsOfType<Rigidbody>()) n += b->gameObject()->name() == name;
        return n;
    }
    /// A press at a, moves to b, release; one frame per event.
    static void Drag(Vector2 a, Vector2 b) {
        // The pointer goes to a before the button goes down, otherwise the line would start where
        // the previous drag ended. With a equal to b the whole sequence is a plain click.
        InputSystem::QueueMouseMove(a, {0, 0});
        Frames();
        InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", true);
        Frames();
        InputSystem::QueueMouseMove(b, b - a);
        Frames();
        InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", false);
        Frames();
    }
};

TEST_F(LineSplittersTest, CutBoxHoldsTheLineAndTheViewAndReachesTwoMetres) {
    GameObject* cam = CameraAt(Vector3::zero, {0, 0, 1});
    auto* s = cam->AddComponent<bw::CameraLineSplitter>();
    // The ends lie evenly about (0, 0, 1), so the middle of the line is straight ahead of the
    // camera. The line runs along (0.6, -0.2, 0), and the plane's normal must be at right angles
    // to that and to the view: about (0.316, 0.949, 0), or its opposite.
    const Vector3 a{-0.3f, 0.1f, 1}, b{0.3f, -0.1f, 1};
    s->SetLine(a, b);
    GameObject* box = s->CreateCutPlane();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->name(), "CutPlane");
    EXPECT_TRUE(box->GetComponent<engine::BoxCollider>()->isTrigger());
    auto* body = box->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    EXPECT_NE(box->GetComponent<bw::SplitterSingleCut>(), nullptr);
    const Vector3 mid = (a + b) * 0.5f;
    EXPECT_LT((box->transform()->position() - mid).magnitude(), 1e-5f);
    // Thin along its up axis, which is the cut's normal, and 2 units along the other two.
    EXPECT_EQ(box->transform()->localScale(), Vector3(2, 0.01f, 2));
    const Vector3 up = box->transform()->up(), forward = box->transform()->forward();
    EXPECT_NEAR(Vector3::Dot(up, (b - a).normalized()), 0, 1e-5f) << "the line lies in the plane";
    EXPECT_NEAR(Vector3::Dot(up, mid.normalized()), 0, 1e-5f) << "so does the view to its middle";
    EXPECT_NEAR(Vector3::Dot(forward, mid.normalized()), 1, 1e-5f) << "the box's depth runs along the view";

    s->SetLine({0, 0, 1}, {0, 0, 2});  // along the view: no plane
    EXPECT_EQ(s->CreateCutPlane(), nullptr);
}

TEST_F(LineSplittersTest, MouseLinesWithSpaceHeldCutEverythingBehindThemAndClicksCutNothing) {
    GameObject* cam = CameraAt(Vector3::zero, {0, 0, 1});
    cam->AddComponent<bw::CameraLineSplitter>();
    // Both boxes stand on the camera's axis, one behind the other, so a line across the middle of
    // the screen runs over both.
    Splittable("near", {0, 0, 0.6f});
    Splittable("far", {0, 0, 1.6f});
    Frames();
    InputSystem::QueueKey("space", true);
    Frames();
    Drag({640, 360}, {640, 360});
    Frames(2);
    EXPECT_EQ(GameObject::Find("CutPlane"), nullptr) << "a click without moving makes no box";
    EXPECT_EQ(Count("near"), 1);
    // The middle of this line is (640, 360), the centre of the screen, so its plane passes through
    // both boxes.
    Drag({600, 300}, {680, 420});
    Frames(3);
    EXPECT_EQ(Count("near"), 2);
    EXPECT_EQ(Count("far"), 2) << "one box cuts both objects behind the line";
    InputSystem::QueueKey("space", false);
    Frames();
    // This line also crosses the centre of the screen, so Space being up is what keeps the count
    // unchanged.
    Drag({640, 200}, {640, 500});
    Frames(3);
    EXPECT_EQ(Count("near"), 2) << "no cuts without Space";
}

TEST_F(LineSplittersTest, TouchDemoLaysOutItsControlsAndTellsPressesOnThem) {
    GameObject* cam = CameraAt({0, 1, -5}, {0, 1, 0});
    auto* m = cam->AddComponent<bw::MobileLineSplitter>();
    m->SplitableIcons.resize(3);
    m->LayOut(1280, 720);
    // Measured from the top left. Three icons, each 128 wide, follow one another from x = 64: 64,
    // 192, 320. The bars are 50 thick and stand 36 from the edge: 1280 - 50 - 36 = 1194 and 720 -
    // 50 - 36 = 634. Each is 180 shorter than the side it runs along: 720 - 180 = 540 and 1280 -
    // 180 = 1100.
    const std::vector<engine::Rect> want = {{64, 36, 128, 128},
                                            {192, 36, 128, 128},
                                            {320, 36, 128, 128},
                                            {1194, 36, 50, 540},
                                            {36, 634, 1100, 50}};
    ASSERT_EQ(m->rects().size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(m->rects()[i].x, want[i].x) << i;
        EXPECT_EQ(m->rects()[i].y, want[i].y) << i;
        EXPECT_EQ(m->rects()[i].width, want[i].width) << i;
        EXPECT_EQ(m->rects()[i].height, want[i].height) << i;
    }
    struct Case {
        Vector2 pointer;  // bottom left origin
        bool onControl;
    };
    // The pointer's y counts from the bottom and the rectangles' from the top, hence 720 minus the
    // wanted height. At (64.5, 100 from the top) the pointer is half a pixel past the first icon's
    // left edge and still counts as off it. At 690 from the top it is below the horizontal bar,
    // which ends at 634 + 50 = 684.
    for (const Case c :
         {Case{{100, 720 - 100}, true}, Case{{64.5f, 720 - 100}, false}, Case{{640, 360}, false},
          Case{{1200, 300}, true}, Case{{500, 720 - 650}, true}, Case{{500, 720 - 690}, false}}) {
        SCOPED_TRACE(std::to_string(c.pointer.x) + ", " + std::to_string(c.pointer.y));
        EXPECT_EQ(m->OnControl(c.pointer), c.onControl);
    }
}

TEST_F(LineSplittersTest, ShortSwipePushesLongOneCutsAndAPressOnAControlDoesNeither) {
    GameObject* cam = CameraAt({0, 1, -5}, {0, 1, 0});
    auto* m = cam->AddComponent<bw::MobileLineSplitter>();
    m->ForcePush = 3;
    GameObject* target = Splittable("target", {0, 1, 0}, 4);
    Frames(2);
    // Moves 15 pixels, which counts as a tap; the last drag below covers 160 by 120, or 200
    // pixels, and cuts.
    Drag({640, 360}, {655, 360});
    Frames();
    EXPECT_EQ(GameObject::Find("CutPlane"), nullptr);
    const Vector3 v = target->GetComponent<Rigidbody>()->velocity();
    // The impulse is 4 x 3 = 12, and dividing by the mass of 4 gives a speed of 3. Scaling by mass
    // makes the speed equal ForcePush for light and heavy targets alike.
    EXPECT_NEAR(v.magnitude(), 3, 0.05f) << "direction x mass x ForcePush, as an impulse";
    EXPECT_GT(v.z, 2.5f);

    target->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero);
    target->transform()->SetPosition({0, 1, 0});
    Frames();
    // The press is on the bar and the release is right over the target, so it is the starting
    // point that decides.
    Drag({1200, 360}, {640, 360});  // starts on the vertical scroll bar
    Frames(2);
    EXPECT_EQ(Count("target"), 1);
    EXPECT_LT(target->GetComponent<Rigidbody>()->velocity().magnitude(), 1e-4f);

    Drag({560, 300}, {720, 420});
    Frames(3);
    EXPECT_EQ(Count("target"), 2);
}

TEST_F(LineSplittersTest, SpawnButtonsRemoveOnlyWhatTheySpawned) {
    engine::Templates::Register("Test/Crate", [] { return Splittable("Crate", Vector3::zero); });
    GameObject* holder = GameObject::Create("Shelf");
    GameObject* keep = Splittable("keep", {3, 0, 0}, 1, holder->transform());
    // A reference that can be tested after the spawn calls, to see whether the object still
    // exists.
    engine::Ref<GameObject> kept(keep);
    GameObject* cam = CameraAt({0, 1, -5}, {0, 1, 0});
    auto* m = cam->AddComponent<bw::MobileLineSplitter>();
    // One registered template, one empty slot and one name that was never registered.
    m->SplitablePrefabs = {"Test/Crate", "", "Test/Missing"};
    Frames(2);
    // No button has been pressed yet: the component spawns the first prefab by itself as it
    // starts.
    ASSERT_EQ(Count("Crate(Clone)"), 1);
    GameObject* spawned = GameObject::Find("Crate(Clone)");
    EXPECT_EQ(spawned->transform()->position(), Vector3(0, 2, 0));
    // Split it, so a "Parent: " holder now carries both halves.
    GameObject* plane = GameObject::Create("plane");
    // Turns the plane's up axis to +x, so the cut is vertical and goes through the middle of the
    // crate at (0, 2, 0).
    plane->transform()->SetPositionAndRotation({0, 2, 0},
                                               engine::Quaternion::FromToRotation(Vector3::up, {1, 0, 0}));
    spawned->GetComponent<bw::Splitable>()->Split(plane->transform());
    Frames(2);
    ASSERT_EQ(Count("Crate(Clone)"), 2);
    m->CreateNewObject(1);  // empty slot: nothing happens
    // A name without a template must leave the present pieces alone too, so both halves are still
    // counted below.
    m->CreateNewObject(2);
    Frames();
    EXPECT_EQ(Count("Crate(Clone)"), 2);
    m->CreateNewObject(0);
    Frames();
    EXPECT_EQ(Count("Crate(Clone)"), 1) << "both halves went with their holder; a fresh one came";
    EXPECT_TRUE(kept) << "a splittable under an unrelated holder stays";
    EXPECT_NE(GameObject::Find("Shelf"), nullptr);
}

}  // namespace
}  // namespace bwtest
