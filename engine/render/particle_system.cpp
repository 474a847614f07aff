/*
 * Simulates particles on the CPU and turns the live ones into one mesh of camera-facing quads.
 * Update scales the frame time and passes it to Step, which emits, moves, collides, drops expired
 * particles and then reports hits. Play, Stop and Pause only set flags and cycle state that the
 * next Step reads, while bounds and PrepareMesh read the particle list Step leaves behind.
 * Positions and velocities stay in the chosen simulation space and go to world space for raycasts
 * and drawing. The raycast function is one static value shared by all systems.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture_2d.h"

namespace engine {

namespace {

// A function-local static is constructed on first use, so the raycast can be installed even during
// static initialisation.
ParticleSystem::WorldRaycast& Raycast() {
    static ParticleSystem::WorldRaycast r;
    return r;
}

// A soft round dot, so untextured particles look like particles rather than squares.
const std::shared_ptr<Material>& DefaultParticleMaterial() {
    static auto m = [] {
        auto tex = std::make_shared<Texture2D>(32, 32);
        tex->name = "Default-Particle";
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // Maps pixel centres to -1..1 around the middle of the texture: x = 0 gives
                // -0.96875 and x = 31 gives 0.96875.
                float dx = (x + 0.5f) / 16.f - 1.f, dy = (y + 0.5f) / 16.f - 1.f;
                float a = Mathf::Clamp01(1.f - std::sqrt(dx * dx + dy * dy));
                // Smoothstep eases the fade at centre and rim: a = 0.5 stays 0.5, a = 0.25 drops
                // to about 0.156. Corners lie beyond distance 1 and are fully transparent.
                tex->SetPixel(x, y, Color(1, 1, 1, a * a * (3 - 2 * a)));
            }
        tex->SetWrapMode(TextureWrapMode::Clamp);
        tex->Apply();
        auto mat = std::make_shared<Material>(Shader::Find("Particles/Alpha"));
        mat->name = "Default-Particle";
        mat->SetMainTexture(tex);
        return mat;
    }();
    return m;
}

}  // namespace

ParticleSystem::ParticleSystem() {
    materials_ = {DefaultParticleMaterial()};
    shadowCastingMode = ShadowCastingMode::Off;
    receiveShadows = false;
}

// Carries over the settings but no run state: the copy starts stopped, with no particles, events
// or collision listeners, and builds its own mesh when first drawn.
ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : Cloneable(other),
      main(other.main),
      emission(other.emission),
      shape(other.shape),
      collision(other.collision),
      randomSeed(other.randomSeed) {}

void ParticleSystem::SetWorldRaycast(WorldRaycast raycast) {
    Raycast() = std::move(raycast);
}
const ParticleSystem::WorldRaycast& ParticleSystem::worldRaycast() {
    return Raycast();
}

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    return GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* p : Targets(withChildren)) {
        // A system that is paused, or still has particles finishing after Stop, keeps its cycle
        // position and random sequence. Only one that is not playing restarts, and reseeding makes
        // it repeat the same sequence.
        if (!p->playing_) {
            p->time_ = 0;
            p->emitAccumulator_ = 0;
            p->nextBurst_ = 0;
            p->random_.SetSeed(p->randomSeed);
        }
        p->playing_ = true;
        p->paused_ = false;
        p->emitting_ = true;
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* p : Targets(withChildren)) {
        // Without clearing, playing_ stays true so that Step goes on moving the remaining
        // particles; Step resets it once the last one has expired.
        p->emitting_ = false;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            p->particles_.clear();
            p->playing_ = false;
        }
        p->paused_ = false;
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* p : Targets(withChildren))
        if (p->playing_) p->paused_ = true;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* p : Targets(withChildren)) {
        p->particles_.clear();
        p->events_.clear();
    }
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    for (ParticleSystem* p : Targets(withChildren)) {
        if (restart) {
            p->particles_.clear();
            p->playing_ = false;
        }
        // Play also lifts a pause, without which Step would return at once. It gets false because
        // this loop already visits the children.
        p->Play(false);
        for (float left = std::max(t, 0.f); left > 0;) {
            // Long spans are cut into steps of at most 1/30 s to keep motion and collisions close
            // to normal play: t = 0.05 runs one step of 0.0333 and one of 0.0167. simulationSpeed
            // is not applied here.
            float dt = std::min(left, 1.f / 30.f);
            p->Step(dt);
            left -= dt;
        }
        p->paused_ = true;
    }
}

Matrix4x4 ParticleSystem::SimulationMatrix() const {
    return main.simulationSpace == ParticleSystemSimulationSpace::World ? Matrix4x4::identity
                                                                        : transform()->localToWorldMatrix();
}

void ParticleSystem::EmitOne() {
    // At the limit the new particle is dropped, not queued for later.
    if (int(particles_.size()) >= main.maxParticles) return;
    Particle p;
    Vector3 dir = Vector3::forward, pos = Vector3::zero;
    if (shape.enabled) {
        if (shape.shapeType == ParticleSystemShapeType::Cone) {
            Vector2 d = random_.insideUnitCircle();
            pos = Vector3{d.x, d.y, 0} * shape.radius;
            // The same disc point sets both place and tilt, so particles at the centre go straight
            // and those at the rim lean by the full angle: 25 degrees gives a spread of 0.466. The
            // clamp stops short of 90 degrees, where the tangent grows without bound.
            const float spread = std::tan(Mathf::Clamp(shape.angle, 0.f, 89.f) * Mathf::Deg2Rad);
            dir = Vector3{d.x * spread, d.y * spread, 1.f}.normalized();
        } else {
            dir = random_.onUnitSphere();
            if (shape.shapeType == ParticleSystemShapeType::Hemisphere && dir.z < 0) dir.z = -dir.z;
            pos = dir * (shape.radius * random_.value());
        }
    }
    // The floor keeps a particle from starting with no lifetime. The order of the random draws in
    // this method matters, as changing it alters what a given seed produces.
    p.startLifetime = p.remainingLifetime = std::max(main.startLifetime.Evaluate(random_), 1e-3f);
    p.startSize = main.startSize.Evaluate(random_);
    p.startColor = main.startColor;
    const float speed = main.startSpeed.Evaluate(random_);
    // World-space particles are converted once, at birth, so they stay behind when the object
    // moves; local ones keep following it.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        const Transform* t = transform();
        p.position = t->TransformPoint(pos);
        p.velocity = t->TransformDirection(dir) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::Step(float dt) {
    // Cleared before the early return, so a paused or stopped system doesn't keep reporting old
    // hits.
    events_.clear();
    if (dt <= 0 || !playing_ || paused_) return;
    if (emitting_) {
        float cycleTime = time_ + dt;
        if (emission.enabled) {
            // Fractions of a particle carry over between steps: at 10 per second and dt = 0.016
            // each step adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
            emitAccumulator_ += emission.rateOverTime.Evaluate(random_) * dt;
            // The small slack keeps float sums such as 20 x 0.02 x 10 from falling just short of a whole
            // particle.
            int n = int(emitAccumulator_ + 1e-4f);
            emitAccumulator_ -= float(n);
            Emit(n);
            // Bursts must be listed in ascending time, because an entry is not looked at until
            // those before it have fired. The index makes each fire once per cycle.
            while (nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= cycleTime) {
                Emit(emission.bursts[nextBurst_].count);
                ++nextBurst_;
            }
        }
        time_ = cycleTime;
        if (time_ >= main.duration) {
            if (main.loop) {
                // Keeps the overshoot so that cycles don't drift: with a duration of 5, a time of
                // 5.01 becomes 0.01. The minimum avoids a remainder by zero.
                time_ = std::fmod(time_, std::max(main.duration, 1e-3f));
                nextBurst_ = 0;
            } else {
                time_ = main.duration;
                emitting_ = false;
            }
        }
    }

    const Vector3 gravity = Vector3{0, -9.81f, 0} * main.gravityModifier;
    const bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Transform* t = transform();
    const auto& ray = Raycast();
    const bool collide = collision.enabled && ray;
    // Local velocities are relative to the object, so gravity is turned into its space and still
    // pulls down in the world when the object is tilted.
    const Vector3 localGravity = local ? t->InverseTransformDirection(gravity) : gravity;
    for (auto& p : particles_) {
        p.remainingLifetime -= dt;
        // Expired particles stay in the list until the erase after the loop, which keeps this
        // iteration valid.
        if (p.remainingLifetime <= 0) continue;
        p.velocity += localGravity * dt;
        const Vector3 from = p.position;
        p.position += p.velocity * dt;
        if (!collide) continue;
        Vector3 a = local ? t->TransformPoint(from) : from;
        Vector3 b = local ? t->TransformPoint(p.position) : p.position;
        Vector3 seg = b - a;
        float len = seg.magnitude();
        // Too short a move gives no usable direction, and dividing by its length could divide by
        // zero.
        if (len < 1e-6f) continue;
        Vector3 dir = seg / len;
        ParticleRaycastHit hit;
        // Lengthening the ray by the radius makes the particle's edge touch the surface rather
        // than its centre: size 0.1 at scale 1 adds 0.05.
        const float radius = p.startSize * 0.5f * collision.radiusScale;
        if (!ray(a, dir, len + radius, collision.collidesWith, hit)) continue;
        Vector3 worldVel = local ? t->TransformDirection(p.velocity) : p.velocity;
        // Records the world velocity before the bounce, so handlers can judge the strength of the
        // impact.
        events_.push_back({hit.point, hit.normal, worldVel, Ref<GameObject>(hit.object)});
        // Both factors scale the whole reflected velocity: bounce 0.5 and dampen 0.2 leave 0.4 of
        // it, so 10 m/s becomes 4.
        Vector3 bounced =
            Vector3::Reflect(worldVel, hit.normal) * collision.bounce * (1.f - collision.dampen);
        // Rests the particle one radius off the surface, so that with a positive radius the next
        // ray doesn't start on it.
        Vector3 rest = hit.point + hit.normal * radius;
        p.position = local ? t->InverseTransformPoint(rest) : rest;
        p.velocity = local ? t->InverseTransformDirection(bounced) : bounced;
        // The loss may use up the remaining time; the particle then goes in this same step, but
        // its event stays.
        p.remainingLifetime -= p.startLifetime * collision.lifetimeLoss;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0; });
    if (!emitting_ && particles_.empty()) playing_ = false;

    // Handlers run only after movement and removal are finished, so they see the step's final
    // particles.
    if (!events_.empty() && collision.sendCollisionMessages) {
        std::vector<GameObject*>& hitObjects = hitObjects_;
        hitObjects.clear();
        for (const auto& e : events_)
            if (GameObject* g = e.colliderObject.get())
                if (std::find(hitObjects.begin(), hitObjects.end(), g) == hitObjects.end())
                    hitObjects.push_back(g);
        // By index: a handler may add components.
        const auto& components = gameObject()->components();
        for (GameObject* g : hitObjects) {
            // A handler may destroy the object that was hit; the remaining handlers and the event
            // are then skipped for it.
            Ref<GameObject> alive(g);
            for (size_t i = 0; i < components.size() && alive; ++i) {
                Component* c = components[i].get();
                if (c->isDestroyRequested()) continue;
                if (auto* handler = detail::ComponentAs<IParticleCollisionHandler>(c))
                    handler->OnParticleCollision(g);
            }
            if (alive) collided_.Invoke(g);
        }
    }
}

int ParticleSystem::GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const {
    out.clear();
    for (const auto& e : events_)
        if (e.colliderObject.get() == other) out.push_back(e);
    return int(out.size());
}

void ParticleSystem::Awake() {
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::Update() {
    // Only this path applies simulationSpeed; direct calls to Step take their time unscaled.
    Step(Time::deltaTime() * main.simulationSpeed);
}

Bounds ParticleSystem::bounds() const {
    Bounds b;
    b.center = transform()->position();
    if (particles_.empty()) return b;
    const Matrix4x4 m = SimulationMatrix();
    // Starts the box at a real particle, since starting at the origin would stretch it there.
    Vector3 first = m.MultiplyPoint3x4(particles_[0].position);
    b.SetMinMax(first, first);
    float size = 0;
    for (const auto& p : particles_) {
        b.Encapsulate(m.MultiplyPoint3x4(p.position));
        size = std::max(size, p.startSize);
    }
    // Only centres were enclosed, so the largest size pads the box for the quads around them.
    b.Expand(size);
    return b;
}

Mesh* ParticleSystem::PrepareMesh(const Camera* camera, Matrix4x4& objectToWorld) {
    if (particles_.empty()) return nullptr;
    // The vertices below are already in world space, so the renderer must not transform them
    // again.
    objectToWorld = Matrix4x4::identity;
    const Matrix4x4 m = SimulationMatrix();
    const Quaternion facing = camera ? camera->transform()->rotation() : Quaternion::identity;
    const Vector3 right = facing * Vector3::right, up = facing * Vector3::up;
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<Color> c;
    std::vector<int> tri;
    v.reserve(particles_.size() * 4);
    for (const auto& p : particles_) {
        Vector3 centre = m.MultiplyPoint3x4(p.position);
        // The size is applied after the matrix, so the object's scale spreads the centres but
        // doesn't enlarge the quads.
        Vector3 r = right * (p.startSize * 0.5f), u = up * (p.startSize * 0.5f);
        int b = int(v.size());
        v.insert(v.end(), {centre - r - u, centre - r + u, centre + r + u, centre + r - u});
        uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
        c.insert(c.end(), 4, p.startColor);
        // Two clockwise triangles share the diagonal from b to b + 2; the second particle has b =
        // 4 and gives 4, 5, 6 and 4, 6, 7.
        tri.insert(tri.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    if (!mesh_) {
        mesh_ = std::make_unique<Mesh>();
        mesh_->name = "Particles";
        mesh_->MarkDynamic();
    }
    // The mesh is reused, so old data must go before a different particle count is set. Vertices
    // come before triangles, whose indices are checked against them.
    mesh_->Clear();
    mesh_->SetVertices(std::move(v));
    mesh_->SetUVs(0, std::move(uv));
    mesh_->SetColors(std::move(c));
    mesh_->SetTriangles(tri);
    return mesh_.get();
}

}  // namespace engine
