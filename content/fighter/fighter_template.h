#pragma once

namespace engine {
class GameObject;
}

namespace bw {

/// The fighter template: the fighter root (PlayerHealth) over the physical body and the animated body, both
/// on the skeleton of FighterSkeleton.
///
///   "Player"                      PlayerHealth
///     "PlayerModelPhysics"        the physical body
///       "ActualBoxer"/"Armature"/HIP ...   one rigid body per bone; flesh colliders and meshes on the
///                                 bone's "Mesh..." children; joints, followers and strengths on the parent
///       "HipSphere"               the hip ball: no collider, no gravity, turning fixed by RotatePlayer
///       "RollerBall_Left/Right"   the rolling-feet balls under the feet (BallMovement)
///     "PlayerModelAnimation"      PlayerAnimator over the animated bones, with the same meshes (lobby)
///
/// Hands "Hand_Left"/"Hand_Right" sit on the physical wrists with their grip points "GripPoint"; the camera
/// points ride on the physical spine and hip. The rig builder (GenerateActiveRigidbody) makes the body from
/// what is authored here; the combat library's organs, bones, muscles and vessels come from
/// FighterServices::bodyAuthoring once the flesh exists. Every collider of the body is on layer 0 and ignores
/// every other collider of the same body.
struct FighterTemplate {
    static constexpr const char* kTemplate = "Fighter/Player";
    /// Solver iterations a world with fighters needs, with warm-started joint rows: the fewest at which the
    /// drives track their targets as closely as 40 iterations did with every joint row started from zero
    /// (bench/fighter_bench), and the fighter stands, walks and swings (the on-body checks). From zero the
    /// drives that carry the body (above all the hip's ball drive) converge too little, and it sags and
    /// falls.
    static constexpr int kSolverIterations = 6;
    /// Share of the last step's impulse each joint row starts with (Physics::SetJointWarmStarting): more than
    /// Bullet's 0.85 for contacts, since the fighter's drives hold much the same load from step to step and
    /// track better with it at every iteration count.
    static constexpr float kJointWarmStarting = 0.95f;
    /// Radius of the navigation obstacle other fighters' paths keep clear of.
    static constexpr float kNavigationObstacleRadius = 0.35f;
    /// Mass of the hip ball, kg.
    static constexpr float kHipSphereMass = 1.0f;

    /// A new fighter at the origin, facing +Z.
    static engine::GameObject* Build();
    /// Registers "Fighter/Player" (and the skeleton templates) and sets up the physics world for fighters;
    /// safe to call more than once.
    static void RegisterTemplates();
    /// The physics world's solver as fighters need it: kSolverIterations, warm-started joint rows. The one
    /// place these are set for a world that holds fighters (RegisterTemplates calls it).
    static void SetUpWorld();
};

}  // namespace bw
