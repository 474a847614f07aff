#include "content/fighter/fighter_demo_move_set.h"

#include <array>
#include <utility>
#include <vector>

#include "src/movesets/move_set.h"

namespace bw {

namespace {

using engine::Vector3;
using J = JointType;

// Slight forward lean, straight legs under the hips, the sword hand forward at chest height, the left hand
// in front of the belly.
constexpr std::array<Vector3, kJointTypeCount> kStance{{
    {0.0f, 0.0f, 0.0f},      // HIP
    {4.0f, 0.0f, 0.0f},      // SPINE1
    {4.0f, 0.0f, 0.0f},      // SPINE2
    {0.0f, 0.0f, 0.0f},      // SCAPULA_RIGHT
    {0.0f, 0.0f, 0.0f},      // SCAPULA_LEFT
    {0.0f, -45.0f, -65.0f},  // SHOULDER_RIGHT
    {0.0f, 35.0f, 70.0f},    // SHOULDER_LEFT
    {0.0f, -85.0f, 0.0f},    // ELBOW_RIGHT
    {0.0f, 70.0f, 0.0f},     // ELBOW_LEFT
    {0.0f, 0.0f, -20.0f},    // WRIST_RIGHT
    {0.0f, 0.0f, 0.0f},      // WRIST_LEFT
    {-6.0f, 0.0f, 0.0f},     // NECK
    {-6.0f, 0.0f, 0.0f},     // HIP_JOINT_RIGHT
    {-6.0f, 0.0f, 0.0f},     // HIP_JOINT_LEFT
    {8.0f, 0.0f, 0.0f},      // KNEE_RIGHT
    {8.0f, 0.0f, 0.0f},      // KNEE_LEFT
}};

// The arms of the two-handed stance (found by a search over the animated skeleton for the left grip point on
// the right hand's handle axis).
constexpr std::array<std::pair<J, Vector3>, 6> kTwoHandedArms{{
    {J::SHOULDER_RIGHT, {0.0f, -74.1f, -43.2f}},
    {J::ELBOW_RIGHT, {0.0f, -75.2f, 0.0f}},
    {J::WRIST_RIGHT, {-73.7f, 0.0f, 21.3f}},
    {J::SHOULDER_LEFT, {0.0f, 44.1f, 73.2f}},
    {J::ELBOW_LEFT, {0.0f, 63.9f, 0.0f}},
    {J::WRIST_LEFT, {-29.9f, 0.0f, 16.9f}},
}};

std::shared_ptr<JointMove> Key(J joint, double time, Vector3 euler) {
    auto k = std::make_shared<JointMove>();
    k->joint = joint;
    k->executionTime = time;
    k->targetRotation = NullableVector3(euler.x, euler.y, euler.z);
    return k;
}

std::shared_ptr<Move> MakeMove(const char* name, const char* input, inputType type, int layer,
                               float duration) {
    auto m = std::make_shared<Move>();
    m->name = name;
    m->playerInput = input;
    m->inputType = type;
    m->layer = layer;
    m->duration = duration;
    return m;
}

}  // namespace

Vector3 FighterDemoMoveSet::StanceAngles(JointType joint, bool twoHanded) {
    if (twoHanded)
        for (const auto& [arm, angles] : kTwoHandedArms)
            if (arm == joint) return angles;
    return kStance[size_t(joint)];
}

std::shared_ptr<MoveSet> FighterDemoMoveSet::Build(bool twoHanded) {
    auto stance = MakeMove("demo_stance", "", inputType::Passive, 0, 1.0f);
    for (int j = 0; j < kJointTypeCount; ++j)
        stance->jointMoveList.push_back(Key(J(j), 0.0, StanceAngles(J(j), twoHanded)));

    // Each leg lands forward on its heel, pushes back to the toe, lifts with a bent knee and swings through
    // high with the foot level (hip flexion about the knee bend), the two legs half a cycle apart.
    auto walk = MakeMove("demo_walk_forward", "Move_Forward", inputType::Continuous, 5, kWalkDuration);
    struct LegPhase {
        double at;  // fraction of the cycle
        float hip, knee;
    };
    const std::array<LegPhase, 4> phases{
        {{0.0, -20.0f, 5.0f}, {0.45, 10.0f, 10.0f}, {0.6, -10.0f, 55.0f}, {0.8, -40.0f, 45.0f}}};
    for (const LegPhase& p : phases) {
        const double other = p.at + 0.5 >= 1.0 ? p.at - 0.5 : p.at + 0.5;
        walk->jointMoveList.push_back(Key(J::HIP_JOINT_LEFT, p.at * kWalkDuration, {p.hip, 0.0f, 0.0f}));
        walk->jointMoveList.push_back(Key(J::KNEE_LEFT, p.at * kWalkDuration, {p.knee, 0.0f, 0.0f}));
        walk->jointMoveList.push_back(Key(J::HIP_JOINT_RIGHT, other * kWalkDuration, {p.hip, 0.0f, 0.0f}));
        walk->jointMoveList.push_back(Key(J::KNEE_RIGHT, other * kWalkDuration, {p.knee, 0.0f, 0.0f}));
    }

    auto swing = MakeMove("demo_swing", "Action5", inputType::HoldDown, 1, kSwingDuration);
    swing->jointMoveList.push_back(Key(J::SHOULDER_RIGHT, 0.25, {0.0f, -20.0f, 35.0f}));
    swing->jointMoveList.push_back(Key(J::ELBOW_RIGHT, 0.25, {0.0f, -110.0f, 0.0f}));
    swing->jointMoveList.push_back(Key(J::WRIST_RIGHT, 0.25, {0.0f, 0.0f, 20.0f}));
    swing->jointMoveList.push_back(Key(J::SHOULDER_RIGHT, 0.55, {0.0f, -70.0f, -45.0f}));
    swing->jointMoveList.push_back(Key(J::ELBOW_RIGHT, 0.55, {0.0f, -20.0f, 0.0f}));
    swing->jointMoveList.push_back(Key(J::WRIST_RIGHT, 0.55, {0.0f, 0.0f, -40.0f}));

    auto defaultStance = std::make_shared<Stance>();
    defaultStance->name = "demo_stance_default";
    defaultStance->isDefault = true;
    defaultStance->moveList = {stance, walk, swing};

    auto set = std::make_shared<MoveSet>();
    set->name = "demo_sword";
    set->stanceList = {defaultStance};
    return set;
}

}  // namespace bw
