/*
 * Tests the move editor's rigs and gizmos on a skeleton built in code, without opening the editor
 * scene. Most rig tests follow one path: a handle is moved, HandleRigAnimations runs the rigs that
 * moved, and the resulting keyframes are read from the recording view's tempMoves or from the rig
 * itself. That view is shared through the fixture's scope, so a test that runs the rigs twice
 * clears it in between. The gizmo tests cast rays at the axes, compare camera layers, and simulate
 * a fighter with and without gizmos to see that its hip ends in the same place.
 */
#include "content/editor/move_editor_rigs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "content/editor/move_editor_gizmos.h"
#include "content/fighter/fighter_skeleton.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/editor/rig_hint.h"
#include "src/editor/rig_manager.h"
#include "src/fighter/simple_rig.h"
#include "src/movesets/move_set.h"
#include "tests/src/editor/recording_editor_view.h"
#include "tests/src/fighter/fighter_fixture.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::JointType;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

/// The animated skeleton in its rest pose with the editor's rigs on it, switched on and running.
class EditorRigs : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scope.emplace();  // after the engine's reset, which empties every service slot
        skeleton = bw::FighterSkeleton::Build("PlayerModelAnimation");
        rigs = bw::MoveEditorRigs::Build(*skeleton->transform());
        // Showing the rigs and letting them animate are separate switches; with the second one
        // off, a moved handle produces no keyframes.
        rigs->SetActive(true);
        rigs->SetDoAnimation(true);
    }
    // The lookup goes by name, so the skeleton's objects must be named exactly as the JointType
    // values.
    Transform* Bone(JointType joint) const {
        return bw::Generic::FindChildObject(skeleton->transform(), bw::EnumName(joint))->transform();
    }
    // The default type is enough for a handle's transform and hint; a test that needs joint
    // lengths or rotation offsets names the derived rig. Handles that are switched off are found
    // as well, which the switching test relies on.
    template <class Rig = bw::SimpleRig>
    Rig* RigNamed(const std::string& name) const {
        return bw::Generic::FindChildObject(rigs->transform(), name)->GetComponent<Rig>();
    }
    // Order and repeats are kept, so comparing with a whole list also checks the order in which
    // the rigs ran and that no joint was recorded twice.
    std::vector<JointType> TempJoints() const {
        std::vector<JointType> joints;
        for (const auto& m : scope->view->tempMoves) joints.push_back(m->joint);
        return joints;
    }
    /// The bones posed from the rig's keyframes, as the animator would pose them.
    static void ApplyKeyframes(const bw::SimpleRig& rig, Transform& skeletonRoot) {
        // The keyframe angles are written as local Euler angles, so each bone turns relative to
        // its parent and the order of the keyframes does not matter.
        for (const auto& m : rig.GetJointMoves())
            bw::Generic::FindChildObject(&skeletonRoot, bw::EnumName(m->joint))
                ->transform()
                ->SetLocalEulerAngles(m->targetRotation.ConvertToVector3());
    }
    std::optional<EditorViewScope> scope;
    GameObject* skeleton = nullptr;
    bw::RigManager* rigs = nullptr;
};

TEST_F(EditorRigs, HandlesSitOnTheBonesAndLookAtOffsetsAreTheRestPoses) {
    EXPECT_NEAR(Vector3::Distance(RigNamed("WristRightTarget")->transform()->position(),
                                  Bone(JointType::WRIST_RIGHT)->position()),
                0, 1e-5f);
    // The foot handle is measured from the knee, 0.46 straight down, which is where the lower leg
    // ends in the rest pose.
    EXPECT_NEAR(Vector3::Distance(RigNamed("FootLeftTarget")->transform()->position(),
                                  Bone(JointType::KNEE_LEFT)->position() + Vector3(0, -0.46f, 0)),
                0, 1e-5f);
    // Behind the elbow, in front of the knee.
    EXPECT_LT(RigNamed("WristRightTarget")->hint->position().z, -0.4f);
    EXPECT_GT(RigNamed("FootRightTarget")->hint->position().z, 0.4f);
    // The link must hold both ways: the hint object knows its rig, and that rig's hint is this
    // same object.
    for (const char* name : {"ElbowRightHint", "KneeLeftHint"}) {
        GameObject* hint = bw::Generic::FindChildObject(rigs->transform(), name);
        ASSERT_NE(hint->GetComponent<bw::RigHint>(), nullptr);
        EXPECT_EQ(hint->GetComponent<bw::RigHint>()->simpleRig->hint.get(), hint->transform());
        EXPECT_EQ(hint->tag(), "Rig");
    }
    for (const char* name :
         {"Spine1Target", "Spine2Target", "NeckTarget", "ScapulaRightTarget", "ScapulaLeftTarget"}) {
        auto* rig = RigNamed<bw::SimpleLookAtRig>(name);
        const Quaternion authored = rig->rotationOffset;
        // The built offset is wiped and worked out again from the rest pose, so a wrong authored
        // value shows as an angle between the two. Running the rig with the new offset must then
        // leave the bone unturned.
        rig->rotationOffset = Quaternion::identity;
        rig->CalculateTargetPosition();
        rig->CalculateOffset();
        EXPECT_NEAR(Quaternion::Angle(rig->rotationOffset, authored), 0, 0.01f) << name;
        rig->CalculatePosition();
        EXPECT_NEAR(Quaternion::Angle(rig->boneBase->localRotation(), Quaternion::identity), 0, 0.01f)
            << name;
    }
    // A handle parented below the skeleton would be carried along whenever a rig turned the bones
    // above it.
    for (const auto& rig : rigs->simpleRigs) {
        ASSERT_TRUE(rig) << "a rig per slot";
        EXPECT_FALSE(rig->transform()->IsChildOf(skeleton->transform())) << rig->name();
    }
}

TEST_F(EditorRigs, WristsAndFeetReachAGridOfPointsWithinTheJointLimits) {
    struct Limb {
        const char* handle;
        JointType base, mid;
        int axis;      // the middle joint's bending axis
        float lo, hi;  // its limits
    };
    // The elbows mirror each other, so the right one bends from 0 down to -160 and the left from 0
    // up to 160; both knees bend the same way, 0 to 160.
    const Limb limbs[] = {{"WristRightTarget", JointType::SHOULDER_RIGHT, JointType::ELBOW_RIGHT, 1, -160, 0},
                          {"WristLeftTarget", JointType::SHOULDER_LEFT, JointType::ELBOW_LEFT, 1, 0, 160},
                          {"FootRightTarget", JointType::HIP_JOINT_RIGHT, JointType::KNEE_RIGHT, 0, 0, 160},
                          {"FootLeftTarget", JointType::HIP_JOINT_LEFT, JointType::KNEE_LEFT, 0, 0, 160}};
    int points = 0;
    for (const Limb& limb : limbs) {
        auto* rig = RigNamed<bw::SimpleThreePointIKRig>(limb.handle);
        // f and g are the two segment lengths. A bend of 160 leaves 180 - 160 = 20 degrees between
        // the segments, the angle the law of cosines needs: with f = g = 0.3 the nearest reach is
        // about 0.104 and the farthest 0.6.
        const float f = rig->jointList[0].length, g = rig->jointList[1].length;
        // The nearest reach the limits allow: a 160-degree bend.
        const float nearest = std::sqrt(f * f + g * g - 2 * f * g * std::cos(20.0f / 57.29578f));
        const Vector3 base = Bone(limb.base)->position();
        // The reaches are the two ends, each drawn in by 0.005 so that the point stays solvable,
        // and the middle between them. With segments of 0.3 that is about 0.109, 0.352 and 0.595.
        for (float reach : {nearest + 0.005f, 0.5f * (nearest + f + g), f + g - 0.005f})
            for (float elevation = -80; elevation <= 80; elevation += 40)
                for (float azimuth = 0; azimuth < 360; azimuth += 45) {
                    const Vector3 dir = Quaternion::Euler(elevation, azimuth, 0) * Vector3::forward;
                    // Moving the handle is what makes the rig run. The bones are then posed from
                    // its keyframes, so the distance measured below tests what would be stored and
                    // not just the solver's own result.
                    rig->transform()->SetPosition(base + dir * reach);
                    rigs->HandleRigAnimations();
                    ApplyKeyframes(*rig, *skeleton->transform());
                    const Transform* tip = rig->boneTip.get();
                    ASSERT_NEAR(Vector3::Distance(tip->position(), rig->transform()->position()), 0, 0.01f)
                        << limb.handle << " reach " << reach << " at " << elevation << ", " << azimuth;
                    float bend = Bone(limb.mid)->localEulerAngles()[limb.axis];
                    // The limits are signed, so an angle read as 300 has to become -60 before it
                    // is compared.
                    if (bend > 180) bend -= 360;
                    EXPECT_GE(bend, limb.lo - 0.01f) << limb.handle;
                    EXPECT_LE(bend, limb.hi + 0.01f) << limb.handle;
                    ++points;
                }
    }
    // 480 points; the count fails if a changed step or bound makes the loops skip some of the
    // grid.
    EXPECT_EQ(points, 4 * 3 * 5 * 8);
}

TEST_F(EditorRigs, RunsOnlyMovedRigsAndPutBackHandlesDoNotCountAsMoves) {
    rigs->HandleRigAnimations();
    EXPECT_TRUE(scope->view->tempMoves.empty()) << "nothing moved since the handles were put back";

    Transform* wrist = RigNamed("WristRightTarget")->transform();
    wrist->SetPosition(wrist->position() + Vector3(-0.1f, -0.2f, 0.15f));
    // The handle has already moved when the rigs are switched off. That move is not lost: after
    // switching on again, the same displacement gives the arm's three keyframes, ordered from
    // shoulder to wrist.
    rigs->SetDoAnimation(false);
    rigs->HandleRigAnimations();
    EXPECT_TRUE(scope->view->tempMoves.empty()) << "switched off";
    rigs->SetDoAnimation(true);
    rigs->HandleRigAnimations();
    EXPECT_EQ(TempJoints(), (std::vector<JointType>{JointType::SHOULDER_RIGHT, JointType::ELBOW_RIGHT,
                                                    JointType::WRIST_RIGHT}));

    scope->view->tempMoves.clear();
    // Putting the handles back must also renew the positions they are compared with, otherwise
    // this run would take the return for a new move.
    rigs->RecalculateTargetPosition();
    rigs->HandleRigAnimations();
    EXPECT_TRUE(scope->view->tempMoves.empty());
}

TEST_F(EditorRigs, AMovedRigRunsItsChildRigsInTheSameFrame) {
    auto* spine2 = RigNamed("Spine2Target");
    auto* neck = RigNamed("NeckTarget");
    // The test makes this link itself. Only the spine handle is moved below, so the neck's
    // keyframe can come only from its being run as a child, after its parent.
    spine2->animatedChildRigs.emplace_back(neck);
    Transform* wrist = RigNamed("WristRightTarget")->transform();
    const Vector3 wristBefore = wrist->position();
    spine2->transform()->SetPosition(spine2->transform()->position() + Vector3(0.4f, 0.3f, 0));
    rigs->HandleRigAnimations();
    EXPECT_EQ(TempJoints(), (std::vector<JointType>{JointType::SPINE2, JointType::NECK}));
    EXPECT_GT(Vector3::Distance(wrist->position(), wristBefore), 0.05f)
        << "the arm's handle followed the arm";
    EXPECT_NEAR(Vector3::Distance(wrist->position(), Bone(JointType::WRIST_RIGHT)->position()), 0, 1e-5f);
    // A second run without a new move must stay silent; if it did not, following the arm would add
    // keyframes frame after frame.
    scope->view->tempMoves.clear();
    rigs->HandleRigAnimations();
    EXPECT_TRUE(scope->view->tempMoves.empty()) << "the handles put back are not moves";
}

TEST_F(EditorRigs, SwitchingShowsOrHidesEveryHandleAndPutsThemBack) {
    rigs->SetActive(false);
    EXPECT_FALSE(rigs->gameObject()->activeSelf());
    EXPECT_FALSE(RigNamed("WristLeftTarget")->gameObject()->activeSelf());
    EXPECT_FALSE(RigNamed("WristLeftTarget")->hint->gameObject()->activeSelf());
    // The arm is turned while the handles are hidden, so on showing them the wrist handle has to
    // be placed anew; its old position would no longer match the bone.
    Bone(JointType::SHOULDER_LEFT)->SetLocalRotation(Quaternion::Euler(0, 0, -60));
    rigs->SetActive(true);
    EXPECT_TRUE(RigNamed("WristLeftTarget")->gameObject()->activeSelf());
    EXPECT_NEAR(Vector3::Distance(RigNamed("WristLeftTarget")->transform()->position(),
                                  Bone(JointType::WRIST_LEFT)->position()),
                0, 1e-5f);
    // The rigs are on at this point, so the toggle switches them off, and the flag and the
    // object's active state must agree.
    rigs->ToggleActive();
    EXPECT_FALSE(rigs->rigActive);
    EXPECT_FALSE(rigs->gameObject()->activeSelf());
}

TEST_F(EditorRigs, TheTwoHandedGripCarriesBothWristHandles) {
    auto* grip = rigs->twoHandedRig.get();
    ASSERT_NE(grip, nullptr);
    EXPECT_FALSE(grip->gameObject()->activeSelf());
    // Switching the grip on makes the wrist handle its child, so moving only the grip moves the
    // handle along and its arm's rig runs.
    grip->SetActive(true);
    Transform* right = RigNamed("WristRightTarget")->transform();
    EXPECT_EQ(right->parent(), grip->transform());
    grip->transform()->SetPosition(grip->transform()->position() + Vector3(0, 0, 0.2f));
    rigs->HandleRigAnimations();
    // Only membership is checked, so the order in which the two arms run is left open.
    std::vector<JointType> joints = TempJoints();
    EXPECT_NE(std::find(joints.begin(), joints.end(), JointType::WRIST_RIGHT), joints.end());
    EXPECT_NE(std::find(joints.begin(), joints.end(), JointType::WRIST_LEFT), joints.end());
    EXPECT_EQ(std::find(joints.begin(), joints.end(), JointType::HIP), joints.end())
        << "no keyframe of a handle";
    // Switching off has to hand the wrist handle back to the rigs' root; left under the inactive
    // grip it would be hidden with it.
    grip->SetActive(false);
    EXPECT_EQ(right->parent(), rigs->transform());
}

TEST_F(EditorRigs, GizmoAxesAreFoundAlongTheirWholeLengthAndCollideWithNothing) {
    GameObject* rotation = bw::MoveEditorGizmos::BuildRotationGizmo("AnimationRotationGizmo");
    GameObject* position = bw::MoveEditorGizmos::BuildPositionGizmo("AnimationPositionGizmo");
    // The position gizmo is set 3 units aside so that a ray meant for one gizmo does not meet the
    // other.
    position->transform()->SetPosition(Vector3(3, 0, 0));
    EXPECT_EQ(engine::Physics::GetLayerCollisionMask(bw::MoveEditorRigs::kHandleLayer), 0);
    for (GameObject* gizmo : {rotation, position})
        for (const char* axis : {"X", "Y", "Z"}) {
            ASSERT_NE(gizmo->transform()->Find(axis), nullptr) << gizmo->name() << " " << axis;
            EXPECT_EQ(gizmo->transform()->Find(axis)->gameObject()->layer(),
                      bw::MoveEditorRigs::kHandleLayer);
        }
    const float r = bw::MoveEditorGizmos::kSize;
    // The "Y" ring lies flat at height 0, and the other two rings cross it at 0, 90, 180 and 270
    // degrees. These angles keep clear of the crossings, so a ray from straight above has one ring
    // to find.
    for (float degrees : {45.0f, 135.0f, 250.0f}) {
        const Vector3 onRing(r * std::cos(degrees / 57.29578f), 0, r * std::sin(degrees / 57.29578f));
        const auto hits = engine::Physics::RaycastAll(onRing + Vector3(0, 1, 0), Vector3::down,
                                                      engine::Physics::kInfinity, engine::Physics::AllLayers);
        ASSERT_FALSE(hits.empty()) << degrees;
        EXPECT_EQ(hits.front().transform()->name(), "Y");
    }
    // The ray runs along z and crosses the "X" arrow 0.1 from the gizmo's centre. The "Z" arrow is
    // parallel to it at x = 3 and must be thin enough to be missed, hence exactly one hit.
    const auto alongArrow = engine::Physics::RaycastAll(
        Vector3(3.1f, 0, -1), Vector3::forward, engine::Physics::kInfinity, engine::Physics::AllLayers);
    ASSERT_EQ(alongArrow.size(), 1u);
    EXPECT_EQ(alongArrow.front().transform()->name(), "X");

    auto* viewport = GameObject::Create("AnimationCamera")->AddComponent<engine::Camera>();
    viewport->rect = {0.5f, 0.2f, 0.5f, 0.8f};
    engine::Camera* overlay = bw::MoveEditorGizmos::AddOverlayCamera(*viewport);
    // The handle layer belongs to the overlay alone, so gizmos are not drawn twice. Clearing only
    // depth keeps the viewport's picture and lets the gizmos show in front of the body.
    EXPECT_EQ(overlay->cullingMask, 1u << bw::MoveEditorRigs::kHandleLayer);
    EXPECT_EQ(viewport->cullingMask & overlay->cullingMask, 0u);
    EXPECT_EQ(overlay->clearFlags, engine::CameraClearFlags::Depth);
    // The layout changes after the overlay was made, so a rectangle taken over just once at
    // creation would still read 0.5 here.
    viewport->rect = {0.4f, 0.3f, 0.3f, 0.7f};
    RunFrames(1);
    EXPECT_EQ(overlay->rect.x, 0.4f) << "the overlay follows its viewport's layout";
}

class EditorGizmoOnFighter : public FighterWorld {};

TEST_F(EditorGizmoOnFighter, GizmosOnThePhysicalHipDoNotShoveIt) {
    // One simulation from a fresh set-up, with or without gizmos, giving the hip's final position;
    // SetUp is called by hand so that both runs begin alike.
    const auto hipAfterTwoSeconds = [&](bool gizmos) {
        SetUp();
        bw::PlayerHealth* fighter = Spawn();
        fighter->SetupPlayerForMoveEditor();
        std::vector<GameObject*> shown;
        if (gizmos)
            shown = {bw::MoveEditorGizmos::BuildRotationGizmo("PhysicsRotationGizmo"),
                     bw::MoveEditorGizmos::BuildPositionGizmo("AnimationPositionGizmo")};
        Transform* hip = PhysicsBone(*fighter, JointType::HIP)->transform();
        for (int i = 0; i < 400; ++i) {
            // The gizmos are put back on the hip before every step, so they overlap it throughout
            // the run and any contact would push it. Without gizmos the list is empty and the loop
            // does nothing.
            for (GameObject* g : shown)
                g->transform()->SetPositionAndRotation(hip->position(), hip->rotation());
            Step();
        }
        return hip->position();
    };
    // The run without gizmos is the baseline: the hip may move by itself, and only the difference
    // between the two end positions counts.
    const Vector3 alone = hipAfterTwoSeconds(false);
    const Vector3 withGizmos = hipAfterTwoSeconds(true);
    EXPECT_LT(Vector3::Distance(alone, withGizmos), 0.001f);
}

}  // namespace
}  // namespace bwtest
