#pragma once
#include <string>
#include <vector>

#include "src/movesets/move_set.h"

namespace bw::authoring {

/// The attack zones, in the fighter's frame (standing at the origin, facing +z, right is +x), where an
/// opponent a step away stands: a cut must pass through its zone, moving its way, at cutting speed.
enum class AttackZone { High, Low, Left, Right, Stab, Any };

/// A cut counts from this tip speed on: the bone-break rule v^2 x multiplier > 9 at a multiplier of 1.
inline constexpr float kCuttingSpeed = 3.0f;

/// What one attack did with the weapon tips (the best tip of any held item).
struct AttackRecord {
    std::string move;
    AttackZone zone = AttackZone::Any;
    /// Fastest tip speed during the move, m/s.
    float peakSpeed = 0.0f;
    /// Fastest tip speed inside the zone while moving its way, m/s (0: never).
    float zoneSpeed = 0.0f;
    /// Distance the tip travelled during the move, metres.
    float travel = 0.0f;
};

/// What one walk did with the feet.
struct WalkRecord {
    std::string move;
    /// Mean speed of the lower foot against the walking direction (what pushes the body), m/s.
    float push = 0.0f;
    /// Largest travel of a foot along the walking direction, metres.
    float stride = 0.0f;
};

struct ValidationReport {
    std::string moveSet;
    std::vector<std::string> failures;
    std::vector<AttackRecord> attacks;
    std::vector<WalkRecord> walks;
    bool ok() const { return failures.empty(); }
};

/// Checks a built-in move set on the animated skeleton (content/fighter) played by the real animator, with
/// the held items placed in the fists by HeldWeapon:
/// - every keyframe angle lies inside its joint's limits (JointLimits; locked axes 0);
/// - in the stance pose a two-handed item's other hand is on its handle (within 5 cm of the part the second
///   hand may take);
/// - every attack takes a tip through its zone at cutting speed, moving its way, and no tip jumps (faster
///   than 60 m/s: a pose that snaps);
/// - every block, held, puts a blade or shaft across the line of its attack (within 15 cm, at least 40
///   degrees to it) or a shield on it;
/// - every walk swings the feet so the lower one pushes against the walking direction.
/// Needs a running engine (the caller's fixture or tool); creates and destroys its own fighters.
ValidationReport ValidateMoveSet(const MoveSet& moveSet);

const char* ZoneName(AttackZone zone);

}  // namespace bw::authoring
