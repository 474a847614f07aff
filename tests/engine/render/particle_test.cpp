/*
 * Drives particle systems by hand with fixed steps, so that counts and positions can be worked out
 * beforehand. Each test takes an empty, stopped system from the fixture, sets its modules, then
 * calls Play and Step and looks at the particles. Collisions go through a raycast hook shared by
 * all systems, which the fixture clears after each test.
 */
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/particle_system.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class ParticleTest : public bwtest::EngineTest {
protected:
    void TearDown() override {
        // The hook is static and may hold a lambda that refers to locals of the finished test, so
        // it is removed before the engine is torn down.
        ParticleSystem::SetWorldRaycast(nullptr);
        EngineTest::TearDown();
    }
    ParticleSystem* System(const char* name = "Blood") {
        GameObject* go = GameObject::Create(name);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = false;
        // Leaves the system stopped with no particles, even if adding the component had already
        // started it.
        ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
        return ps;
    }
};

TEST_F(ParticleTest, EmitsAtItsRateAndInBurstsAndParticlesDieAtTheirLifetime) {
    ParticleSystem* ps = System();
    ps->main.startLifetime = 0.5f;
    ps->main.duration = 10;
    ps->emission.rateOverTime = 20.f;
    ps->emission.bursts = {{0.25f, 30}};
    ps->Play();
    for (int i = 0; i < 10; ++i) ps->Step(0.02f);  // 0.2 s
    // 20 per second for 0.2 s gives 4.
    EXPECT_EQ(ps->particleCount(), 4);
    ps->Step(0.06f);  // crosses the burst at 0.25 s
    // At 0.26 s the rate has given 5 (20 * 0.26 = 5.2, the fraction waits) and the burst 30. None
    // has reached its 0.5 s lifetime yet.
    EXPECT_EQ(ps->particleCount(), 35);
    ps->emission.rateOverTime = 0.f;
    // 0.6 s more outlasts the 0.5 s lifetime of the youngest particle, while the 10 s cycle is far
    // from over.
    for (int i = 0; i < 30; ++i) ps->Step(0.02f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying()) << "a looping or unfinished cycle keeps playing";
}

TEST_F(ParticleTest, StopClearPauseAndSimulate) {
    ParticleSystem* ps = System();
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    ps->main.startLifetime = MinMaxCurve(0.2f, 0.4f);
    EXPECT_FLOAT_EQ(ps->main.startLifetime.constantMax, 0.4f);
    ps->emission.rateOverTime = 100.f;
    ps->Simulate(0.3f);
    EXPECT_TRUE(ps->isPaused());
    const int count = ps->particleCount();
    // Of the 30 emitted in 0.3 s, those from the last 0.2 s cannot have died, as the shortest
    // lifetime is 0.2 s.
    EXPECT_GT(count, 10);
    ps->Step(0.1f);
    EXPECT_EQ(ps->particleCount(), count) << "paused";
    ps->Play();
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    ps->Step(0.1f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped()) << "stopped once the last particle is gone";
    // The cycle ends by itself without loop.
    ps->Play();
    // 1.2 s covers the 0.5 s cycle plus the longest lifetime of 0.4 s.
    for (int i = 0; i < 60; ++i) ps->Step(0.02f);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(ParticleTest, ParticlesHitTheWorldThroughTheRaycastHookAndReportIt) {
    GameObject* floor = GameObject::Create("Floor");
    // The world: a floor at y = 0.
    int rays = 0;
    ParticleSystem::SetWorldRaycast(
        [&](const Vector3& o, const Vector3& d, float maxDistance, uint32_t mask, ParticleRaycastHit& hit) {
            ++rays;
            // Rays that are level or point up cannot reach the floor from above; refusing them
            // also keeps the division below from dividing by zero.
            if (!(mask & 1u) || d.y >= 0) return false;
            // Solves o.y + t * d.y = 0: from a height of 0.5 straight down, t is 0.5.
            const float t = -o.y / d.y;
            if (t < 0 || t > maxDistance) return false;
            hit.point = o + d * t;
            hit.normal = Vector3::up;
            hit.distance = t;
            hit.object = floor;
            return true;
        });
    struct Catcher : Cloneable<Catcher>, IParticleCollisionHandler {
        std::vector<GameObject*> hits;
        int events = 0;
        void OnParticleCollision(GameObject* other) override {
            hits.push_back(other);
            std::vector<ParticleCollisionEvent> e;
            // The events of the current step are fetched inside the callback and added up, so
            // three particles hitting in one call still count as three.
            events += GetComponent<ParticleSystem>()->GetCollisionEvents(other, e);
            for (auto& ev : e) EXPECT_NEAR(ev.intersection.y, 0.f, 1e-4f);
        }
    };
    ParticleSystem* ps = System();
    ps->transform()->SetPosition({0, 1, 0});
    ps->transform()->SetEulerAngles({90, 0, 0});  // +Z turned to point down
    ps->main.simulationSpace = ParticleSystemSimulationSpace::World;
    ps->main.startSpeed = 10.f;
    ps->main.startLifetime = 5.f;
    ps->main.startSize = 0.f;
    // Without spread or radius the particles leave from one point along one line, so their height
    // follows from speed and time alone.
    ps->shape.angle = 0;
    ps->shape.radius = 0;
    ps->emission.rateOverTime = 0.f;
    ps->collision.enabled = true;
    ps->collision.lifetimeLoss = 1.f;
    auto* catcher = ps->gameObject()->AddComponent<Catcher>();
    ps->Play();
    ps->Emit(3);
    ps->Step(0.05f);
    EXPECT_TRUE(catcher->hits.empty()) << "half a metre above the floor still";
    // At speed 10 the first 0.05 s brought them from y = 1 to 0.5; this step would carry them to
    // -0.5, so the path crosses the floor.
    ps->Step(0.1f);
    ASSERT_EQ(catcher->hits.size(), 1u) << "one call per object hit in a step";
    EXPECT_EQ(catcher->hits[0], floor);
    EXPECT_EQ(catcher->events, 3);
    EXPECT_EQ(ps->particleCount(), 0) << "lifetime loss 1 kills them at the hit";

    // With collision off (or no world) they fall through.
    ps->collision.enabled = false;
    ps->Emit(2);
    // 0.5 s at speed 10 takes them from y = 1 to about -4.
    for (int i = 0; i < 5; ++i) ps->Step(0.1f);
    EXPECT_EQ(catcher->hits.size(), 1u);
    EXPECT_LT(ps->particles()[0].position.y, -1.f);
}

TEST_F(ParticleTest, GravityBendsThePathAndTheSeedRepeatsIt) {
    // Each run builds its own system and destroys it after copying the particles out, so the
    // second run starts from the same state as the first. The seed is set before Play and Emit,
    // which draw the random speeds.
    auto run = [&](uint32_t seed) {
        ParticleSystem* ps = System();
        ps->randomSeed = seed;
        ps->main.gravityModifier = 1;
        ps->main.startSpeed = MinMaxCurve(1.f, 3.f);
        ps->emission.rateOverTime = 0.f;
        ps->Play();
        ps->Emit(5);
        for (int i = 0; i < 10; ++i) ps->Step(0.05f);
        std::vector<Particle> out;
        ps->GetParticles(out);
        DestroyImmediate(ps->gameObject());
        return out;
    };
    auto a = run(7), b = run(7);
    ASSERT_EQ(a.size(), 5u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].position, b[i].position);
        // At 9.81 the fall adds about -4.9, which leaves room for a small upward start speed.
        EXPECT_LT(a[i].velocity.y, -4.f) << "0.5 s of gravity";
    }
}

}  // namespace
