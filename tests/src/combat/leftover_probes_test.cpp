// The old blade and the physics probes: what each reports, and how often.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/combat/i_weapon_damageable.h"
#include "src/combat/leftover_probes.h"
#include "tests/support/physics_log_fixture.h"

namespace bwtest {
namespace {

using engine::GameObject;
using engine::Rigidbody;
using engine::Vector3;

// A part that survives Destory and merely counts the calls, so a second blade entry can still
// reach it and be told from the first. It answers true to both IsOrgan and IsBone, which lets the
// test show that the old blade destroys it whatever kind of part it is.
class CountingPart : public engine::Component, public bw::IWeaponDamageable {
public:
    int destroyed = 0;
    const std::vector<engine::Ref<bw::BladePaintable>>& bladePaintables() const override { return paint_; }
    std::vector<engine::Ref<bw::BladePaintable>>& bladePaintables() override { return paint_; }
    void SetBladePaintables(std::vector<engine::Ref<bw::BladePaintable>> p) override {
        paint_ = std::move(p);
    }
    void Destory(std::optional<bw::DamageOrigin>) override { ++destroyed; }
    bool IsOrgan() const override { return true; }
    bool IsBone() const override { return true; }

private:
    std::vector<engine::Ref<bw::BladePaintable>> paint_;
};

class LeftoverProbesTest : public PhysicsLogTest {
protected:
    // Gravity is off, so a body moves along its starting velocity until something touches it. The
    // flag makes the body's own box a trigger, which lets other bodies pass through while still
    // reporting entries.
    static GameObject* Body(const char* name, Vector3 at, Vector3 velocity, bool trigger = false) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetPosition(at);
        g->AddComponent<engine::BoxCollider>()->SetIsTrigger(trigger);
        auto* b = g->AddComponent<Rigidbody>();
        b->SetUseGravity(false);
        b->SetVelocity(velocity);
        return g;
    }
};

TEST_F(LeftoverProbesTest, ImpactProbeReportsOnlyTheFirstEntryAndTheFirstContact) {
    GameObject* probe = Body("probe", Vector3::zero, Vector3::zero);
    // The trigger is a child of the probe, so its entries and the probe's solid contacts belong to
    // one rigidbody. Its box is set to 2 units a side so that a body enters it before it strikes
    // the probe.
    GameObject* trigger = GameObject::Create("probeTrigger", probe->transform());
    trigger->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    trigger->GetComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    auto* impact = probe->AddComponent<bw::CalculateImpactForce>();
    impact->parentRigidbody = engine::Ref<Rigidbody>(probe->GetComponent<Rigidbody>());
    auto* timer = probe->AddComponent<bw::CalculateTimeToCollision>();
    // Two bodies in turn pass through the trigger and hit the probe.
    Body("first", {3, 0, 0}, {-5, 0, 0});
    // Mirrors the first body: the same distance and speed from the other side, so both the trigger
    // and the solid box get a second visitor whose report must not appear.
    Body("second", {-3, 0, 0}, {5, 0, 0});
    Frames(100);
    EXPECT_TRUE(impact->collisionDone);
    // Two bodies entered, so a count of one shows that the second entry was not logged.
    EXPECT_EQ(Lines("CollisionMagnitude1:"), 1);
    EXPECT_EQ(Lines("collisionMagnitude2:"), 1);
    EXPECT_FALSE(impact->doCollision);
    EXPECT_EQ(Lines("Orlin collision inpulse:"), 1);
    EXPECT_EQ(Lines("Orlin collision velocity:"), 1);
    EXPECT_TRUE(timer->collided);
    EXPECT_EQ(Lines("COLLISION TIME:"), 1);
}

TEST_F(LeftoverProbesTest, OldBladeDestroysOnEveryEntryAndDragsOnAJoint) {
    struct Setup {
        GameObject* weapon;
        bw::BladeOLD* old;
        GameObject* organ;
        CountingPart* part;
    };
    // Builds the same scene for both halves of the test: a weapon at the origin and an organ 3
    // units away flying at it with speed 5. The weapon is kinematic, so the organ cannot push it,
    // and both of its boxes are triggers, so nothing solid stops the organ.
    auto make = [](bool withDragPoint) {
        GameObject* weapon = Body("weapon", Vector3::zero, Vector3::zero, true);
        weapon->GetComponent<Rigidbody>()->SetIsKinematic(true);
        GameObject* blade = GameObject::Create("blade", weapon->transform());
        auto* bladeTrigger = blade->AddComponent<engine::BoxCollider>();
        bladeTrigger->SetIsTrigger(true);
        auto* old = blade->AddComponent<bw::BladeOLD>();
        old->bladeTriggerCollider = engine::Ref<engine::Collider>(bladeTrigger);
        if (withDragPoint) {
            GameObject* drag = GameObject::Create("drag", blade->transform());
            // Starts inactive so that the final activeSelf check proves the blade switched it on.
            drag->SetActive(false);
            old->dragPoint = engine::Ref<GameObject>(drag);
        }
        GameObject* organ = Body("organ", {3, 0, 0}, {-5, 0, 0});
        return Setup{weapon, old, organ, organ->AddComponent<CountingPart>()};
    };
    {
        SCOPED_TRACE("without a drag point the organ passes, comes back and is destroyed again");
        Setup s = make(false);
        Frames(60);
        EXPECT_EQ(s.part->destroyed, 1);
        // The organ has flown out on the far side by now. Turning its velocity round sends it
        // through the blade again, which makes the second entry.
        s.organ->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
        Frames(60);
        EXPECT_EQ(s.part->destroyed, 2) << "no bone test, no once-only rule";
        EXPECT_GT(s.old->waitCount, 50);
        EXPECT_EQ(Lines("BladeOLD blade has no dragPoint"), 1) << "the missing drag point is logged once";
        // The next block places a new weapon and organ at the same positions, so the first pair
        // must be gone before it starts. The pointers in s are not used after this.
        engine::Engine::Reset();
    }
    {
        SCOPED_TRACE("with a drag point the weapon is jointed to the organ");
        Setup s = make(true);
        Frames(25);
        EXPECT_EQ(s.part->destroyed, 1);
        auto* joint = s.weapon->GetComponent<engine::ConfigurableJoint>();
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->connectedBody(), s.organ->GetComponent<Rigidbody>());
        EXPECT_EQ(joint->xMotion(), engine::ConfigurableJointMotion::Locked);
        // Locked linear motion with free angular motion lets the organ hang from the weapon and
        // still turn about the joint.
        EXPECT_EQ(joint->angularXMotion(), engine::ConfigurableJointMotion::Free);
        EXPECT_TRUE(s.old->dragPoint->activeSelf());
    }
}

TEST_F(LeftoverProbesTest, OppositeGravityWithThrustOfMassTimesGravityHoldsABody) {
    engine::Physics::SetGravity({0, -9.81f, 0});
    // Built by hand because Body switches gravity off, and here gravity has to pull.
    GameObject* g = GameObject::Create("floater");
    g->transform()->SetPosition({0, 5, 0});
    g->AddComponent<engine::BoxCollider>();
    auto* body = g->AddComponent<Rigidbody>();
    body->SetMass(2);
    // The weight is mass times gravity, 2 x 9.81 = 19.62, so an equal upward thrust leaves no net
    // force. Either value changed alone would make the body drift from its height of 5 over the
    // 100 frames.
    g->AddComponent<bw::OppositeGravity>()->thrust = 2 * 9.81f;
    Frames(100);
    EXPECT_NEAR(g->transform()->position().y, 5, 0.001f);
}

}  // namespace
}  // namespace bwtest
