#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/random.h"
#include "engine/math/vector3.h"
#include "engine/render/mesh.h"
#include "engine/render/renderer.h"

namespace engine {

class GameObject;

/// A constant, or a random value between two constants per particle.
struct MinMaxCurve {
    enum class Mode { Constant, TwoConstants };
    Mode mode = Mode::Constant;
    float constantMin = 0;
    float constantMax = 0;

    MinMaxCurve() = default;
    MinMaxCurve(float constant) : constantMin(constant), constantMax(constant) {}
    MinMaxCurve(float min, float max) : mode(Mode::TwoConstants), constantMin(min), constantMax(max) {}
    float constant() const { return constantMax; }
    float Evaluate(Random& random) const {
        return mode == Mode::Constant ? constantMax : random.Range(constantMin, constantMax);
    }
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float startLifetime = 1;
    float remainingLifetime = 1;
    float startSize = 1;
    Color startColor = Color::white;
};

/// Where a particle hit the world.
struct ParticleCollisionEvent {
    Vector3 intersection;
    Vector3 normal;
    Vector3 velocity;
    Ref<GameObject> colliderObject;
};

/// What the world raycast reports.
struct ParticleRaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0;
    GameObject* object = nullptr;
};

/// Components on a particle system's object that implement this hear of its particles' collisions, once per
/// step for each object hit.
class IParticleCollisionHandler {
public:
    virtual ~IParticleCollisionHandler() = default;
    virtual void OnParticleCollision(GameObject* other) = 0;
};

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Cone, Sphere, Hemisphere };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };

/// CPU particles drawn as camera-facing quads: emission over time and in bursts from a cone or sphere,
/// gravity, and collision with the world through a raycast the physics module installs (SetWorldRaycast), so
/// this module does not depend on physics. Simulates in Update with the frame's game time.
class ParticleSystem : public Cloneable<ParticleSystem, Renderer> {
public:
    struct MainModule {
        /// Seconds of one emission cycle.
        float duration = 5;
        bool loop = true;
        /// Seconds each particle lives; constantMax is the longest any particle can live.
        MinMaxCurve startLifetime = 5.f;
        /// Metres per second along the emission direction.
        MinMaxCurve startSpeed = 5.f;
        /// Metres across.
        MinMaxCurve startSize = 0.1f;
        Color startColor = Color::white;
        /// Multiplies the world's gravity (9.81 m/s^2 down).
        float gravityModifier = 0;
        int maxParticles = 1000;
        bool playOnAwake = true;
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1;
    };
    struct Burst {
        /// Seconds into the cycle.
        float time = 0;
        int count = 10;
    };
    struct EmissionModule {
        bool enabled = true;
        /// Particles per second.
        MinMaxCurve rateOverTime = 10.f;
        std::vector<Burst> bursts;
    };
    struct ShapeModule {
        bool enabled = true;
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
        /// Cone half-angle in degrees, around the object's +Z.
        float angle = 25;
        /// Metres: the cone's base or the sphere.
        float radius = 1;
    };
    struct CollisionModule {
        bool enabled = false;
        /// Fraction of speed lost at each hit (0..1).
        float dampen = 0;
        /// Fraction of speed kept along the bounce (0..1).
        float bounce = 1;
        /// Fraction of a particle's start lifetime lost at each hit (1 kills it).
        float lifetimeLoss = 0;
        /// Scales the particle radius used for the test.
        float radiusScale = 1;
        uint32_t collidesWith = 0xFFFFFFFFu;
        bool sendCollisionMessages = true;
    };

    ParticleSystem();
    ParticleSystem(const ParticleSystem& other);

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;
    CollisionModule collision;
    /// The generator's seed, used at each restart.
    uint32_t randomSeed = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    /// Removes every particle (playing goes on).
    void Clear(bool withChildren = true);
    /// Advances t seconds at once (from the start when restart), then stays paused.
    void Simulate(float t, bool withChildren = true, bool restart = true);
    /// Emits count particles now.
    void Emit(int count);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isStopped() const { return !playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    int particleCount() const { return int(particles_.size()); }
    /// Seconds into the current cycle.
    float time() const { return time_; }

    const std::vector<Particle>& particles() const { return particles_; }
    int GetParticles(std::vector<Particle>& out) const {
        out = particles_;
        return particleCount();
    }
    void SetParticles(const std::vector<Particle>& particles) { particles_ = particles; }

    /// The collisions of the last step with one object; returns how many.
    int GetCollisionEvents(GameObject* other, std::vector<ParticleCollisionEvent>& out) const;
    /// Raised after each step for every object particles hit in it.
    Event<GameObject*>& particleCollided() { return collided_; }

    /// The world test the collision module uses: true with a hit along the segment from origin along
    /// direction (unit) up to maxDistance against layerMask. Unset means particles pass through the world.
    using WorldRaycast = std::function<bool(const Vector3& origin, const Vector3& direction,
                                            float maxDistance, uint32_t layerMask, ParticleRaycastHit& hit)>;
    static void SetWorldRaycast(WorldRaycast raycast);
    static const WorldRaycast& worldRaycast();

    /// Advances the simulation by dt seconds (Update calls it with the frame's time).
    void Step(float dt);

    void Awake() override;
    void Update() override;
    Bounds bounds() const override;
    Mesh* PrepareMesh(const Camera* camera, Matrix4x4& objectToWorld) override;

private:
    std::vector<ParticleSystem*> Targets(bool withChildren);
    void EmitOne();
    Matrix4x4 SimulationMatrix() const;

    std::vector<Particle> particles_;
    std::vector<ParticleCollisionEvent> events_;
    std::vector<GameObject*> hitObjects_;  // scratch of Step, kept for its storage
    Event<GameObject*> collided_;
    Random random_;
    float time_ = 0;
    float emitAccumulator_ = 0;
    size_t nextBurst_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
    std::unique_ptr<Mesh> mesh_;
};

}  // namespace engine
