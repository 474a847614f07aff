#pragma once
#include <vector>

#include "engine/math/vector3.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Collider;

/// The physics world: stepping, queries, the layer collision matrix and pairwise ignoring.
///
/// The engine loop calls the installed step once per fixed step: one Bullet step of Time::fixedDeltaTime
/// (never Bullet's internal substeps, so a force added in a frame acts in exactly the next step), then
/// contact and trigger calls. Queries see colliders where their transforms are (moved transforms are synced
/// first).
struct Physics {
    static constexpr int DefaultRaycastLayers = ~(1 << 2);  ///< every layer but "Ignore Raycast"
    static constexpr int AllLayers = ~0;
    static constexpr float kInfinity = 3.4028235e38f;

    /// Puts the step into the frame's simulation phase and the interpolation into its own. Creating any
    /// physics component does it.
    static void Install();
    /// One step of the given length and the contact calls after it (the simulation phase does
    /// Simulate(fixedDeltaTime)).
    static void Simulate(float step);
    /// Moves the simulation's colliders and kinematic bodies to their transforms now.
    static void SyncTransforms();
    /// Writes interpolated poses of interpolating bodies into their transforms (call once a frame, after the
    /// fixed steps and before Update); the pose shown lags the simulation by up to one step.
    static void ApplyInterpolation();

    static Vector3 gravity();
    static void SetGravity(const Vector3& g);
    /// Velocity-solver iterations per step (default 10).
    static int defaultSolverIterations();
    static void SetDefaultSolverIterations(int n);
    /// Share (0..1) of each joint row's impulse from the last step that the row starts the next step with
    /// (default 0.85, as for contacts); 0 starts every joint row from zero.
    static float jointWarmStarting();
    static void SetJointWarmStarting(float factor);
    /// Whether queries with QueryTriggerInteraction::UseGlobal report triggers (default true).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool on);
    /// Relative speed below which contacts do not bounce (m/s, default 2).
    static float bounceThreshold();
    static void SetBounceThreshold(float speed);

    // ---- Collision filtering (effective at once, also for pairs already touching) ----
    /// Between two colliders, lasting until switched back.
    static void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
    static bool GetIgnoreCollision(const Collider* a, const Collider* b);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    /// Bit mask of the layers that layer collides with.
    static int GetLayerCollisionMask(int layer);

    // ---- Queries (direction need not be unit length; distances are along the normalised direction) ----
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
                        int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Every hit along the ray, nearest first; at most maxHits when maxHits > 0.
    static std::vector<RaycastHit> RaycastAll(
        const Vector3& origin, const Vector3& direction, float maxDistance = kInfinity,
        int layerMask = DefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal, int maxHits = 0);
    /// The nearest static collider on the ray (one without a body, not a trigger): the level as it stands,
    /// without anything that moves with a body. Allocates nothing.
    static bool RaycastStatic(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                              float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers);
    /// The first collider a sphere of radius meets when swept from origin along direction.
    static bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int layerMask = DefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Colliders touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(
        const Vector3& center, float radius, int layerMask = AllLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    /// Whether anything lies on the segment from start to end; hit is the nearest.
    static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit,
                         int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Linecast(const Vector3& start, const Vector3& end, int layerMask = DefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
};

}  // namespace engine
