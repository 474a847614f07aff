/*
 * Turns a fixed table of weapon set-ups into complete move sets and their JSON text.
 * BuildBuiltInMoveSet takes a spec, gets plans for its family and reach from the pose library,
 * mirrors them when the main weapon is in the left hand, and has SetBuilder solve the keys into
 * keyframes. The stance is solved first, because attacks and blocks start from it and the opening
 * move repeats it. Guids are hashed from names, so they stay the same from run to run.
 * BuiltInMoveSetText needs the spec again to choose how the empty keyframe list is written.
 */
#include "tools/moveset_gen/built_in_move_sets.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

#include "src/movesets/move_set_json.h"
#include "tools/moveset_gen/joint_limits.h"

namespace bw::authoring {

using engine::Vector3;
using J = JointType;

namespace {

// One row of the equipment tables below. startHold is in metres along the handle from the item's
// hold position to the fist, so a negative value puts the fist behind that position.
struct TableEquipment {
    EquipmentType type;
    EquipmentPosition position;
    bool reverse;
    float startHold;
};

std::vector<EquippedEquipment> Equipment(std::initializer_list<TableEquipment> items) {
    std::vector<EquippedEquipment> out;
    for (const TableEquipment& t : items) {
        EquippedEquipment e;
        e.equipmentTypeInt = int(t.type);
        e.positionInt = int(t.position);
        // The entry stores plain integers, so the enums are cast; a normal hold is written as 0.
        e.equipmentStartHoldTypeInt = t.reverse ? int(EquipmentStartHandleRotation::Reverse) : 0;
        e.equipmentStartHoldPosition = t.startHold;
        out.push_back(e);
    }
    return out;
}

std::vector<BuiltInSpec> MakeSpecs() {
    using E = EquipmentType;
    using P = EquipmentPosition;
    std::vector<BuiltInSpec> v;
    // The returned pointer is into v and lasts only until the next add, whose push_back may move
    // the elements. Finish adjusting one spec before adding another.
    auto add = [&](std::string name, std::string guid, std::vector<EquippedEquipment> equipment,
                   Family family) {
        BuiltInSpec s;
        s.name = std::move(name);
        s.guid = std::move(guid);
        s.defaultEquipment = std::move(equipment);
        s.family = family;
        // Replaces the field's -0.2 default for long shafts. Of the polearms below only the spear
        // keeps this value; the others set their own through the returned pointer.
        if (family == Family::Polearm) s.offAlong = -0.5f;
        v.push_back(std::move(s));
        return &v.back();
    };
    // Names, guids and equipment as the sets have always shipped.
    add("moveset_basic_hatchets", "f0556aac-affc-4030-9dab-09463973a65f",
        Equipment({{E::BeardedAxe, P::HandLeft, false, 0.0f}, {E::BeardedAxe, P::HandRight, false, 0.0f}}),
        Family::DualWield)
        ->special2Layer = 3;
    // The bardiche's and the dane axe's hold points sit low on the shaft, with no room behind the fist for
    // the other hand; it holds ahead of the fist, towards the head, which also carries the head's weight.
    add("moveset_basic_bardiche", "b91698dd-e1ce-4027-8e2e-cfce848941d2",
        Equipment({{E::Bardiche, P::HandLeft, false, 0.0f}}), Family::Polearm)
        ->offAlong = 0.45f;
    add("moveset_basic_sword_and_shield", "ff29b3b2-111a-418a-8e33-5aba2e042704",
        Equipment({{E::Shield, P::HandLeft, false, 0.0f}, {E::ShortSword, P::HandRight, false, 0.0f}}),
        Family::SwordAndShield);
    {
        BuiltInSpec* s = add("moveset_basic_longsword", "52af2741-64b5-4af0-bc78-4c88a9603466",
                             Equipment({{E::Longsword, P::HandRight, false, 0.0f}}), Family::TwoHandedSword);
        s->special1Layer = s->special2Layer = 3;
        s->playAtStartDuration = 0.2f;
        s->emptyStanceChangeList = true;
    }
    // offAlong counts from the fist, not from the hold position. With the fist at 0.183 on the
    // shaft, -0.4 puts the other hand at about -0.217, inside the handle's -0.80 to 0.66.
    add("moveset_basic_halberd", "b068bf01-0141-4ea8-8003-dc7a43c6e85f",
        Equipment({{E::Halberd, P::HandRight, false, 0.182558f}}), Family::Polearm)
        ->offAlong = -0.4f;
    {
        BuiltInSpec* s = add("moveset_basic_katana", "f364662b-896f-4d1e-b50f-c76414ad3b9c",
                             Equipment({{E::Katana, P::HandRight, false, 0.0f}}), Family::TwoHandedSword);
        s->special1Layer = s->special2Layer = 3;
        s->playAtStartDuration = 0.2f;
    }
    add("moveset_basic_katar", "14f61696-c4ff-4523-8a0d-ad8128962607",
        Equipment({{E::Katar, P::HandLeft, false, 0.0f}, {E::Katar, P::HandRight, false, 0.0f}}),
        Family::DualWield)
        ->special2Layer = 3;
    {
        BuiltInSpec* s = add("moveset_basic_zweihander", "e6c292a8-9abf-4872-83ba-862c090074a3",
                             Equipment({{E::Zweihander, P::HandRight, false, 0.0f}}), Family::TwoHandedSword);
        s->offAlong = -0.22f;
        s->loopingSpecial2Duration = 1.3f;
        s->playAtStartDuration = 0.4f;
        // In the Action4 move the left wrist, which the stance leaves in a loose hold, changes to
        // a full hold at its first key.
        s->special1HoldWrist = J::WRIST_LEFT;
    }
    {
        BuiltInSpec* s = add("moveset_basic_rapier", "4f0c243d-3d23-4288-8922-efdfa5fbe6eb",
                             Equipment({{E::Rapier, P::HandRight, false, 0.0f}}), Family::OneHanded);
        s->special1Layer = s->special2Layer = 3;
    }
    add("moveset_basic_daneaxe", "f5d792a4-3a29-4fc6-bd63-8a6683816a6f",
        Equipment({{E::DaneAxe, P::HandLeft, false, 0.0f}}), Family::Polearm)
        ->offAlong = 0.45f;
    // Only the two daggers matter to the poses: HeldWeapon::FromEquipment drops whatever is not in
    // a hand position. The right dagger is held reversed, which flips its handle axis.
    add("moveset_basic_daggers", "39dc6223-5964-4fbd-abcb-638ae13ed196",
        Equipment({{E::Dagger, P::HandLeft, false, 0.0f},
                   {E::Dagger, P::HandRight, true, 0.0f},
                   {E::Vambrace, P::ArmLeft, false, 0.0f},
                   {E::Vambrace, P::ArmRight, false, 0.0f},
                   {E::Rerebrace, P::BicepLeft, false, 0.0f},
                   {E::Rerebrace, P::BicepRight, false, 0.0f},
                   {E::Greaves, P::LegLeft, false, 0.0f}}),
        Family::DualWield)
        ->special2Layer = 3;
    add("moveset_basic_gladius_and_scutum", "ea97c3ad-ec34-4f9f-a53f-088c9c5d3708",
        Equipment({{E::Gladius, P::HandRight, false, 0.0f}, {E::Scutum, P::HandLeft, false, 0.0f}}),
        Family::SwordAndShield);
    // Keeps the polearm default of -0.5: with the fist at 0.197 the other hand lands at about
    // -0.303, well inside the handle, which starts at -0.89.
    add("moveset_basic_spear", "240f8220-dde1-4cf2-bbba-fd9b31d335d0",
        Equipment({{E::Spear, P::HandRight, false, 0.196841314f}}), Family::Polearm);
    {
        BuiltInSpec* s = add("moveset_basic_kilij", "0e93a303-2544-4d95-83ba-88fe1025bf70",
                             Equipment({{E::Kilij, P::HandRight, false, 0.0f}}), Family::OneHanded);
        s->special1Layer = s->special2Layer = 3;
        s->emptyStanceChangeList = true;
    }
    {
        BuiltInSpec* s =
            add("moveset_basic_twinblade", "23fd67af-310f-4727-8d48-855c3e02e54c",
                Equipment({{E::Twinblade, P::HandLeft, false, -0.4945588f}}), Family::TwoHandedSword);
        s->special1Layer = s->special2Layer = 3;
        s->emptyStanceChangeList = true;
        // The grip between the blades is short. Relative to the fist it runs from -0.68 + 0.495 =
        // -0.185 to about 0.175, and hands must stay 0.14 apart, so the place behind the fist lies
        // between -0.185 and -0.14. The default of -0.2 would miss the handle.
        s->offAlong = -0.17f;
    }
    {
        // Half a metre behind the fist the other hand would be in the belly; it holds ahead instead.
        BuiltInSpec* s = add("moveset_basic_naginata", "81a2db19-41fb-4d5e-8bbc-74523d76ec55",
                             Equipment({{E::Naginata, P::HandLeft, false, -0.395293981f}}), Family::Polearm);
        s->emptyStanceChangeList = true;
        s->offAlong = 0.45f;
    }
    return v;
}

// 64-bit FNV-1a with the starting value as a parameter, so that one text can give two different
// hashes. The multiplication wraps modulo 2^64 by design, and reading bytes as unsigned char keeps
// those above 127 from being sign-extended. Changing anything here changes every generated guid.
uint64_t Fnv1a(const std::string& text, uint64_t seed) {
    uint64_t h = seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

J Shoulder(bool right) {
    return right ? J::SHOULDER_RIGHT : J::SHOULDER_LEFT;
}
J Elbow(bool right) {
    return right ? J::ELBOW_RIGHT : J::ELBOW_LEFT;
}
J Wrist(bool right) {
    return right ? J::WRIST_RIGHT : J::WRIST_LEFT;
}

// Copies shoulder, elbow and wrist together, since a wrist angle only makes sense with the angles
// of the joints above it.
void CopyArm(BodyPose& to, const BodyPose& from, bool right) {
    for (J j : {Shoulder(right), Elbow(right), Wrist(right)}) to[j] = from[j];
}

/// Angles as stored: two decimals, inside the joint's limits, locked axes exactly 0.
Vector3 Stored(J joint, Vector3 e) {
    const JointLimits& lim = JointLimits::Of(joint);
    for (int a = 0; a < 3; ++a) {
        float v = std::round(e[a] * 100.0f) / 100.0f;
        // Clamping comes after rounding, so rounding can't push an angle back over its limit.
        v = lim.axes[size_t(a)].Clamp(v);
        // Turns negative zero into plain zero: -0.004 rounds to -0.0, which could otherwise be
        // written out with its sign.
        e[a] = v == 0.0f ? 0.0f : v;
    }
    return e;
}

// The angles go through Stored here, so the keyframes in this file are all rounded and clamped the
// same way. Without a hand argument the keyframe carries no hand state.
std::shared_ptr<JointMove> Keyframe(J joint, double time, const Vector3& angles,
                                    std::optional<HandState> hand = std::nullopt) {
    auto k = std::make_shared<JointMove>();
    k->joint = joint;
    k->executionTime = time;
    k->targetRotation = NullableVector3(Stored(joint, angles));
    k->handState = hand;
    return k;
}

std::shared_ptr<Move> NewMove(const std::string& setName, const std::string& name, const std::string& input,
                              inputType type, int layer, float duration) {
    auto m = std::make_shared<Move>();
    // The guid depends on the set name and the move name, so renaming either gives the move a new
    // identity. A move without a name uses its input instead, as the stance change does with
    // "Action10"; the result must stay unique within the set.
    m->guid = StableGuid(setName + "/" + (name.empty() ? input : name));
    m->name = name;
    m->playerInput = input;
    m->inputType = type;
    m->layer = layer;
    m->duration = duration;
    return m;
}

// Orders by time, then by the joint's enum value. The sort is stable, so keyframes equal in both
// keep the order in which they were added.
void SortKeyframes(Move& m) {
    std::stable_sort(m.jointMoveList.begin(), m.jointMoveList.end(), [](const auto& a, const auto& b) {
        if (a->executionTime != b->executionTime) return a->executionTime < b->executionTime;
        return int(a->joint) < int(b->joint);
    });
}

/// Solves a plan's keys into poses and keyframes.
class SetBuilder {
public:
    // Sorts the held items into one slot per hand and copies the main one. notes may be null; if
    // given, it must outlive the builder.
    SetBuilder(const BuiltInSpec& spec, std::vector<BuildNote>* notes) : notes_(notes) {
        for (const HeldWeapon& w : HeldWeapon::FromEquipment(spec.defaultEquipment))
            (w.rightHand ? right_ : left_) = w;
        // A default HeldWeapon claims to be in the right hand, so an empty left slot would carry
        // the wrong side. The flags must be set before main_ is copied from a slot.
        right_.rightHand = true;
        left_.rightHand = false;
        leftMain_ = spec.MainWeaponInLeftHand();
        main_ = leftMain_ ? left_ : right_;
    }

    // Distance from the fist, not from the hold position, to the main tip. The halberd gives 0.67
    // - 0.183 = 0.487 and the twin blade 0.37 + 0.495 = 0.865. With no known item in the main
    // hand, 0.7 stands in.
    float Reach() const { return main_.shape ? main_.shape->tipFront - main_.startHold : 0.7f; }
    bool leftMain() const { return leftMain_; }

    // Poses one key: builds a starting pose from rest and the key's torso, pulls it towards the
    // previous key, then lets the solver move it to the hand goals. Pass null as previous for a
    // first key or a single pose.
    BodyPose SolveKey(const std::string& move, const Key& k, const BodyPose& rest, const BodyPose* previous) {
        BodyPose start = rest;
        ApplyTorso(start, k.torso);
        PoseGoal goal;
        // The supporting hand is the one opposite the main weapon.
        const bool offRight = leftMain_;
        if (previous) {
            // An arm with a goal starts from where the previous key left it, which keeps
            // successive solutions close together. An arm without a goal in this key starts from
            // rest again, not from the previous key.
            if (k.right || (k.offAlong && offRight)) CopyArm(start, *previous, true);
            if (k.left || (k.offAlong && !offRight)) CopyArm(start, *previous, false);
            // The spine starts halfway between this key's torso and the previous solved pose: 40
            // degrees planned after 20 solved starts at 30. This softens the torso's change
            // between keys.
            start[J::SPINE1] = Blend(start[J::SPINE1], (*previous)[J::SPINE1]);
            start[J::SPINE2] = Blend(start[J::SPINE2], (*previous)[J::SPINE2]);
        }
        goal.start = start;
        if (k.right) goal.hands.push_back({right_, k.right->grip, k.right->axis});
        if (k.left) goal.hands.push_back({left_, k.left->grip, k.left->axis});
        // The grip's half-turn test is not mirror-symmetric: the item takes the first wrist's frame, and a
        // left wrist's right axis is the mirror image of a right wrist's, reversed. So mirrored poses put the
        // supporting right hand on the half-turn's side of the test; posed like a right-handed grip it would
        // get a target about 170 degrees away and the grip's drive would fling the item. So with the main
        // weapon in the left hand the wrist is solved to the half-turned grip.
        if (k.offAlong) goal.offHand = OffHandGoal{main_, *k.offAlong, leftMain_};
        SolvedPose s = SolvePose(goal);
        // Runs after the solver, so that the neck is set from the final spine rather than from the
        // starting one.
        SettleNeck(s.pose);
        // A large error is only reported: the pose is used all the same, and the build goes on.
        if (notes_ && (s.positionError > 0.04f || s.axisErrorDegrees > 10.0f))
            notes_->push_back({move, k.time, s.positionError, s.axisErrorDegrees});
        return s.pose;
    }

    /// The keyframes of a plan: the spine, the neck and every arm a key moves, at every key.
    std::vector<std::shared_ptr<JointMove>> Keyframes(const MovePlan& plan, const BodyPose& stance,
                                                      std::optional<std::pair<J, HandState>> firstHand = {}) {
        // Collects the arms used by at least one key. Such an arm then gets a keyframe at every
        // key, so the joints of a move share the same times; an arm no key uses gets none and is
        // left to other moves.
        bool rightArm = false, leftArm = false;
        for (const Key& k : plan.keys) {
            rightArm |= bool(k.right) || (k.offAlong && leftMain_);
            leftArm |= bool(k.left) || (k.offAlong && !leftMain_);
        }
        std::vector<J> joints{J::SPINE1, J::SPINE2, J::NECK};
        for (bool side : {true, false})
            if (side ? rightArm : leftArm)
                for (J j : {Shoulder(side), Elbow(side), Wrist(side)}) joints.push_back(j);
        std::vector<std::shared_ptr<JointMove>> out;
        std::optional<BodyPose> previous;
        std::set<J> handSet;
        for (const Key& k : plan.keys) {
            const BodyPose pose = SolveKey(plan.name, k, stance, previous ? &*previous : nullptr);
            for (J j : joints) {
                std::optional<HandState> hand;
                // The hand state goes only on the wrist's first keyframe; insert reports true just
                // once per joint. It has no effect if that wrist's arm isn't among the joints of
                // the move.
                if (firstHand && firstHand->first == j && handSet.insert(j).second) hand = firstHand->second;
                out.push_back(Keyframe(j, k.time, pose[j], hand));
            }
            // The solved pose, not the planned one, is what the next key starts from, so keys must
            // be solved in order.
            previous = pose;
        }
        return out;
    }

private:
    static Vector3 Blend(const Vector3& plan, const Vector3& previous) { return (plan + previous) * 0.5f; }

    std::vector<BuildNote>* notes_;
    HeldWeapon right_, left_, main_;
    bool leftMain_ = false;
};

// The pointer is into plans and is valid only while that vector is unchanged. Null means no such
// name; the builder below dereferences the result at once, so the names in its tables must match
// the plan names exactly.
const MovePlan* Find(const std::vector<MovePlan>& plans, const std::string& name) {
    for (const MovePlan& p : plans)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace

bool BuiltInSpec::MainWeaponInLeftHand() const {
    // The paired sets list their left item first, so without this test the loop would call them
    // left-handed and their plans would be mirrored.
    if (family == Family::DualWield) return false;
    for (const HeldWeapon& w : HeldWeapon::FromEquipment(defaultEquipment))
        if (!w.shape->isShield()) return !w.rightHand;
    return false;
}

// Nothing for the families that don't need a second hand on the weapon. For a left-handed bardiche
// the answer is the right wrist, for a longsword the left.
std::optional<JointType> BuiltInSpec::LooseHoldWrist() const {
    if (family != Family::TwoHandedSword && family != Family::Polearm) return std::nullopt;
    return MainWeaponInLeftHand() ? J::WRIST_RIGHT : J::WRIST_LEFT;
}

// Built on the first call and then kept for the life of the program, so references and pointers to
// the specs stay valid.
const std::vector<BuiltInSpec>& BuiltInSpecs() {
    static const std::vector<BuiltInSpec> specs = MakeSpecs();
    return specs;
}

std::string StableGuid(const std::string& seed) {
    // One 64-bit hash is too short for a guid, so a second is made from a changed text and a
    // different starting value.
    const uint64_t a = Fnv1a(seed, 0xcbf29ce484222325ull), b = Fnv1a(seed + "#", 0x84222325cbf29ce4ull);
    char out[40];
    // Shapes the two hashes like a random (version 4) guid: the third group begins with a literal
    // 4, and 0x8000 | 14 bits gives 8000 to bfff, so the fourth begins with 8, 9, a or b. The
    // digits are 8 + 4 + 4 + 4 + 12 = 32, and with four dashes 36, which fits the buffer with its
    // terminator.
    std::snprintf(out, sizeof out, "%08x-%04x-4%03x-%04x-%012llx", unsigned(a >> 32),
                  unsigned((a >> 16) & 0xffff), unsigned(a & 0xfff), unsigned(0x8000 | ((b >> 48) & 0x3fff)),
                  static_cast<unsigned long long>(b & 0xffffffffffffull));
    return out;
}

std::shared_ptr<MoveSet> BuildBuiltInMoveSet(const BuiltInSpec& spec, std::vector<BuildNote>* notes) {
    SetBuilder builder(spec, notes);
    FamilyInput input;
    input.family = spec.family;
    input.reach = builder.Reach();
    input.offAlong = spec.offAlong;
    // The plan must know about looping as well, so that its keys agree with the Continuous input
    // type and the duration chosen for Action6 below.
    input.loopingSpecial = spec.loopingSpecial2Duration.has_value();
    std::vector<MovePlan> plans = RightHandedPlans(input);
    // Plans are written for a right-handed main weapon. The plans and the base pose must be
    // mirrored together, or the solver would start with the arms on the wrong sides.
    if (builder.leftMain()) plans = MirroredPlans(plans);
    const BodyPose base = builder.leftMain() ? StanceBase().Mirrored() : StanceBase();

    auto set = std::make_shared<MoveSet>();
    set->guid = spec.guid;
    set->name = spec.name;
    set->defaultEquipment = spec.defaultEquipment;
    auto defaultStance = std::make_shared<Stance>();
    defaultStance->guid = kDefaultStanceGuid;
    defaultStance->name = "moveset_stance_default";
    defaultStance->isDefault = true;
    auto blockStance = std::make_shared<Stance>();
    blockStance->guid = kBlockStanceGuid;
    blockStance->name = "moveset_stance_block";
    set->stanceList = {defaultStance, blockStance};

    // The stance pose: every joint once, at time 0.
    const MovePlan* stancePlan = Find(plans, "moveset_action_stance");
    // A single key solved from the base pose, with no previous key. The result is the rest pose
    // for the attacks and blocks, so a change here shifts those too.
    const BodyPose stance = builder.SolveKey(stancePlan->name, stancePlan->keys.front(), base, nullptr);
    auto stanceMove = NewMove(spec.name, "moveset_action_stance", "", inputType::Passive, 0, 1.0f);
    const std::optional<J> loose = spec.LooseHoldWrist();
    for (int j = 0; j < kJointTypeCount; ++j) {
        std::optional<HandState> hand;
        // The supporting wrist gets a loose hold in the stance, which is the only place where this
        // state is set.
        if (loose && J(j) == *loose) hand = HandState::LooseHold;
        stanceMove->jointMoveList.push_back(Keyframe(J(j), 0.0, stance[J(j)], hand));
    }

    auto& moves = defaultStance->moveList;
    moves.push_back(stanceMove);
    const std::pair<const char*, const char*> walks[] = {{"moveset_action_move_forward", "Move_Forward"},
                                                         {"moveset_action_move_back", "Move_Back"},
                                                         {"moveset_action_move_left", "Move_Left"},
                                                         {"moveset_action_move_right", "Move_Right"}};
    for (const auto& [name, action] : walks) {
        const bool forwardBack = std::string(action) == "Move_Forward" || std::string(action) == "Move_Back";
        // Walks move only hips and knees and sit on layers 4 and 5, apart from the attacks' layers
        // 1 and 3, so legs and arms are driven by separate moves.
        auto m = NewMove(spec.name, name, action, inputType::Continuous, forwardBack ? 5 : 4,
                         forwardBack ? 1.0f : 0.75f);
        // A pole held out ahead in both hands puts the weight in front of the hips; the side steps plant the
        // feet further forward under it, or the fighter runs forward while stepping aside.
        const float flexion = spec.offAlong > 0.0f ? -8.0f : 0.0f;
        for (const LegKey& k : WalkKeys(action, flexion)) {
            m->jointMoveList.push_back(Keyframe(J::HIP_JOINT_LEFT, k.time, k.hipLeft));
            m->jointMoveList.push_back(Keyframe(J::KNEE_LEFT, k.time, k.kneeLeft));
            m->jointMoveList.push_back(Keyframe(J::HIP_JOINT_RIGHT, k.time, k.hipRight));
            m->jointMoveList.push_back(Keyframe(J::KNEE_RIGHT, k.time, k.kneeRight));
        }
        moves.push_back(m);
    }

    struct Active {
        const char* name;
        const char* action;
        int layer;
    };
    // Only the two special attacks take their layer from the spec; the rest are fixed at 1.
    const Active attacks[] = {{"moveset_action_attack_left", "Action1", 1},
                              {"moveset_action_stab", "Action2", 1},
                              {"moveset_action_attack_right", "Action3", 1},
                              {"moveset_action_attack_special{1}", "Action4", spec.special1Layer},
                              {"moveset_action_attack_high", "Action5", 1},
                              {"moveset_action_attack_special{2}", "Action6", spec.special2Layer},
                              {"moveset_action_attack_low", "Action8", 1}};
    for (const Active& a : attacks) {
        const std::string name = a.name;
        // Only a spec with a looping duration, here the zweihander with 1.3, gets a Continuous
        // move; otherwise Action6 is held down for 1.0 like the other attacks.
        const bool looping = name == "moveset_action_attack_special{2}" && spec.loopingSpecial2Duration;
        auto m = NewMove(spec.name, name, a.action, looping ? inputType::Continuous : inputType::HoldDown,
                         a.layer, looping ? *spec.loopingSpecial2Duration : 1.0f);
        std::optional<std::pair<J, HandState>> hold;
        if (name == "moveset_action_attack_special{1}" && spec.special1HoldWrist)
            hold = std::make_pair(*spec.special1HoldWrist, HandState::Hold);
        m->jointMoveList = builder.Keyframes(*Find(plans, name), stance, hold);
        moves.push_back(m);
    }

    // Switches to the block stance and moves no joints. It must stay the only move with an empty
    // keyframe list, since BuiltInMoveSetText finds it by that.
    auto change = NewMove(spec.name, "", "Action10", inputType::HoldDown, 0, 0.0f);
    change->stanceChange = true;
    change->stanceGuid = kBlockStanceGuid;
    change->stanceChangeType = stanceChangeType::Default;
    moves.push_back(change);

    if (spec.playAtStartDuration) {
        auto m = NewMove(spec.name, "move_editor_input_type_playatstart", "", inputType::PlayAtStart, 10,
                         *spec.playAtStartDuration);
        // The same full stance pose at the start and at the end, so the body holds still for the
        // whole opening move. Layer 10 is the highest used in the set.
        for (double t : {0.0, double(*spec.playAtStartDuration)})
            for (int j = 0; j < kJointTypeCount; ++j)
                m->jointMoveList.push_back(Keyframe(J(j), t, stance[J(j)]));
        moves.push_back(m);
    }

    const Active blocks[] = {{"moveset_action_block_left", "Action1", 2},
                             {"moveset_action_block_right", "Action3", 2},
                             {"moveset_action_block_high", "Action5", 2},
                             {"moveset_action_block_low", "Action8", 2}};
    for (const Active& b : blocks) {
        auto m = NewMove(spec.name, b.name, b.action, inputType::HoldDown, b.layer, 1.0f);
        m->jointMoveList = builder.Keyframes(*Find(plans, b.name), stance);
        blockStance->moveList.push_back(m);
    }
    // Done last, once both stances are filled. The builder emits the right arm before the left and
    // the walks go hip, knee, hip, knee, so the lists don't start out in joint order.
    for (const auto& stanceRecord : set->stanceList)
        for (const auto& m : stanceRecord->moveList) SortKeyframes(*m);
    return set;
}

// moveSet should be the one built from this same spec, since the spec decides whether the empty
// list stays [] or becomes null.
std::string BuiltInMoveSetText(const BuiltInSpec& spec, const MoveSet& moveSet) {
    std::string text = MoveSetJson::Write(moveSet, MoveSetJsonForm::File);
    if (!spec.emptyStanceChangeList) {
        // The stance change is the only move without keyframes; older texts write its list as null.
        const std::string empty = "\"jointMoveList\":[]";
        const size_t at = text.find(empty);
        // Replaces only when there is exactly one empty list. With none or several the text is
        // left alone, because it would be unclear which one belongs to the stance change.
        if (at != std::string::npos && text.find(empty, at + 1) == std::string::npos)
            text.replace(at, empty.size(), "\"jointMoveList\":null");
    }
    return text;
}

}  // namespace bw::authoring
