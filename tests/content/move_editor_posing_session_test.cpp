// A posing session on the "MoveEditor" scene through the real dispatch, with the virtual mouse and keyboard:
// rings turned without the rig, a wrist handle dragged with it, a hand state set by right click, undo and
// redo; the set is saved through the store after each step and the file read back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "src/core/generic.h"
#include "src/editor/gizmo_math.h"
#include "src/editor/rig_manager.h"
#include "src/editor/selected_joint.h"
#include "src/fighter/player_animator.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "tests/content/move_editor_fixture.h"

namespace bwtest {
namespace {

using bw::HandState;
using bw::JointType;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;

/// What a saved keyframe must hold: joint, time, hand state and the angles (absent: not checked).
struct Expected {
    JointType joint;
    double time;
    std::optional<HandState> hand;
    std::optional<Vector3> angles;
};

class PosingSession : public MoveEditorTest {
protected:
    void SetUp() override {
        MoveEditorTest::SetUp();
        set = std::make_shared<bw::MoveSet>();
        set->name = "Posing";
        stance = std::make_shared<bw::Stance>();
        stance->name = "Main";
        stance->isDefault = true;
        move = std::make_shared<bw::Move>();
        move->name = "Pose";
        move->duration = 1;
        stance->moveList.push_back(move);
        set->stanceList.push_back(stance);
        e = Open(set, stance, move);
        ASSERT_TRUE(e);
    }
    engine::Camera& AnimationCamera() { return *e->animationCamera->GetComponent<engine::Camera>(); }
    Vector2 Screen(Vector3 world) {
        const Vector3 s = AnimationCamera().WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    engine::Transform* Bone(JointType joint) {
        return bw::Generic::FindChildObject(e->animator->transform(), bw::EnumName(joint))->transform();
    }
    void Press(Vector2 at) {
        MoveTo(at);
        Button(true);
        Button(false);
    }
    /// Drags the pointer a quarter turn around the gizmo's screen centre from a grab on its ring about axis,
    /// counter-clockwise or not, in frames of ten degrees.
    void QuarterTurn(const engine::Transform& gizmo, const char* axis, bool counterClockwise) {
        // A point of the ring about the axis half-way between the other two axes: on no other ring.
        Vector3 between;
        for (const char* other : {"X", "Y", "Z"})
            if (std::string(other) != axis) between = between + bw::GizmoMath::AxisVector(gizmo, other);
        const Vector3 onRing = gizmo.position() + between.normalized() * 0.18f;
        const Vector2 c = Screen(gizmo.position()), start = Screen(onRing);
        const float radius = (start - c).magnitude(), from = std::atan2(start.y - c.y, start.x - c.x);
        MoveTo(start);
        Button(true);
        for (int i = 1; i <= 9; ++i) {
            const float t = from + (counterClockwise ? 1.f : -1.f) * float(i) * 10 / 57.29578f;
            MoveTo(c + Vector2(std::cos(t), std::sin(t)) * radius);
        }
        Button(false);
    }
    /// The set saved through the store and read back from its file.
    std::shared_ptr<bw::Move> SavedMove() {
        const bw::MoveSetSaveResult saved = bw::MoveSetHelpers::SaveMoveSetJson(*set);
        EXPECT_TRUE(saved);
        std::ifstream file(bw::MoveSetHelpers::StoreFolder() /
                           ("MoveSet_" + bw::MoveSetHelpers::StoreKeyFromFileName(saved.fileName) + ".json"));
        std::stringstream text;
        text << file.rdbuf();
        const auto read = bw::MoveSetJson::ReadMoveSet(text.str());
        EXPECT_TRUE(read) << read.error;
        if (!read || read.value->stanceList.empty() || read.value->stanceList[0]->moveList.empty())
            return nullptr;
        return read.value->stanceList[0]->moveList[0];
    }
    void ExpectSaved(const std::vector<Expected>& expected, const char* step) {
        SCOPED_TRACE(step);
        const auto saved = SavedMove();
        ASSERT_TRUE(saved);
        ASSERT_EQ(saved->jointMoveList.size(), expected.size());
        for (const Expected& x : expected) {
            std::shared_ptr<bw::JointMove> found;
            for (const auto& k : saved->jointMoveList)
                if (k->joint == x.joint && std::abs(k->executionTime - x.time) < 0.005) found = k;
            ASSERT_TRUE(found) << bw::EnumName(x.joint) << " at " << x.time;
            EXPECT_EQ(found->handState, x.hand) << bw::EnumName(x.joint);
            for (int axis = 0; axis < 3; ++axis) {
                ASSERT_TRUE(found->targetRotation[axis]) << "every axis stored";
                if (x.angles) {
                    EXPECT_NEAR(*found->targetRotation[axis], (*x.angles)[axis], 0.5f)
                        << bw::EnumName(x.joint) << " axis " << axis;
                }
            }
        }
    }
    /// The live keyframe's angles, to compare the file with.
    Vector3 Angles(JointType joint, double time) {
        for (const auto& k : move->jointMoveList)
            if (k->joint == joint && std::abs(k->executionTime - time) < 0.005)
                return k->targetRotation.ConvertToVector3();
        ADD_FAILURE() << "no keyframe of " << bw::EnumName(joint);
        return {};
    }

    void PoseUpToTheWristHandle(std::vector<Expected>& posed);

    bw::MoveSetEditor* e = nullptr;
    std::shared_ptr<bw::MoveSet> set;
    std::shared_ptr<bw::Stance> stance;
    std::shared_ptr<bw::Move> move;
};

/// The session up to the wrist handle's keyframes; posed: the keyframes the file must then hold.
void PosingSession::PoseUpToTheWristHandle(std::vector<Expected>& posed) {
    EXPECT_TRUE(e->usingIKRig);
    // Look down on the animated body from the front at 60 degrees: rings about the up axis show as circles.
    const engine::Rect view = AnimationCamera().pixelRect();
    const Vector2 empty(view.x + 20, view.y + view.height - 20);
    Drag({empty, empty + Vector2(0, -float(engine::Screen::height()) / 3)});

    // Without the rig: the right shoulder, a quarter turn on its "Y" ring, S.
    Click(e->swapRigButton->GetComponent<engine::RectTransform>());
    ASSERT_FALSE(e->usingIKRig);
    Press(Screen((Bone(JointType::SHOULDER_RIGHT)->position() + Bone(JointType::ELBOW_RIGHT)->position()) *
                 0.5f));
    ASSERT_TRUE(e->selectedJoint);
    ASSERT_EQ(e->selectedJoint->JointType, JointType::SHOULDER_RIGHT);
    QuarterTurn(*e->animationRotationGizmo->transform(), "Y", true);
    ASSERT_EQ(e->tempSingleMoves.size(), 1u);
    ExpectSaved({}, "posed, not committed: nothing in the file");
    Chord({"s"});
    EXPECT_TRUE(e->tempSingleMoves.empty());
    // The up axis points away from a camera looking down: counter-clockwise is a turn of +90.
    ExpectSaved({{JointType::SHOULDER_RIGHT, 0, std::nullopt, Vector3(0, 90, 0)}}, "shoulder");

    // At 0.5 s the right elbow, a quarter turn clockwise (its limit is -160..0).
    Type(*e->MoveCurrentTimeField, "0.5");
    ASSERT_NEAR(e->timeLineSlider->value(), 0.5f, 1e-6f);
    RunFrames(2);
    Press(
        Screen((Bone(JointType::ELBOW_RIGHT)->position() + Bone(JointType::WRIST_RIGHT)->position()) * 0.5f));
    ASSERT_EQ(e->selectedJoint->JointType, JointType::ELBOW_RIGHT);
    QuarterTurn(*e->animationRotationGizmo->transform(), "Y", false);
    Chord({"s"});
    ExpectSaved({{JointType::SHOULDER_RIGHT, 0, std::nullopt, Vector3(0, 90, 0)},
                 {JointType::ELBOW_RIGHT, 0.5, std::nullopt, Vector3(0, -90, 0)}},
                "elbow");

    // The rig on; at 1 s the right wrist's handle 10 cm up its "Y" arrow, S.
    Click(e->swapRigButton->GetComponent<engine::RectTransform>());
    EXPECT_TRUE(e->usingIKRig);
    Type(*e->MoveCurrentTimeField, "1");
    RunFrames(2);
    const Vector3 wristBefore = Bone(JointType::WRIST_RIGHT)->position();
    Press(Screen(wristBefore));
    ASSERT_TRUE(e->selectedRigTarget);
    ASSERT_EQ(e->selectedRigTarget->gameObject->name(), "WristRightTarget");
    ASSERT_TRUE(e->animationPositionGizmo->activeSelf());
    const engine::Transform& handle = *e->selectedRigTarget->gameObject->transform();
    const Vector3 up = handle.up();
    Drag({Screen(handle.position() + up * 0.1f), Screen(handle.position() + up * 0.1f),
          Screen(handle.position() + up * 0.15f), Screen(handle.position() + up * 0.2f)});
    RunFrames(2);
    EXPECT_NEAR(Vector3::Distance(Bone(JointType::WRIST_RIGHT)->position(), wristBefore + up * 0.1f), 0,
                0.01f)
        << "the animated wrist follows its handle";
    Chord({"s"});
    posed = {{JointType::SHOULDER_RIGHT, 0, std::nullopt, Vector3(0, 90, 0)},
             {JointType::ELBOW_RIGHT, 0.5, std::nullopt, Vector3(0, -90, 0)},
             {JointType::SHOULDER_RIGHT, 1, std::nullopt, Angles(JointType::SHOULDER_RIGHT, 1)},
             {JointType::ELBOW_RIGHT, 1, std::nullopt, Angles(JointType::ELBOW_RIGHT, 1)},
             {JointType::WRIST_RIGHT, 1, std::nullopt, Angles(JointType::WRIST_RIGHT, 1)}};
    ExpectSaved(posed, "wrist handle");
}

TEST_F(PosingSession, RingsHandlesHandStatesUndoAndRedoReachTheFileAsPosed) {
    std::vector<Expected> posed;
    PoseUpToTheWristHandle(posed);
    ASSERT_FALSE(HasFailure());
    const engine::Transform& handle = *e->selectedRigTarget->gameObject->transform();

    // A right click on the wrist's handle opens the pop-up; LooseHold.
    MoveTo(Screen(handle.position()));
    Button(true, "rightButton");
    Button(false, "rightButton");
    ASSERT_TRUE(e->handStateSelectPanel->gameObject()->activeSelf());
    EXPECT_EQ(e->selectedJointTypeForHandState, JointType::WRIST_RIGHT);
    Click(e->handStateSelectButtonLooseHold->GetComponent<engine::RectTransform>());
    EXPECT_FALSE(e->handStateSelectPanel->gameObject()->activeSelf());
    std::vector<Expected> held = posed;
    held.back().hand = HandState::LooseHold;
    ExpectSaved(held, "loose hold");

    // Ctrl+Z twice, Ctrl+Shift+Z.
    Chord({"leftCtrl", "z"});
    ExpectSaved(posed, "undo the hand state");
    Chord({"leftCtrl", "z"});
    ExpectSaved({posed[0], posed[1]}, "undo the wrist handle's keyframes");
    Chord({"leftCtrl", "leftShift", "z"});
    ExpectSaved(posed, "redo them");
}

/// The session in a 1280 x 720 window, drawn: a screenshot after the wrist handle's drag, written where
/// BLADEWORK_POSING_SCREENSHOT names (else into the test's data folder). Skips without a display.
class PosingSessionInWindow : public PosingSession {
protected:
    void SetUp() override {
        static const bool window = [] {
            engine::RenderPipeline::Options o;
            o.window.width = 1280;
            o.window.height = 720;
            o.window.vSyncCount = 0;
            return engine::RenderPipeline::Initialize(o);
        }();
        if (!window || engine::RenderPipeline::isNull()) GTEST_SKIP() << "no display";
        PosingSession::SetUp();
        Resolution(1280, 720);
        RunFrames(2);
    }
};

TEST_F(PosingSessionInWindow, TheWristHandleDragIsDrawn) {
    std::vector<Expected> posed;
    PoseUpToTheWristHandle(posed);
    ASSERT_FALSE(HasFailure());
    RunFrames(10);  // the physical arm catches up
    const auto screen = engine::RenderPipeline::CaptureScreen();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->width(), 1280);
    const char* named = std::getenv("BLADEWORK_POSING_SCREENSHOT");
    const std::filesystem::path path = named ? std::filesystem::path(named) : dataDir() / "posing.png";
    const std::vector<uint8_t> png = screen->EncodeToPNG();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    EXPECT_GT(std::filesystem::file_size(path), 10000u);
}

}  // namespace
}  // namespace bwtest
