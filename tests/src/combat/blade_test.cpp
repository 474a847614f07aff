/*
 * Tests how a sword cuts, through its blade trigger, its solid steel, the larger trigger around
 * them and the weapon's own contacts. BladeTest builds swords, flesh, organs and bones from boxes.
 * Some tests let physics bring them together; others place the targets metres away and call the
 * handlers directly, so that only the chosen event happens. Between them they cover what breaks
 * organs and bones, the drag joint that pulls flesh along, ignored collisions, painters, sleep and
 * the client-only case.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "engine/physics/collider.h"
#include "engine/physics/configurable_joint.h"
#include "src/combat/blade.h"
#include "src/combat/blade_child.h"
#include "src/combat/blade_collider.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/blade_painter.h"
#include "src/combat/large_blade_trigger.h"
#include "src/combat/sound_material.h"
#include "src/combat/weapon.h"
#include "src/combat/weapon_damageable_body_part.h"
#include "src/combat/weapon_damageable_part.h"
#include "tests/src/combat/combat_fixture.h"

namespace bwtest {
namespace {

using bw::Blade;
using bw::OrganType;
using engine::Collider;
using engine::GameObject;
using engine::Vector3;

/// A sword along +Z with its blade trigger, solid blade ("BladeCollider"), large-blade trigger, tip, drag
/// point and one painter, built inactive and switched on.
struct TestSword {
    // These are plain pointers to objects owned by the scene. solid and large stay null when the
    // sword is built without those parts, so check the arguments given to Sword before using them.
    GameObject* root;
    engine::Rigidbody* body;
    bw::Weapon* weapon;
    Blade* blade;
    Collider* trigger;
    Collider* solid;
    Collider* handle;
    bw::LargeBladeTrigger* large;
    bw::BladePainter* painter;
};

// Builders for the two sides of a cut. Positions are world positions, also for the child boxes, so
// gaps between blade and target can be worked out directly from the numbers in a test.
class BladeTest : public CombatTest {
protected:
    TestSword Sword(Vector3 at, bool solidBlade = true, bool largeTrigger = true, float mass = 1.0f) {
        TestSword s{};
        s.root = GameObject::Create("Sword");
        // Kept inactive until every reference below is wired. Otherwise components would wake as
        // they are added and look for a blade, painters or colliders that do not exist yet.
        s.root->SetActive(false);
        s.root->transform()->SetPosition(at);
        s.body = s.root->AddComponent<engine::Rigidbody>();
        s.body->SetMass(mass);
        s.body->SetUseGravity(false);
        s.root->AddComponent<bw::SoundMaterial>();
        GameObject* grip =
            Box("Handle", at + Vector3(0, 0, -0.1f), {0.03f, 0.03f, 0.2f}, 0.0f, s.root->transform());
        s.handle = grip->GetComponent<Collider>();
        // The three blade volumes are nested. Along z the steel spans 0.01 to 0.59, this trigger
        // -0.01 to 0.61 and the large trigger -0.025 to 0.625, so a thrust meets the large trigger
        // first and the steel last.
        GameObject* trigger = Box("BladeTrigger", at + Vector3(0, 0, 0.3f), {0.03f, 0.07f, 0.62f}, 0.0f,
                                  s.root->transform(), true);
        s.trigger = trigger->GetComponent<Collider>();
        if (solidBlade) {
            GameObject* solid =
                Box("Blade", at + Vector3(0, 0, 0.3f), {0.01f, 0.04f, 0.58f}, 0.0f, s.root->transform());
            // Weapon contacts count as blade contacts through this tag; the handle goes without
            // it.
            solid->SetTag("BladeCollider");
            s.solid = solid->GetComponent<Collider>();
        }
        GameObject* tip = GameObject::Create("BladeTip", s.root->transform());
        tip->transform()->SetPosition(at + Vector3(0, 0, 0.6f));
        GameObject* drag = GameObject::Create("DragPoint", s.root->transform());
        // This local position reappears as the joint's anchor in the drag joint test.
        drag->transform()->SetLocalPosition({0, 0, 0.3f});
        GameObject* painter = GameObject::Create("BladePainter", s.root->transform());
        s.painter = painter->AddComponent<bw::BladePainter>();
        s.painter->position0 = GameObject::Create("Position0", painter->transform())->transform();
        s.painter->position1 = GameObject::Create("Position1", painter->transform())->transform();
        s.painter->position1->SetLocalPosition({0, 0.02f, 0.6f});

        s.blade = trigger->AddComponent<Blade>();
        s.blade->dragPoint = drag->transform();
        s.blade->bladeTriggerCollider = s.trigger;
        s.blade->bladeTip = tip->transform();
        s.weapon = s.root->AddComponent<bw::Weapon>();
        s.weapon->bladeTrigger = s.blade;
        // The link runs both ways: the weapon lists the steel collider, and the collider's
        // component points back at the blade that decides the damage.
        if (s.solid) {
            s.weapon->bladeColliders.emplace_back(s.solid);
            s.solid->gameObject()->AddComponent<bw::BladeCollider>()->blade = s.blade;
        }
        if (largeTrigger) {
            GameObject* large = Box("LargeBladeTrigger", at + Vector3(0, 0, 0.3f), {0.06f, 0.1f, 0.65f}, 0.0f,
                                    s.root->transform(), true);
            s.large = large->AddComponent<bw::LargeBladeTrigger>();
        }
        s.root->SetActive(true);
        return s;
    }

    /// A body with a flesh box on a child (the fighter's layout: flesh colliders on the bone's children).
    GameObject* Flesh(const char* name, Vector3 at, float mass = 20.0f, Vector3 size = {0.3f, 0.3f, 0.3f}) {
        GameObject* bone = GameObject::Create(name);
        bone->transform()->SetPosition(at);
        auto* rb = bone->AddComponent<engine::Rigidbody>();
        rb->SetMass(mass);
        rb->SetUseGravity(false);
        // The damageable part sits on the bone while the collider sits on a child, so cutting code
        // has to climb from the collider to find it.
        bone->AddComponent<bw::WeaponDamageableBodyPart>();
        Box("Mesh", at, size, 0.0f, bone->transform());
        return bone;
    }

    // Builds either kind of part: type decides whether it follows the organ or the bone rule.
    // Without a rigidbody of its own it moves with the parent's body.
    bw::WeaponDamageablePart* Organ(GameObject& parent, const char* name, OrganType type, Vector3 at,
                                    Vector3 size = {0.1f, 0.1f, 0.1f}, bool trigger = false) {
        GameObject* g = Box(name, at, size, 0.0f, parent.transform(), trigger);
        auto* p = g->AddComponent<bw::WeaponDamageablePart>();
        p->organType = type;
        return p;
    }

    /// A bone alone on a heavy body, its collider solid.
    bw::WeaponDamageablePart* Bone(Vector3 at, GameObject** bodyOut = nullptr) {
        GameObject* body = GameObject::Create("Limb");
        body->transform()->SetPosition(at);
        auto* rb = body->AddComponent<engine::Rigidbody>();
        // Heavy next to the 1 kg default sword, so a hit hardly moves the limb away.
        rb->SetMass(50.0f);
        rb->SetUseGravity(false);
        if (bodyOut) *bodyOut = body;
        return Organ(*body, "Bone", OrganType::Bone, at);
    }

    // Organs carry their own collider and return at once. Flesh has none on the bone, so child 0
    // is used, which is the Mesh box because Flesh creates it before any organ is added. An object
    // with neither is not handled.
    static Collider* ColliderOf(GameObject* g) {
        if (auto* c = g->GetComponent<Collider>()) return c;
        return g->transform()->GetChild(0)->gameObject()->GetComponent<Collider>();
    }
};

TEST_F(BladeTest, BladeTriggerDestroysAnOrganAtAnySpeed) {
    TestSword s = Sword({0, 0, 0});
    // The flesh starts at z 1.35, well past the trigger's end at 0.61. Only the heart is touched,
    // which is why no penetration and no joint are expected.
    GameObject* body = Flesh("Chest", {0, 0, 1.5f});
    // A trigger organ right where the blade rests: no motion at all.
    auto* heart = Organ(*body, "Heart", OrganType::Organ, {0, 0, 0.3f}, {0.05f, 0.05f, 0.05f}, true);
    Steps(2);
    EXPECT_TRUE(heart->destroyed);
    EXPECT_TRUE(s.blade->penetratingGameObjects.empty());
    EXPECT_FALSE(s.blade->joint);
}

TEST_F(BladeTest, BoneBreaksAboveTheRuleWithTheStabRayChoosingTheFactor) {
    // One hit: the blade's speed, both bone multipliers, the direction of travel and the expected
    // outcome.
    struct Case {
        float speed;
        float stabBone, slashBone;
        bool stab;  // moving tip first into the bone; else sideways
        bool broken;
    };
    // A bone breaks when speed squared times the multiplier passes 9. In the last row the speed is
    // the same both ways: 4 * 4 = 16 breaks it, 4 * 1 = 4 does not, so the result shows which
    // multiplier was picked.
    const Case cases[] = {
        {2.0f, 2, 2, true, false},  {2.2f, 2, 2, true, true},    // 2^2 * 2 = 8 < 9 < 9.68
        {2.0f, 2, 2, false, false}, {2.2f, 2, 2, false, true},   //
        {2.0f, 4, 1, true, true},   {2.0f, 4, 1, false, false},  // the ray picks 4 or 1
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " stab " << c.stab);
        // Each case gets its own spot 10 m along x, out of reach of the swords and limbs left from
        // earlier ones.
        const Vector3 origin(10.0f * float(n++), 0, 0);
        TestSword s = Sword(origin);
        s.blade->stabBoneMultiplier = c.stabBone;
        s.blade->slashBoneMultiplier = c.slashBone;
        GameObject* limb = nullptr;
        // For a stab the bone's near face is at z 0.70, 0.09 beyond the trigger. For a slash it is
        // at x 0.15, with the trigger's side at 0.015. Both gaps close well within the 40 steps
        // below.
        auto* bone = Bone(origin + (c.stab ? Vector3(0, 0, 0.75f) : Vector3(0.2f, 0, 0.3f)), &limb);
        // One step at rest lets the components start before the sword moves.
        Steps();
        s.body->SetVelocity(c.stab ? Vector3(0, 0, c.speed) : Vector3(c.speed, 0, 0));
        for (int i = 0; i < 40; ++i) Steps();
        EXPECT_EQ(bone->destroyed, c.broken);
        EXPECT_FALSE(s.blade->joint);  // a bone is never joined
    }
}

TEST_F(BladeTest, SolidBladeBreaksBonesByImpulseAndOrgansAtOnce) {
    TestSword s = Sword({0, 0, 0});
    GameObject* limb = nullptr;
    // Bone and chest stand 3 m to either side, so the only collisions are those made by hit.
    auto* bone = Bone({3, 0, 0}, &limb);
    GameObject* chest = Flesh("Chest", {-3, 0, 0});
    auto* organ = Organ(*chest, "Liver", OrganType::Organ, {-3, 0, 0});
    Steps();
    auto* bladeCollider = s.solid->gameObject()->GetComponent<bw::BladeCollider>();
    // Fills in the impulse but no relative velocity, so a broken bone can only be due to the
    // impulse. 2.0 leaves it whole and 2.2 breaks it, the same two numbers that lie either side of
    // the limit in the speed cases.
    auto hit = [&](Collider* other, float impulse) {
        engine::Collision c;
        c.collider = other;
        c.gameObject = other->gameObject();
        c.impulse = Vector3(0, impulse, 0);
        bladeCollider->OnCollisionEnter(c);
    };
    hit(ColliderOf(chest), 100.0f);  // flesh is left to the trigger
    hit(ColliderOf(bone->gameObject()), 2.0f);
    EXPECT_FALSE(bone->destroyed);
    hit(ColliderOf(bone->gameObject()), 2.2f);
    EXPECT_TRUE(bone->destroyed);
    // Zero impulse is enough for an organ: it has no threshold.
    hit(ColliderOf(organ->gameObject()), 0.0f);
    EXPECT_TRUE(organ->destroyed);

    // In a scene: with the trigger off only the steel meets the bone; 1.5 m/s is too slow for the speed
    // rule (4.5 < 9), but the impulse of a heavy sword on the bone is far above it.
    TestSword heavy = Sword({0, 5, 0}, true, false, 5.0f);
    heavy.trigger->SetEnabled(false);
    auto* femur = Bone({0, 5, 0.75f});
    Steps();
    // Stopping 5 kg against a 50 kg limb involves about 4.5 kg of effective mass, so at 1.5 m/s
    // the impulse is near 6.8, about three times the 2.2 that broke the first bone.
    heavy.body->SetVelocity({0, 0, 1.5f});
    for (int i = 0; i < 40; ++i) Steps();
    EXPECT_TRUE(femur->destroyed);
}

TEST_F(BladeTest, WeaponContactsDestroyOnlyThroughTheTaggedBlade) {
    auto* sounds = InstallSounds();
    TestSword s = Sword({0, 0, 0});
    GameObject* chest = Flesh("Chest", {0, 3, 0});
    chest->AddComponent<bw::SoundMaterial>()->soundMaterialType = bw::SoundMaterialType::Player;
    auto* organ = Organ(*chest, "Liver", OrganType::Organ, {0, 3, 0});
    auto* bone = Organ(*chest, "Ribs", OrganType::Bone, {0, 3, 0.1f});
    // The Deeper box hangs under Deep, which hangs under the liver, so the damageable part is two
    // parents above the collider that gets hit.
    GameObject* deep = GameObject::Create("Deep", organ->transform());
    Box("Deeper", {0, 3, 0}, {0.05f, 0.05f, 0.05f}, 0.0f, deep->transform());
    Steps();
    // Makes a contact between one of the sword's own colliders and a target. The weapon learns
    // which of its parts touched from the contact point, so mine is what separates a handle hit
    // from a blade hit.
    auto contact = [&](Collider* mine, Collider* other, float speed) {
        engine::Collision c;
        c.collider = other;
        c.rigidbody = other->attachedRigidbody();
        c.gameObject = other->gameObject();
        c.relativeVelocity = Vector3(speed, 0, 0);
        c.contacts.push_back(
            engine::ContactPoint{Vector3(0, 3, 0), Vector3::up, 0.0f, Vector3::zero, mine, other});
        s.weapon->OnCollisionEnter(c);
    };
    // The handle is not the blade: the organ stays, the hit only sounds (Player on Metal).
    contact(s.handle, ColliderOf(organ->gameObject()), 0.5f);
    EXPECT_FALSE(organ->destroyed);
    EXPECT_EQ(Playing(*sounds).size(), 1u);
    // A damageable two levels up is not searched.
    contact(s.solid, deep->transform()->GetChild(0)->gameObject()->GetComponent<Collider>(), 5.0f);
    // An organ breaks at any speed when it is found, so its survival here comes from the depth of
    // the search, not from a weak hit.
    EXPECT_FALSE(organ->destroyed);
    // Through the blade: bones by the relative speed, organs at once.
    contact(s.solid, ColliderOf(bone->gameObject()), 2.0f);
    EXPECT_FALSE(bone->destroyed);
    contact(s.solid, ColliderOf(bone->gameObject()), 2.2f);
    EXPECT_TRUE(bone->destroyed);
    contact(s.solid, ColliderOf(organ->gameObject()), 0.1f);
    EXPECT_TRUE(organ->destroyed);
}

TEST_F(BladeTest, DragJointJoinsFleshWithTheDampersAndDragsIt) {
    // Built without steel or large trigger, so nothing solid pushes the flesh away and any motion
    // it gains comes from the joint.
    TestSword s = Sword({0, 0, 0}, false, false);
    struct Case {
        float slash, stab;
        float slashDamper, stabDamper;
    };
    // The expected dampers fit (3 - multiplier) * 1000 with a floor of 0: 1 gives 2000, 2 gives
    // 1000, -1 gives 4000, while 3 and 5 give 0. A larger multiplier means less drag.
    for (Case c : {Case{1, 2, 2000, 1000}, Case{3, 3, 0, 0}, Case{-1, 5, 4000, 0}}) {
        s.blade->slashMultiplier = c.slash;
        s.blade->stabMultiplier = c.stab;
        EXPECT_FLOAT_EQ(s.blade->SlashDamper(), c.slashDamper);
        EXPECT_FLOAT_EQ(s.blade->StabDamper(), c.stabDamper);
    }
    // Set before contact, since the joint's drives are checked against these values: 2000 for
    // slashing and 1000 for stabbing.
    s.blade->slashMultiplier = 1.0f;
    s.blade->stabMultiplier = 2.0f;

    // The edge (+Y) slashes into a free body: the joint is made on entry and drags the flesh along.
    GameObject* arm = Flesh("Arm", {0, 0.4f, 0.3f});
    Steps();
    // Kinematic, so the sword follows MovePosition exactly and the joint cannot slow it down.
    s.body->SetIsKinematic(true);
    // The trigger's upper edge is at y 0.035 and the arm's lower face at 0.25. At 0.005 a step
    // that takes about 43 steps, inside the limit of 60.
    for (int i = 0; i < 60 && !s.blade->joint; ++i) {
        s.body->MovePosition(s.body->position() + Vector3(0, 0.005f, 0));
        Steps();
    }
    engine::ConfigurableJoint* j = s.blade->joint.get();
    ASSERT_NE(j, nullptr);
    EXPECT_EQ(j->gameObject(), s.root);
    EXPECT_EQ(j->connectedBody(), arm->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(j->anchor(), Vector3(0, 0, 0.3f));
    EXPECT_TRUE(j->enableCollision());
    using M = engine::ConfigurableJointMotion;
    // X is the blade's thin axis. Flesh may slide along the edge direction and the length and turn
    // about X, all within the blade's plane, but it cannot shift sideways off the flat or twist.
    EXPECT_EQ(j->angularXMotion(), M::Free);
    EXPECT_EQ(j->angularYMotion(), M::Locked);
    EXPECT_EQ(j->angularZMotion(), M::Locked);
    EXPECT_EQ(j->xMotion(), M::Locked);
    EXPECT_EQ(j->yMotion(), M::Free);
    EXPECT_EQ(j->zMotion(), M::Free);
    // With no spring, these drives resist relative speed without pulling the flesh back to a rest
    // position. The four of them share the slash damper; only z, the thrust direction, takes the
    // stab damper.
    for (const engine::JointDrive& d : {j->angularXDrive(), j->angularYZDrive(), j->xDrive(), j->yDrive()}) {
        EXPECT_EQ(d.positionSpring, 0.0f);
        EXPECT_EQ(d.positionDamper, 2000.0f);
        EXPECT_EQ(d.maximumForce, FLT_MAX);
    }
    EXPECT_EQ(j->zDrive().positionDamper, 1000.0f);
    ASSERT_EQ(s.blade->penetratingGameObjects.size(), 1u);
    EXPECT_EQ(s.blade->penetratingGameObjects[0].gameObject.get(), arm);
    for (int i = 0; i < 30; ++i) {
        s.body->MovePosition(s.body->position() + Vector3(0, 0.005f, 0));
        Steps();
    }
    EXPECT_GT(arm->GetComponent<engine::Rigidbody>()->velocity().y, 0.5f);  // 1 m/s blade, dragged along
}

TEST_F(BladeTest, JointIsHandedOverAndGoesTheStepAfterTheLastExit) {
    TestSword s = Sword({0, 0, 0}, false, false);
    // Kept 5 m to either side, so the trigger itself never reports them and the calls below are
    // the whole history of cuts.
    GameObject* a = Flesh("A", {5, 0, 0});
    GameObject* b = Flesh("B", {-5, 0, 0});
    Steps();
    Collider* fleshA = ColliderOf(a);
    Collider* fleshB = ColliderOf(b);
    s.blade->HandleBladeCutStart(fleshA, s.blade);
    engine::ConfigurableJoint* joint = s.blade->joint.get();
    ASSERT_NE(joint, nullptr);
    s.blade->HandleBladeCutStart(fleshB, s.blade);
    // The same joint is aimed at the newer body instead of a second one being added, so the sword
    // never drags two bodies through two joints here.
    EXPECT_EQ(s.blade->joint.get(), joint);
    EXPECT_EQ(joint->connectedBody(), b->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(s.root->GetComponents<engine::ConfigurableJoint>().size(), 1u);

    // The flesh cut last leaves first. The joint survives because A is still recorded as being
    // cut.
    s.blade->HandleBladeCutEnd(fleshB, s.blade);
    Steps(3);
    EXPECT_TRUE(s.blade->joint);
    s.blade->HandleBladeCutEnd(fleshA, s.blade);
    EXPECT_TRUE(s.blade->joint);  // until the next physics step
    Steps();
    EXPECT_FALSE(s.blade->joint);
    EXPECT_TRUE(s.root->GetComponents<engine::ConfigurableJoint>().empty());

    // Flesh that goes away without an exit ends its record and the joint with it.
    s.blade->HandleBladeCutStart(fleshA, s.blade);
    ASSERT_TRUE(s.blade->joint);
    // Destroying the flesh brings no HandleBladeCutEnd call, so the blade has to notice the lost
    // object in its own steps.
    engine::Destroy(a);
    Steps(2);
    EXPECT_TRUE(s.blade->penetratingGameObjects.empty());
    EXPECT_FALSE(s.blade->joint);
}

TEST_F(BladeTest, LargeBladeIgnoresFleshUntilItHasLeftAllOfIt) {
    TestSword s = Sword({0, 0, 0});
    GameObject* a = Flesh("A", {5, 0, 0});
    GameObject* b = Flesh("B", {-5, 0, 0});
    GameObject* c = Flesh("C", {0, 5, 0});
    auto* organ = Organ(*c, "Heart", OrganType::Organ, {0, 5, 0});
    Steps();
    Collider *fa = ColliderOf(a), *fb = ColliderOf(b), *fo = ColliderOf(organ->gameObject());
    s.large->HandleTriggerEnter(fo);
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(s.solid, fo));  // organs keep meeting the steel
    // From here on the steel passes through both pieces of flesh.
    s.large->HandleTriggerEnter(fa);
    s.large->HandleTriggerEnter(fb);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(s.solid, fa));
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(s.solid, fb));
    // Leaving A alone restores nothing, not even for A. Collisions come back together once the
    // last flesh is out, so the steel does not turn solid halfway through a cut.
    s.large->HandleTriggerExit(fa);
    Steps(2);
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(s.solid, fa));
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(s.solid, fb));
    s.large->HandleTriggerExit(fb);
    // Still ignored right after the last exit: the release waits for the next physics step.
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(s.solid, fb));
    Steps();
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(s.solid, fa));
    EXPECT_FALSE(engine::Physics::GetIgnoreCollision(s.solid, fb));
    EXPECT_TRUE(s.large->penetratingColliders.empty());
    // Flesh that goes away while the blade is in it (no exit) gives the blade back its collisions too.
    s.large->HandleTriggerEnter(fa);
    engine::Destroy(a);
    Steps(2);
    EXPECT_TRUE(s.large->penetratedObjects.empty());
    EXPECT_TRUE(s.large->penetratingColliders.empty());

    // In a scene, a large blade slides on into the flesh where a plain one stops at its face (z 0.85).
    for (bool withLarge : {true, false}) {
        // The two runs are 3 m apart, so the 1 m wide walls and the swords do not meet.
        const float x = withLarge ? 0.0f : 3.0f;
        Flesh("Wall", {x, -5, 1.0f}, 1000.0f, {1, 1, 0.3f});
        TestSword thrust = Sword({x, -5, 0}, true, withLarge);
        thrust.trigger->SetEnabled(false);  // no drag joint: only the steel and the large trigger
        Steps();
        thrust.body->SetVelocity({0, 0, 2.0f});
        Steps(60);
        // 0.59 is the far end of the steel measured from the sword's root. The large trigger
        // reaches 0.625, so it touches the wall a little earlier, leaving time to ignore the
        // collision before the steel arrives at 0.85.
        const float front = thrust.root->transform()->position().z + 0.59f;
        if (withLarge)
            EXPECT_GT(front, 1.0f);
        else
            EXPECT_LT(front, 0.87f);
    }
}

TEST_F(BladeTest, PaintablesGoToTheTriggerOwnersPainters) {
    TestSword s = Sword({0, 0, 0});
    GameObject* extra =
        Box("ChildTrigger", {0, 0, 0.8f}, {0.03f, 0.07f, 0.2f}, 0.0f, s.root->transform(), true);
    auto* child = extra->AddComponent<bw::BladeChild>();
    // The child trigger belongs to the same blade but has no painter under it, which forces the
    // fallback checked below.
    child->blade = s.blade;
    GameObject* arm = Flesh("Arm", {5, 0, 0});
    GameObject* mesh = GameObject::Create("ArmMesh", arm->transform());
    auto* paintable = mesh->AddComponent<bw::BladePaintable>();
    // Registration happens as the components start: the paintable joins its flesh part, and the
    // painter and weapon section get linked to the blade.
    Steps();
    auto* flesh = arm->GetComponent<bw::WeaponDamageableBodyPart>();
    ASSERT_EQ(flesh->bladePaintables().size(), 1u);  // the mesh joined its parent's flesh part
    EXPECT_EQ(s.painter->blade.get(), s.blade);
    ASSERT_EQ(s.weapon->GetWeaponSections().size(), 1u);
    EXPECT_EQ(s.weapon->GetWeaponSections()[0].point1.get(), s.painter->position1.get());

    // A child without painters of its own hands the paintables to the blade's.
    s.blade->HandleBladeCutStart(ColliderOf(arm), child);
    ASSERT_EQ(s.painter->bladePaintables.size(), 1u);
    EXPECT_EQ(s.painter->bladePaintables[0].get(), paintable);
    // Ending the cut through the same child takes back what its start handed over.
    s.blade->HandleBladeCutEnd(ColliderOf(arm), child);
    EXPECT_TRUE(s.painter->bladePaintables.empty());
}

TEST_F(BladeTest, SleepingBladeWakesOnMovementOrATouch) {
    TestSword s = Sword({0, 0, 0});
    s.painter->SetEnabled(false);  // its physics steps would take the frames' evaluations first
    Steps();
    EXPECT_TRUE(s.blade->BladeIsAwake());
    // The weapon's decision is passed on to the blade, so both flags change together.
    s.weapon->CheckAsleep();  // no hand holds it
    EXPECT_TRUE(s.weapon->weaponIsAsleep);
    EXPECT_TRUE(s.blade->bladeIsAsleep);
    Steps();
    EXPECT_TRUE(s.blade->BladeIsAwake());  // the first evaluation starts from the origin
    // The blade has not moved since the previous evaluation, so it now reports asleep.
    Steps();
    EXPECT_FALSE(s.blade->BladeIsAwake());
    s.root->transform()->SetPosition({0.009f, 0, 0});  // 0.009^2 < 0.0001
    Steps();
    EXPECT_FALSE(s.blade->BladeIsAwake());
    // 0.011^2 is 0.000121, above the limit of 0.0001. It wakes although only 0.002 was added since
    // the last frame, so the small move before it did not shift the reference point: slow drift
    // adds up until it wakes the blade.
    s.root->transform()->SetPosition({0.011f, 0, 0});
    Steps();
    EXPECT_TRUE(s.blade->BladeIsAwake());
    EXPECT_TRUE(s.blade->BladeIsAwake());  // one evaluation per frame
    // The waking frame took 0.011 as its new reference, so standing still there counts as asleep
    // again.
    Steps();
    EXPECT_FALSE(s.blade->BladeIsAwake());
    // The sword stays where it is; starting a cut is enough to make the painter draw.
    s.blade->HandleBladeCutStart(ColliderOf(Flesh("Arm", {5, 0, 0})), s.blade);
    Steps();
    EXPECT_TRUE(s.painter->DrawThisFrame());

    // Held (parented) it wakes; during replay playback a loose weapon stays awake.
    s.root->transform()->SetParent(GameObject::Create("Hand")->transform());
    s.weapon->CheckAsleep();
    EXPECT_FALSE(s.weapon->weaponIsAsleep);
    EXPECT_FALSE(s.blade->bladeIsAsleep);
    s.root->transform()->SetParent(nullptr);
    // The weapon is loose again as in the first check, so replay mode is the one thing keeping it
    // awake.
    InstallRecorder()->mode = bw::ReplayMode::Replay;
    s.weapon->CheckAsleep();
    EXPECT_FALSE(s.weapon->weaponIsAsleep);
}

TEST_F(BladeTest, ClientOnlyBladeTracksPenetrationButDecidesNothing) {
    // Installed before the sword, because blade and weapon settle disableLocalLogic while they
    // start.
    InstallNetwork(false, true);
    TestSword s = Sword({0, 0, 0});
    GameObject* arm = Flesh("Arm", {5, 0, 0});
    auto* heart = Organ(*arm, "Heart", OrganType::Organ, {5, 0, 0});
    Steps();
    EXPECT_TRUE(s.blade->disableLocalLogic);
    EXPECT_TRUE(s.weapon->disableLocalLogic);
    // Both calls would have an effect with local logic on: the heart would break and the arm would
    // be joined. Here the penetration is still recorded, but damage and joint are left out.
    s.blade->HandleBladeCutStart(ColliderOf(heart->gameObject()), s.blade);
    s.blade->HandleBladeCutStart(ColliderOf(arm), s.blade);
    EXPECT_FALSE(heart->destroyed);
    EXPECT_EQ(s.blade->penetratingGameObjects.size(), 1u);
    EXPECT_FALSE(s.blade->joint);
}

}  // namespace
}  // namespace bwtest
