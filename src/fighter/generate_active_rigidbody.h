#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class ConfigurableJoint;
class GameObject;
}  // namespace engine

namespace bw {

class Hand;
class PlayerAnimator;
class PlayerHealth;

/// The rig builder: turns a fighter's physical skeleton into its physical body. Every bone gets a rigid body
/// and a mass, every parent-child bone pair a configurable joint with its motions, limits, axes and drives, a
/// JointStrength with its step-down list and a joint follower that copies the animated bone; the hip gets the
/// ball joint to the hip sphere. Rules go by bone name (first matching row wins); what they leave "as it was"
/// is what the fighter template authored on the joint before the build.
///
/// It runs while a fighter template is built, never on a fighter in play. The damageable body parts and the
/// part numbering belong to the combat library (FighterServices::bodyAuthoring; without it the body has
/// none); the paint components come with wound painting.
class GenerateActiveRigidbody : public engine::Cloneable<GenerateActiveRigidbody> {
public:
    /// The largest finite single-precision value: a drive without force bound.
    static constexpr float kNoForceBound = 3.4028235e38f;
    static constexpr float kBallSpring = 10000.0f;
    static constexpr float kBallDamper = 2700.0f;

    /// The ball body under the hips; its rigid body is the ball joint's connected body.
    engine::Ref<engine::GameObject> hipSphere;
    /// Joints of roller-blade feet; the build connects them to the knee bodies.
    engine::Ref<engine::ConfigurableJoint> rollerBladeLeft;
    engine::Ref<engine::ConfigurableJoint> rollerBladeRight;
    /// The hands that receive the wrist bodies.
    engine::Ref<Hand> handLeft;
    engine::Ref<Hand> handRight;
    /// Drive damper = this x drive spring (wrists: the second factor).
    float jointDampenerModifier = 0.09f;
    float jointDampenerModifierWrists = 0.05f;
    /// Root of the animated body's meshes.
    engine::Ref<engine::GameObject> animationMeshRoot;
    /// Where every walk begins; the tool's own object.
    engine::Ref<engine::GameObject> mainObject;
    /// The animated skeleton ("PlayerModelAnimation"), found by the walks.
    engine::Ref<engine::GameObject> animationObject;
    engine::Ref<PlayerAnimator> playerAnimator;
    engine::Ref<PlayerHealth> playerHealth;

    /// The full build: preparation, clearing, bodies, joints, rigid-body settings, part numbers, shared
    /// materials.
    void DOSHIT();
    /// Preparation and clearing only.
    void ClearActiveRagdoll();
    /// Rebuilds the animator's joint list from the animated bones; false (logged) on a bone that names no
    /// joint.
    bool CreateFighterJoints();
    /// Preparation and the rigid-body settings only.
    void UpdateRigidbodiesAction();
    /// The build on a freshly authored tree: DOSHIT without the clearing, so joints the template authored
    /// keep what the rules leave as it was.
    void Build();

    /// Mass of a bone's body by name; other bones keep an existing body's mass (a new body has 20).
    static float MassFor(const std::string& boneName, bool bodyExisted, float existingMass);
    /// Drive spring and strength list of the joint to a child bone.
    static float SpringFor(const std::string& childName);
    static std::vector<float> StrengthListFor(const std::string& childName);

    void OnCloned(const engine::CloneMap& map) override;

private:
    void Prepare();
    void Clear();
    void BuildBodies();
    void BuildBody(engine::GameObject& bone);
    void BuildBallJoint(engine::GameObject& hip);
    void BuildJoints();
    void BuildJointsOf(engine::GameObject& parent);
    void BuildJoint(engine::GameObject& parent, engine::GameObject& child);
    void UpdateRigidbodies();
    void NumberParts();
    void FillSharedMaterialRenderers();
    /// Depth first from mainObject by the walk rules; visit sees every object met.
    void Walk(const std::function<void(engine::GameObject&)>& visit, bool rememberAnimation);
};

}  // namespace bw
