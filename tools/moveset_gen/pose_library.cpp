#include "tools/moveset_gen/pose_library.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace bw::authoring {

using engine::Vector3;
using J = JointType;

namespace {

Key K(double time, Torso torso, Vector3 grip, Vector3 axis) {
    Key k;
    k.time = time;
    k.torso = torso;
    k.right = ArmGoal{grip, axis};
    return k;
}

/// A key whose right-hand goal is mirrored onto the left hand (the other weapon of a pair).
Key LeftOf(const Key& k) {
    Key m = k;
    m.torso.twist = -k.torso.twist;
    m.left = ArmGoal{MirrorX(k.right->grip), MirrorX(k.right->axis)};
    m.right.reset();
    return m;
}

std::vector<Key> Retimed(std::vector<Key> keys, std::vector<double> times) {
    for (size_t i = 0; i < keys.size() && i < times.size(); ++i) keys[i].time = times[i];
    return keys;
}

std::vector<Key> Concat(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

/// The swings of a fist-led weapon: wind-up, the middle of the cut and the follow-through, at 0.22, 0.32
/// and 0.42 s (the cut itself takes 0.2 s). `centre` pulls the grips towards the middle for two hands.
struct Swings {
    std::vector<Key> right, left, high, low, stab, diagonal;
};

Swings OneHandSwings(float c) {
    // c: 1 for one hand, about 0.6 for two hands on one handle (the fists stay nearer the middle).
    auto x = [&](float v) { return v * c; };
    Swings s;
    s.right = {K(0.22, {0, 35}, {x(0.55f), 1.38f, -0.05f}, {0.7f, 0.3f, -0.65f}),
               K(0.32, {5, 0}, {x(0.15f), 1.3f, 0.45f}, {0.0f, 0.05f, 1.0f}),
               K(0.42, {5, -35}, {x(-0.3f), 1.25f, 0.3f}, {-0.85f, 0.0f, 0.5f})};
    s.left = {K(0.22, {0, -35}, {x(-0.2f), 1.38f, 0.25f}, {-0.8f, 0.3f, -0.3f}),
              K(0.32, {5, 0}, {x(0.1f), 1.3f, 0.48f}, {0.0f, 0.05f, 1.0f}),
              K(0.42, {5, 35}, {x(0.55f), 1.25f, 0.2f}, {0.9f, 0.0f, 0.35f})};
    s.high = {K(0.22, {-10, 10}, {x(0.22f), 1.8f, -0.05f}, {0.05f, 0.55f, -0.8f}),
              K(0.32, {10, 0}, {x(0.1f), 1.65f, 0.4f}, {0.0f, 0.6f, 0.8f}),
              K(0.42, {25, -5}, {x(0.08f), 1.05f, 0.45f}, {0.0f, -0.55f, 0.83f})};
    s.low = {K(0.22, {15, 25}, {x(0.45f), 1.0f, -0.1f}, {0.5f, -0.6f, -0.6f}),
             K(0.32, {30, 0}, {x(0.15f), 0.95f, 0.45f}, {-0.1f, -0.45f, 0.9f}),
             K(0.42, {20, -25}, {x(-0.2f), 1.0f, 0.4f}, {-0.8f, -0.2f, 0.55f})};
    s.stab = {K(0.20, {0, 25}, {x(0.25f), 1.3f, -0.2f}, {0.0f, 0.05f, 1.0f}),
              K(0.35, {12, -20}, {x(0.1f), 1.3f, 0.6f}, {0.0f, 0.0f, 1.0f})};
    s.diagonal = {K(0.22, {-5, 35}, {x(0.45f), 1.75f, -0.05f}, {0.5f, 0.6f, -0.6f}),
                  K(0.34, {10, 0}, {x(0.1f), 1.45f, 0.45f}, {-0.3f, 0.3f, 0.9f}),
                  K(0.46, {25, -30}, {x(-0.3f), 0.95f, 0.35f}, {-0.6f, -0.5f, 0.6f})};
    return s;
}

/// Short blades of a pair: their tips are hardly past the fists, so the fists themselves wind up further and
/// follow through further across the body.
Swings WideSwings(Swings s) {
    auto set = [](Key& k, Vector3 grip, float twist) {
        k.right->grip = grip;
        k.torso.twist = twist;
    };
    set(s.right[0], {0.6f, 1.5f, -0.2f}, 45);
    set(s.right[2], {-0.45f, 1.02f, 0.12f}, -45);
    set(s.high[0], {0.25f, 1.85f, -0.12f}, 10);
    set(s.low[0], {0.55f, 0.95f, -0.15f}, 30);
    set(s.low[2], {-0.32f, 1.0f, 0.35f}, -30);
    set(s.stab[0], {0.3f, 1.32f, -0.3f}, 30);
    set(s.stab[1], {0.08f, 1.32f, 0.68f}, -20);
    s.stab[1].torso.lean = 15;
    return s;
}

/// Swings of a pole held with the first fist forward and the other hand behind it: the shaft runs from the
/// left hip forward to the right, so the rear hand stays in reach. With the other hand ahead of the first
/// fist the front hand cannot follow the thrust as far, so the stab winds back lower and thrusts down and
/// leaning in instead.
Swings PolearmSwings(bool otherHandAhead) {
    Swings s;
    s.right = {K(0.22, {0, 40}, {0.4f, 1.45f, 0.05f}, {0.75f, 0.35f, -0.55f}),
               K(0.32, {5, 0}, {0.15f, 1.3f, 0.4f}, {0.05f, 0.1f, 1.0f}),
               K(0.42, {5, -40}, {-0.15f, 1.2f, 0.35f}, {-0.85f, 0.0f, 0.5f})};
    s.left = {K(0.22, {0, -40}, {-0.1f, 1.35f, 0.3f}, {-0.75f, 0.3f, -0.5f}),
              K(0.32, {5, 0}, {0.1f, 1.3f, 0.45f}, {0.0f, 0.1f, 1.0f}),
              K(0.42, {5, 40}, {0.4f, 1.25f, 0.25f}, {0.9f, 0.0f, 0.4f})};
    s.high = {K(0.22, {-10, 10}, {0.15f, 1.75f, 0.1f}, {0.1f, 0.6f, -0.75f}),
              K(0.32, {10, 0}, {0.1f, 1.6f, 0.4f}, {0.0f, 0.6f, 0.8f}),
              K(0.42, {25, 0}, {0.08f, 1.1f, 0.5f}, {0.0f, -0.5f, 0.85f})};
    s.low = {K(0.22, {15, 35}, {0.45f, 1.02f, -0.05f}, {0.5f, -0.55f, -0.65f}),
             K(0.32, {30, 0}, {0.12f, 0.95f, 0.45f}, {-0.05f, -0.4f, 0.9f}),
             K(0.42, {20, -35}, {-0.22f, 1.0f, 0.38f}, {-0.8f, -0.2f, 0.55f})};
    // With the other hand behind: drawn back with the body leaning away, then driven out past the stance with
    // a lunge of the upper body.
    s.stab = otherHandAhead
                 ? std::vector<Key>{K(0.20, {5, 35}, {0.25f, 0.95f, -0.05f}, {0.3f, 0.4f, 0.86f}),
                                    K(0.32, {25, -15}, {0.1f, 1.2f, 0.65f}, {0.05f, -0.25f, 0.97f})}
                 : std::vector<Key>{K(0.30, {-10, 30}, {0.2f, 1.15f, -0.1f}, {0.2f, 0.05f, 0.98f}),
                                    K(0.44, {28, -10}, {0.1f, 1.2f, 0.8f}, {0.12f, -0.05f, 0.99f})};
    s.diagonal = {K(0.22, {-5, 35}, {0.35f, 1.7f, 0.05f}, {0.5f, 0.6f, -0.6f}),
                  K(0.34, {10, 0}, {0.1f, 1.45f, 0.45f}, {-0.3f, 0.3f, 0.9f}),
                  K(0.46, {25, -30}, {-0.2f, 1.0f, 0.35f}, {-0.6f, -0.5f, 0.6f})};
    return s;
}

/// Blocks of one blade: the blade's middle put on the line of the attack, across it.
struct Blocks {
    Key high, left, right, low;
};

Key BladeAcross(double time, Torso torso, Vector3 middle, Vector3 axis, float reach, float part) {
    const Vector3 a = axis.normalized();
    return K(time, torso, middle - a * std::min(reach * 0.5f, part), a);
}

Blocks OneHandBlocks(float reach) {
    Blocks b;
    b.high = BladeAcross(0.12, {0, 0}, {0.0f, 1.88f, 0.38f}, {-0.95f, 0.1f, 0.2f}, reach, 0.35f);
    b.left = BladeAcross(0.12, {5, -15}, {-0.2f, 1.3f, 0.45f}, {-0.5f, 0.85f, 0.15f}, reach, 0.3f);
    b.right = BladeAcross(0.12, {5, 10}, {0.38f, 1.3f, 0.45f}, {0.25f, 0.95f, 0.15f}, reach, 0.3f);
    b.low = BladeAcross(0.12, {25, 0}, {0.05f, 0.6f, 0.55f}, {-0.2f, -0.9f, 0.35f}, reach, 0.4f);
    return b;
}

Blocks TwoHandBlocks() {
    Blocks b;
    b.high = K(0.12, {0, 0}, {-0.15f, 1.8f, 0.35f}, {0.95f, 0.12f, 0.2f});
    b.left = K(0.12, {5, -15}, {-0.12f, 1.05f, 0.4f}, {-0.35f, 0.92f, 0.15f});
    b.right = K(0.12, {5, 10}, {0.25f, 1.05f, 0.4f}, {0.3f, 0.93f, 0.15f});
    b.low = K(0.12, {20, 0}, {0.12f, 1.0f, 0.4f}, {-0.15f, -0.9f, 0.4f});
    return b;
}

Blocks PolearmBlocks() {
    Blocks b;
    b.high = K(0.12, {0, 0}, {-0.1f, 1.8f, 0.35f}, {0.95f, 0.1f, 0.2f});
    b.left = K(0.12, {5, -15}, {-0.15f, 1.35f, 0.45f}, {-0.3f, 0.95f, 0.1f});
    b.right = K(0.12, {5, 10}, {0.32f, 1.35f, 0.42f}, {0.2f, 0.97f, 0.1f});
    b.low = K(0.12, {15, 0}, {0.15f, 1.1f, 0.45f}, {-0.1f, -0.95f, 0.25f});
    return b;
}

/// A shield put on the line: its fist goes to the point the attack aims at.
Blocks ShieldBlocks() {
    Blocks b;
    auto shield = [](Torso torso, Vector3 at) {
        Key k;
        k.time = 0.12;
        k.torso = torso;
        k.left = ArmGoal{at, Vector3::zero};
        return k;
    };
    b.high = shield({0, 0}, {0.0f, 1.75f, 0.4f});
    b.left = shield({0, -10}, {-0.3f, 1.3f, 0.4f});
    b.right = shield({0, 15}, {0.22f, 1.3f, 0.42f});
    b.low = shield({20, 0}, {0.0f, 0.85f, 0.45f});
    return b;
}

std::vector<Key> WithOffHand(std::vector<Key> keys, float along) {
    for (Key& k : keys) k.offAlong = along;
    return keys;
}

Key WithOffHand(Key k, float along) {
    k.offAlong = along;
    return k;
}

/// Both keys' goals at once (two weapons moving together).
std::vector<Key> Together(const std::vector<Key>& a, const std::vector<Key>& b) {
    std::vector<Key> out = a;
    for (size_t i = 0; i < out.size() && i < b.size(); ++i) {
        if (b[i].left) out[i].left = b[i].left;
        if (b[i].right) out[i].right = b[i].right;
        out[i].torso.twist = 0.0f;
    }
    return out;
}

std::vector<Key> MirroredKeys(const std::vector<Key>& keys) {
    std::vector<Key> out;
    for (const Key& k : keys) out.push_back(LeftOf(k));
    return out;
}

MovePlan Plan(std::string name, std::vector<Key> keys) {
    return MovePlan{std::move(name), std::move(keys)};
}

/// The Action6 loop of a great sword: a windmill over the right side, back to its start every 1.3 s. The
/// first key is not at 0, so the stance blends into the loop instead of jumping.
std::vector<Key> Windmill() {
    return {K(0.2, {-5, 20}, {0.1f, 1.8f, -0.02f}, {0.05f, 0.5f, -0.85f}),
            K(0.5, {10, 0}, {0.05f, 1.62f, 0.35f}, {0.0f, 0.6f, 0.8f}),
            K(0.8, {25, 0}, {0.03f, 1.05f, 0.4f}, {0.0f, -0.55f, 0.83f}),
            K(1.15, {10, 30}, {0.3f, 1.05f, -0.02f}, {0.4f, -0.6f, -0.7f})};
}

}  // namespace

std::vector<MovePlan> RightHandedPlans(const FamilyInput& in) {
    std::vector<MovePlan> plans;
    const float L = in.reach;
    Key stance;
    stance.time = 0.0;
    switch (in.family) {
        case Family::OneHanded:
        case Family::SwordAndShield:
        case Family::DualWield: {
            stance = K(0.0, {5, 10}, {0.24f, 1.12f, 0.36f}, {0.05f, 0.6f, 0.8f});
            if (in.family == Family::DualWield)
                stance.left = ArmGoal{{-0.24f, 1.12f, 0.36f}, {-0.05f, 0.6f, 0.8f}};
            else if (in.family == Family::SwordAndShield)
                stance.left = ArmGoal{{-0.2f, 1.2f, 0.35f}, Vector3::zero};
            else
                stance.left = ArmGoal{{-0.28f, 1.0f, 0.12f}, Vector3::zero};
            const Swings s =
                in.family == Family::DualWield ? WideSwings(OneHandSwings(1.0f)) : OneHandSwings(1.0f);
            if (in.family == Family::DualWield) {
                // Each side's blade cuts from its own side; the pair crosses for the specials.
                plans.push_back(Plan("moveset_action_attack_right", s.right));
                plans.push_back(Plan("moveset_action_attack_left", MirroredKeys(s.right)));
                plans.push_back(Plan("moveset_action_attack_high", s.high));
                plans.push_back(Plan("moveset_action_attack_low", MirroredKeys(s.low)));
                plans.push_back(Plan("moveset_action_stab", s.stab));
                plans.push_back(
                    Plan("moveset_action_attack_special{1}", Together(s.right, MirroredKeys(s.right))));
                plans.push_back(Plan("moveset_action_attack_special{2}",
                                     Concat(Retimed(s.right, {0.18, 0.28, 0.38}),
                                            Retimed(MirroredKeys(s.right), {0.58, 0.68, 0.78}))));
            } else {
                plans.push_back(Plan("moveset_action_attack_right", s.right));
                plans.push_back(Plan("moveset_action_attack_left", s.left));
                plans.push_back(Plan("moveset_action_attack_high", s.high));
                plans.push_back(Plan("moveset_action_attack_low", s.low));
                plans.push_back(Plan("moveset_action_stab", s.stab));
                plans.push_back(Plan("moveset_action_attack_special{1}", s.diagonal));
                plans.push_back(Plan("moveset_action_attack_special{2}",
                                     Concat(Retimed(s.right, {0.18, 0.28, 0.38}),
                                            Retimed({s.left[1], s.left[2]}, {0.6, 0.72}))));
            }
            Blocks b = in.family == Family::SwordAndShield ? ShieldBlocks() : OneHandBlocks(L);
            if (in.family == Family::DualWield) {
                b.left = LeftOf(b.right);
                b.low = LeftOf(OneHandBlocks(L).low);
            }
            plans.push_back(Plan("moveset_action_block_high", {b.high}));
            plans.push_back(Plan("moveset_action_block_left", {b.left}));
            plans.push_back(Plan("moveset_action_block_right", {b.right}));
            plans.push_back(Plan("moveset_action_block_low", {b.low}));
            break;
        }
        case Family::TwoHandedSword:
        case Family::Polearm: {
            const bool pole = in.family == Family::Polearm;
            // The pole points nearly straight ahead: a heavy head held out to the side tips the fighter.
            stance = pole ? K(0.0, {5, 20}, {0.12f, 1.1f, 0.3f}, {0.1f, 0.35f, 0.93f})
                          : K(0.0, {5, 15}, {0.12f, 1.08f, 0.33f}, {0.0f, 0.6f, 0.8f});
            stance.offAlong = in.offAlong;
            const Swings s = pole ? PolearmSwings(in.offAlong > 0.0f) : OneHandSwings(0.6f);
            const float a = in.offAlong;
            plans.push_back(Plan("moveset_action_attack_right", WithOffHand(s.right, a)));
            plans.push_back(Plan("moveset_action_attack_left", WithOffHand(s.left, a)));
            plans.push_back(Plan("moveset_action_attack_high", WithOffHand(s.high, a)));
            plans.push_back(Plan("moveset_action_attack_low", WithOffHand(s.low, a)));
            plans.push_back(Plan("moveset_action_stab", WithOffHand(s.stab, a)));
            plans.push_back(Plan("moveset_action_attack_special{1}", WithOffHand(s.diagonal, a)));
            plans.push_back(
                Plan("moveset_action_attack_special{2}",
                     WithOffHand(in.loopingSpecial ? Windmill()
                                                   : Concat(Retimed(s.right, {0.18, 0.28, 0.38}),
                                                            Retimed({s.left[1], s.left[2]}, {0.6, 0.72})),
                                 a)));
            const Blocks b = pole ? PolearmBlocks() : TwoHandBlocks();
            plans.push_back(Plan("moveset_action_block_high", {WithOffHand(b.high, a)}));
            plans.push_back(Plan("moveset_action_block_left", {WithOffHand(b.left, a)}));
            plans.push_back(Plan("moveset_action_block_right", {WithOffHand(b.right, a)}));
            plans.push_back(Plan("moveset_action_block_low", {WithOffHand(b.low, a)}));
            break;
        }
    }
    plans.insert(plans.begin(), Plan("moveset_action_stance", {stance}));
    return plans;
}

std::vector<MovePlan> MirroredPlans(const std::vector<MovePlan>& plans) {
    static const std::map<std::string, std::string> swapped{
        {"moveset_action_attack_left", "moveset_action_attack_right"},
        {"moveset_action_attack_right", "moveset_action_attack_left"},
        {"moveset_action_block_left", "moveset_action_block_right"},
        {"moveset_action_block_right", "moveset_action_block_left"},
    };
    std::vector<MovePlan> out;
    for (const MovePlan& p : plans) {
        MovePlan m;
        auto it = swapped.find(p.name);
        m.name = it == swapped.end() ? p.name : it->second;
        for (const Key& k : p.keys) {
            Key mk = k;
            mk.torso.twist = -k.torso.twist;
            mk.right.reset();
            mk.left.reset();
            if (k.right) mk.left = ArmGoal{MirrorX(k.right->grip), MirrorX(k.right->axis)};
            if (k.left) mk.right = ArmGoal{MirrorX(k.left->grip), MirrorX(k.left->axis)};
            m.keys.push_back(mk);
        }
        out.push_back(std::move(m));
    }
    return out;
}

BodyPose StanceBase() {
    BodyPose p;
    // Straight legs under the hips, knees soft: the body balances on them.
    p[J::HIP_JOINT_LEFT] = {-6.0f, 0.0f, 0.0f};
    p[J::KNEE_LEFT] = {8.0f, 0.0f, 0.0f};
    p[J::HIP_JOINT_RIGHT] = {-6.0f, 0.0f, 0.0f};
    p[J::KNEE_RIGHT] = {8.0f, 0.0f, 0.0f};
    // Arms start low and forward, so a solve begins near a natural pose.
    p[J::SHOULDER_RIGHT] = {0.0f, -45.0f, -50.0f};
    p[J::ELBOW_RIGHT] = {0.0f, -70.0f, 0.0f};
    p[J::SHOULDER_LEFT] = {0.0f, 45.0f, 50.0f};
    p[J::ELBOW_LEFT] = {0.0f, 70.0f, 0.0f};
    return p;
}

void ApplyTorso(BodyPose& pose, const Torso& torso) {
    pose[J::SPINE1] = {torso.lean * 0.5f, torso.twist * 0.5f, 0.0f};
    pose[J::SPINE2] = {torso.lean * 0.5f, torso.twist * 0.5f, 0.0f};
    SettleNeck(pose);
}

void SettleNeck(BodyPose& pose) {
    const float lean = pose[J::SPINE1].x + pose[J::SPINE2].x;
    const float twist = pose[J::SPINE1].y + pose[J::SPINE2].y;
    pose[J::NECK] = {std::clamp(-0.4f * lean, -20.0f, 45.0f), std::clamp(-0.8f * twist, -45.0f, 45.0f), 0.0f};
}

std::vector<LegKey> WalkKeys(const std::string& input, float sideStepFlexion) {
    using V = Vector3;
    // The key pair a phase of a loop lies between and how far along it; the last key runs back to the first.
    auto between = [](const auto& table, double t) {
        t -= std::floor(t);
        const size_t n = std::size(table);
        for (size_t i = 0; i < n; ++i) {
            const double end = i + 1 == n ? 1.0 : table[i + 1].at;
            if (t >= table[i].at && t <= end)
                return std::pair(i, float((t - table[i].at) / (end - table[i].at)));
        }
        return std::pair(size_t(0), 0.0f);
    };
    // Each leg lands forward on its heel, pushes back to the toe over more than half the loop (both feet down
    // around the hand-over), then lifts with a bent knee and swings through high with the foot level; the
    // legs half a loop apart. Walking back plays the same loop backwards.
    struct LegPhase {
        double at;
        float hip, knee;
    };
    const LegPhase leg[] = {{0.0, -20, 5}, {0.45, 10, 10}, {0.6, -10, 55}, {0.8, -40, 45}};
    auto at = [&](double t) {
        const auto [i, u] = between(leg, t);
        const LegPhase& a = leg[i];
        const LegPhase& b = leg[(i + 1) % std::size(leg)];
        return std::pair(a.hip + (b.hip - a.hip) * u, a.knee + (b.knee - a.knee) * u);
    };
    if (input == "Move_Forward" || input == "Move_Back") {
        const bool back = input == "Move_Back";
        // Keys where either leg changes phase.
        const std::vector<double> times = back
                                              ? std::vector<double>{0.0, 0.05, 0.2, 0.4, 0.5, 0.55, 0.7, 0.9}
                                              : std::vector<double>{0.0, 0.1, 0.3, 0.45, 0.5, 0.6, 0.8, 0.95};
        std::vector<LegKey> keys;
        for (double t : times) {
            const double phase = back ? 1.0 - t : t;
            const auto [hl, kl] = at(phase);
            const auto [hr, kr] = at(phase + 0.5);
            keys.push_back({t, V(hl, 0, 0), V(kl, 0, 0), V(hr, 0, 0), V(kr, 0, 0)});
        }
        return keys;
    }
    // Side steps to the left, a loop of 0.75 s. A leg lands out to the left, sweeps 24 degrees in under the
    // body while planted (carrying the body over it), then lifts with the knee high and the thigh forward so
    // the whole foot clears the floor, and reaches out again. The right leg plays the same loop half a loop
    // later and 20 degrees further right: it lands beside the left foot and sweeps out. Pushing sideways
    // rolls the hips about 7 degrees away from the step, so the loop sits 8 degrees towards the trailing side
    // to keep the feet even under them. The planted knees stay bent with the thighs upright: straighter legs
    // let the heavy two-handers sit back, feet further behind make them run forward.
    struct SidePhase {
        double at;
        float hip, side, knee;
    };
    const SidePhase step[] = {{0.0, 0, -14, 15}, {0.55, 0, 10, 13}, {0.7, -38, 5, 65}, {0.9, -34, -12, 58}};
    constexpr float kRightLegSide = 20.0f;
    constexpr double kSideLoop = 0.75;
    auto stepAt = [&](double t) {
        const auto [i, u] = between(step, t);
        const SidePhase& a = step[i];
        const SidePhase& b = step[(i + 1) % std::size(step)];
        auto lerp = [u = u](float from, float to) { return from + (to - from) * u; };
        return SidePhase{t, lerp(a.hip, b.hip), lerp(a.side, b.side), lerp(a.knee, b.knee)};
    };
    // Keys where either leg changes phase.
    std::vector<double> phases;
    for (const SidePhase& p : step) {
        phases.push_back(p.at);
        phases.push_back(std::fmod(p.at + 0.5, 1.0));
    }
    std::sort(phases.begin(), phases.end());
    std::vector<LegKey> left;
    for (double phase : phases) {
        const SidePhase l = stepAt(phase), r = stepAt(phase + 0.5);
        // Whole tenths of a millisecond, so the stored times read as meant.
        const double time = std::round(phase * kSideLoop * 1e4) / 1e4;
        left.push_back({time, V(l.hip + sideStepFlexion, 0, l.side), V(l.knee, 0, 0),
                        V(r.hip + sideStepFlexion, 0, r.side + kRightLegSide), V(r.knee, 0, 0)});
    }
    if (input == "Move_Left") return left;
    std::vector<LegKey> right;
    for (const LegKey& k : left) {
        auto m = [](V v) { return V(v.x, -v.y, -v.z); };
        right.push_back({k.time, m(k.hipRight), m(k.kneeRight), m(k.hipLeft), m(k.kneeLeft)});
    }
    return right;
}

}  // namespace bw::authoring
