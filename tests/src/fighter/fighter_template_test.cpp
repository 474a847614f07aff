/*
 * Compares a spawned fighter's physics body with a hand-written table of joints, then checks the
 * ball under the hip, the hands, the feet and the build tool itself. The main path starts from a
 * table row: the fixture finds the physics bones of child and parent, and the joint, its strength
 * and its follower are then looked up on the parent, because all three sit there and point at the
 * child. Later tests run the tool on a finished fighter or on a small skeleton made by hand. Each
 * test builds its own world objects, so no test relies on another's result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/fighter/fighter_skeleton.h"
#include "engine/render/text_mesh.h"
#include "src/combat/weapon_damageable_body_part.h"
#include "src/combat/weapon_damageable_part.h"
#include "src/fighter/ball_movement.h"
#include "src/fighter/configurable_joint_script.h"
#include "src/fighter/generate_active_rigidbody.h"
#include "src/fighter/joint_strength.h"
#include "src/fighter/rotate_player.h"
#include "tests/src/fighter/fighter_fixture.h"

using namespace bwtest;
using engine::ConfigurableJoint;
using engine::GameObject;
using engine::Vector3;
using M = engine::ConfigurableJointMotion;
using J = bw::JointType;

namespace {

/// One row of the rig's table: the joint from a parent bone to this bone.
struct RigRow {
    // The child end of the joint. The joint component itself is on the parent, and its connected
    // body is this bone's.
    J bone;
    J parent;
    float mass;
    // Motions of the turning axes: x for angular X, yz shared by angular Y and Z. The three linear
    // motions have no column because the test expects Locked for every row.
    M x, yz;
    // y and z are compared only when yz is Limited, so the zeros in the elbow and knee rows are
    // placeholders for a locked axis and not limits that were checked.
    float low, high, y, z;  // degrees
    Vector3 axis;
    float spring;
    // The damper is stored as a share of the spring: SPINE1 has 0.09 * 7000 = 630, while a wrist
    // has 0.05 * 1000 = 50.
    float damperFactor;
    // Must equal the list in the joint's strength component in length, order and value; the
    // comparison is exact.
    std::vector<float> strengths;
    // Order in which the follower takes the rotation axes. It begins with the row's main axis, so
    // the elbows, which bend about Y, read y, x, z and the others x, y, z.
    const char* follow[3];
};

// Shared by the neck, scapulae, shoulders, elbows and wrists. A change here shifts the expectation
// for all of those rows at once.
const std::vector<float> kDefaultList{10, 5, 2.5f, 1};
const std::vector<float> kSpineList{20, 10, 5, 1};
const std::vector<float> kHipList{40, 30, 20, 1};
// Main joint axes for the rows. Only the elbows use Y.
const Vector3 X(1, 0, 0), Y(0, 1, 0);

// The numbers of the rig; scapulae and shoulders keep the shapes the template authors (the rig leaves them as
// they were), as does the low X limit of the left elbow and the knees (0: the limits take the sign of the
// bend).
const std::vector<RigRow>& Rows() {
    // One joint a row.
    // clang-format off
    static const std::vector<RigRow> rows = {
        {J::SPINE1, J::HIP, 20, M::Limited, M::Limited, -20, 45, 45, 45, X, 7000, 0.09f, kSpineList, {"x", "y", "z"}},
        {J::SPINE2, J::SPINE1, 20, M::Limited, M::Limited, -20, 45, 45, 45, X, 6000, 0.09f, kSpineList, {"x", "y", "z"}},
        {J::NECK, J::SPINE2, 20, M::Limited, M::Limited, -20, 45, 45, 45, X, 1000, 0.09f, kDefaultList, {"x", "y", "z"}},
        {J::SCAPULA_LEFT, J::SPINE2, 20, M::Limited, M::Limited, -30, 30, 30, 30, X, 4000, 0.09f, kDefaultList, {"x", "y", "z"}},
        {J::SCAPULA_RIGHT, J::SPINE2, 20, M::Limited, M::Limited, -30, 30, 30, 30, X, 4000, 0.09f, kDefaultList, {"x", "y", "z"}},
        {J::SHOULDER_LEFT, J::SCAPULA_LEFT, 10, M::Limited, M::Limited, -90, 90, 150, 150, X, 2000, 0.09f, kDefaultList, {"x", "y", "z"}},
        {J::SHOULDER_RIGHT, J::SCAPULA_RIGHT, 10, M::Limited, M::Limited, -90, 90, 150, 150, X, 2000, 0.09f, kDefaultList, {"x", "y", "z"}},
        {J::ELBOW_LEFT, J::SHOULDER_LEFT, 5, M::Limited, M::Locked, 0, 160, 0, 0, Y, 2000, 0.09f, kDefaultList, {"y", "x", "z"}},
        {J::ELBOW_RIGHT, J::SHOULDER_RIGHT, 5, M::Limited, M::Locked, -160, 0, 0, 0, Y, 2000, 0.09f, kDefaultList, {"y", "x", "z"}},
        {J::WRIST_LEFT, J::ELBOW_LEFT, 2.5f, M::Limited, M::Limited, -180, 180, 120, 120, X, 1000, 0.05f, kDefaultList, {"x", "y", "z"}},
        {J::WRIST_RIGHT, J::ELBOW_RIGHT, 2.5f, M::Limited, M::Limited, -180, 180, 120, 120, X, 1000, 0.05f, kDefaultList, {"x", "y", "z"}},
        {J::HIP_JOINT_LEFT, J::HIP, 20, M::Limited, M::Limited, -120, 120, 120, 120, X, 4500, 0.09f, kHipList, {"x", "y", "z"}},
        {J::HIP_JOINT_RIGHT, J::HIP, 20, M::Limited, M::Limited, -120, 120, 120, 120, X, 4500, 0.09f, kHipList, {"x", "y", "z"}},
        {J::KNEE_LEFT, J::HIP_JOINT_LEFT, 10, M::Limited, M::Locked, 0, 160, 0, 0, X, 4500, 0.09f, kSpineList, {"x", "y", "z"}},
        {J::KNEE_RIGHT, J::HIP_JOINT_RIGHT, 10, M::Limited, M::Locked, 0, 160, 0, 0, X, 4500, 0.09f, kSpineList, {"x", "y", "z"}},
    };
    // clang-format on
    return rows;
}

class FighterTemplateTest : public FighterWorld {
protected:
    // Finds a joint by the name of the object at its other end, since one parent can carry
    // several: HIP holds joints to SPINE1, to both hip joints and to the ball. Joints with no
    // connected body are skipped, the first match wins, and the result is null when there is none,
    // so callers assert it before use.
    static ConfigurableJoint* JointTo(GameObject& parent, const std::string& child) {
        for (ConfigurableJoint* j : parent.GetComponents<ConfigurableJoint>())
            if (j->connectedBody() && j->connectedBody()->gameObject()->name() == child) return j;
        return nullptr;
    }
    static bool IsBone(const std::string& name) {
        return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    }
};

// Takes the rows one at a time and checks body, joint, strength and follower in that order. The
// ASSERT lines stop the whole test at a missing part, because the lines after them dereference it;
// EXPECT lines let the remaining values of the row be reported too.
TEST_F(FighterTemplateTest, BuiltBodyMatchesTheRigTable) {
    bw::PlayerHealth* f = Spawn({}, 0.0f, false);
    for (const RigRow& row : Rows()) {
        const std::string name = bw::EnumName(row.bone);
        // The enum's name is also the object's name, so it serves as the failure trace, as the key
        // for JointTo and as the key for the strength lookup.
        SCOPED_TRACE(name);
        GameObject* bone = PhysicsBone(*f, row.bone);
        GameObject* parent = PhysicsBone(*f, row.parent);
        ASSERT_TRUE(bone && parent);
        // The physics bones must be nested like the table. The anchor check further down depends
        // on this, because it reads the bone's local position as a point in the parent's space.
        EXPECT_EQ(bone->transform()->parent(), parent->transform());
        auto* rb = bone->GetComponent<engine::Rigidbody>();
        ASSERT_TRUE(rb);
        EXPECT_FLOAT_EQ(rb->mass(), row.mass);
        EXPECT_EQ(rb->interpolation(), engine::RigidbodyInterpolation::Interpolate);
        EXPECT_EQ(rb->collisionDetectionMode(), engine::CollisionDetectionMode::ContinuousDynamic);

        ConfigurableJoint* j = JointTo(*parent, name);
        ASSERT_TRUE(j);
        EXPECT_EQ(j->xMotion(), M::Locked);
        EXPECT_EQ(j->yMotion(), M::Locked);
        EXPECT_EQ(j->zMotion(), M::Locked);
        EXPECT_EQ(j->angularXMotion(), row.x);
        EXPECT_EQ(j->angularYMotion(), row.yz);
        EXPECT_EQ(j->angularZMotion(), row.yz);
        EXPECT_FLOAT_EQ(j->lowAngularXLimit().limit, row.low);
        EXPECT_FLOAT_EQ(j->highAngularXLimit().limit, row.high);
        // A locked axis has no use for its limit, so elbows and knees skip this comparison.
        if (row.yz == M::Limited) {
            EXPECT_FLOAT_EQ(j->angularYLimit().limit, row.y);
            EXPECT_FLOAT_EQ(j->angularZLimit().limit, row.z);
        }
        for (const engine::SoftJointLimit& l :
             {j->lowAngularXLimit(), j->highAngularXLimit(), j->angularYLimit(), j->angularZLimit()}) {
            EXPECT_EQ(l.bounciness, 0.0f);
            EXPECT_EQ(l.contactDistance, 0.0f);
        }
        EXPECT_EQ(j->axis(), row.axis);
        // For unit axes the length of the cross product is the sine of the angle between them, so
        // more than 0.5 means at least 30 degrees apart. Parallel axes would give 0 and leave the
        // joint's frame undefined.
        EXPECT_GT(Vector3::Cross(j->axis(), j->secondaryAxis()).magnitude(), 0.5f)
            << "secondary axis parallel";
        EXPECT_TRUE(j->autoConfigureConnectedAnchor());
        // The anchor is given in the space of the object that owns the joint, here the parent, so
        // the child's local position puts the pivot exactly at the child bone.
        EXPECT_EQ(j->anchor(), bone->transform()->localPosition());
        for (const engine::JointDrive& d : {j->angularXDrive(), j->angularYZDrive()}) {
            EXPECT_FLOAT_EQ(d.positionSpring, row.spring);
            EXPECT_FLOAT_EQ(d.positionDamper, row.damperFactor * row.spring);
            // The largest finite float, which leaves the drive's force practically uncapped.
            EXPECT_FLOAT_EQ(d.maximumForce, 3.4028235e38f);
        }

        bw::JointStrength* strength = nullptr;
        // The parent has one strength component for each child joint, so the type alone does not
        // identify it; the name does.
        for (auto* s : parent->GetComponents<bw::JointStrength>())
            if (s->jointName == name) strength = s;
        ASSERT_TRUE(strength);
        // The name only found the component. This makes sure that it also refers to the very joint
        // found above and not to another one on the same parent.
        EXPECT_EQ(strength->joint.get(), j);
        EXPECT_EQ(strength->strengthPercentsForDamageInstances, row.strengths);

        bw::ConfigurableJointScript* follower = nullptr;
        // Followers are matched by the joint they drive, as they carry no bone name in this test.
        for (auto* s : parent->GetComponents<bw::ConfigurableJointScript>())
            if (s->hj.get() == j) follower = s;
        ASSERT_TRUE(follower);
        // Joins the two skeletons: the physics joint takes its pose from the animated bone of the
        // same type.
        EXPECT_EQ(follower->target.get(), AnimatedBone(*f, row.bone)->transform());
        EXPECT_EQ(follower->firstRotation, row.follow[0]);
        EXPECT_EQ(follower->secondRotation, row.follow[1]);
        EXPECT_EQ(follower->thirdRotation, row.follow[2]);
        // No body joint turns an axis round. The ball joint, in the next test, inverts all three.
        EXPECT_FALSE(follower->invertFirst || follower->invertSecond || follower->invertThird);
    }
    Step();  // the strengths start: full strength from the drives
    // A second pass is needed because these values are read after the step. The first pass has
    // already asserted that every row has its strength, so the inner condition cannot skip a row
    // unnoticed.
    for (const RigRow& row : Rows())
        for (auto* s : PhysicsBone(*f, row.parent)->GetComponents<bw::JointStrength>())
            if (s->jointName == bw::EnumName(row.bone)) {
                // With no damage done the full power is the drive's own spring, for example 7000
                // for SPINE1, at 100 percent.
                EXPECT_FLOAT_EQ(s->totalMaxPower, row.spring);
                EXPECT_FLOAT_EQ(s->currentPercent, 100.0f);
            }
}

TEST_F(FighterTemplateTest, HipHangsFromTheBallWithItsOwnJoint) {
    bw::PlayerHealth* f = Spawn({}, 0.0f, false);
    GameObject* hip = PhysicsBone(*f, J::HIP);
    EXPECT_FLOAT_EQ(hip->GetComponent<engine::Rigidbody>()->mass(), 20.0f);
    // HIP has no row in the table, as no bone is its parent. Its extra joint goes to the ball, so
    // it is looked up by the ball's object name.
    ConfigurableJoint* ball = JointTo(*hip, "HipSphere");
    ASSERT_TRUE(ball);
    EXPECT_EQ(f->ballHolderjoint.get(), ball);
    for (M m : {ball->xMotion(), ball->yMotion(), ball->zMotion(), ball->angularXMotion(),
                ball->angularYMotion(), ball->angularZMotion()})
        EXPECT_EQ(m, M::Free);
    EXPECT_FLOAT_EQ(ball->angularXDrive().positionSpring, 10000);
    // The ball has its own damping: the table's usual factor of 0.09 would give 900 for this
    // spring, not 2700.
    EXPECT_FLOAT_EQ(ball->angularXDrive().positionDamper, 2700);
    EXPECT_FLOAT_EQ(ball->angularYZDrive().positionSpring, 10000);
    EXPECT_FLOAT_EQ(ball->angularYZDrive().positionDamper, 2700);
    // The limits are checked although the angular motions are Free, so that the stored values stay
    // fixed as well.
    EXPECT_FLOAT_EQ(ball->lowAngularXLimit().limit, -90);
    EXPECT_FLOAT_EQ(ball->highAngularXLimit().limit, 90);
    EXPECT_FLOAT_EQ(ball->angularYLimit().limit, 90);
    EXPECT_FLOAT_EQ(ball->angularZLimit().limit, 90);
    EXPECT_EQ(ball->anchor(), hip->transform()->localPosition());
    // Damage works through the strength components, so none of those on the hip may refer to the
    // ball joint.
    for (auto* s : hip->GetComponents<bw::JointStrength>()) EXPECT_NE(s->joint.get(), ball);

    bw::ConfigurableJointScript* follower = nullptr;
    for (auto* s : hip->GetComponents<bw::ConfigurableJointScript>())
        if (s->hj.get() == ball) follower = s;
    ASSERT_TRUE(follower);
    EXPECT_EQ(follower->target.get(), AnimatedBone(*f, J::HIP)->transform());
    // This follower must turn all three axes round, unlike the followers of the table's joints.
    EXPECT_TRUE(follower->invertFirst && follower->invertSecond && follower->invertThird);

    // The ball: no collider, no gravity, every turn frozen (RotatePlayer turns it), held under the hip by a
    // joint of its own whose angular motions stay free.
    GameObject* sphere = ball->connectedBody()->gameObject();
    EXPECT_EQ(sphere->GetComponent<engine::Collider>(), nullptr);
    EXPECT_FALSE(ball->connectedBody()->useGravity());
    EXPECT_TRUE(ball->connectedBody()->freezeRotation());
    EXPECT_TRUE(sphere->GetComponent<bw::RotatePlayer>());
    // Two joints link the same pair of bodies: the one on the hip, checked above, and this one on
    // the ball, which points back at the hip.
    auto* keeper = sphere->GetComponent<ConfigurableJoint>();
    ASSERT_TRUE(keeper);
    EXPECT_EQ(keeper->connectedBody(), hip->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(keeper->xMotion(), M::Locked);
    EXPECT_EQ(keeper->angularXMotion(), M::Free);
    // BallMovement belongs to the roller balls under the feet, as the next test shows, and must
    // not end up on the hip's ball.
    EXPECT_EQ(sphere->GetComponent<bw::BallMovement>(), nullptr);
}

TEST_F(FighterTemplateTest, HandsFeetAndPointsAreWired) {
    bw::PlayerHealth* f = Spawn({}, 0.0f, false);
    Step();
    // Both sides run through the same checks, with every expected name and enum chosen by the
    // flag, so swapped left and right wiring fails here.
    for (bool left : {true, false}) {
        bw::Hand* hand = (left ? f->leftHand : f->rightHand).get();
        ASSERT_TRUE(hand);
        GameObject* wrist = PhysicsBone(*f, left ? J::WRIST_LEFT : J::WRIST_RIGHT);
        EXPECT_EQ(hand->bodypartRigidbody.get(), wrist->GetComponent<engine::Rigidbody>());
        EXPECT_EQ(hand->transform()->parent(), wrist->transform());
        EXPECT_EQ(hand->handSide, left ? bw::BodySide::Left : bw::BodySide::Right);
        EXPECT_EQ(hand->equipmentPosition,
                  left ? bw::EquipmentPosition::HandLeft : bw::EquipmentPosition::HandRight);
        EXPECT_EQ(hand->playerHealth.get(), f);
        ASSERT_TRUE(hand->spawnPosition);
        EXPECT_FALSE(hand->handColliders.empty());
        EXPECT_TRUE(hand->placeholder);
        // The grip point is looked up below the animated wrist, whereas the hand itself hangs from
        // the physics wrist.
        EXPECT_TRUE(
            bw::Generic::FindChildObject(AnimatedBone(*f, left ? J::WRIST_LEFT : J::WRIST_RIGHT)->transform(),
                                         left ? "GripPosition_Left" : "GripPosition_Right"));
        // The rolling-feet ball under the foot: connected to the knee, locked while there is no input.
        GameObject* roller = bw::Generic::FindChildObject(f->physicalPlayer->transform(),
                                                          left ? "RollerBall_Left" : "RollerBall_Right");
        ASSERT_TRUE(roller);
        auto* joint = roller->GetComponent<ConfigurableJoint>();
        EXPECT_EQ(joint->connectedBody(),
                  PhysicsBone(*f, left ? J::KNEE_LEFT : J::KNEE_RIGHT)->GetComponent<engine::Rigidbody>());
        EXPECT_EQ(joint->angularXMotion(), M::Locked);
        EXPECT_TRUE(roller->GetComponent<bw::BallMovement>());
    }
    EXPECT_TRUE(f->cameraPoint && f->cameraPositionPoint && f->playerNameTextMesh && f->playerTextureObject);
    EXPECT_TRUE(f->cameraPositionPoint->transform()->IsChildOf(f->physicalPlayer->transform()));
    // Not networked: the name label is hidden.
    EXPECT_FALSE(f->playerNameTextMesh->gameObject()->activeSelf());
    EXPECT_FALSE(f->shareMaterialRenderers.empty());
    // The body never collides with itself.
    EXPECT_FALSE(f->ignoreColliderPairs.empty());
    auto colliders = f->physicalPlayer->GetComponentsInChildren<engine::Collider>();
    // Goes through the ordered pairs, so each pair is asked about in both directions. Triggers are
    // left out, and so are colliders that share one rigidbody, since parts of the same body do not
    // collide with each other.
    for (auto* a : colliders)
        for (auto* b : colliders)
            if (a != b && !a->isTrigger() && !b->isTrigger() &&
                a->attachedRigidbody() != b->attachedRigidbody()) {
                EXPECT_TRUE(engine::Physics::GetIgnoreCollision(a, b)) << a->name() << " " << b->name();
            }
}

/// Components of each kind below an object, by kind.
std::map<std::string, int> CountComponents(GameObject& root) {
    // A map lets two counts be compared in a single expectation, and a failure then prints all
    // four kinds side by side.
    std::map<std::string, int> n;
    n["joint"] = int(root.GetComponentsInChildren<ConfigurableJoint>(true).size());
    n["follower"] = int(root.GetComponentsInChildren<bw::ConfigurableJointScript>(true).size());
    n["body"] = int(root.GetComponentsInChildren<engine::Rigidbody>(true).size());
    n["strength"] = int(root.GetComponentsInChildren<bw::JointStrength>(true).size());
    return n;
}

TEST_F(FighterTemplateTest, TheFullBuildTwiceEndsWithTheSameComponents) {
    bw::PlayerHealth* f = Spawn({}, 0.0f, false);
    auto* tool = f->gameObject()->AddComponent<bw::GenerateActiveRigidbody>();
    // The tool is added by hand here, so it has to be given the ball and both hands before it can
    // build.
    tool->hipSphere = bw::Generic::FindChildObject(f->physicalPlayer->transform(), "HipSphere");
    tool->handLeft = f->leftHand.get();
    tool->handRight = f->rightHand.get();
    tool->DOSHIT();
    // The baseline is taken after the first run and not before it, so the test asks that a
    // repeated build replaces its components instead of stacking new ones.
    const auto once = CountComponents(*f->gameObject());
    tool->DOSHIT();
    EXPECT_EQ(CountComponents(*f->gameObject()), once);
    // 15 parent-child joints, the ball joint, the ball's keeper and the two roller balls' joints.
    EXPECT_EQ(once.at("joint"), 15 + 1 + 1 + 2);
    // One for each row of the table. The ball joint, its keeper and the rollers have none.
    EXPECT_EQ(once.at("strength"), 15);
    // The 15 table joints and the ball joint.
    EXPECT_EQ(once.at("follower"), 16);
    // 16 bones, which are the 15 rows and HIP, then the hip's ball and two roller balls: 19
    // bodies, as many as there are joints.
    EXPECT_EQ(once.at("body"), 16 + 1 + 2);
    // After a rebuild the health component must refer to the joint that is on the hip now, not to
    // one from an earlier run.
    EXPECT_EQ(f->ballHolderjoint.get(), JointTo(*PhysicsBone(*f, J::HIP), "HipSphere"));
}

// Builds on a skeleton of four bones instead of a spawned fighter, so the masses before the build
// are known. The knee hangs straight from the hip here, which the build must cope with.
TEST_F(FighterTemplateTest, ExistingBodiesKeepTheirMassUnlessTheTableSetsIt) {
    GameObject* root = GameObject::Create("Fighter");
    root->AddComponent<bw::PlayerHealth>();
    GameObject* physical = GameObject::Create("PlayerModelPhysics", root->transform());
    GameObject* armature =
        GameObject::Create("Armature", GameObject::Create("ActualBoxer", physical->transform())->transform());
    GameObject* hip = GameObject::Create("HIP", armature->transform());
    GameObject* spine = GameObject::Create("SPINE1", hip->transform());
    GameObject* knee = GameObject::Create("KNEE_LEFT", hip->transform());
    GameObject* neck = GameObject::Create("NECK", spine->transform());
    // Starting masses differ from the rig table on purpose, so a kept value and an overwritten one
    // cannot be mistaken for each other. NECK gets no body at all.
    hip->AddComponent<engine::Rigidbody>()->SetMass(7);
    spine->AddComponent<engine::Rigidbody>()->SetMass(8);
    knee->AddComponent<engine::Rigidbody>()->SetMass(3);
    root->AddComponent<bw::GenerateActiveRigidbody>()->Build();
    EXPECT_FLOAT_EQ(hip->GetComponent<engine::Rigidbody>()->mass(), 7);
    EXPECT_FLOAT_EQ(spine->GetComponent<engine::Rigidbody>()->mass(), 8);
    // The knee's 3 is replaced by 10, while hip and spine keep their 7 and 8.
    EXPECT_FLOAT_EQ(knee->GetComponent<engine::Rigidbody>()->mass(), 10);
    // A bone that had no body is given one with the rig's mass.
    EXPECT_FLOAT_EQ(neck->GetComponent<engine::Rigidbody>()->mass(), 20);
}

TEST_F(FighterTemplateTest, CreateFighterJointsListsTheAnimatedBonesAndStopsOnAStrangeOne) {
    bw::PlayerHealth* f = Spawn({}, 0.0f, false);
    auto* tool = f->gameObject()->AddComponent<bw::GenerateActiveRigidbody>();
    ASSERT_TRUE(tool->CreateFighterJoints());
    // One entry for each joint type. The assertion comes before the indexing below, which would be
    // out of range on an empty list.
    ASSERT_EQ(f->playerAnimator->FighterJoints.size(), size_t(bw::kJointTypeCount));
    EXPECT_EQ(f->playerAnimator->FighterJoints[0].jointType, J::HIP);
    EXPECT_EQ(f->playerAnimator->FighterJoints[0].joint.get(), AnimatedBone(*f, J::HIP));
    // An extra object below an animated bone, under a name the tool does not accept. The same call
    // that succeeded above must now report failure.
    GameObject::Create("TOE", AnimatedBone(*f, J::KNEE_LEFT)->transform());
    EXPECT_FALSE(tool->CreateFighterJoints());
}

TEST_F(FighterTemplateTest, WithCombatPartsEveryPartHasItsOwnNumber) {
    bw::PlayerHealth* f = Spawn({}, 0.0f, false);
    std::set<int> ids;
    auto parts = f->gameObject()->GetComponentsInChildren<bw::WeaponDamageablePart>(true);
    for (auto* p : parts) ids.insert(p->id);
    EXPECT_FALSE(parts.empty());
    // A set drops duplicates, so equal sizes mean that no two parts share a number.
    EXPECT_EQ(ids.size(), parts.size());
    // The expectation above does not end the test, and reading the first element of an empty set
    // would be undefined.
    if (!ids.empty()) {
        // With distinct numbers, a lowest of 0 and a highest of count - 1 leave no gaps: three
        // parts must be 0, 1 and 2.
        EXPECT_EQ(*ids.begin(), 0);
        EXPECT_EQ(*ids.rbegin(), int(parts.size()) - 1);
    }
    for (const auto& bone : bw::FighterSkeleton::Bones()) {
        GameObject* b = PhysicsBone(*f, bone.joint);
        // Matches both wrists by name. They are the only bones expected to carry no damageable
        // body part.
        const bool wrist = bw::EnumName(bone.joint).find("WRIST") != std::string::npos;
        EXPECT_EQ(b->GetComponent<bw::WeaponDamageableBodyPart>() != nullptr, !wrist)
            << bw::EnumName(bone.joint);
    }
}

}  // namespace
