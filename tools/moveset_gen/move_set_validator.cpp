/*
 * Plays a move set on animated fighters in steps of 5 ms and turns what the weapons and feet do
 * into failure messages and measured records. A run first compares the keyframe angles with the
 * joint limits, then checks the stance, then goes through the moves and picks a check by name and
 * stance. Each check of a pose or motion builds its own rig, lets it settle and reads bone frames,
 * from which the held items are placed. Results collect in one report, and a failure does not stop
 * later checks. The engine's fixed time step is changed for the run and restored afterwards.
 */
#include "tools/moveset_gen/move_set_validator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>

#include "content/fighter/fighter_skeleton.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "src/core/enum_descriptor.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "tools/moveset_gen/body_pose.h"
#include "tools/moveset_gen/held_weapon.h"
#include "tools/moveset_gen/joint_limits.h"

namespace bw::authoring {

using engine::Vector3;
using J = JointType;

namespace {

// Length of one simulated frame in seconds, and the time over which tip and foot speeds are
// measured: a tip at 3 m/s moves 1.5 cm per step, one at 60 m/s moves 30 cm.
constexpr float kStep = 0.005f;
constexpr int kSettleSteps = 200;
/// The knee bone carries the shin and the foot; the sole is this far below the knee.
constexpr float kShinLength = 0.46f;
constexpr float kOnHandle = 0.05f;
constexpr float kAcrossDistance = 0.15f;
// Smallest angle in degrees between blade and attack line. A blade has no preferred end, so the
// check accepts 40 to 140.
constexpr float kAcrossAngle = 40.0f;
constexpr float kMinPush = 0.15f;
/// Faster than this a tip does not swing but jumps between poses in one step, which the body would take
/// as a yank.
constexpr float kMaxTipSpeed = 60.0f;

struct Box {
    Vector3 min, max;
    bool Contains(const Vector3& p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y && p.z >= min.z && p.z <= max.z;
    }
};

/// Where each zone lies (in front of the fighter, where an opponent's head, legs or flank are) and which way
/// a cut through it must move: high downwards, left from the fighter's left to its right, right the other
/// way, a stab forwards; low in any direction.
bool InZone(AttackZone zone, const Vector3& p, const Vector3& v) {
    const float s = v.magnitude();
    // Slow tips drop out before the direction tests, so a zone speed is either 0 or at least
    // kCuttingSpeed.
    if (s < kCuttingSpeed) return false;
    switch (zone) {
        case AttackZone::High:
            // Half the speed must point down, which allows 60 degrees off the vertical: a tip at 6
            // m/s needs at least 3 m/s downwards. Left and right use the same share sideways, the
            // stab a stricter 0.7 forwards, about 45 degrees.
            return Box{{-0.5f, 1.3f, 0.4f}, {0.5f, 2.3f, 2.2f}}.Contains(p) && v.y <= -0.5f * s;
        case AttackZone::Low:
            return Box{{-0.7f, 0.0f, 0.3f}, {0.7f, 0.9f, 2.2f}}.Contains(p);
        case AttackZone::Left:
            return Box{{-0.7f, 0.8f, 0.4f}, {0.7f, 1.75f, 2.2f}}.Contains(p) && v.x >= 0.5f * s;
        case AttackZone::Right:
            return Box{{-0.7f, 0.8f, 0.4f}, {0.7f, 1.75f, 2.2f}}.Contains(p) && v.x <= -0.5f * s;
        case AttackZone::Stab:
            return Box{{-0.45f, 0.8f, 0.6f}, {0.45f, 1.75f, 2.4f}}.Contains(p) && v.z >= 0.7f * s;
        // Passes when one of the five real zones does, each with its own box and direction. Any is
        // not in the list, so the recursion is one level deep.
        case AttackZone::Any:
            for (AttackZone z :
                 {AttackZone::High, AttackZone::Low, AttackZone::Left, AttackZone::Right, AttackZone::Stab})
                if (InZone(z, p, v)) return true;
            return false;
    }
    return false;
}

/// The last stretch of the opponent's cut a block stops: onto the head from above, onto the left or right
/// flank from that side, across the legs.
struct AttackLine {
    Vector3 from, to;
};
// Names other than the high, left and right block get the line across the legs, so a new kind of
// block needs its own case here.
AttackLine LineOf(const std::string& block) {
    if (block == "moveset_action_block_high") return {{0.0f, 2.25f, 0.4f}, {0.0f, 1.65f, 0.4f}};
    if (block == "moveset_action_block_left") return {{-0.8f, 1.3f, 0.45f}, {-0.25f, 1.3f, 0.45f}};
    if (block == "moveset_action_block_right") return {{0.8f, 1.3f, 0.45f}, {0.25f, 1.3f, 0.45f}};
    return {{-0.45f, 0.6f, 0.5f}, {0.45f, 0.6f, 0.5f}};
}

// Specials match by prefix because their names end in a number such as {1}. No value means the
// move is not an attack, and Run then tries it as a walk.
std::optional<AttackZone> ZoneOf(const std::string& move) {
    if (move == "moveset_action_attack_high") return AttackZone::High;
    if (move == "moveset_action_attack_low") return AttackZone::Low;
    if (move == "moveset_action_attack_left") return AttackZone::Left;
    if (move == "moveset_action_attack_right") return AttackZone::Right;
    if (move == "moveset_action_stab") return AttackZone::Stab;
    if (move.starts_with("moveset_action_attack_special")) return AttackZone::Any;
    return std::nullopt;
}

// Takes up to three values and cuts the text at 159 characters. The format may hold floating-point
// conversions only, since the arguments are passed as doubles.
std::string Format(const char* fmt, double a, double b = 0.0, double c = 0.0) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, a, b, c);
    return buf;
}

/// One fighter's animated skeleton playing the move set, standing at the origin.
class Rig {
public:
    explicit Rig(const MoveSet& moveSet) {
        FighterSkeleton::RegisterTemplates();
        root_ = engine::GameObject::Create("Fighter");
        root_->AddComponent<PlayerHealth>();
        engine::GameObject* skeleton =
            engine::Templates::Instantiate(FighterSkeleton::kAnimatedTemplate, root_->transform());
        skeleton->SetName("PlayerModelAnimation");
        animator_ = skeleton->GetComponent<PlayerAnimator>();
        // One frame runs before the set is handed over. The 200 steps after it make one second, so
        // that measurements start from the settled stance and not from the change into it.
        Step(1);
        animator_->SetMoveSetCopy(moveSet, true, true);
        Step(kSettleSteps);
    }
    // Takes the skeleton along, as it hangs under the root. Copying is deleted because two rigs
    // with the same root would both destroy it.
    ~Rig() { engine::DestroyImmediate(root_); }
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    void Step(int steps) {
        for (int i = 0; i < steps; ++i) engine::Engine::RunFrame(double(kStep));
    }
    void Press(const std::string& action) {
        animator_->ActivatePlayerAction({action, ActionType::Start, 0.0f});
    }
    void Release(const std::string& action) {
        animator_->ActivatePlayerAction({action, ActionType::End, 0.0f});
    }

    SkeletonFrames Frames() const {
        SkeletonFrames f{};
        for (int j = 0; j < kJointTypeCount; ++j) {
            const FighterJoint* joint = animator_->GetFighterJoint(J(j));
            // A joint the animator does not have keeps its zeroed frame, so the array can still be
            // indexed by every joint type.
            if (!joint || !joint->joint) continue;
            const engine::Transform* t = joint->joint->transform();
            f[size_t(j)] = {t->position(), t->rotation()};
        }
        return f;
    }

private:
    engine::GameObject* root_ = nullptr;
    PlayerAnimator* animator_ = nullptr;
};

HeldWeapon::Placement Place(const HeldWeapon& w, const SkeletonFrames& f) {
    const BoneFrame& wrist = f[size_t(w.rightHand ? J::WRIST_RIGHT : J::WRIST_LEFT)];
    return w.Place(wrist.position, wrist.rotation);
}

Vector3 Foot(const SkeletonFrames& f, bool left) {
    const BoneFrame& knee = f[size_t(left ? J::KNEE_LEFT : J::KNEE_RIGHT)];
    // The sole lies straight down the knee bone's own y axis, so bending the knee carries it
    // along.
    return knee.position + knee.rotation * Vector3(0.0f, -kShinLength, 0.0f);
}

class Validator {
public:
    // Keeps a reference to the set, which must outlive the validator.
    explicit Validator(const MoveSet& moveSet)
        : set_(moveSet), weapons_(HeldWeapon::FromEquipment(moveSet.defaultEquipment)) {
        report_.moveSet = moveSet.unlocalizedName();
    }

    ValidationReport Run() {
        const float previousStep = engine::Time::fixedDeltaTime();
        // Makes the fixed step equal to the frame time that Step passes. The engine is shared with
        // the caller, so the old value goes back once the last rig is done.
        engine::Time::SetFixedDeltaTime(kStep);
        CheckLimits();
        CheckStance();
        for (const auto& stance : set_.stanceList)
            for (const auto& move : stance->moveList) {
                const std::string name = move->unlocalizedName();
                // Block moves count just outside the default stance; one listed in the default
                // stance matches no branch below and goes unchecked.
                const bool blockStance = !stance->isDefault;
                if (blockStance && name.starts_with("moveset_action_block_"))
                    CheckBlock(*move);
                else if (ZoneOf(name))
                    CheckAttack(*move, *ZoneOf(name));
                else if (name.starts_with("moveset_action_move_"))
                    CheckWalk(*move);
            }
        engine::Time::SetFixedDeltaTime(previousStep);
        return report_;
    }

private:
    void Fail(const std::string& move, const std::string& what) {
        report_.failures.push_back(report_.moveSet + " / " + (move.empty() ? "(unnamed)" : move) + ": " +
                                   what);
    }

    void CheckLimits() {
        for (const auto& stance : set_.stanceList)
            for (const auto& move : stance->moveList)
                for (const auto& k : move->jointMoveList) {
                    const JointLimits& lim = JointLimits::Of(k->joint);
                    for (int a = 0; a < 3; ++a) {
                        const std::optional<float> v = k->targetRotation[a];
                        // An axis without a value is not keyed, so there is nothing to compare.
                        if (!v) continue;
                        const AxisRange& r = lim.axes[size_t(a)];
                        // Contains allows 0.001 degrees of rounding: with a limit of 160, a key at
                        // 160.0005 passes and one at 160.01 fails.
                        if (!r.Contains(*v))
                            Fail(move->unlocalizedName(),
                                 EnumName(k->joint) + " axis " + "xyz"[a] + " at " +
                                     Format("%.2f s is %.2f, outside %.0f", k->executionTime, *v, r.min) +
                                     Format("..%.0f", r.max));
                    }
                }
    }

    /// The held item that needs the other hand too, and that hand's side.
    const HeldWeapon* TwoHanded() const {
        for (const HeldWeapon& w : weapons_)
            if (w.shape->twoHanded) return &w;
        return nullptr;
    }

    void CheckStance() {
        const HeldWeapon* w = TwoHanded();
        // Without a two-handed item there is no second grip to check, so no fighter is built.
        if (!w) return;
        Rig rig(set_);
        const SkeletonFrames f = rig.Frames();
        const HeldWeapon::Placement p = Place(*w, f);
        const bool offRight = !w->rightHand;
        const BoneFrame& wrist = f[size_t(offRight ? J::WRIST_RIGHT : J::WRIST_LEFT)];
        const Vector3 off = HandFrame::GripPoint(offRight, wrist.position, wrist.rotation);
        // Starts out huge, so an item that offers no stretch for the other hand fails instead of
        // passing by default.
        float best = 1e9f;
        for (const auto& [a, b] : p.offHandSegments) best = std::min(best, PointSegmentDistance(off, a, b));
        if (best > kOnHandle)
            Fail("moveset_action_stance", Format("the other hand is %.3f m from the handle", best));
    }

    void CheckAttack(const Move& move, AttackZone zone) {
        Rig rig(set_);
        AttackRecord rec;
        rec.move = move.unlocalizedName();
        rec.zone = zone;
        std::vector<std::vector<Vector3>> previous;
        auto tips = [&](const SkeletonFrames& f) {
            std::vector<std::vector<Vector3>> out;
            for (const HeldWeapon& w : weapons_) out.push_back(Place(w, f).tips);
            return out;
        };
        // Taken before the press: the first step needs earlier positions, indexed by item and then
        // tip, to measure its speed from.
        previous = tips(rig.Frames());
        rig.Press(move.playerInput);
        // Short moves are still watched for half a second: 0.42 s gives 100 steps, 1.3 s gives
        // 260. Rounding keeps a quotient just under a whole number from losing a step.
        const int steps = int(std::lround(std::max(move.duration, 0.5f) / kStep));
        for (int i = 0; i < steps; ++i) {
            rig.Step(1);
            const auto now = tips(rig.Frames());
            for (size_t w = 0; w < now.size(); ++w)
                for (size_t t = 0; t < now[w].size(); ++t) {
                    const Vector3 d = now[w][t] - previous[w][t];
                    const Vector3 v = d / kStep;
                    rec.peakSpeed = std::max(rec.peakSpeed, v.magnitude());
                    // Travel follows the first tip of each item, while the speeds take in all its
                    // tips.
                    if (t == 0) travel_[w] += d.magnitude();
                    // The zone is tested where the tip stands after the step, with the mean
                    // velocity over that step.
                    if (InZone(zone, now[w][t], v)) rec.zoneSpeed = std::max(rec.zoneSpeed, v.magnitude());
                }
            previous = now;
        }
        rig.Release(move.playerInput);
        for (const auto& [w, d] : travel_) rec.travel = std::max(rec.travel, d);
        // The map is a member, so without this the next attack would add to these lengths.
        travel_.clear();
        // Stored before the verdicts, so a failed attack still shows its numbers in the report.
        // One attack can fail both tests below.
        report_.attacks.push_back(rec);
        if (rec.peakSpeed > kMaxTipSpeed)
            Fail(rec.move, Format("a tip jumps at %.0f m/s (more than %.0f): the pose snaps", rec.peakSpeed,
                                  kMaxTipSpeed));
        if (rec.zoneSpeed <= 0.0f)
            Fail(rec.move, std::string("no tip passes through the ") + ZoneName(zone) + " zone at " +
                               Format("%.1f m/s or more (peak %.1f m/s)", kCuttingSpeed, rec.peakSpeed));
    }

    void CheckBlock(const Move& move) {
        Rig rig(set_);
        // Goes down 10 steps, or 0.05 s, ahead of the block's own input, and both stay held for
        // another half second. The pose is read before either is released.
        rig.Press("Action10");
        rig.Step(10);
        rig.Press(move.playerInput);
        rig.Step(100);
        const SkeletonFrames f = rig.Frames();
        rig.Release(move.playerInput);
        rig.Release("Action10");
        const std::string name = move.unlocalizedName();
        const AttackLine line = LineOf(name);
        const Vector3 along = (line.to - line.from).normalized();
        float bestDistance = 1e9f;
        for (const HeldWeapon& w : weapons_) {
            const HeldWeapon::Placement p = Place(w, f);
            if (w.shape->isShield()) {
                const float d = PointSegmentDistance(p.grip, line.from, line.to);
                // For a shield only the distance from its grip to the line counts, with 5 cm to
                // spare beyond its radius; its angle is not looked at. One item that blocks is
                // enough, so the check ends here.
                if (d <= w.shape->shieldRadius + 0.05f) return;
                bestDistance = std::min(bestDistance, d);
                continue;
            }
            // Unless tipBack is set, the segment starts at the handle, so the handle can stop the
            // cut too.
            const Vector3 from = w.shape->tipBack ? p.bladeFrom : p.handleStart;
            const float d = SegmentDistance(from, p.bladeTo, line.from, line.to);
            const float angle = Vector3::Angle(p.axis, along);
            bestDistance = std::min(bestDistance, d);
            // An angle of 150 degrees is refused like one of 30: the blade then lies nearly along
            // the cut instead of across it.
            if (d <= kAcrossDistance && angle >= kAcrossAngle && angle <= 180.0f - kAcrossAngle) return;
        }
        // The distance can be below the limit here: an item 5 cm away but only 20 degrees off the
        // line fails by its angle.
        Fail(name, Format("nothing held lies across the attack's line (closest %.3f m)", bestDistance));
    }

    void CheckWalk(const Move& move) {
        Rig rig(set_);
        const std::string& input = move.playerInput;
        // An input other than the three named here is measured as a walk to the right.
        const Vector3 dir = input == "Move_Forward" ? Vector3(0, 0, 1)
                            : input == "Move_Back"  ? Vector3(0, 0, -1)
                            : input == "Move_Left"  ? Vector3(-1, 0, 0)
                                                    : Vector3(1, 0, 0);
        rig.Press(input);
        // Covers two loops, so the blend out of the stance weighs less in the mean: a loop of 0.75
        // s gives 300 steps. The floor of 0.1 s keeps the count above zero for the division below.
        const int steps = int(std::lround(2.0f * std::max(move.duration, 0.1f) / kStep));
        SkeletonFrames f = rig.Frames();
        Vector3 lastL = Foot(f, true), lastR = Foot(f, false);
        float sum = 0.0f;
        float minL = 1e9f, maxL = -1e9f, minR = 1e9f, maxR = -1e9f;
        for (int i = 0; i < steps; ++i) {
            rig.Step(1);
            f = rig.Frames();
            const Vector3 l = Foot(f, true), r = Foot(f, false);
            // The lower foot stands in for the planted one. It is chosen anew each step, and its
            // velocity comes from that same foot's last position, so a change of feet adds no
            // jump.
            const bool leftLower = l.y <= r.y;
            const Vector3 v = ((leftLower ? l - lastL : r - lastR)) / kStep;
            // A foot sliding backwards pushes the body forwards, hence the minus: in a forward
            // walk, a lower foot moving at -1 m/s along z adds 1. One that moves with the walk
            // takes away from the sum.
            sum += -Vector3::Dot(v, dir);
            const float al = Vector3::Dot(l, dir), ar = Vector3::Dot(r, dir);
            minL = std::min(minL, al), maxL = std::max(maxL, al), minR = std::min(minR, ar),
            maxR = std::max(maxR, ar);
            lastL = l;
            lastR = r;
        }
        rig.Release(input);
        WalkRecord rec{move.unlocalizedName(), sum / float(steps), std::max(maxL - minL, maxR - minR)};
        report_.walks.push_back(rec);
        if (rec.push < kMinPush)
            Fail(rec.move, Format("the lower foot pushes at %.2f m/s, less than %.2f", rec.push, kMinPush));
    }

    const MoveSet& set_;
    std::vector<HeldWeapon> weapons_;
    ValidationReport report_;
    /// Path length of each item's main tip during the current attack.
    std::map<size_t, float> travel_;
};

}  // namespace

const char* ZoneName(AttackZone zone) {
    switch (zone) {
        case AttackZone::High:
            return "high";
        case AttackZone::Low:
            return "low";
        case AttackZone::Left:
            return "left";
        case AttackZone::Right:
            return "right";
        case AttackZone::Stab:
            return "stab";
        case AttackZone::Any:
            return "any";
    }
    return "?";
}

// The report is returned by value, so it stays valid after the temporary validator is gone.
ValidationReport ValidateMoveSet(const MoveSet& moveSet) {
    return Validator(moveSet).Run();
}

}  // namespace bw::authoring
