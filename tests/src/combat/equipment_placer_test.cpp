/*
 * Checks how equipment gets onto a fighter: which bone each position mounts to, how an item is
 * turned and shifted into a grip, and what SetEquipment creates, connects and removes. The first
 * tests call the placer directly, and the later ones go through SetEquipment and look at the
 * result. An equipped record normally yields two objects, a physical copy that a hand grips or a
 * bone carries, and a visual copy that follows the animated skeleton. Both are stored in
 * currentlyEquippedEquipmentList in record order, which the fixture's accessors rely on.
 */
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/configurable_joint.h"
#include "src/combat/armour.h"
#include "src/combat/equipment.h"
#include "src/combat/equipment_placer.h"
#include "src/combat/ignore_collision.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/fighter/hand.h"
#include "src/fighter/handle.h"
#include "tests/src/combat/combat_fixture.h"

namespace bwtest {
namespace {

using bw::BodySide;
using bw::EquipmentPosition;
using bw::EquipmentType;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class EquipmentPlacerTest : public FighterCombatTest {
protected:
    /// The physical and the visual copy of the n-th placed record.
    GameObject* Physical(bw::PlayerHealth& f, size_t n) {
        // Records lie in pairs, physical copy first, so record 2 is at indices 4 and 5. This holds
        // only while every earlier record made both copies; a fighter with its physical body off
        // has a single entry per record.
        return f.currentlyEquippedEquipmentList[2 * n].get();
    }
    GameObject* Visual(bw::PlayerHealth& f, size_t n) {
        return f.currentlyEquippedEquipmentList[2 * n + 1].get();
    }

    // A null object gives false, so a missing copy fails the expectation instead of crashing the
    // test.
    static bool Below(GameObject* g, GameObject* root) {
        return g && g->transform()->IsChildOf(root->transform());
    }
};

TEST_F(EquipmentPlacerTest, MountsFollowTheSixteenRows) {
    bw::PlayerHealth* f = Spawn();
    bw::EquipmentPlacer::FindBodyparts(*f);
    struct Row {
        bool physics;
        EquipmentPosition position;
        BodySide side;
        const char* spawn;
    };
    using P = EquipmentPosition;
    using S = BodySide;
    // Order matters, since rows are compared by index. The four hand mounts come first, both
    // physical ones before both visual ones; after them each body position has a physical row
    // followed by its visual row, 28 in all.
    const Row rows[] = {
        {true, P::HandLeft, S::Left, "GripPoint"},
        {true, P::HandRight, S::Right, "GripPoint"},
        {false, P::HandLeft, S::Left, "GripPosition_Left"},
        {false, P::HandRight, S::Right, "GripPosition_Right"},
        {true, P::Helmet, S::Center, "NECK"},
        {false, P::Helmet, S::Center, "NECK"},
        {true, P::ThighRight, S::Right, "HIP_JOINT_RIGHT"},
        {false, P::ThighRight, S::Right, "HIP_JOINT_RIGHT"},
        {true, P::ThighLeft, S::Left, "HIP_JOINT_LEFT"},
        {false, P::ThighLeft, S::Left, "HIP_JOINT_LEFT"},
        {true, P::LegRight, S::Right, "KNEE_RIGHT"},
        {false, P::LegRight, S::Right, "KNEE_RIGHT"},
        {true, P::LegLeft, S::Left, "KNEE_LEFT"},
        {false, P::LegLeft, S::Left, "KNEE_LEFT"},
        {true, P::Chest, S::Center, "SPINE2"},
        {false, P::Chest, S::Center, "SPINE2"},
        {true, P::Stomach, S::Center, "SPINE1"},
        {false, P::Stomach, S::Center, "SPINE1"},
        {true, P::Hip, S::Center, "HIP"},
        {false, P::Hip, S::Center, "HIP"},
        {true, P::ArmRight, S::Right, "ELBOW_RIGHT"},
        {false, P::ArmRight, S::Right, "ELBOW_RIGHT"},
        {true, P::ArmLeft, S::Left, "ELBOW_LEFT"},
        {false, P::ArmLeft, S::Left, "ELBOW_LEFT"},
        {true, P::BicepRight, S::Right, "SHOULDER_RIGHT"},
        {false, P::BicepRight, S::Right, "SHOULDER_RIGHT"},
        {true, P::BicepLeft, S::Left, "SHOULDER_LEFT"},
        {false, P::BicepLeft, S::Left, "SHOULDER_LEFT"},
    };
    ASSERT_EQ(f->equipmentPositionsOnPlayer.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const bw::EquipmentPositionOnPlayer& m = f->equipmentPositionsOnPlayer[i];
        EXPECT_EQ(m.physics, rows[i].physics);
        EXPECT_EQ(m.equipmentPosition, rows[i].position);
        EXPECT_EQ(m.bodySide, rows[i].side);
        ASSERT_TRUE(m.spawnPosition);
        EXPECT_EQ(m.spawnPosition->gameObject()->name(), rows[i].spawn);
        // Both skeletons use the same bone names, so the name alone cannot tell a physical mount
        // from a visual one. The root above the bone does.
        EXPECT_TRUE(Below(m.spawnPosition->gameObject(),
                          rows[i].physics ? f->physicalPlayer.get() : f->playerAnimator->gameObject()));
        // Only the two physical hand mounts carry a hand, because only there is something gripped.
        // The two lines after the loop check that left and right are not swapped, which the shared
        // name GripPoint would hide.
        EXPECT_EQ(bool(m.hand), i < 2);
    }
    EXPECT_EQ(f->equipmentPositionsOnPlayer[0].hand.get(), f->leftHand.get());
    EXPECT_EQ(f->equipmentPositionsOnPlayer[1].hand.get(), f->rightHand.get());
    // Two rows match Chest, 14 and 15. The lookup returns the first, which is the physical one.
    EXPECT_EQ(bw::EquipmentPlacer::FindEquipmentPositionOnPlayer(*f, P::Chest),
              &f->equipmentPositionsOnPlayer[14]);
    ASSERT_EQ(f->ignoreCollisions.size(), 1u);  // the torso/arms groups of the body
}

TEST_F(EquipmentPlacerTest, HoldPlacementMirrorsTheSidesAndTurnsAReverseGrip) {
    // An item whose hold point is turned (10, 30, 5) and sits at (0.02, 0.03, 0.05) on a 0.4 m handle.
    auto makeItem = [](float scale) {
        // The parent stands in for the grip frame, so the item's local position and rotation are
        // exactly what PlaceHold wrote.
        GameObject* mount = GameObject::Create("Mount");
        GameObject* item = GameObject::Create("Item", mount->transform());
        item->transform()->SetLocalScale(Vector3::one * scale);
        GameObject* handleObject = GameObject::Create("Handle", item->transform());
        auto* capsule = handleObject->AddComponent<engine::CapsuleCollider>();
        // Direction 2 lays the capsule along Z, the axis on which a start hold moves the hand. The
        // handle is centred on the item's origin, so it spans -0.2 to 0.2 there.
        capsule->SetDirection(2);
        capsule->SetHeight(0.4f);
        auto* handle = handleObject->AddComponent<bw::Handle>();
        GameObject* hold = GameObject::Create("Hold", item->transform());
        hold->transform()->SetLocalPosition({0.02f, 0.03f, 0.05f});
        hold->transform()->SetLocalRotation(Quaternion::Euler(10, 30, 5));
        handle->holdPosition = hold->transform();
        return std::pair(item, handle);
    };
    struct Case {
        BodySide side;
        float startHold;
        bool reverse;
        float scale;
        Quaternion rotation;
        Vector3 position;
    };
    // Mirroring a side negates the yaw alone: 30 degrees on the left become -30 on the right,
    // while pitch and roll stay.
    const Quaternion left = Quaternion::Euler(10, 30, 5), right = Quaternion::Euler(10, -30, 5);
    // The hold point (0.02, 0.03, 0.05) lands at (-0.03, 0.05, 0.02) on the left: its Y, negated,
    // becomes X, its Z becomes Y and its X becomes Z. The right side keeps the sign of Y. A start
    // hold is added to the resulting Y, so 0.02 gives 0.07, while 0.3 would put the hand at 0.35,
    // past the handle's end at 0.2. A reverse grip flips the resulting Y, and a scale of 2 doubles
    // all three.
    const Case cases[] = {
        {BodySide::Left, 0, false, 1, left, {-0.03f, 0.05f, 0.02f}},
        {BodySide::Right, 0, false, 1, right, {0.03f, 0.05f, 0.02f}},
        {BodySide::Center, 0, false, 1, Quaternion::identity, {-0.03f, 0.05f, 0.02f}},
        {BodySide::Left, 0.02f, false, 1, left, {-0.03f, 0.07f, 0.02f}},  // valid start hold: moved along
        {BodySide::Left, 0.3f, false, 1, left, {-0.03f, 0.05f, 0.02f}},   // invalid: ignored
        {BodySide::Right,
         0,
         true,
         1,
         right * Quaternion::AngleAxis(180, Vector3::up),
         {0.03f, -0.05f, 0.02f}},
        {BodySide::Right, 0, false, 2, right, {0.06f, 0.1f, 0.04f}},  // the grip scales with the item
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.side) << " start " << c.startHold << " reverse " << c.reverse);
        auto [item, handle] = makeItem(c.scale);
        bw::EquipmentPositionOnPlayer mount;
        mount.bodySide = c.side;
        // The record says HandLeft in every case, so the mirroring has to come from the mount's
        // bodySide.
        bw::EquippedEquipment record =
            Item(EquipmentType::Katana, EquipmentPosition::HandLeft, c.startHold, c.reverse);
        bw::EquipmentPlacer::PlaceHold(*item, *handle, mount, record);
        // A quaternion and its negative are the same rotation, hence the absolute value. A dot
        // product above 0.9999 allows an error of about 1.6 degrees.
        EXPECT_GT(std::abs(Quaternion::Dot(item->transform()->localRotation(), c.rotation)), 0.9999f);
        EXPECT_LT(Vector3::Distance(item->transform()->localPosition(), c.position), 1e-5f);
    }
}

TEST_F(EquipmentPlacerTest, PhysicalCopyIsGrippedAndTheVisualCopyOnlyFollows) {
    bw::PlayerHealth* f = Spawn();
    f->SetEquipment({Item(EquipmentType::Katana, EquipmentPosition::HandRight)}, false);
    ASSERT_EQ(f->currentlyEquippedEquipmentList.size(), 2u);
    GameObject* physical = Physical(*f, 0);
    GameObject* visual = Visual(*f, 0);
    EXPECT_EQ(physical->name(), "Katana(Clone)");
    EXPECT_TRUE(Below(physical, f->physicalPlayer.get()));
    EXPECT_TRUE(Below(visual, f->playerAnimator->gameObject()));
    ASSERT_TRUE(f->rightHand->currentlyGrabbedItem);
    // What the hand holds is the handle, a part of the item. Its rigidbody leads back to the
    // item's root.
    EXPECT_EQ(f->rightHand->currentlyGrabbedItem->GetRigidbody()->gameObject(), physical);
    EXPECT_FALSE(f->leftHand->currentlyGrabbedItem);
    EXPECT_FALSE(physical->GetComponent<bw::Equipment>()->animationOnly);

    EXPECT_TRUE(visual->GetComponent<bw::Equipment>()->animationOnly);
    // Passing true includes inactive children, so no body or collider hidden in the visual copy
    // can escape the check.
    for (auto* body : visual->GetComponentsInChildren<engine::Rigidbody>(true)) {
        EXPECT_TRUE(body->isKinematic());
        EXPECT_EQ(body->interpolation(), engine::RigidbodyInterpolation::None);
    }
    for (auto* collider : visual->GetComponentsInChildren<engine::Collider>(true))
        EXPECT_FALSE(collider->enabled());
    Steps(100);
    // Zero is the grip place itself here, because the katana's hold point is its origin and no
    // start hold is asked for.
    EXPECT_EQ(visual->transform()->localPosition(), Vector3::zero);  // never falls
    EXPECT_TRUE(Below(visual, f->playerAnimator->gameObject()));
    // The fighter's own weapon never touches its own body.
    auto* chestFlesh = bw::Generic::FindChildObject(f->physicalPlayer->transform(), "MeshSpine2")
                           ->GetComponent<engine::Collider>();
    for (auto* mine : physical->GetComponentsInChildren<engine::Collider>())
        EXPECT_TRUE(engine::Physics::GetIgnoreCollision(mine, chestFlesh));
    // But the free left hand can still take the two-handed katana's handle by touch.
    auto* pickUp = f->leftHand->GetComponent<engine::Collider>();
    ASSERT_TRUE(pickUp && pickUp->isTrigger());
    auto* handle = physical->GetComponentInChildren<bw::Handle>()->GetComponent<engine::Collider>();
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(handle, pickUp));
}

TEST_F(EquipmentPlacerTest, InvalidStartHoldIsIgnoredForPlacementButHandedToTheHand) {
    struct Case {
        float startHold;
        float visualY;  // along the grip frame's Y: the hold point plus a valid start hold
        float anchorZ;  // where on the handle the hand grips (item frame)
    };
    // The katana's hold point is its origin, 0.07 above the centre of its 0.3 m handle: a hand's place
    // ranges from 0.08 below the centre to 0.08 above it, -0.15 to 0.01 in the item's frame.
    for (Case c : {Case{0.0f, 0.0f, 0.0f}, Case{-0.05f, -0.05f, -0.05f}, Case{-0.5f, 0.0f, -0.15f}}) {
        SCOPED_TRACE(c.startHold);
        bw::PlayerHealth* f = Spawn(Vector3(5.0f * c.startHold, 0, 0));
        f->SetEquipment({Item(EquipmentType::Katana, EquipmentPosition::HandRight, c.startHold)}, false);
        // The visual copy has only its placement, which drops an invalid start hold entirely. For
        // -0.5 it stays at the hold point, 0.
        EXPECT_NEAR(Visual(*f, 0)->transform()->localPosition().y, c.visualY, 1e-5f);
        ASSERT_TRUE(f->rightHand->joint);
        // The hand gets the raw value and moves it to the nearest place it can hold. -0.5 lies
        // below the range and ends at -0.15, while -0.05 is inside and is kept.
        EXPECT_NEAR(f->rightHand->joint->anchor().z, c.anchorZ, 1e-4f);
    }
}

TEST_F(EquipmentPlacerTest, StartHoldPutsTheFistOnTheHandleItAsksFor) {
    // The start hold runs along the handle: the place the hand grips sits in the fist from the first
    // frame, on the physical copy and on the visual one that no joint ever pulls into place.
    struct Case {
        EquipmentType type;
        float startHold;
        bool reverse;
    };
    const Case cases[] = {
        {EquipmentType::Spear, 0.2f, false},
        {EquipmentType::Naginata, -0.39f, false},
        {EquipmentType::Halberd, 0.18f, true},
        {EquipmentType::Longsword, -0.05f, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << bw::EnumName(c.type) << " start " << c.startHold);
        // Fighters stand 3 m apart, so one fighter's long weapon does not start inside the next.
        bw::PlayerHealth* f = Spawn(Vector3(3.0f * float(n++), 0, 0));
        f->SetEquipment({Item(c.type, EquipmentPosition::HandRight, c.startHold, c.reverse)}, false);
        ASSERT_TRUE(f->rightHand->joint);
        GameObject* physical = Physical(*f, 0);
        const Vector3 grip = f->rightHand->spawnPosition->position();
        // The anchor is in the item's frame, so it is taken to world space before it is compared
        // with the hand. No step has run, so the joint has had no chance to pull a badly placed
        // item into the fist.
        EXPECT_LT(
            Vector3::Distance(physical->transform()->TransformPoint(f->rightHand->joint->anchor()), grip),
            1e-3f);

        GameObject* visual = Visual(*f, 0);
        auto* handle = visual->GetComponentInChildren<bw::Handle>(true);
        // The place asked for is given in the item's own frame, so the same sum serves a reversed
        // grip: the halberd is turned, but this point on it must still end up in the fist.
        const Vector3 asked = handle->holdPosition->localPosition() + Vector3(0, 0, c.startHold);
        GameObject* visualGrip =
            bw::Generic::FindChildObject(f->playerAnimator->transform(), "GripPosition_Right");
        ASSERT_TRUE(visualGrip);
        EXPECT_LT(Vector3::Distance(visual->transform()->TransformPoint(asked),
                                    visualGrip->transform()->position()),
                  1e-3f);
    }
}

TEST_F(EquipmentPlacerTest, EveryTwoHandedItemLeavesRoomForASecondHandBelowTheFirst) {
    // The supporting hand comes up from below the fist (towards the pommel or the butt) and must find a
    // place there, a hand's width or more from the first.
    using E = EquipmentType;
    int n = 0;
    for (E type : {E::Katana, E::Longsword, E::Claymore, E::Zweihander, E::Bardiche, E::DaneAxe, E::Twinblade,
                   E::Naginata, E::Spear, E::Halberd, E::SteelSlab}) {
        SCOPED_TRACE(bw::EnumName(type));
        bw::PlayerHealth* f = Spawn(Vector3(3.0f * float(n++), 0, 0));
        f->SetEquipment({Item(type, EquipmentPosition::HandRight)}, false);
        auto* handle = Physical(*f, 0)->GetComponentInChildren<bw::Handle>();
        ASSERT_TRUE(handle && handle->IsTwoHanded());
        // Measured along the handle's Z, so first and second can be compared whatever way the
        // weapon points in the world.
        const float first =
            handle->transform()->InverseTransformPoint(f->rightHand->spawnPosition->position()).z;
        // The search starts 0.01 below the fist to ask for a place on that side. The fist already
        // occupies the handle there, so the answer has to move further down, and an empty result
        // means there is no room.
        const std::optional<Vector3> second =
            handle->GetClosestPositionOnHandle(first - 0.01f, f->leftHand.get(), false);
        ASSERT_TRUE(second);
        // The returned point is in the item's frame and goes through world space into the handle's
        // frame.
        const float z = handle->transform()
                            ->InverseTransformPoint(Physical(*f, 0)->transform()->TransformPoint(*second))
                            .z;
        // The katana shows how tight this is: its fist sits 0.07 above the handle's centre, so the
        // second hand belongs at -0.07 or lower, and the lowest place is -0.08. Shortening a
        // handle or lowering a hold point can use up that 0.01.
        EXPECT_LE(z, first - 0.14f + 1e-4f);
    }
}

TEST_F(EquipmentPlacerTest, ArmourSortsIntoTheCollisionGroups) {
    // The groups alone, without the fighter's blanket self-ignoring.
    auto collider = [&](const char* name, float x) {
        return Box(name, {x, 10, 0}, {0.1f, 0.1f, 0.1f}, 1.0f)->GetComponent<engine::Collider>();
    };
    engine::Collider *torso = collider("Torso", 0), *arm = collider("Arm", 1), *plate = collider("Plate", 2),
                     *sleeve = collider("Sleeve", 3);
    GameObject* groupsObject = GameObject::Create("Groups");
    // Inactive until both lists are filled, because the component pairs them up when it wakes.
    groupsObject->SetActive(false);
    auto* groups = groupsObject->AddComponent<bw::IgnoreCollision>();
    groups->localColliders.emplace_back(torso);
    groups->ignoreColliders.emplace_back(arm);
    groupsObject->SetActive(true);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(torso, arm));
    auto armour = [](engine::Collider* c) {
        auto* a = c->gameObject()->AddComponent<bw::Armour>();
        a->colliders.emplace_back(c);
        return engine::Ref<bw::Armour>(a);
    };
    // The first list joins localColliders and the second ignoreColliders. Pairs are ignored across
    // the two groups only, so plate and torso, both in the first, still collide.
    groups->IgnoreArmour({armour(plate)}, {armour(sleeve)});
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(plate, arm));     // chest armour joins the torso
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(sleeve, torso));  // bicep armour joins the arms
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(plate, sleeve));
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(plate, torso));
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(sleeve, arm));

    // On a fighter: forearm armour counts as the hand; armour rides on its bone's body.
    bw::PlayerHealth* f = Spawn();
    // Counted before equipping, since the forearm armour adds its colliders to this list.
    const size_t handColliders = f->rightHand->handColliders.size();
    f->SetEquipment({Item(EquipmentType::Cuirass, EquipmentPosition::Chest),
                     Item(EquipmentType::Rerebrace, EquipmentPosition::BicepLeft),
                     Item(EquipmentType::Vambrace, EquipmentPosition::ArmRight)},
                    false);
    ASSERT_EQ(f->currentlyEquippedEquipmentList.size(), 6u);
    auto* vambrace = Physical(*f, 2)->GetComponent<bw::Armour>();
    EXPECT_EQ(f->rightHand->handColliders.size(), handColliders + vambrace->colliders.size());
    Steps();
    auto* cuirass = Physical(*f, 0)->GetComponent<bw::Armour>();
    auto* rerebrace = Physical(*f, 1)->GetComponent<bw::Armour>();
    GameObject* spine2 = bw::Generic::FindChildObject(f->physicalPlayer->transform(), "SPINE2");
    // A collider belongs to the nearest rigidbody above it, so this also shows that the worn
    // cuirass has no active body of its own between it and the bone.
    EXPECT_EQ(cuirass->colliders[0]->attachedRigidbody(), spine2->GetComponent<engine::Rigidbody>());
    EXPECT_TRUE(
        engine::Physics::GetIgnoreCollision(cuirass->colliders[0].get(), rerebrace->colliders[0].get()));
    // Worn on the left: the wear offset is not mirrored; on the right it would be.
    EXPECT_LT(Physical(*f, 1)->transform()->localPosition().x, 0.0f);
    EXPECT_GT(Physical(*f, 2)->transform()->localPosition().x, 0.0f);
}

TEST_F(EquipmentPlacerTest, ReplacedItemIsLetGoFirstAndAnEmptyListRemovesEverything) {
    bw::PlayerHealth* f = Spawn();
    f->SetEquipment({Item(EquipmentType::Katana, EquipmentPosition::HandRight),
                     Item(EquipmentType::Cuirass, EquipmentPosition::Chest)},
                    false);
    // These references turn false once their object is destroyed, so they can be tested after the
    // replacement where a raw pointer would dangle.
    engine::Ref<GameObject> katana = Physical(*f, 0);
    engine::Ref<GameObject> katanaVisual = Visual(*f, 0);
    // Both hands on the two-handed katana.
    f->leftHand->SetGrabbedItem(katana->GetComponentInChildren<bw::Handle>());
    ASSERT_TRUE(f->leftHand->grabbed);
    Steps(10);

    // Replaced by a dagger in the right hand: the left hand lets go too instead of gripping nothing.
    f->SetEquipment({Item(EquipmentType::Dagger, EquipmentPosition::HandRight)}, false);
    // Removal takes effect at the end of the frame. Right after the call the old katana may still
    // exist but must be inactive; after the next step both copies have to be gone.
    EXPECT_TRUE(!katana || !katana->activeSelf());
    EXPECT_FALSE(f->leftHand->grabbed);
    // The joint must go together with the grabbed flag, or the hand would stay tied to a body that
    // is about to be destroyed.
    EXPECT_FALSE(f->leftHand->joint);
    ASSERT_TRUE(f->rightHand->currentlyGrabbedItem);
    EXPECT_EQ(f->rightHand->currentlyGrabbedItem->GetRigidbody()->gameObject(), Physical(*f, 0));
    EXPECT_EQ(Physical(*f, 0)->name(), "Dagger(Clone)");
    EXPECT_EQ(f->currentlyEquippedEquipmentList.size(), 2u);
    Steps();
    EXPECT_FALSE(katana);
    EXPECT_FALSE(katanaVisual);

    f->SetEquipment({}, false);
    EXPECT_TRUE(f->currentlyEquippedEquipment.empty());
    EXPECT_TRUE(f->currentlyEquippedEquipmentList.empty());
    EXPECT_FALSE(f->rightHand->grabbed);
    Steps();
    // Searches the whole scene, inactive objects included, so a copy that was dropped from the
    // list but not destroyed would be found.
    EXPECT_TRUE(engine::FindObjectsOfType<bw::Equipment>(true).empty());
}

TEST_F(EquipmentPlacerTest, RecordsWithoutTemplateOrMountCreateNothing) {
    bw::PlayerHealth* f = Spawn();
    // The record list and the object list can differ in length. Places are settled between records
    // before templates are looked up, so the spear keeps its claim on the hands even though
    // nothing can be created for it.
    f->equipmentList.erase(f->equipmentList.begin());  // no "Equipment/Spear" any more
    f->SetEquipment({Item(EquipmentType::Spear, EquipmentPosition::HandLeft),
                     Item(EquipmentType::Cuirass, EquipmentPosition::Helmet),  // not allowed there: dropped
                     Item(EquipmentType::Dagger, EquipmentPosition::HandLeft)},
                    false);
    ASSERT_EQ(f->currentlyEquippedEquipment.size(), 1u);      // the dagger lost its place to the spear
    ASSERT_EQ(f->currentlyEquippedEquipmentList.size(), 0u);  // and the spear has no template
    // A fighter whose physical body is off gets only the visual copy.
    bw::PlayerHealth* lobby = Spawn({5, 0, 0});
    lobby->OnlyAnimation();
    lobby->SetEquipment({Item(EquipmentType::Katana, EquipmentPosition::HandRight)}, false);
    // With one object per record, the visual copy is at index 0. The list is read directly here
    // because Physical and Visual assume pairs.
    ASSERT_EQ(lobby->currentlyEquippedEquipmentList.size(), 1u);
    EXPECT_TRUE(lobby->currentlyEquippedEquipmentList[0]->GetComponent<bw::Equipment>()->animationOnly);
}

}  // namespace
}  // namespace bwtest
