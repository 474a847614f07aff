#pragma once
// A fresh engine and physics world per test, and builders for the usual bodies.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine {

class PhysicsTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.005f;

    void SetUp() override {
        Engine::Reset();
        Physics::SetGravity({0, -9.81f, 0});
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, false);
        Time::SetFixedDeltaTime(kStep);
    }
    void TearDown() override { Engine::Reset(); }

    /// A box collider on a new object; with mass > 0 also a body (kinematic when asked).
    static GameObject* Box(const char* name, Vector3 position, Vector3 size, float mass = 0.f,
                           bool kinematic = false, Transform* parent = nullptr) {
        GameObject* g = parent ? GameObject::Create(name, parent) : GameObject::Create(name);
        g->transform()->SetPosition(position);
        g->AddComponent<BoxCollider>()->SetSize(size);
        if (mass > 0 || kinematic) {
            auto* rb = g->AddComponent<Rigidbody>();
            rb->SetMass(mass > 0 ? mass : 1.f);
            rb->SetIsKinematic(kinematic);
        }
        return g;
    }
    static GameObject* Floor(float top = 0.f) { return Box("Floor", {0, top - 0.5f, 0}, {40, 1, 40}); }

    static void Step(int steps, float h = kStep) {
        for (int i = 0; i < steps; ++i) Physics::Simulate(h);
    }
};

}  // namespace engine
