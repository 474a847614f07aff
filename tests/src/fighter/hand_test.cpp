/*
 * Tests how a hand grips, holds, slides along and releases an item, first with bare hands on fixed
 * wrists and then with a whole fighter. In the bare tests a rig and an item are built, a step is
 * run, the grip point is moved to a place on the handle where that matters, and the grip goes
 * through SetGrabbedItem while SetHandState loosens or ends it. Hand and Handle both record a
 * grip, so the tests look at both sides. Places on a handle are z values in the handle's own
 * space, with 0 at its centre.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "tests/src/fighter/fighter_fixture.h"

using namespace bwtest;
using bw::Hand;
using bw::Handle;
using bw::HandState;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

/// Two hands on kinematic wrists under a fighter root (no skeleton): grips without a body to disturb them.
struct Rig {
    // Plain pointers into the engine's world. A test that resets the engine between cases builds a
    // new rig instead of keeping these.
    bw::PlayerHealth* health = nullptr;
    Hand* left = nullptr;
    Hand* right = nullptr;
};

class HandTest : public FighterWorld {
protected:
    // Builds root, wrist, hand and grip point for both sides. The hand's links are filled in after
    // the component is added, so tests run a step before they rely on them.
    Rig MakeRig(const std::string& name, Vector3 at = {}) {
        Rig rig;
        GameObject* root = GameObject::Create(name);
        root->transform()->SetPosition(at);
        rig.health = root->AddComponent<bw::PlayerHealth>();
        for (bool isLeft : {true, false}) {
            GameObject* wrist = GameObject::Create(isLeft ? "WRIST_LEFT" : "WRIST_RIGHT", root->transform());
            wrist->transform()->SetLocalPosition(Vector3(isLeft ? -0.5f : 0.5f, 1.0f, 0.0f));
            auto* rb = wrist->AddComponent<engine::Rigidbody>();
            // Kinematic wrists are not pushed by the item or its joint, so any movement measured
            // later belongs to the item, and a test can put a wrist wherever it likes.
            rb->SetIsKinematic(true);
            GameObject* handObject =
                GameObject::Create(isLeft ? "Hand_Left" : "Hand_Right", wrist->transform());
            auto* box = handObject->AddComponent<engine::BoxCollider>();
            box->SetSize(Vector3(0.1f, 0.05f, 0.08f));
            GameObject* grip = GameObject::Create("GripPoint", handObject->transform());
            // The grip point lies 0.07 outward from the hand, so it starts at x = -0.57 on the
            // left and 0.57 on the right, both at height 1 above the root.
            grip->transform()->SetLocalPosition(Vector3(isLeft ? -0.07f : 0.07f, 0.0f, 0.0f));
            Hand* hand = handObject->AddComponent<Hand>();
            hand->bodypartRigidbody = rb;
            hand->spawnPosition = grip->transform();
            hand->handColliders.emplace_back(box);
            (isLeft ? rig.left : rig.right) = hand;
        }
        return rig;
    }
    /// A bare item: body, a handle of the given capsule length along Z, the hold point at holdZ.
    Handle* MakeItem(float capsuleLength, bool twoHanded, float holdZ = 0.0f,
                     std::vector<float> guards = {}) {
        GameObject* item = GameObject::Create("Item");
        // High above the hands, which wait at height 1, so nothing touches before a test brings
        // them together.
        item->transform()->SetPosition(Vector3(0, 5, 0));
        auto* rb = item->AddComponent<engine::Rigidbody>();
        rb->SetMass(1.0f);
        // Without gravity the item stays where it was put until a hand takes it. The sliding test
        // turns gravity on again.
        rb->SetUseGravity(false);
        GameObject* handleObject = GameObject::Create("Handle", item->transform());
        auto* capsule = handleObject->AddComponent<engine::CapsuleCollider>();
        // Direction 2 is the Z axis, the axis in which all places on the handle are given.
        capsule->SetDirection(2);
        capsule->SetRadius(0.02f);
        capsule->SetHeight(capsuleLength);
        GameObject* hold = GameObject::Create("HoldPosition", item->transform());
        hold->transform()->SetLocalPosition(Vector3(0, 0, holdZ));
        std::vector<engine::Ref<engine::Transform>> guardTransforms;
        for (float z : guards) {
            GameObject* g = GameObject::Create("Guard", item->transform());
            g->transform()->SetLocalPosition(Vector3(0, 0, z));
            guardTransforms.emplace_back(g->transform());
        }
        // The item is switched off while the handle is added and filled in, so the handle first
        // becomes active with its body, hold point and guards already set.
        item->SetActive(false);
        auto* handle = handleObject->AddComponent<Handle>();
        handle->weaponRigidbody = rb;
        handle->holdPosition = hold->transform();
        handle->nonGrabbableTransforms = guardTransforms;
        handle->_isTwoHanded = twoHanded;
        item->SetActive(true);
        return handle;
    }
    /// Puts the hand's grip point on the handle at handle-space z (the hand's wrist moves there).
    static void PlaceGripAt(Hand& hand, Handle& handle, float z) {
        const Vector3 target = handle.transform()->TransformPoint(Vector3(0, 0, z));
        engine::Transform* wrist = hand.transform()->parent();
        wrist->SetPosition(wrist->position() + (target - hand.spawnPosition->position()));
    }
    // The inverse of PlaceGripAt: reads back where along the handle the grip point is now.
    static float HandleZOf(Hand& hand, Handle& handle) {
        return handle.transform()->InverseTransformPoint(hand.spawnPosition->position()).z;
    }
    static GameObject* ItemOf(Handle& handle) { return handle.weaponRigidbody->gameObject(); }
};

struct PlaceCase {
    const char* what;
    // Place of a hand that already holds the handle; empty when there is none.
    std::optional<float> otherHand;
    std::vector<float> guards;
    float z;
    bool force;
    // Empty when the handle must offer no place at all.
    std::optional<float> expected;
};

TEST_F(HandTest, TheClosestPlaceKeepsHandsOnTheHandleAndApart) {
    // A hand needs 0.07 on either side of its grip point. A capsule of 1.0 thus ends at 0.5 - 0.07
    // = 0.43, a guard at 0.3 allows up to 0.23 or from 0.37, and two hands stay 0.14 apart. A hand
    // keeps to its own side of the other one: at 0.42 beside a hand at 0.4 it would need 0.54,
    // which is past the end, so it is refused and not moved across to 0.26.
    const std::vector<PlaceCase> cases = {
        {"a 1.0 capsule gives 0.43 either way", {}, {}, 0.45f, false, 0.43f},
        {"far below the end", {}, {}, -0.9f, false, -0.43f},
        {"inside stays", {}, {}, 0.2f, false, 0.2f},
        {"a second hand above stays 0.14 away", 0.0f, {}, 0.1f, false, 0.14f},
        {"a second hand below stays 0.14 away", 0.0f, {}, -0.05f, false, -0.14f},
        {"far enough from the other hand", 0.0f, {}, 0.3f, false, 0.3f},
        {"a guard bounds the handle", {}, {0.3f}, 0.25f, false, 0.23f},
        {"beyond a guard", {}, {0.3f}, 0.35f, false, 0.37f},
        {"no room between the other hand and the end", 0.4f, {}, 0.42f, false, std::nullopt},
        {"no room, forced: unchanged", 0.4f, {}, 0.42f, true, 0.42f},
        // Only rounding makes the two ends equally far: 1e7 - 0.5 and 1e7 + 0.5 are both 1e7 in single
        // precision. The tie goes to the lower end.
        {"equally far from both ends: the lower one", {}, {}, 1.0e7f, false, -0.43f},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The test framework calls SetUp once for a whole test, so each case clears the world and
        // calls it again to keep earlier hands and items out.
        engine::Engine::Reset();
        SetUp();
        Rig rig = MakeRig("Rig");
        Handle* handle = MakeItem(1.0f, true, 0.0f, c.guards);
        Step();
        EXPECT_NEAR(handle->handleLength(), 0.43f, 1e-6f);
        if (c.otherHand) {
            PlaceGripAt(*rig.left, *handle, *c.otherHand);
            // The left hand is entered with the handle directly, without a real grip. Only its
            // place counts here, so it has to be moved there first.
            handle->SetGrabbingHand(rig.left);
        }
        const std::optional<Vector3> place = handle->GetClosestPositionOnHandle(c.z, rig.right, c.force);
        // Stops when only one side has a value, so the comparison below can read both.
        ASSERT_EQ(place.has_value(), c.expected.has_value());
        if (place) {
            EXPECT_NEAR(place->z, *c.expected, 1e-5f);
        }
    }
}

TEST_F(HandTest, StartOffsetsHaveLimitsAndNeverForce) {
    Rig rig = MakeRig("Rig");
    Handle* handle = MakeItem(1.0f, true, 0.1f, {0.4f});
    Step();
    // Limits are offsets from the hold point at 0.1 and not places on the handle. Downward the end
    // is at -0.43, giving -0.43 - 0.1 = -0.53.
    EXPECT_NEAR(handle->StartHoldPositionLimit(true), -0.53f, 1e-5f);
    // Upward the guard at 0.4 comes first: 0.4 - 0.07 = 0.33 on the handle would be an offset of
    // 0.23, so the expected 0.33 is measured with the handle's full end, 0.43 - 0.1.
    EXPECT_NEAR(handle->StartHoldPositionLimit(false), 0.33f, 1e-5f);
    // With an offset the hold point, not the hand, picks the place: 0.1 + 0.2 = 0.3.
    auto place = handle->GetHoldPosition(rig.right->spawnPosition->position(), rig.right, true, 0.2f);
    ASSERT_TRUE(place);
    EXPECT_NEAR(place->z, 0.3f, 1e-5f);
    // Another hand at 0.2 and the guard at 0.4 leave no room at 0.3: refused even though forced.
    PlaceGripAt(*rig.left, *handle, 0.2f);
    handle->SetGrabbingHand(rig.left);
    // Above the left hand the first free place is 0.2 + 0.14 = 0.34, but the guard ends the room
    // at 0.4 - 0.07 = 0.33.
    EXPECT_FALSE(handle->GetHoldPosition(rig.right->spawnPosition->position(), rig.right, true, 0.2f));
    // Without an offset the right hand's own position counts. It is level with the item's centre,
    // z = 0, and so 0.2 away from the left hand, which is far enough.
    EXPECT_TRUE(handle->GetHoldPosition(rig.right->spawnPosition->position(), rig.right, true, std::nullopt));
}

TEST_F(HandTest, GripsAreRefusedForTheDeadForStrangersAndForASecondHandOnAOneHandedItem) {
    Rig rig = MakeRig("Rig");
    Rig other = MakeRig("Other", Vector3(0, 0, 3));
    Handle* oneHanded = MakeItem(0.4f, false);
    Handle* twoHanded = MakeItem(1.0f, true);
    Step();

    // The grip is requested directly, with no touch needed: the items still hang at height 5, far
    // from the hands.
    rig.right->SetGrabbedItem(oneHanded);
    EXPECT_EQ(rig.right->currentlyGrabbedItem.get(), oneHanded);
    rig.left->SetGrabbedItem(oneHanded);
    EXPECT_FALSE(rig.left->grabbed) << "second hand on a one-handed item";

    // The refusal must leave the left hand empty and usable, so the same hand now takes the other
    // item.
    rig.left->SetGrabbedItem(twoHanded);
    ASSERT_TRUE(rig.left->grabbed);
    other.right->SetGrabbedItem(twoHanded);
    EXPECT_FALSE(other.right->grabbed) << "another fighter's two-handed item";
    // The handle's own list shows that the refused hand was not entered either.
    EXPECT_EQ(twoHanded->GetGrabbingHands().size(), 1u);

    other.health->alive = false;
    // A new item that nobody holds, so the only thing left to refuse the grip is that the hand's
    // owner is dead.
    Handle* free = MakeItem(0.4f, false);
    Step();
    other.left->SetGrabbedItem(free);
    EXPECT_FALSE(other.left->grabbed) << "a dead fighter's hand";
    EXPECT_TRUE(free->GetGrabbingHands().empty());
}

TEST_F(HandTest, TheFirstHandIsPrimaryAndHandsTheItemOver) {
    // Runs the same double grip twice, changing only which hand leaves first, because the hand
    // that stays must end up primary in both cases.
    for (bool primaryLetsGo : {true, false}) {
        SCOPED_TRACE(primaryLetsGo ? "primary lets go" : "second lets go");
        engine::Engine::Reset();
        SetUp();
        Rig rig = MakeRig("Rig");
        Handle* handle = MakeItem(1.0f, true);
        Step();
        // The grips are set 0.4 apart, well over the 0.14 that two hands need, so neither is moved
        // or refused.
        PlaceGripAt(*rig.right, *handle, 0.2f);
        rig.right->SetGrabbedItem(handle);
        PlaceGripAt(*rig.left, *handle, -0.2f);
        rig.left->SetGrabbedItem(handle);
        ASSERT_TRUE(rig.right->grabbed && rig.left->grabbed);
        EXPECT_TRUE(rig.right->IsPrimaryHoldingHand());
        EXPECT_FALSE(rig.left->IsPrimaryHoldingHand());
        // The joint of the second hand is set up in world space and has an angular spring ten
        // times that of the primary hand.
        EXPECT_TRUE(rig.left->joint->configuredInWorldSpace());
        EXPECT_FLOAT_EQ(rig.left->joint->angularXDrive().positionSpring, 50000);
        EXPECT_FLOAT_EQ(rig.right->joint->angularXDrive().positionSpring, 5000);
        EXPECT_FLOAT_EQ(rig.right->joint->angularXDrive().positionDamper, 1);

        Hand* leaving = primaryLetsGo ? rig.right : rig.left;
        Hand* staying = primaryLetsGo ? rig.left : rig.right;
        leaving->SetHandState(HandState::NoHold);
        EXPECT_FALSE(leaving->grabbed);
        // The item is a child of the hand that leads it, so when the primary hand leaves, the item
        // must be moved over to the other one.
        EXPECT_EQ(ItemOf(*handle)->transform()->parent(), staying->transform());
        EXPECT_TRUE(staying->IsPrimaryHoldingHand());
        staying->SetHandState(HandState::NoHold);
        // With the last hand gone the item returns to the top of the scene and the handle's list
        // is empty.
        EXPECT_EQ(ItemOf(*handle)->transform()->parent(), nullptr);
        EXPECT_TRUE(handle->GetGrabbingHands().empty());
    }
}

// Each case grips an item lying at a given yaw, lets the joint turn it, and compares the final
// angle between wrist and item with the expected one.
TEST_F(HandTest, ALeftHandHoldsAtTheMirroredAngleAndAHandFacingTheHoldPointTurnsItHalfRound) {
    struct Case {
        bool left;
        float itemYaw;  // how the item lies when gripped
        Quaternion expected;
    };
    const Vector3 hold(10, 20, 30);
    // Mirroring for the left hand keeps the X angle and negates Y and Z: (10, 20, 30) becomes (10,
    // -20, -30). An item lying at yaw -90 is instead held with a further half turn about its own Y
    // axis.
    const Case cases[] = {
        {false, 0, Quaternion::Euler(10, 20, 30)},
        {true, 0, Quaternion::Euler(10, -20, -30)},
        {false, -90, Quaternion::Euler(10, 20, 30) * Quaternion::Euler(0, 180, 0)},
    };
    for (const Case& c : cases) {
        engine::Engine::Reset();
        SetUp();
        Rig rig = MakeRig("Rig");
        Handle* handle = MakeItem(0.4f, false);
        handle->physicalHoldRotation = hold;
        Hand* hand = c.left ? rig.left : rig.right;
        ItemOf(*handle)->transform()->SetRotation(Quaternion::Euler(0, c.itemYaw, 0));
        PlaceGripAt(*hand, *handle, 0.0f);
        Step();
        hand->SetGrabbedItem(handle);
        ASSERT_TRUE(hand->grabbed);
        // The joint's spring turns the item into place over time, so the angle is read only after
        // it has settled.
        Seconds(1.5);
        // The item's rotation as seen from the wrist, which makes the result independent of how
        // the wrist stands in the world.
        const Quaternion relative =
            Quaternion::Inverse(hand->bodypartRigidbody->rotation()) * handle->weaponRigidbody->rotation();
        EXPECT_LT(Quaternion::Angle(relative, c.expected), 2.0f)
            << (c.left ? "left" : "right") << " yaw " << c.itemYaw;
    }
}

TEST_F(HandTest, ALooseHandleSlidesToItsEndAndAFirmGripHoldsWhereItIs) {
    Rig rig = MakeRig("Rig");
    Handle* handle = MakeItem(0.6f, false);
    handle->weaponRigidbody->SetUseGravity(true);
    // The wrist turned so the hand's forward (the handle) points up: gravity pulls along the handle.
    rig.right->transform()->parent()->SetRotation(Quaternion::Euler(-90, 0, 0));
    // The item gets the same turn as the wrist, so the handle starts out along the hand's forward
    // axis and the grip has nothing to straighten.
    ItemOf(*handle)->transform()->SetRotation(Quaternion::Euler(-90, 0, 0));
    PlaceGripAt(*rig.right, *handle, 0.0f);
    Step();
    rig.right->SetGrabbedItem(handle);
    ASSERT_TRUE(rig.right->grabbed);
    Seconds(0.5);
    EXPECT_NEAR(HandleZOf(*rig.right, *handle), 0.0f, 0.01f);  // held firmly at the centre

    rig.right->SetHandState(HandState::LooseHold);
    // Loosening frees only the axis along the handle, and the limit equals the handle's length, so
    // the hand cannot slide off the end.
    EXPECT_EQ(rig.right->joint->zMotion(), engine::ConfigurableJointMotion::Limited);
    EXPECT_FLOAT_EQ(rig.right->joint->linearLimit().limit, handle->handleLength());
    Seconds(1.0);
    // The wrist is fixed and the item sinks, so the hand's place on the handle rises from 0 to the
    // positive end.
    EXPECT_NEAR(HandleZOf(*rig.right, *handle), handle->handleLength(), 0.02f)
        << "slid down to the upper end";

    // Gripping firmly again must lock the item where it has slid to, not pull it back to the
    // centre.
    rig.right->SetHandState(HandState::Hold);
    EXPECT_EQ(rig.right->joint->zMotion(), engine::ConfigurableJointMotion::Locked);
    // Read after the state change, as the reference for the next second of holding.
    const float at = HandleZOf(*rig.right, *handle);
    Seconds(1.0);
    EXPECT_NEAR(HandleZOf(*rig.right, *handle), at, 0.01f);
    EXPECT_LE(at, handle->handleLength() + 1e-4f);
}

TEST_F(HandTest, AReleasedItemIgnoresTheHandForThreeTenthsOfASecond) {
    Rig rig = MakeRig("Rig");
    Handle* handle = MakeItem(0.4f, false);
    Step();
    // One collider from each side is enough to follow the ignored pair, as hand and handle have a
    // single collider each here.
    engine::Collider* box = rig.right->handColliders[0].get();
    engine::Collider* capsule = handle->GetHandleColliders()[0].get();
    rig.right->SetGrabbedItem(handle);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(box, capsule));
    rig.right->SetHandState(HandState::NoHold);
    // The two waits lie on either side of the limit: 0.29 s is still ignored, 0.31 s no longer is.
    Seconds(0.29);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(box, capsule));
    Seconds(0.02);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(box, capsule));

    // Gripped again within the 0.3 s: the restore leaves the held item alone.
    rig.right->SetHandState(HandState::Hold);
    rig.right->SetGrabbedItem(handle);
    rig.right->SetHandState(HandState::NoHold);
    Seconds(0.1);
    rig.right->SetHandState(HandState::Hold);
    rig.right->SetGrabbedItem(handle);
    // Now 0.4 s after the last release, past the moment when its restore was due.
    Seconds(0.3);
    EXPECT_TRUE(rig.right->grabbed);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(box, capsule));
}

TEST_F(HandTest, GrippingAnotherItemLetsGoOfTheFirst) {
    Rig rig = MakeRig("Rig");
    Handle* first = MakeItem(0.4f, false);
    Handle* second = MakeItem(0.4f, false);
    Step();
    rig.right->SetGrabbedItem(first);
    // Keeps a reference to the first joint, because the second grip replaces the hand's own.
    engine::Ref<engine::ConfigurableJoint> firstJoint = rig.right->joint;
    rig.right->SetGrabbedItem(second);
    EXPECT_EQ(rig.right->currentlyGrabbedItem.get(), second);
    EXPECT_TRUE(first->GetGrabbingHands().empty());
    EXPECT_EQ(ItemOf(*first)->transform()->parent(), nullptr);
    Step();
    // The reference turns empty once the joint is destroyed, which is checked after a step and not
    // straight after the switch.
    EXPECT_FALSE(firstJoint);
    // The dropped item waits in this list until its collisions with the hand are restored.
    ASSERT_EQ(rig.right->grabbablesToReEnable.size(), 1u);
    EXPECT_EQ(rig.right->grabbablesToReEnable[0].get(), first);
}

TEST_F(HandTest, AnEmptyHandOnlyChangesItsState) {
    Rig rig = MakeRig("Rig");
    Step();
    rig.right->SetHandState(HandState::LooseHold);
    EXPECT_EQ(rig.right->handState, HandState::LooseHold);
    rig.right->SetHandState(HandState::NoHold);
    EXPECT_EQ(rig.right->handState, HandState::NoHold);
    EXPECT_FALSE(rig.right->grabbed);
    // MakeRig does not set the side, so the hands have to find it out for themselves.
    EXPECT_EQ(rig.left->handSide, bw::BodySide::Left);
    EXPECT_EQ(rig.right->handSide, bw::BodySide::Right);
}

// --- On a fighter.

class HandOnFighter : public FighterWorld {
protected:
    // A copy of the helper in HandTest, which is a sibling class and so out of reach here.
    static float HandleZOf(Hand& hand, Handle& handle) {
        return handle.transform()->InverseTransformPoint(hand.spawnPosition->position()).z;
    }
};

TEST_F(HandOnFighter, TheSwordStaysInHandThroughTenSecondsOfStance) {
    bw::PlayerHealth* f = Spawn();
    GameObject* sword = Arm(*f);
    Handle* handle = sword->GetComponentInChildren<Handle>();
    Seconds(10.0);
    EXPECT_TRUE(f->rightHand->grabbed);
    EXPECT_EQ(sword->transform()->parent(), f->rightHand->transform());
    // The hold point in world space, worked out from the sword's current pose, so drift in either
    // position or angle shows up.
    const Vector3 hold = sword->transform()->TransformPoint(handle->holdPosition->localPosition());
    EXPECT_LT((hold - f->rightHand->spawnPosition->position()).magnitude(), 0.02f);
    // The grip flag and the parent could stay right while the sword sags, so its height is checked
    // as well.
    EXPECT_GT(sword->transform()->position().y, 0.5f);
}

TEST_F(HandOnFighter, TheOffHandPicksUpTheLongswordByTouchAndBothHoldItThroughTenSeconds) {
    bw::PlayerHealth* f = Spawn({}, 0.0f, true, true);
    Seconds(1.5);  // into the two-handed stance
    // Only the right hand is given the sword. The left one has to take hold by itself during the
    // following half second.
    GameObject* sword = Arm(*f, true);
    Handle* handle = sword->GetComponentInChildren<Handle>();
    Seconds(0.5);
    ASSERT_TRUE(f->leftHand->grabbed) << "the left hand did not pick the handle up";
    EXPECT_EQ(f->leftHand->currentlyGrabbedItem.get(), handle);
    ASSERT_EQ(handle->GetGrabbingHands().size(), 2u);
    // The list keeps the order of gripping, so the first entry is the primary hand.
    EXPECT_EQ(handle->GetGrabbingHands()[0].get(), f->rightHand.get());
    EXPECT_TRUE(f->rightHand->IsPrimaryHoldingHand());
    // The spacing rule of 0.14 between hands, with 0.02 allowed for give in the joints, so at
    // least 0.12.
    EXPECT_GE(std::fabs(HandleZOf(*f->leftHand, *handle) - HandleZOf(*f->rightHand, *handle)), 0.14f - 0.02f);
    Seconds(10.0);
    EXPECT_TRUE(f->rightHand->grabbed && f->leftHand->grabbed);
    // The z value comes from the hand itself, so sliding along the handle cancels out and what
    // remains is the distance sideways from the handle's axis.
    EXPECT_LT((sword->transform()->TransformPoint(Vector3(0, 0, HandleZOf(*f->rightHand, *handle))) -
               f->rightHand->spawnPosition->position())
                  .magnitude(),
              0.03f);
}

TEST_F(HandOnFighter, ReleasedTheSwordFallsAndTheHandGripsItAgain) {
    bw::PlayerHealth* f = Spawn();
    GameObject* sword = Arm(*f);
    Seconds(1.0);
    f->rightHand->SetHandState(HandState::NoHold);
    // Long enough for the sword to drop to the floor before its height is read.
    Seconds(1.5);
    EXPECT_FALSE(f->rightHand->grabbed);
    EXPECT_EQ(sword->transform()->parent(), nullptr);
    EXPECT_LT(sword->transform()->position().y, 0.3f) << "on the floor";
    // The hand must leave NoHold before it is given the sword again.
    f->rightHand->SetHandState(HandState::Hold);
    ASSERT_TRUE(bw::TestSword::PutInHand(*sword, *f->rightHand, *f));
    Seconds(3.0);
    EXPECT_TRUE(f->rightHand->grabbed);
    // Being gripped is not enough: the sword must also have been lifted from the floor, from below
    // 0.3 to above 0.5.
    EXPECT_GT(sword->transform()->position().y, 0.5f);
}

}  // namespace
