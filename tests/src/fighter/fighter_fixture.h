#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/composition_root.h"
#include "content/fighter/fighter_demo_move_set.h"
#include "content/fighter/fighter_template.h"
#include "content/weapons/test_sword.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/hand.h"
#include "src/fighter/handle.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/move_set.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// Angle between two rotations, degrees.
inline float AngleBetween(const engine::Quaternion& a, const engine::Quaternion& b) {
    return engine::Quaternion::Angle(a, b);
}

/// A headless world with a floor at height 0 and the physics step of a fight (0.005 s); one frame is one
/// step. Fighters come from the template, in their fight mode (only the physical body seen).
class FighterWorld : public EngineTest {
protected:
    static constexpr float kStep = 0.005f;

    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Warning);
        bw::CompositionRoot::Install();
        engine::Time::SetFixedDeltaTime(kStep);
        engine::Physics::SetGravity({0.0f, -9.81f, 0.0f});
        bw::FighterTemplate::RegisterTemplates();
        bw::TestSword::RegisterTemplates();
        floor = engine::GameObject::Create("Floor");
        floor->transform()->SetPosition({0.0f, -0.5f, 0.0f});
        floor->AddComponent<engine::BoxCollider>()->SetSize({60.0f, 1.0f, 60.0f});
    }
    /// A fighter standing at position in the demo stance (the move set loaded, the first step taken).
    bw::PlayerHealth* Spawn(engine::Vector3 position = {}, float yaw = 0.0f, bool withMoveSet = true,
                            bool twoHanded = false) {
        engine::GameObject* f = engine::Templates::Instantiate(bw::FighterTemplate::kTemplate);
        f->transform()->SetPosition(position);
        f->transform()->SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
        auto* health = f->GetComponent<bw::PlayerHealth>();
        health->OnlyPhysical();
        if (withMoveSet)
            health->playerAnimator->SetMoveSet(bw::FighterDemoMoveSet::Build(twoHanded), false, true);
        return health;
    }

    /// A sword in the fighter's hand (right by default).
    engine::GameObject* Arm(bw::PlayerHealth& fighter, bool twoHanded = false, bool left = false) {
        engine::GameObject* sword = engine::Templates::Instantiate(
            twoHanded ? bw::TestSword::kTwoHandedTemplate : bw::TestSword::kTemplate);
        bw::Hand& hand = left ? *fighter.leftHand : *fighter.rightHand;
        EXPECT_TRUE(bw::TestSword::PutInHand(*sword, hand, fighter));
        return sword;
    }

    void Step(int steps = 1) { RunFrames(steps, double(kStep)); }
    void Seconds(double s) { Step(int(std::lround(s / kStep))); }

    static engine::GameObject* PhysicsBone(bw::PlayerHealth& f, bw::JointType joint) {
        return bw::Generic::FindChildObject(f.physicalPlayer->transform(), bw::EnumName(joint));
    }
    static engine::GameObject* AnimatedBone(bw::PlayerHealth& f, bw::JointType joint) {
        return bw::Generic::FindChildObject(f.playerAnimator->transform(), bw::EnumName(joint));
    }
    static float HipHeight(bw::PlayerHealth& f) {
        return PhysicsBone(f, bw::JointType::HIP)->transform()->position().y;
    }
    static engine::Vector3 HipPosition(bw::PlayerHealth& f) {
        return PhysicsBone(f, bw::JointType::HIP)->transform()->position();
    }

    /// The physical bone's rotation relative to its parent bone, against the animated bone's local rotation.
    static float TrackingError(bw::PlayerHealth& f, bw::JointType joint) {
        engine::Transform* p = PhysicsBone(f, joint)->transform();
        engine::Transform* a = AnimatedBone(f, joint)->transform();
        const engine::Quaternion local = engine::Quaternion::Inverse(p->parent()->rotation()) * p->rotation();
        return AngleBetween(local, a->localRotation());
    }

    engine::GameObject* floor = nullptr;
};

}  // namespace bwtest
