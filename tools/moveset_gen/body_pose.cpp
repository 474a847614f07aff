/*
 * Turns joint angles into the world position and rotation of each bone, and searches the other way
 * for joint angles that bring the fists to wanted points and handle directions. The search lists
 * the angles it may change, then improves one or more starting guesses by damped least squares,
 * running the forward calculation for each trial. Trial angles travel as a plain vector in the
 * order of vars_, which Values fills, Clamp limits and Apply writes back over the starting pose.
 * The result with the lowest cost becomes the pose, and its remaining errors are measured
 * separately in metres and degrees.
 */
#include "tools/moveset_gen/body_pose.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/fighter/fighter_skeleton.h"
#include "tools/moveset_gen/joint_limits.h"

namespace bw::authoring {

using engine::Quaternion;
using engine::Vector3;
using J = JointType;

JointType MirrorJoint(JointType joint) {
    switch (joint) {
        case J::SCAPULA_RIGHT:
            return J::SCAPULA_LEFT;
        case J::SCAPULA_LEFT:
            return J::SCAPULA_RIGHT;
        case J::SHOULDER_RIGHT:
            return J::SHOULDER_LEFT;
        case J::SHOULDER_LEFT:
            return J::SHOULDER_RIGHT;
        case J::ELBOW_RIGHT:
            return J::ELBOW_LEFT;
        case J::ELBOW_LEFT:
            return J::ELBOW_RIGHT;
        case J::WRIST_RIGHT:
            return J::WRIST_LEFT;
        case J::WRIST_LEFT:
            return J::WRIST_RIGHT;
        case J::HIP_JOINT_RIGHT:
            return J::HIP_JOINT_LEFT;
        case J::HIP_JOINT_LEFT:
            return J::HIP_JOINT_RIGHT;
        case J::KNEE_RIGHT:
            return J::KNEE_LEFT;
        case J::KNEE_LEFT:
            return J::KNEE_RIGHT;
        default:
            return joint;
    }
}

Vector3 MirrorX(const Vector3& v) {
    return {-v.x, v.y, v.z};
}

BodyPose BodyPose::Mirrored() const {
    BodyPose m;
    for (int j = 0; j < kJointTypeCount; ++j) {
        const Vector3& a = angles[size_t(j)];
        // A mirror across x keeps turns about x and reverses those about y and z: (10, 30, 0) on
        // one elbow becomes (10, -30, 0) on the other. The tests for 0 avoid storing a negative
        // zero.
        m[MirrorJoint(JointType(j))] = Vector3(a.x, a.y == 0.0f ? 0.0f : -a.y, a.z == 0.0f ? 0.0f : -a.z);
    }
    return m;
}

SkeletonFrames ForwardKinematics(const BodyPose& pose) {
    SkeletonFrames frames{};
    // One pass is enough only if each parent comes before its children in Bones(); a child placed
    // earlier would read the parent's still zeroed frame.
    for (const FighterSkeleton::Bone& bone : FighterSkeleton::Bones()) {
        BoneFrame parent{Vector3::zero, Quaternion::identity};
        if (bone.parent) parent = frames[size_t(*bone.parent)];
        Vector3 e = pose[bone.joint];
        if (bone.joint == J::HIP) {
            // Brings an angle given as 0..360 to the signed range first: 350 becomes -10 and
            // stays, where a direct clamp would make it +10. The limit is applied to a copy, so
            // the pose itself keeps its value.
            e.x = std::clamp(e.x > 180.0f ? e.x - 360.0f : e.x, -10.0f, 10.0f);
            e.z = std::clamp(e.z > 180.0f ? e.z - 360.0f : e.z, -10.0f, 10.0f);
        }
        BoneFrame& f = frames[size_t(bone.joint)];
        f.position = parent.position + parent.rotation * bone.localPosition;
        f.rotation = parent.rotation * Quaternion::Euler(e);
    }
    return frames;
}

namespace {

/// One solver variable: an axis of a joint's angles.
struct Variable {
    JointType joint;
    int axis;
    double target;
    double weight;
};

J Shoulder(bool right) {
    return right ? J::SHOULDER_RIGHT : J::SHOULDER_LEFT;
}
J Elbow(bool right) {
    return right ? J::ELBOW_RIGHT : J::ELBOW_LEFT;
}
J Wrist(bool right) {
    return right ? J::WRIST_RIGHT : J::WRIST_LEFT;
}

constexpr double kTorsoWeight = 0.004;  // per degree: 10 degrees weigh like 4 cm
// Ten degrees at an arm axis weigh like 8 mm of fist error, a fifth of the torso's price, so the
// search prefers bending the arm to leaning the body.
constexpr double kArmWeight = 0.0008;
constexpr double kWristWeight = 0.0015;
constexpr double kOffAxisWeight = 0.3;
/// How far a half-turned supporting wrist leans off the handle, degrees: the margin by which the grip's
/// half-turn test is passed, and all the grip's drive has to turn when the hand takes the handle.
constexpr float kOffHandLean = 25.0f;
/// The same margin on the plain side, where the grip does not turn: smaller, as it is also the twist the item
/// gets against the first fist.
constexpr float kOffHandPlainLean = 15.0f;

class Solver {
public:
    // One arm adds seven variables and the torso six, so one hand with a free torso gives 13. Arms
    // are not checked for repeats, so a goal must name each arm once.
    explicit Solver(const PoseGoal& goal) : goal_(goal) {
        if (goal.freeTorso)
            for (J j : {J::SPINE1, J::SPINE2})
                for (int a = 0; a < 3; ++a) Add(j, a, kTorsoWeight);
        for (const HandGoal& h : goal.hands) AddArm(h.weapon.rightHand);
        if (goal.offHand) AddArm(!goal.offHand->primary.rightHand);
    }

    SolvedPose Solve() {
        std::vector<std::vector<double>> seeds;
        seeds.push_back(Values(goal_.start));
        for (float elbow : {70.0f, 110.0f})
            for (float raise : {0.0f, 50.0f}) {
                BodyPose p = goal_.start;
                auto bend = [&](bool right) {
                    p[Elbow(right)] = Vector3(0.0f, right ? -elbow : elbow, 0.0f);
                    p[Shoulder(right)] =
                        Vector3(0.0f, right ? -40.0f : 40.0f, right ? raise - 40.0f : 40.0f - raise);
                };
                for (const HandGoal& h : goal_.hands) bend(h.weapon.rightHand);
                if (goal_.offHand) bend(!goal_.offHand->primary.rightHand);
                seeds.push_back(Values(p));
            }
        // The first guess (the previous key, or the stance) nearly always wins; the others are only tried
        // when it leaves a fist away from its goal.
        std::vector<double> best;
        double bestCost = std::numeric_limits<double>::max();
        for (size_t i = 0; i < seeds.size(); ++i) {
            std::vector<double> v = Optimise(seeds[i]);
            const double c = Cost(v);
            if (c < bestCost) {
                bestCost = c;
                best = v;
            }
            // Only fist distance is tested, with a limit of 1 cm; a handle direction that is still
            // off does not bring in the other guesses.
            if (i == 0 && MaxGoalError(best) < 0.01f) break;
        }
        SolvedPose out;
        out.pose = Apply(best);
        Errors(out);
        return out;
    }

private:
    void Add(J joint, int axis, double weight) {
        // The target is the start angle before clamping. If it lies outside the joint's range, the
        // solution is still drawn towards it and tends to the near limit.
        vars_.push_back({joint, axis, double(goal_.start[joint][axis]), weight});
    }
    void AddArm(bool right) {
        for (int a = 0; a < 3; ++a) Add(Shoulder(right), a, kArmWeight);
        // The elbow is solved about y alone; its x and z stay as the start pose has them, in the
        // bent guesses too, since Values reads only the listed axes.
        Add(Elbow(right), 1, kArmWeight);
        for (int a = 0; a < 3; ++a) Add(Wrist(right), a, kWristWeight);
    }

    std::vector<double> Values(const BodyPose& p) const {
        std::vector<double> v;
        for (const Variable& var : vars_) v.push_back(p[var.joint][var.axis]);
        Clamp(v);
        return v;
    }
    void Clamp(std::vector<double>& v) const {
        for (size_t i = 0; i < v.size(); ++i) {
            const AxisRange& r = JointLimits::Of(vars_[i].joint).axes[size_t(vars_[i].axis)];
            v[i] = std::clamp(v[i], double(r.min), double(r.max));
        }
    }
    BodyPose Apply(const std::vector<double>& v) const {
        BodyPose p = goal_.start;
        for (size_t i = 0; i < v.size(); ++i) p[vars_[i].joint][vars_[i].axis] = float(v[i]);
        return p;
    }

    struct FistState {
        Vector3 grip, axis;
    };
    /// The supporting wrist's wanted rotation: the item's frame, leaning off the handle to the plain side of
    /// the grip's half-turn test, or half round and leaning to its other side (see OffHandGoal::halfTurn).
    Quaternion SupportingGrip(const SkeletonFrames& f) const {
        const HeldWeapon& p = goal_.offHand->primary;
        // Gives 180 - 25 = 155 degrees with the half-turn and -15 without. The result follows the
        // first wrist's current rotation, so this goal moves while the search turns that wrist.
        const float turn = goal_.offHand->halfTurn ? 180.0f - kOffHandLean : -kOffHandPlainLean;
        return HandFrame::ItemRotation(p.reverse, f[size_t(Wrist(p.rightHand))].rotation) *
               Quaternion::Euler(0.0f, turn, 0.0f);
    }
    static FistState Hand(const SkeletonFrames& f, const HeldWeapon& w) {
        const BoneFrame& wrist = f[size_t(Wrist(w.rightHand))];
        return {
            HandFrame::GripPoint(w.rightHand, wrist.position, wrist.rotation),
            HandFrame::HandleAxis(w.rightHand, w.reverse, w.shape && w.shape->alongForearm, wrist.rotation)};
    }

    // The number and order of entries depend on the goal and not on v; Optimise subtracts two such
    // lists entry by entry and needs that. One hand with an axis and a free torso gives 3 + 3 + 13
    // = 19.
    std::vector<double> Residuals(const std::vector<double>& v) const {
        const SkeletonFrames f = ForwardKinematics(Apply(v));
        std::vector<double> r;
        auto push = [&](const Vector3& d, double w) {
            r.push_back(d.x * w);
            r.push_back(d.y * w);
            r.push_back(d.z * w);
        };
        for (const HandGoal& h : goal_.hands) {
            const FistState s = Hand(f, h.weapon);
            push(s.grip - h.grip, 1.0);
            // A zero axis adds no entries, which leaves the handle direction free and avoids
            // normalising a zero vector.
            if (h.axis.sqrMagnitude() > 0.0f) push(s.axis - h.axis.normalized(), h.axisWeight);
        }
        if (goal_.offHand) {
            const FistState p = Hand(f, goal_.offHand->primary);
            HeldWeapon off;
            off.rightHand = !goal_.offHand->primary.rightHand;
            const FistState o = Hand(f, off);
            // The second fist is measured from where the first one is in this trial, not from its
            // goal, so both are drawn to one handle even when the goal is out of reach. With along
            // = -0.2 the point lies 20 cm back along the axis.
            push(o.grip - (p.grip + p.axis * goal_.offHand->along), 1.0);
            // The grip holds the item turned like the supporting wrist (or half round from it), so that
            // wrist's whole frame is solved, not just the handle direction, or the item ends up twisted in
            // the first fist.
            const Quaternion wrist = f[size_t(Wrist(off.rightHand))].rotation, want = SupportingGrip(f);
            push(wrist * Vector3::forward - want * Vector3::forward, kOffAxisWeight);
            push(wrist * Vector3::right - want * Vector3::right, kOffAxisWeight);
        }
        for (size_t i = 0; i < v.size(); ++i) r.push_back((v[i] - vars_[i].target) * vars_[i].weight);
        return r;
    }
    double Cost(const std::vector<double>& v) const {
        double c = 0.0;
        for (double x : Residuals(v)) c += x * x;
        return c;
    }

    // Levenberg-Marquardt: a small lambda gives nearly a Gauss-Newton step, a large one a short
    // step downhill. A step is accepted only if it lowers the cost, so the result is no worse than
    // the guess passed in.
    std::vector<double> Optimise(std::vector<double> v) const {
        const size_t n = v.size();
        double lambda = 1e-3;
        std::vector<double> r = Residuals(v);
        double cost = 0.0;
        for (double x : r) cost += x * x;
        for (int iter = 0; iter < 80; ++iter) {
            const size_t m = r.size();
            std::vector<double> jac(m * n);
            constexpr double h = 0.02;
            for (size_t k = 0; k < n; ++k) {
                std::vector<double> vk = v;
                // The probe isn't clamped, so a slope can be taken at a joint limit too. Apply
                // narrows angles to float, so a far smaller h would be lost in rounding.
                vk[k] += h;
                const std::vector<double> rk = Residuals(vk);
                for (size_t i = 0; i < m; ++i) jac[i * n + k] = (rk[i] - r[i]) / h;
            }
            std::vector<double> a(n * n, 0.0), g(n, 0.0);
            for (size_t i = 0; i < m; ++i)
                for (size_t k = 0; k < n; ++k) {
                    g[k] += jac[i * n + k] * r[i];
                    for (size_t l = 0; l < n; ++l) a[k * n + l] += jac[i * n + k] * jac[i * n + l];
                }
            bool improved = false;
            for (int attempt = 0; attempt < 8 && !improved; ++attempt) {
                std::vector<double> aa = a, step(n);
                // The added 1 keeps the diagonal above zero even for an angle that moves nothing.
                // With lambda = 0.001 and a diagonal of 4 the entry becomes 4.005.
                for (size_t k = 0; k < n; ++k) aa[k * n + k] += lambda * (1.0 + a[k * n + k]);
                if (!SolveLinear(aa, g, step, n)) {
                    lambda *= 10.0;
                    continue;
                }
                std::vector<double> next = v;
                for (size_t k = 0; k < n; ++k) next[k] -= step[k];
                Clamp(next);
                const std::vector<double> rn = Residuals(next);
                double c = 0.0;
                for (double x : rn) c += x * x;
                if (c < cost) {
                    improved = true;
                    const double gain = cost - c;
                    v = std::move(next);
                    r = rn;
                    cost = c;
                    lambda = std::max(lambda / 3.0, 1e-7);
                    if (gain < 1e-9 * (1.0 + cost)) return v;
                } else {
                    lambda *= 4.0;
                }
            }
            if (!improved) break;
        }
        return v;
    }

    static bool SolveLinear(std::vector<double>& a, std::vector<double> b, std::vector<double>& x, size_t n) {
        for (size_t c = 0; c < n; ++c) {
            size_t pivot = c;
            for (size_t r = c + 1; r < n; ++r)
                if (std::abs(a[r * n + c]) > std::abs(a[pivot * n + c])) pivot = r;
            // Reports a singular matrix rather than dividing by a vanishing pivot; Optimise then
            // raises lambda tenfold and tries again.
            if (std::abs(a[pivot * n + c]) < 1e-14) return false;
            if (pivot != c) {
                for (size_t k = 0; k < n; ++k) std::swap(a[c * n + k], a[pivot * n + k]);
                std::swap(b[c], b[pivot]);
            }
            for (size_t r = c + 1; r < n; ++r) {
                const double f = a[r * n + c] / a[c * n + c];
                for (size_t k = c; k < n; ++k) a[r * n + k] -= f * a[c * n + k];
                b[r] -= f * b[c];
            }
        }
        for (size_t c = n; c-- > 0;) {
            double s = b[c];
            for (size_t k = c + 1; k < n; ++k) s -= a[c * n + k] * x[k];
            x[c] = s / a[c * n + c];
        }
        return true;
    }

    float MaxGoalError(const std::vector<double>& v) const {
        SolvedPose s;
        s.pose = Apply(v);
        Errors(s);
        return s.positionError;
    }

    // Takes maxima with what out already holds, so it must be given a fresh SolvedPose with both
    // errors at zero. The residuals' weights are left out, which makes these plain metres and
    // degrees.
    void Errors(SolvedPose& out) const {
        const SkeletonFrames f = ForwardKinematics(out.pose);
        auto angle = [](Vector3 a, Vector3 b) { return Vector3::Angle(a, b); };
        for (const HandGoal& h : goal_.hands) {
            const FistState s = Hand(f, h.weapon);
            out.positionError = std::max(out.positionError, (s.grip - h.grip).magnitude());
            if (h.axis.sqrMagnitude() > 0.0f)
                out.axisErrorDegrees = std::max(out.axisErrorDegrees, angle(s.axis, h.axis.normalized()));
        }
        if (goal_.offHand) {
            const FistState p = Hand(f, goal_.offHand->primary);
            HeldWeapon off;
            off.rightHand = !goal_.offHand->primary.rightHand;
            const FistState o = Hand(f, off);
            out.positionError =
                std::max(out.positionError, (o.grip - (p.grip + p.axis * goal_.offHand->along)).magnitude());
            // For the supporting hand this is the angle of the whole wrist rotation, not just of
            // the handle direction.
            out.axisErrorDegrees =
                std::max(out.axisErrorDegrees,
                         Quaternion::Angle(f[size_t(Wrist(off.rightHand))].rotation, SupportingGrip(f)));
        }
    }

    // Held by reference, so the goal must outlive the solver; SolvePose uses both within one call.
    const PoseGoal& goal_;
    std::vector<Variable> vars_;
};

}  // namespace

// An unreachable goal is not signalled as a failure: the lowest-cost pose found comes back, and
// the caller has to judge it by its two error fields.
SolvedPose SolvePose(const PoseGoal& goal) {
    return Solver(goal).Solve();
}

}  // namespace bw::authoring
