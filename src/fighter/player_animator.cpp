// PlayerAnimator: lifecycle and joint discovery.
#include "src/fighter/player_animator.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/fighter/hand.h"
#include "src/fighter/joint_strength.h"
#include "src/fighter/player_health.h"

namespace bw {

namespace {

// A bone is an object whose name, with every "_" removed, has no lower-case letter.
bool IsBoneName(const std::string& name) {
    // Underscores need no removal here, as they lie outside a..z. Digits pass for the same reason,
    // and so does an empty name.
    return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

JointStrength* FindJointStrengthNamed(const engine::GameObject& object, const std::string& jointName) {
    for (JointStrength* s : object.GetComponents<JointStrength>())
        if (s->jointName == jointName) return s;
    return nullptr;
}

}  // namespace

// The pools exist from construction rather than from Awake, so an animator on an object that has not woken
// yet can still be loaded and stepped by the editor.
PlayerAnimator::PlayerAnimator() {
    InitContainers();
}

// Only the three authored fields are copied. The running lists and pools hold raw pointers to
// records their animator owns, so copying them would tie the clone to the original's lifetime.
// FighterJoints stays empty and initialized false, which makes the clone discover its own joints.
PlayerAnimator::PlayerAnimator(const PlayerAnimator& other) : engine::Component(other) {
    InitContainers();
    animate = other.animate;
    animateAtFixedUpdate = other.animateAtFixedUpdate;
    physicalPlayer = other.physicalPlayer;
}

void PlayerAnimator::InitContainers() {
    FighterJoints.reserve(kJointTypeCount);
    writtenAngles_.reserve(kJointTypeCount);
    moveList.reserve(64);
    animatedJoints.reserve(kJointTypeCount);
    tempJointMoves.reserve(128);
    for (auto& list : runningByJoint_) list.reserve(64);
    stanceLog.reserve(32);
    previousPreviewSingleMoves.reserve(kRunningSingleMoveCapacity);
    InitRunningSingleMoves();
    InitCancellablePlayerActions();
}

PlayerAnimator::~PlayerAnimator() = default;

std::unique_ptr<engine::Component> PlayerAnimator::Clone() const {
    // Plain new is used because the copy constructor is private, and std::make_unique could not
    // reach it.
    return std::unique_ptr<engine::Component>(new PlayerAnimator(*this));
}

void PlayerAnimator::OnCloned(const engine::CloneMap& map) {
    physicalPlayer = map.Remap(physicalPlayer);
}

void PlayerAnimator::Awake() {
    // Drops a move set assigned before the object woke, so one that is to last has to be loaded
    // after Awake.
    moveSet = nullptr;
}

void PlayerAnimator::Start() {
    InitializePlayerAnimator();
}

void PlayerAnimator::FixedUpdate() {
    if (animateAtFixedUpdate) HandleAnimation();
}

void PlayerAnimator::InitializePlayerAnimator() {
    // Start and GetFighterJointPublic both lead here, and whichever comes first does the work. A
    // second pass would append every joint again.
    if (initialized) return;
    PlayerHealth* root = GetComponentInParent<PlayerHealth>(true);
    // Leaves initialized false, so a later call tries again, for example once the object sits
    // under a fighter.
    if (!root) return;
    player = root;

    GenerateFighterJoint(*gameObject());

    engine::GameObject* physical = physicalPlayer.get();
    for (FighterJoint& joint : FighterJoints) {
        engine::GameObject* bone = joint.joint.get();
        // The joint stays in the list without a physics bone, strength or hand, so users of these
        // references have to allow for null.
        if (!physical || !bone) continue;
        engine::GameObject* physicsBone = Generic::FindChildObject(physical->transform(), bone->name());
        if (!physicsBone) continue;
        joint.physicsJoint = physicsBone;
        JointStrength* strength = FindJointStrengthNamed(*physicsBone, bone->name());
        // The strength may sit one level up instead. Only the direct parent is tried, and the name
        // must match there as well; if neither object has it, jointStrength is null.
        if (!strength)
            if (engine::GameObject* parent = physicsBone->ParentObject())
                strength = FindJointStrengthNamed(*parent, bone->name());
        joint.jointStrength = strength;
        if (physicsBone->name().find("WRIST") != std::string::npos)
            joint.hand = physicsBone->GetComponentInChildren<Hand>();
    }
    // Slots correspond to FighterJoints by index, so this has to follow discovery. Each starts
    // with valid false, as no angles have been written yet.
    writtenAngles_.assign(FighterJoints.size(), {});
    initialized = true;
}

void PlayerAnimator::GenerateFighterJoint(engine::GameObject& object) {
    // Judged anew for each object in the recursion, so the limit to "Armature" applies to direct
    // children of "ActualBoxer" only.
    const bool actualBoxer = object.name() == "ActualBoxer";
    for (engine::Transform* childTransform : object.transform()->children()) {
        engine::GameObject& child = *childTransform->gameObject();
        // The whole subtree is skipped, so bones inside it never become FighterJoints.
        if (child.name() == "PlayerModelPhysics") continue;
        if (actualBoxer && child.name() != "Armature") continue;
        if (IsBoneName(child.name()) && child.activeInHierarchy()) {
            if (auto type = EnumFromName<JointType>(child.name(), true)) {
                GenerateFighterJoints(child, *type);
            } else if (!unknownBoneLogged_) {
                // Every bone must be named after a joint; another name is no joint and is left alone.
                unknownBoneLogged_ = true;
                engine::Log::Warning("Bone '" + child.name() + "' names no joint; it is not animated");
            }
        }
        // Runs for children that are no bones or name no joint too, so joints further down are
        // still found.
        GenerateFighterJoint(child);
    }
}

void PlayerAnimator::GenerateFighterJoints(engine::GameObject& bone, JointType type) {
    FighterJoint joint;
    joint.joint = &bone;
    joint.jointType = type;
    FighterJoints.push_back(std::move(joint));
}

FighterJoint* PlayerAnimator::GetFighterJointPublic(JointType joint) {
    // Lets callers ask for a joint before Start has run.
    InitializePlayerAnimator();
    return GetFighterJoint(joint);
}

FighterJoint* PlayerAnimator::GetFighterJoint(JointType joint) {
    // The first match wins if several bones share a type. The result points into the vector, so it
    // is valid only until FighterJoints grows or is reassigned.
    for (FighterJoint& j : FighterJoints)
        if (j.jointType == joint) return &j;
    return nullptr;
}

}  // namespace bw
