/*
 * Drives the move set editor's posing members directly and checks what they leave in the move, the
 * gizmos, the handles and the undo history. The fixture wires a sleeping editor to a fighter,
 * rigs, cameras and buttons built in code, so a test picks a joint or rig handle, turns or drags
 * it, and reads the result. Edits first become temporary keyframes in the editor; CreateKeyframe
 * moves them into the move through a command, which Undo can take back. PlayAnimation previews the
 * pose at the slider's time. Pointer tests go through a small drag helper that feeds the input
 * system, runs a frame and then calls the editor's drag step.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/editor/move_editor_gizmos.h"
#include "content/editor/move_editor_rigs.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/mouse.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/localization_helpers.h"
#include "src/editor/command_invoker.h"
#include "src/editor/move_set_editor.h"
#include "src/editor/rig_manager.h"
#include "src/editor/selected_joint.h"
#include "src/fighter/simple_rig.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/option_rows.h"
#include "src/ui/ui_helpers.h"
#include "tests/src/fighter/fighter_fixture.h"

namespace bwtest {
namespace {

using bw::EditMode;
using bw::HandState;
using bw::JointType;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The label goes on a child object, which is where Caption looks for it.
engine::Button* CaptionedButton(const char* name) {
    GameObject* g = GameObject::Create(name);
    auto* button = g->AddComponent<engine::Button>();
    GameObject::Create("Text", g->transform())->AddComponent<engine::Text>();
    return button;
}

// The lookup result is used without a null check, so the button needs a text below it, as
// CaptionedButton gives it.
std::string Caption(engine::Button* button) {
    return button->GetComponentInChildren<engine::Text>(true)->text;
}

/// The editor's posing members on a standing fighter with the authored rigs and gizmos, a new move set with
/// a 1 s move, and a timeline slider. The editor object stays asleep: each test calls the members the
/// dispatch would.
class PosingEditor : public FighterWorld {
protected:
    // The order matters: the fighter comes first because the editor's animator and rigs are taken
    // from it, and the stance and move are selected before the rig manager is switched on.
    void SetUp() override {
        FighterWorld::SetUp();
        bw::CommandInvoker::ClearAll();
        engine::InputSystem::Initialize();
        // Both bodies shown, as the editor shows them.
        fighter =
            engine::Templates::Instantiate(bw::FighterTemplate::kTemplate)->GetComponent<bw::PlayerHealth>();
        GameObject* object = GameObject::Create("MoveSetEditor");
        // The object is switched off before the component goes on; this order is what keeps the
        // editor asleep.
        object->SetActive(false);
        editor = object->AddComponent<bw::MoveSetEditor>();
        bw::MoveSetEditor::singleton = editor;
        // Commands reach the editor through this view slot, so undo can move this editor's slider
        // and drop its selections.
        bw::EditorServices::editorView.Install(static_cast<bw::MoveSetEditorView*>(editor));
        editor->playerHealth = fighter;
        editor->animator = fighter->playerAnimator;
        editor->rigManager = bw::MoveEditorRigs::Build(*fighter->playerAnimator->transform());
        editor->physicsRotationGizmo = bw::MoveEditorGizmos::BuildRotationGizmo("PhysicsRotationGizmo");
        editor->animationRotationGizmo = bw::MoveEditorGizmos::BuildRotationGizmo("AnimationRotationGizmo");
        editor->animationPositionGizmo = bw::MoveEditorGizmos::BuildPositionGizmo("AnimationPositionGizmo");
        // Both cameras get the same position, and the name decides which of the two editor fields
        // receives the object. Tests that need exact screen geometry move the animation camera
        // afterwards.
        for (const char* name : {"PhysicsCamera", "AnimationCamera"}) {
            GameObject* c = GameObject::Create(name);
            c->AddComponent<engine::Camera>();
            c->transform()->SetPosition(Vector3(0, 1.3f, -3));
            (std::string(name) == "PhysicsCamera" ? editor->physicsCamera : editor->animationCamera) = c;
        }
        GameObject* slider = GameObject::Create("TimeLineSlider");
        editor->timeLineSlider = slider->AddComponent<engine::Slider>();
        // The range equals the move's 1 s duration, so a slider value can be read directly as
        // seconds.
        editor->timeLineSlider->SetRange(0, 1);
        editor->swapRigButton = CaptionedButton("SwapRig");
        editor->twoHandedRigButton = CaptionedButton("TwoHanded");
        editor->swapEditModeButton = CaptionedButton("SwapEditMode");
        // The loop runs over pointers to the four button fields so that the assignment fills the
        // fields themselves.
        for (auto* field : {&editor->handStateSelectButtonHold, &editor->handStateSelectButtonLooseHold,
                            &editor->handStateSelectButtonNoHold, &editor->handStateSelectButtonEmptyHold})
            *field = CaptionedButton("HandStateButton");
        GameObject* panel = GameObject::Create("HandStateSelectPanel");
        editor->handStateSelectPanel = panel->AddComponent<engine::RectTransform>();
        // The pop-up test relies on this size: half of it, 80 by 100, appears in the expected
        // position.
        editor->handStateSelectPanel->sizeDelta = {160, 200};
        panel->SetActive(false);

        editor->moveSet = std::make_shared<bw::MoveSet>();
        stance = std::make_shared<bw::Stance>();
        move = std::make_shared<bw::Move>();
        move->guid = "move-1";
        move->duration = 1.0f;
        stance->moveList.push_back(move);
        editor->moveSet->stanceList.push_back(stance);
        editor->selectedStance = stance;
        editor->selectedMove = move;
        // Tests therefore start with the rig in use. Those that pose bones directly first call
        // SwapRig or clear usingIKRig.
        editor->rigManager->SetActive(true);
        editor->rigManager->SetDoAnimation(true);
    }
    // The history is static and outlives a test, so it is emptied here before the fixture's world
    // goes, and no recorded command carries over to the next test.
    void TearDown() override {
        bw::CommandInvoker::ClearAll();
        FighterWorld::TearDown();
    }

public:
    /// One frame, as the fixture's physics step.
    void Frame() { Step(); }

protected:
    // Gives the bone of the animated body; PhysicsBone gives its counterpart on the physical one.
    Transform* Animated(JointType joint) { return AnimatedBone(*fighter, joint)->transform(); }
    // Searches by name below the rig manager, so the name must match one the authored rigs use.
    GameObject* Handle(const char* name) {
        return bw::Generic::FindChildObject(editor->rigManager->transform(), name);
    }
    // Counts the visible axes that are expected and subtracts 100 for a visible one that is not,
    // so a wrong axis cannot be hidden by a right one. With X, Y and Z shown and only "X"
    // expected, the result is 1 - 200 = -199. A hidden gizmo gives 0.
    static int ShownAxes(GameObject* gizmo, const char* axes) {
        int n = 0;
        for (const char* axis : {"X", "Y", "Z"})
            if (gizmo->activeSelf() && gizmo->transform()->Find(axis)->gameObject()->activeSelf())
                n += std::string(axes).find(axis) != std::string::npos ? 1 : -100;
        return n;
    }
    // Moves the slider without telling its listeners, so a test has to call the preview members
    // itself.
    void SetTime(float t) { editor->timeLineSlider->SetValueWithoutNotify(t); }
    // Returns the first keyframe of the joint within 5 ms of the time, or null. The tolerance is
    // needed because slider times are floats: 0.40f stored as a double is not exactly 0.40.
    std::shared_ptr<bw::JointMove> KeyframeOf(JointType joint, double at) {
        for (const auto& k : move->jointMoveList)
            if (k->joint == joint && std::abs(k->executionTime - at) < 0.005) return k;
        return nullptr;
    }

    // The fighter and the editor belong to the engine's objects; these are plain pointers that
    // stay valid only while the fixture's world stands.
    bw::PlayerHealth* fighter = nullptr;
    bw::MoveSetEditor* editor = nullptr;
    std::shared_ptr<bw::Stance> stance;
    std::shared_ptr<bw::Move> move;
};

TEST_F(PosingEditor, WithoutTheRigABoneOfEitherBodySelectsItsJointAndShowsItsRings) {
    // An empty first argument flips the current rig state, here from on to off.
    editor->SwapRig(std::nullopt, true);
    ASSERT_FALSE(editor->usingIKRig);
    // A keyframe of the left knee is selected beforehand, so that picking the right shoulder has
    // something to drop.
    auto other = std::make_shared<bw::JointMove>();
    other->joint = JointType::KNEE_LEFT;
    editor->selectedSingleMove = other;
    editor->SetSelectedJoint(nullptr, Animated(JointType::SHOULDER_RIGHT)->gameObject());
    ASSERT_TRUE(editor->selectedJoint);
    EXPECT_EQ(editor->selectedJoint->JointType, JointType::SHOULDER_RIGHT);
    EXPECT_EQ(editor->selectedJoint->PhysicsJoint.get(), PhysicsBone(*fighter, JointType::SHOULDER_RIGHT));
    EXPECT_TRUE(editor->selectedJoint->JointScript);
    EXPECT_EQ(editor->selectedSingleMove, nullptr) << "a keyframe of another joint is dropped";
    EXPECT_EQ(ShownAxes(editor->physicsRotationGizmo.get(), "XYZ"), 3);
    EXPECT_EQ(ShownAxes(editor->animationRotationGizmo.get(), "XYZ"), 3);
    EXPECT_FALSE(editor->animationPositionGizmo->activeSelf());

    // Expected rings per joint: the elbow turns about Y alone, the knee about X alone, and the
    // neck about all three.
    const struct {
        JointType joint;
        const char* axes;
    } cases[] = {{JointType::ELBOW_LEFT, "Y"}, {JointType::KNEE_RIGHT, "X"}, {JointType::NECK, "XYZ"}};
    for (const auto& c : cases) {
        // The first argument takes a bone of the physical body and the second one of the animated
        // body; the other stays null.
        editor->SetSelectedJoint(PhysicsBone(*fighter, c.joint), nullptr);
        ASSERT_EQ(editor->selectedJoint->JointType, c.joint) << "the physical bone selects the same joint";
        EXPECT_EQ(ShownAxes(editor->physicsRotationGizmo.get(), c.axes), int(std::string(c.axes).size()));
        EXPECT_EQ(ShownAxes(editor->animationRotationGizmo.get(), c.axes), int(std::string(c.axes).size()));
    }
    // The rig manager's object is no bone, so the neck from the last case above must remain
    // selected.
    editor->SetSelectedJoint(nullptr, editor->rigManager->gameObject());
    EXPECT_EQ(editor->selectedJoint->JointType, JointType::NECK) << "no joint: the selection stays";
}

TEST_F(PosingEditor, SwitchingTheRigClearsTheSelectionAndCaptionsIt) {
    // A handle is selected while the rig is on, and a joint further down while it is off, so both
    // directions of the switch have a selection to clear.
    editor->SetSelectedRig(Handle("WristRightTarget"));
    ASSERT_TRUE(editor->selectedRigTarget);
    editor->SwapRig(std::nullopt, true);
    EXPECT_FALSE(editor->usingIKRig);
    EXPECT_FALSE(editor->selectedRigTarget);
    // Captions are compared as literal text, so a change of wording needs a change here as well.
    EXPECT_EQ(Caption(editor->swapRigButton.get()), "禁用骨骼绑定");
    EXPECT_FALSE(editor->twoHandedRigButton->gameObject()->activeSelf());
    EXPECT_FALSE(editor->rigManager->gameObject()->activeSelf());
    editor->SetSelectedJoint(nullptr, Animated(JointType::NECK)->gameObject());
    editor->SwapRig(std::nullopt, true);
    EXPECT_TRUE(editor->usingIKRig);
    EXPECT_FALSE(editor->selectedJoint);
    EXPECT_EQ(Caption(editor->swapRigButton.get()), "开启骨骼绑定");
    EXPECT_TRUE(editor->twoHandedRigButton->gameObject()->activeSelf());
}

TEST_F(PosingEditor, TheHipHandleOnlyTurnsAndNeverPastTenDegrees) {
    // Starting in Move mode shows that selecting the hip handle itself forces Rotate.
    editor->rigEditMode = EditMode::Move;
    editor->SetSelectedRig(Handle("HipTarget"));
    EXPECT_EQ(editor->rigEditMode, EditMode::Rotate);
    EXPECT_TRUE(editor->animationRotationGizmo->activeSelf());
    // Asks for 15 degrees; the handle has to stop at 10.
    editor->RotateJoint(Vector3(15, 0, 0));
    EXPECT_NEAR(Handle("HipTarget")->transform()->localEulerAngles().x, 10, 0.01f);
    // Turns the handle's change into temporary keyframes. Only the hip was touched, so exactly one
    // is expected.
    editor->HandleRigAnimations();
    ASSERT_EQ(editor->tempSingleMoves.size(), 1u);
    EXPECT_EQ(editor->tempSingleMoves[0]->joint, JointType::HIP);
    EXPECT_NEAR(*editor->tempSingleMoves[0]->targetRotation.x(), 10, 0.02f);
    EXPECT_TRUE(editor->tempSingleMoves[0]->temp);

    // The flag is also written directly, so the second half runs without the rig whatever the call
    // leaves in it.
    editor->SwapRig(false, false);
    editor->usingIKRig = false;
    editor->SetSelectedJoint(nullptr, Animated(JointType::HIP)->gameObject());
    // Without the rig, the temporary keyframe has to exist before RotateJoint, because the turn is
    // read back from its target rotation.
    editor->CreateTempSingleMove();
    editor->RotateJoint(Vector3(15, 0, 0));
    EXPECT_NEAR(*editor->tempSingleMove->targetRotation.x(), 10, 0.02f) << "without the rig too";
}

TEST_F(PosingEditor, AKneeStartsFromItsOwnReadingAndTurnsAboutXOnly) {
    editor->usingIKRig = false;
    // Euler angles (30, 180, 180) describe the same rotation as (150, 0, 0). The knee is expected
    // to start from the second reading, so adding 5 about X gives 155, while the 40s asked for
    // about Y and Z are dropped.
    Animated(JointType::KNEE_RIGHT)->SetLocalEulerAngles(Vector3(30, 180, 180));
    editor->SetSelectedJoint(nullptr, Animated(JointType::KNEE_RIGHT)->gameObject());
    editor->CreateTempSingleMove();
    editor->RotateJoint(Vector3(5, 40, 40));
    const bw::NullableVector3& r = editor->tempSingleMove->targetRotation;
    EXPECT_NEAR(*r.x(), 155, 0.02f);
    EXPECT_EQ(*r.y(), 0);
    EXPECT_EQ(*r.z(), 0);
}

TEST_F(PosingEditor, TheTwoHandedHandleSlidesOnlyAlongTheGrip) {
    editor->SwapTwoHandedRig(true);
    EXPECT_EQ(Caption(editor->twoHandedRigButton.get()), "双手");
    // Rotate is set on purpose: selecting a hand handle in two-handed mode must change it to Move.
    editor->rigEditMode = EditMode::Rotate;
    editor->SetSelectedRig(Handle("WristRightTarget"));
    EXPECT_TRUE(editor->twoHandedRigAndHandSelected());
    EXPECT_EQ(editor->rigEditMode, EditMode::Move);
    // Only the Z arrow may show, as the hand can slide in one direction only.
    EXPECT_EQ(ShownAxes(editor->animationPositionGizmo.get(), "Z"), 1);
    editor->SwapTwoHandedRig(false);
    EXPECT_EQ(Caption(editor->twoHandedRigButton.get()), "单手");
    EXPECT_FALSE(editor->selectedRigTarget) << "its hand handle is no longer a grip's";
}

TEST_F(PosingEditor, CommittingReplacesTheKeyframeAtThatTimeAndKeepsItsHold) {
    // The old keyframe sits on the wrist at the slider's time with a hold state, so the commit has
    // to replace it and carry that state over.
    auto old = std::make_shared<bw::JointMove>();
    old->joint = JointType::WRIST_RIGHT;
    old->executionTime = 0.40;
    old->handState = HandState::Hold;
    old->targetRotation.SetValues(Vector3(1, 2, 3));
    move->jointMoveList.push_back(old);
    SetTime(0.40f);
    Transform* handle = Handle("WristRightTarget")->transform();
    // Pulling the wrist handle away makes the rig solve the whole arm, which yields three
    // temporary keyframes: shoulder, elbow and wrist.
    handle->SetPosition(handle->position() + Vector3(-0.1f, -0.15f, 0.1f));
    editor->HandleRigAnimations();
    ASSERT_EQ(editor->tempSingleMoves.size(), 3u);
    editor->CreateKeyframe();
    EXPECT_TRUE(editor->tempSingleMoves.empty());
    // One keyframe was there and three were committed; the wrist's takes the old one's place,
    // leaving three rather than four.
    ASSERT_EQ(move->jointMoveList.size(), 3u) << "shoulder, elbow and the new wrist";
    auto wrist = KeyframeOf(JointType::WRIST_RIGHT, 0.40);
    // The wrist's keyframe must be a new object, not the old one edited, because undo has to bring
    // back the old object itself.
    ASSERT_NE(wrist, old);
    EXPECT_EQ(wrist->handState, HandState::Hold);
    for (const auto& k : move->jointMoveList) EXPECT_FALSE(k->temp);

    // The slider is moved away first, so the check for 0.40 below proves that undo returns to the
    // time of the change.
    SetTime(0.9f);
    editor->Undo();
    EXPECT_EQ(KeyframeOf(JointType::WRIST_RIGHT, 0.40), old);
    EXPECT_EQ(move->jointMoveList.size(), 1u);
    EXPECT_NEAR(editor->timeLineSlider->value(), 0.40f, 1e-6f);
}

TEST_F(PosingEditor, UndoWithTemporaryKeyframesOnlyDropsThem) {
    editor->usingIKRig = false;
    editor->SetSelectedJoint(nullptr, Animated(JointType::NECK)->gameObject());
    // No temporary keyframe exists yet, so the commit falls back to the selected joint's current
    // pose.
    editor->CreateKeyframe();
    ASSERT_EQ(move->jointMoveList.size(), 1u) << "a selected joint alone makes a keyframe of its pose";
    editor->CreateTempSingleMove();
    editor->RotateJoint(Vector3(0, 20, 0));
    // The first undo discards only the uncommitted turn. The second one reaches the command and
    // takes the committed keyframe out.
    editor->Undo();
    EXPECT_TRUE(editor->tempSingleMoves.empty());
    EXPECT_EQ(move->jointMoveList.size(), 1u) << "the undo stack untouched";
    editor->Undo();
    EXPECT_TRUE(move->jointMoveList.empty());
}

TEST_F(PosingEditor, HandStatesOnlyMakeKeyframesWithAState) {
    SetTime(0.3f);
    // Opening the panel fixes the joint that SetHandHoldState will act on, which is why it is
    // opened again before each choice.
    editor->ShowHandStatePanel(JointType::WRIST_LEFT, false);
    // Choosing no state where no keyframe exists must not create one.
    editor->SetHandHoldState(std::nullopt);
    EXPECT_TRUE(move->jointMoveList.empty());
    editor->ShowHandStatePanel(JointType::WRIST_LEFT, false);
    // A new hand keyframe takes its rotation from the animated bone, so this 20 degree turn should
    // show up in it.
    Animated(JointType::WRIST_LEFT)->SetLocalEulerAngles(Vector3(0, 20, 0));
    editor->SetHandHoldState(HandState::LooseHold);
    ASSERT_EQ(move->jointMoveList.size(), 1u);
    // The shared pointer is kept because the following lines expect this same object to change and
    // change back, not to be replaced.
    const auto k = move->jointMoveList[0];
    EXPECT_EQ(k->joint, JointType::WRIST_LEFT);
    EXPECT_EQ(k->handState, HandState::LooseHold);
    EXPECT_NEAR(k->executionTime, 0.3, 1e-9);
    EXPECT_NEAR(*k->targetRotation.y(), 20, 0.02f);
    EXPECT_FALSE(editor->handStateSelectPanel->gameObject()->activeSelf());

    editor->ShowHandStatePanel(JointType::WRIST_LEFT, false);
    editor->SetHandHoldState(HandState::Hold);
    EXPECT_EQ(k->handState, HandState::Hold) << "the keyframe there changes by command";
    bw::CommandInvoker::UndoCommand();
    EXPECT_EQ(k->handState, HandState::LooseHold);
}

// Checks both placements of the hand state pop-up around the pointer, the marking of the
// keyframe's current state, and that nothing opens without a selected move.
TEST_F(PosingEditor, TheRightClickPopUpOpensBesideThePointerWithTheStateMarked) {
    auto k = std::make_shared<bw::JointMove>();
    k->joint = JointType::WRIST_LEFT;
    k->executionTime = 0.5;
    k->handState = HandState::NoHold;
    move->jointMoveList.push_back(k);
    SetTime(0.5f);
    // The queued pointer position takes effect only once a frame has run.
    engine::InputSystem::QueueMouseMove({300, 400}, {0, 0});
    RunFrames(1);
    editor->ShowHandStatePanel(JointType::WRIST_LEFT, false);
    EXPECT_TRUE(editor->handStateSelectPanel->gameObject()->activeSelf());
    // With the flag false the panel is placed 10 units left of the pointer at the same height: 300
    // - 10 = 290.
    EXPECT_EQ(editor->handStateSelectPanel->anchoredPosition, engine::Vector2(290, 400));
    const auto colour = [](engine::Button* b) { return b->colors.normalColor; };
    const auto selected = bw::Utils::UIHelpers::GetColorForButtonState(bw::Utils::ButtonState::Selected);
    EXPECT_EQ(colour(editor->handStateSelectButtonNoHold.get()), selected);
    for (engine::Button* b :
         {editor->handStateSelectButtonHold.get(), editor->handStateSelectButtonLooseHold.get(),
          editor->handStateSelectButtonEmptyHold.get()})
        EXPECT_NE(colour(b), selected);
    editor->ShowHandStatePanel(JointType::WRIST_LEFT, true);
    // With the flag true the offset uses half the panel's size of 160 by 200, less 10 vertically:
    // x is 300 - 80 = 220 and y is 400 - 90 = 310.
    EXPECT_EQ(editor->handStateSelectPanel->anchoredPosition, engine::Vector2(300 - 80, 400 - (100 - 10)));
    editor->selectedMove = nullptr;
    // The panel is still open from the call above, so it is closed first; otherwise the last check
    // could not tell whether it was opened again.
    editor->HideHandStatePanel();
    editor->ShowHandStatePanel(JointType::WRIST_LEFT, false);
    EXPECT_FALSE(editor->handStateSelectPanel->gameObject()->activeSelf()) << "no pop-up without a move";
}

TEST_F(PosingEditor, ThePreviewHoldsTheTemporaryKeyframesOnlyWhileItPlays) {
    Transform* handle = Handle("WristLeftTarget")->transform();
    handle->SetPosition(handle->position() + Vector3(0.1f, -0.2f, 0.1f));
    editor->HandleRigAnimations();
    ASSERT_FALSE(editor->tempSingleMoves.empty());
    editor->PlayAnimation();
    for (const auto& k : move->jointMoveList) EXPECT_FALSE(k->temp);
    // The move began without keyframes, so an empty list shows that the preview took its temporary
    // ones out again.
    EXPECT_TRUE(move->jointMoveList.empty());
}

/// A drag of the pointer with the left button held, one editor drag step per frame.
class GizmoDrag {
public:
    // Presses the button at the start point and runs a frame so that the press is registered. The
    // previous pointer position is set by hand, since the first step measures its movement from
    // there.
    GizmoDrag(PosingEditor& test, bw::MoveSetEditor& editor, engine::Vector2 start)
        : test_(test), editor_(editor) {
        engine::InputSystem::QueueMouseMove(start, {0, 0});
        engine::InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", true);
        test_.Frame();
        editor_.previousMousePosition = start;
    }
    // Releasing in the destructor also covers a test that leaves early through a failed ASSERT, so
    // the button does not stay down. Tests put the drag in its own block to end it before checking
    // the result.
    ~GizmoDrag() {
        engine::InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", false);
        test_.Frame();
    }
    // The frame has to run between queueing and the drag step, because the step works from the
    // pointer position the input system holds by then.
    void To(engine::Vector2 pointer) {
        engine::InputSystem::QueueMouseMove(pointer, pointer - editor_.previousMousePosition);
        test_.Frame();
        editor_.CalculateGizmoChange();
    }

private:
    // Both are references, so the fixture and the editor must outlive the drag.
    PosingEditor& test_;
    bw::MoveSetEditor& editor_;
};

// Projects a world point through the camera and drops the depth, giving the pixel a pointer would
// need to be on.
engine::Vector2 ScreenPoint(GameObject* camera, Vector3 world) {
    const Vector3 s = camera->GetComponent<engine::Camera>()->WorldToScreenPoint(world);
    return {s.x, s.y};
}

TEST_F(PosingEditor, AQuarterTurnOfTheRingTurnsTheBoneAQuarterFrameByFrame) {
    editor->SwapRig(std::nullopt, true);
    editor->SetSelectedJoint(nullptr, Animated(JointType::SHOULDER_RIGHT)->gameObject());
    // The camera sits 2 units in front of the shoulder on its z axis, so the Z ring is seen face
    // on and a circle on screen is a turn about that axis.
    editor->animationCamera->transform()->SetPosition(Animated(JointType::SHOULDER_RIGHT)->position() +
                                                      Vector3(0, 0, -2));
    const Vector3 centre = Animated(JointType::SHOULDER_RIGHT)->position();
    const engine::Vector2 s = ScreenPoint(editor->animationCamera.get(), centre);
    // Naming the axis stands in for clicking the ring, which this test does not do.
    editor->draggingAnimationAxis = "Z";
    {
        // The drag starts 100 pixels right of the joint's centre. Nine steps of 10 degrees then
        // end straight above it, a quarter turn.
        GizmoDrag drag(*this, *editor, s + engine::Vector2(100, 0));
        for (int i = 1; i <= 9; ++i) {
            // 57.29578 is the number of degrees in a radian; step 9 gives 90 degrees, about 1.571.
            const float a = float(i) * 10 / 57.29578f;
            drag.To(s + engine::Vector2(100 * std::cos(a), 100 * std::sin(a)));
        }
    }
    editor->draggingAnimationAxis.clear();
    ASSERT_TRUE(editor->tempSingleMove);
    EXPECT_EQ(editor->tempSingleMove->joint, JointType::SHOULDER_RIGHT);
    // Counter-clockwise on screen with the bone's z axis pointing away: -90 about z.
    EXPECT_NEAR(
        Quaternion::Angle(Animated(JointType::SHOULDER_RIGHT)->localRotation(), Quaternion::Euler(0, 0, -90)),
        0, 0.1f);
    EXPECT_NEAR(*editor->tempSingleMove->targetRotation.z(), -90, 0.1f);
}

TEST_F(PosingEditor, AnArrowKeepsItsGrabOffsetWhileDragged) {
    editor->rigEditMode = EditMode::Move;
    GameObject* handle = Handle("WristRightTarget");
    editor->SetSelectedRig(handle);
    ASSERT_TRUE(editor->animationPositionGizmo->activeSelf());
    GameObject* camera = editor->animationCamera.get();
    const Vector3 start = handle->transform()->position();
    camera->transform()->SetPosition(start + Vector3(0, 0, -2));
    // The arrow drag is driven by this axis field, although the handle belongs to the animated
    // body.
    editor->draggingPhysicalAxis = "Y";
    {
        GizmoDrag drag(*this, *editor, ScreenPoint(camera, start + Vector3(0, 0.2f, 0)));
        // The first step does not move the pointer; it only lets the editor record how far from
        // the handle the arrow was grabbed, here 0.2.
        drag.To(ScreenPoint(camera, start + Vector3(0, 0.2f, 0)));
        ASSERT_TRUE(editor->distanceToGizmoHoldPosition);
        EXPECT_NEAR(*editor->distanceToGizmoHoldPosition, 0.2f, 1e-3f);
        // The pointer ends 0.5 above the start. Less the grab offset of 0.2, the handle must have
        // risen by 0.3.
        drag.To(ScreenPoint(camera, start + Vector3(0, 0.5f, 0)));
    }
    EXPECT_NEAR(Vector3::Distance(handle->transform()->position(), start + Vector3(0, 0.3f, 0)), 0, 2e-3f);
    EXPECT_NEAR(Vector3::Distance(editor->animationPositionGizmo->transform()->position(),
                                  handle->transform()->position()),
                0, 1e-5f);
}

TEST_F(PosingEditor, TheJointFilterListsSixteenJointsByNameAndTicksThemAllAtOnce) {
    // Registers a minimal list item built in code, holding just the text and the toggle that the
    // filter list fills in and reads.
    engine::Templates::Register("Test/JointFilterItem", [] {
        GameObject* g = GameObject::Create("JointFilterItem");
        g->AddComponent<engine::RectTransform>();
        auto* item = g->AddComponent<bw::MultiselectItem>();
        item->titleText = GameObject::Create("Text", g->transform())->AddComponent<engine::Text>();
        item->checkBox = GameObject::Create("Toggle", g->transform())->AddComponent<engine::Toggle>();
        return g;
    });
    editor->jointFilterItemTemplate = "Test/JointFilterItem";
    editor->jointFilterPanel = GameObject::Create("JointFilterPanel")->AddComponent<engine::RectTransform>();
    editor->mainFilterPanel = GameObject::Create("MainFilterPanel")->AddComponent<engine::RectTransform>();
    editor->selectAllJointsFilterButton = CaptionedButton("All");
    editor->FillJointFilters();
    ASSERT_EQ(editor->jointFilterItems.size(), 16u);
    EXPECT_EQ(editor->mainFilterPanel->rect().height, 560);
    std::vector<std::string> names;
    for (const auto& item : editor->jointFilterItems) {
        names.push_back(item->titleText->text);
        EXPECT_FALSE(item->checkBox->isOn());
    }
    // Strings compare byte by byte, and for UTF-8 text that equals code-point order.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end())) << "code-point order";
    EXPECT_EQ(names.front(), bw::EnumExtensions::GetDescription(JointType::SCAPULA_RIGHT));
    editor->selectAllJointsFilterButton->onClick.Invoke();
    EXPECT_EQ(editor->selectedJointTypes.size(), 16u);
    for (const auto& item : editor->jointFilterItems) EXPECT_TRUE(item->checkBox->isOn());
    // SetIsOn notifies its listeners, so unticking one box must remove its joint: 16 - 1 = 15.
    editor->jointFilterItems[3]->checkBox->SetIsOn(false);
    EXPECT_EQ(editor->selectedJointTypes.size(), 15u) << "a box's own change updates the list";
}

// Plays an attack in real time and records the pose every quarter second, then scrubs the editor
// to the same times and compares the two bone by bone.
TEST_F(PosingEditor, ScrubbingABuiltInAttackPosesTheBodyAsPlayingItDoes) {
    auto builtIn = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_katana");
    ASSERT_TRUE(builtIn);
    // Works on a deep copy, so nothing done here reaches the built-in set.
    auto copy = std::make_shared<bw::MoveSet>(builtIn->DeepCopy());
    std::shared_ptr<bw::Stance> attackStance;
    std::shared_ptr<bw::Move> attack;
    // Takes the first move that fits; the test for an empty attack makes later matches count for
    // nothing. At least a second is required because poses are compared up to 1 s.
    for (const auto& st : copy->stanceList)
        for (const auto& m : st->moveList)
            if (!attack && m->inputType != bw::inputType::Passive && m->duration >= 1 &&
                m->jointMoveList.size() > 8) {
                attackStance = st;
                attack = m;
            }
    ASSERT_TRUE(attack) << "an attack of at least a second";
    // The distinct joints in order of first appearance. Both passes index their poses by this
    // order.
    std::vector<JointType> keyed;
    for (const auto& k : attack->jointMoveList)
        if (std::find(keyed.begin(), keyed.end(), k->joint) == keyed.end()) keyed.push_back(k->joint);
    bw::PlayerAnimator& animator = *fighter->playerAnimator;
    // Puts the animator back into the attack's stance and waits half a second, so both passes
    // begin from the same resting pose.
    const auto settle = [&] {
        animator.SetMoveSet(copy, false, true);
        animator.SetStance(attackStance, false, true, bw::stanceChangeType::Default);
        Seconds(0.5);
    };
    // Played: the pose every quarter second from the press.
    settle();
    std::vector<std::vector<Quaternion>> played;
    animator.PlayMove(attack, false, false, 0, false);
    Step();  // the press's own step applies the keyframes at 0
    for (int quarter = 0; quarter <= 4; ++quarter) {
        if (quarter > 0) Seconds(0.25);
        played.emplace_back();
        for (JointType j : keyed) played.back().push_back(Animated(j)->localRotation());
    }
    // Scrubbed through the editor's preview.
    settle();
    editor->moveSet = copy;
    editor->selectedStance = attackStance;
    editor->selectedMove = attack;
    // The attack can be longer than the fixture's 1 s move, so the slider's range has to follow
    // it.
    editor->timeLineSlider->SetRange(0, attack->duration);
    for (int quarter = 0; quarter <= 4; ++quarter) {
        SetTime(0.25f * float(quarter));
        editor->UpdateAnimation();
        editor->PlayAnimation();
        // The two passes reach a time by different routes, so up to two degrees of difference per
        // joint is accepted.
        for (size_t i = 0; i < keyed.size(); ++i)
            EXPECT_LT(Quaternion::Angle(Animated(keyed[i])->localRotation(), played[size_t(quarter)][i]),
                      2.0f)
                << bw::EnumName(keyed[i]) << " at " << 0.25 * quarter << " s";
    }
}

TEST_F(PosingEditor, UndoingTwoCommittedTimesReturnsToTheFirst) {
    // Two temporary keyframes at different times and on different joints are placed directly in
    // the editor's list, to be committed together.
    for (double t : {0.2, 0.7}) {
        auto k = std::make_shared<bw::JointMove>();
        k->joint = t < 0.5 ? JointType::NECK : JointType::SPINE1;
        k->executionTime = t;
        k->temp = true;
        k->targetRotation.SetValues(Vector3(5, 0, 0));
        editor->tempSingleMoves.push_back(k);
    }
    editor->CreateKeyframe();
    ASSERT_EQ(move->jointMoveList.size(), 2u);
    SetTime(0.9f);
    // One undo removes both keyframes, so the commit is a single step, and the slider goes from
    // 0.9 to the earlier time, 0.2.
    editor->Undo();
    EXPECT_TRUE(move->jointMoveList.empty());
    EXPECT_NEAR(editor->timeLineSlider->value(), 0.2f, 1e-6f);

    const size_t steps = bw::CommandInvoker::UndoCount();
    editor->DeleteSelectedSingleMoves();
    EXPECT_EQ(bw::CommandInvoker::UndoCount(), steps + 1) << "an empty delete is one undo step";
}

TEST_F(PosingEditor, HostileKeyframesAndHandlesLeaveEveryPoseFiniteAndWithinHalfATurn) {
    // Adds a keyframe straight to the move, past the commands; an empty axis value leaves that
    // axis unset.
    const auto key = [&](JointType j, double t, std::optional<float> x, std::optional<float> y,
                         std::optional<float> z) {
        auto k = std::make_shared<bw::JointMove>();
        k->joint = j;
        k->executionTime = t;
        k->targetRotation.SetValues(x, y, z);
        move->jointMoveList.push_back(k);
    };
    key(JointType::SHOULDER_RIGHT, 0, std::nullopt, 180, std::nullopt);
    key(JointType::ELBOW_RIGHT, 0.3, -180, std::nullopt, 180);
    key(JointType::KNEE_LEFT, 0.5, 30, 20, 10);
    key(JointType::WRIST_LEFT, 0.6, 0, 0, 0);
    key(JointType::HIP, 1.0, 45, -179.9f, 180);
    // An unset axis passes; a set one must be finite and between -180 and 180 inclusive.
    const auto finite = [](const bw::NullableVector3& r) {
        for (int a = 0; a < 3; ++a)
            if (r[a] && (!std::isfinite(*r[a]) || std::abs(*r[a]) > 180)) return false;
        return true;
    };
    // Three of these times fall on keyframes; 0.55 falls between those at 0.5 and 0.6.
    for (float t : {0.0f, 0.3f, 0.55f, 1.0f}) {
        SetTime(t);
        // Drops what the previous round left, so the checks below see only the keyframes solved at
        // this time.
        editor->ClearTempSingleMoves();
        editor->UpdateAnimation();
        editor->PlayAnimation();
        editor->rigManager->RecalculateTargetPosition();
        for (const char* name : {"WristRightTarget", "FootLeftTarget", "NeckTarget", "ScapulaLeftTarget"}) {
            GameObject* h = Handle(name);
            auto* rig = h->GetComponent<bw::SimpleRig>();
            // Out of reach, onto the limb's base, onto its hint.
            const Vector3 places[] = {Vector3(50, -40, 30), rig->boneBase->position(),
                                      rig->hint ? rig->hint->position() : rig->boneBase->position()};
            for (const Vector3& place : places) {
                h->transform()->SetPosition(place);
                editor->HandleRigAnimations();
            }
        }
        for (const auto& k : editor->tempSingleMoves)
            EXPECT_TRUE(finite(k->targetRotation)) << bw::EnumName(k->joint);
        for (JointType j :
             {JointType::SHOULDER_RIGHT, JointType::ELBOW_RIGHT, JointType::KNEE_LEFT, JointType::HIP}) {
            const Quaternion q = Animated(j)->localRotation();
            EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        }
    }
    for (const auto& k : move->jointMoveList)
        EXPECT_FALSE(k->temp) << "nothing reaches the move but by a command";
    // The five keyframes added above are still all there is, and the history is empty, so posing
    // alone changed nothing permanent.
    EXPECT_EQ(move->jointMoveList.size(), 5u);
    EXPECT_EQ(bw::CommandInvoker::UndoCount(), 0u);
}

TEST_F(PosingEditor, TheGripsHandHandleMovesOnlyAlongTheGrip) {
    editor->SwapTwoHandedRig(true);
    GameObject* hand = Handle("WristLeftTarget");
    editor->SetSelectedRig(hand);
    ASSERT_EQ(editor->rigEditMode, EditMode::Move);
    const Vector3 local = hand->transform()->localPosition();
    GameObject* camera = editor->animationCamera.get();
    const Vector3 start = hand->transform()->position();
    // The camera looks from the side, since along the grip itself the start and end of the drag
    // would fall on nearly the same pixel.
    camera->transform()->SetPosition(start + Vector3(0.5f, 0.3f, -2));
    const Vector3 along = hand->transform()->forward();
    editor->draggingPhysicalAxis = "Z";
    {
        GizmoDrag drag(*this, *editor, ScreenPoint(camera, start + along * 0.1f));
        drag.To(ScreenPoint(camera, start + along * 0.1f));
        // The second target lies further along the grip but also 0.1 above it; the part off the
        // axis must be ignored.
        drag.To(ScreenPoint(camera, start + along * 0.2f + Vector3(0, 0.1f, 0)));
    }
    const Vector3 now = hand->transform()->localPosition();
    // The handle's forward direction runs along its parent's y axis, so the slide appears in local
    // y, while x and z must stay exactly equal.
    EXPECT_EQ(now.x, local.x);
    EXPECT_EQ(now.z, local.z);
    EXPECT_GT(std::abs(now.y - local.y), 0.02f) << "it slid along the grip";
}

TEST_F(PosingEditor, APreviewTheAnimatorRefusesIsToldOncePerMove) {
    // Fills the move with so many keyframes that the animator turns the preview down. At 0.0002 s
    // apart the last one lies at 0.8398 s, still inside the 1 s move.
    for (int i = 0; i < 4200; ++i) {
        auto k = std::make_shared<bw::JointMove>();
        k->joint = JointType(i % bw::kJointTypeCount);
        k->executionTime = 0.0002 * i;
        k->targetRotation.SetValues(Vector3(float(i % 30), 0, 0));
        move->jointMoveList.push_back(k);
    }
    const std::string told = bw::LocalizationHelpers::LocalizedText("move_editor_preview_refused");
    int infos = 0;
    // Counts only messages equal to the refusal text, so other log output does not disturb the
    // result.
    const int id = engine::Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, engine::LogType) { infos += m == told; });
    for (int frame = 0; frame < 3; ++frame) editor->PlayAnimation();
    EXPECT_EQ(infos, 1);
    // The copy keeps all the keyframes, so it is refused too, but it is a different move with its
    // own guid.
    auto other = std::make_shared<bw::Move>(move->DeepCopy());
    other->guid = "move-2";
    editor->selectedMove = other;
    editor->PlayAnimation();
    EXPECT_EQ(infos, 2) << "another move is told again";
    // The handler refers to local variables, so it has to be removed before the test returns.
    engine::Log::messageReceived().Unsubscribe(id);
    EXPECT_EQ(move->jointMoveList.size(), 4200u);
}

}  // namespace
}  // namespace bwtest
