#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "tools/moveset_gen/body_pose.h"

namespace bw::authoring {

/// How the upper body bends for a key, in degrees: forward lean and turn to the right (split over the two
/// spine joints).
struct Torso {
    float lean = 0.0f;
    float twist = 0.0f;
};

/// Where a fist goes, in the fighter's frame (standing at the origin, facing +z, right is +x): the grip point
/// and the direction the main blade points (zero: free).
struct ArmGoal {
    engine::Vector3 grip;
    engine::Vector3 axis;
};

/// One key pose of a move.
struct Key {
    double time = 0.0;
    Torso torso;
    std::optional<ArmGoal> right, left;
    /// Two-handed: the other hand on the handle this far from the first fist (metres along the handle).
    std::optional<float> offAlong;
};

struct MovePlan {
    std::string name;
    std::vector<Key> keys;
};

/// The weapon families whose poses the built-in move sets share.
enum class Family { OneHanded, SwordAndShield, DualWield, TwoHandedSword, Polearm };

struct FamilyInput {
    Family family = Family::OneHanded;
    /// The main tip's distance from the fist, metres.
    float reach = 0.7f;
    /// Where the other hand holds a two-handed item, along the handle from the first fist (negative: behind
    /// it, towards the pommel or the butt; positive: ahead of it, towards the head).
    float offAlong = -0.2f;
    /// The Action6 move loops (Continuous) instead of running once.
    bool loopingSpecial = false;
};

/// The stance, the seven attacks and the four blocks for a main weapon in the right hand. The walk moves,
/// the stance change and the opening move are built by the move-set builder.
std::vector<MovePlan> RightHandedPlans(const FamilyInput& input);
/// The same plans for a main weapon in the left hand: goals mirrored, left and right moves swapped.
std::vector<MovePlan> MirroredPlans(const std::vector<MovePlan>& plans);

/// The stance pose's legs, hip and scapulae, and the arms' first guesses, for a right-handed fighter.
BodyPose StanceBase();
/// The spine and neck angles for a torso.
void ApplyTorso(BodyPose& pose, const Torso& torso);
/// The neck keeping the head to the front over whatever the spine does.
void SettleNeck(BodyPose& pose);

/// One key of a walk move: the four leg joints' angles at a time.
struct LegKey {
    double time;
    engine::Vector3 hipLeft, kneeLeft, hipRight, kneeRight;
};
/// The looping leg keys of "Move_Forward", "Move_Back", "Move_Left" and "Move_Right". The side steps' hips
/// flex by sideStepFlexion degrees more (negative: the feet further forward), for a fighter whose weight
/// sits ahead of its hips.
std::vector<LegKey> WalkKeys(const std::string& input, float sideStepFlexion = 0.0f);

}  // namespace bw::authoring
