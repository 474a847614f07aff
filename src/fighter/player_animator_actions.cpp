// PlayerAnimator: player actions, held actions, stances, move lists and move-set loading.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "src/fighter/fighter_services.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

namespace {

// Turns named player actions into running moves and stance changes. A press goes from
// ActivatePlayerAction or a joystick slot through GetMoveForPlayerAction to PressMove, which
// either calls SetStance or schedules the move with PlayMove. Held input leaves a record in
// cancellablePlayerActions, and ReleaseAction uses that record to undo the press. SetStance
// maintains currentStance and stanceLog and rebuilds moveList, where the next press is looked up,
// so a move set has to be loaded before presses can find a move.
bool Offered(const Move& m) {
    return m.inputType != inputType::Passive && m.inputType != inputType::PlayAtStart;
}

// flag is a pointer to member: settings.*flag reads the invert switch for the row's direction from
// whichever settings object is passed in. Opposite directions share one switch.
struct BasicMoveBinding {
    std::string_view unlocalizedName;
    std::string_view baseAction;
    bool DefaultMovesetSettings::*flag;
};

constexpr BasicMoveBinding kBasicMoveBindings[] = {
    {"moveset_action_attack_left", "Action1", &DefaultMovesetSettings::invertHorizontalAttacks},
    {"moveset_action_attack_right", "Action3", &DefaultMovesetSettings::invertHorizontalAttacks},
    {"moveset_action_attack_high", "Action5", &DefaultMovesetSettings::invertVerticalAttacks},
    {"moveset_action_attack_low", "Action8", &DefaultMovesetSettings::invertVerticalAttacks},
    {"moveset_action_block_left", "Action1", &DefaultMovesetSettings::invertHorizontalBlocks},
    {"moveset_action_block_right", "Action3", &DefaultMovesetSettings::invertHorizontalBlocks},
    {"moveset_action_block_high", "Action5", &DefaultMovesetSettings::invertVerticalBlocks},
    {"moveset_action_block_low", "Action8", &DefaultMovesetSettings::invertVerticalBlocks},
};

}  // namespace

// --- Held-action pool

void PlayerAnimator::InitCancellablePlayerActions() {
    cancellablePlayerActions.reserve(64);
    currentlyCancellingActions.reserve(32);
    pool_cancellablePlayerActions.reserve(64);
    ownedCancellablePlayerActions_.reserve(64);
    // The owned vector keeps the records alive, while the pool and the action lists hold bare
    // pointers. Growing the owned vector moves the unique_ptrs but not the records, so those
    // pointers stay valid.
    for (size_t i = 0; i < kInitialCancellableActionPool; ++i) {
        ownedCancellablePlayerActions_.push_back(std::make_unique<CancellablePlayerAction>());
        // Room for the longest built-in action names, so naming a pooled record does not allocate.
        ownedCancellablePlayerActions_.back()->name.reserve(32);
        pool_cancellablePlayerActions.push_back(ownedCancellablePlayerActions_.back().get());
    }
}

// Never returns null: an empty pool is answered with a new owned record, which joins the pool when
// it is returned.
CancellablePlayerAction* PlayerAnimator::GetCancellablePlayerActionFromPool() {
    if (pool_cancellablePlayerActions.empty()) {
        ownedCancellablePlayerActions_.push_back(std::make_unique<CancellablePlayerAction>());
        return ownedCancellablePlayerActions_.back().get();
    }
    CancellablePlayerAction* record = pool_cancellablePlayerActions.back();
    pool_cancellablePlayerActions.pop_back();
    record->Clear();
    return record;
}

void PlayerAnimator::ReturnCancellablePlayerActionToPool(CancellablePlayerAction* record) {
    record->Clear();
    pool_cancellablePlayerActions.push_back(record);
}

// --- Actions

std::shared_ptr<Move> PlayerAnimator::GetMoveForPlayerAction(std::string_view name) {
    if (name.empty()) return nullptr;  // a move without input answers to no action
    // The first match wins. GenerateCurrentMoveList puts the current stance's moves first, so they
    // take precedence over moves inherited from earlier stances.
    for (const auto& m : moveList) {
        if (!m || m->playerInput != name || !Offered(*m)) continue;
        engine::Log::Info(name);
        return m;
    }
    return nullptr;
}

// A null result is meaningful to SetStance, which then steps back to the newest stance in
// stanceLog.
std::shared_ptr<Stance> PlayerAnimator::GetStanceForMove(const Move& move) const {
    if (move.stanceGuid.empty() || !moveSet) return nullptr;
    for (const auto& s : moveSet->stanceList)
        if (s && s->guid == move.stanceGuid) return s;
    return nullptr;
}

void PlayerAnimator::ActivatePlayerAction(const PlayerAction& action) {
    // A dead player's presses and releases are both ignored; an animator without a player still
    // accepts them.
    if (PlayerHealth* p = player.get(); p && !p->alive) return;
    if (action.type != ActionType::Start) {
        ReleaseAction(action.name);
        return;
    }
    if (auto move = GetMoveForPlayerAction(action.name)) PressMove(action.name, move);
}

void PlayerAnimator::PressMove(std::string_view actionName, const std::shared_ptr<Move>& move) {
    if (move->stanceChange) {
        auto target = GetStanceForMove(*move);
        if (move->inputType == inputType::HoldDown && move->stanceChangeType != stanceChangeType::Replace) {
            // The record must take currentStance before SetStance replaces it, because this is the
            // stance that the release goes back to.
            CancellablePlayerAction* held = GetCancellablePlayerActionFromPool();
            held->name = actionName;
            held->stance = currentStance;
            cancellablePlayerActions.push_back(held);
        }
        SetStance(std::move(target), false, false, move->stanceChangeType);
        return;
    }
    // A press that cannot be played whole leaves nothing behind, not even a held record.
    if (!HasRoomFor(RunningSingleMoves.size(), RecordsNeededFor(*move, false))) return;
    // These two input types do not end by themselves: the last keyframe of a HoldDown move does
    // not expire and a Continuous move loops. The record is what lets ReleaseAction stop them.
    if (move->inputType == inputType::HoldDown || move->inputType == inputType::Continuous) {
        CancellablePlayerAction* held = GetCancellablePlayerActionFromPool();
        held->name = actionName;
        held->move = move;
        cancellablePlayerActions.push_back(held);
    }
    PlayMove(move, false, false, 0.0f, false);
}

// Collects matches into a separate list so that ReleaseAction can erase from
// cancellablePlayerActions while it walks them.
void PlayerAnimator::FillCurrentlyCancellingActionsByPlayerAction(std::string_view name) {
    currentlyCancellingActions.clear();
    for (CancellablePlayerAction* held : cancellablePlayerActions)
        if (held->name == name) currentlyCancellingActions.push_back(held);
}

void PlayerAnimator::ReleaseAction(std::string_view actionName) {
    FillCurrentlyCancellingActionsByPlayerAction(actionName);
    for (CancellablePlayerAction* held : currentlyCancellingActions) {
        // The index is taken before the stance or move is undone and used for the erase
        // afterwards, so neither SetStance nor CancelMove may add or remove entries ahead of it.
        const auto position =
            std::find(cancellablePlayerActions.begin(), cancellablePlayerActions.end(), held) -
            cancellablePlayerActions.begin();
        if (held->stance)
            SetStance(held->stance, true, false, stanceChangeType::Default);
        else if (held->move)
            CancelMove(held->move->guid);
        cancellablePlayerActions.erase(cancellablePlayerActions.begin() + position);
        ReturnCancellablePlayerActionToPool(held);
    }
    currentlyCancellingActions.clear();
}

void PlayerAnimator::CancelPlayerAction(std::string_view playerAction) {
    ReleaseAction(playerAction);
}

void PlayerAnimator::CancelMove(std::string_view moveGuid) {
    // Walks backwards so that an erase does not shift entries still to be visited. Every running
    // keyframe of the move goes, even when it was started more than once.
    for (size_t i = RunningSingleMoves.size(); i-- > 0;) {
        RunningSingleMove* r = RunningSingleMoves[i];
        if (r->move->guid != moveGuid) continue;
        RunningSingleMoves.erase(RunningSingleMoves.begin() + std::ptrdiff_t(i));
        ReturnRunningSingleMoveToPool(r, false);
    }
}

void PlayerAnimator::HandleJoystickInput(std::string_view playerAction, std::string_view) {
    HandleJoystickSlot(lastPlayerAction, playerAction);
}

void PlayerAnimator::HandleJoystickInput1(std::string_view playerAction, std::string_view) {
    HandleJoystickSlot(lastPlayerAction1, playerAction);
}

// slot holds the name of the action this stick last started. An empty playerAction means the stick
// was let go, which releases that action.
void PlayerAnimator::HandleJoystickSlot(std::string& slot, std::string_view playerAction) {
    PlayerHealth* p = player.get();
    if (!p || !p->alive) return;
    if (playerAction.empty()) {
        if (!slot.empty()) {
            engine::Log::Info(slot + "      aaaaaaaaaaaaaaaaaaaa");
            CancelPlayerAction(slot);
            slot.clear();
        }
        return;
    }
    // A stick held in one direction reports the same action again, and this keeps the move from
    // restarting.
    if (playerAction == slot) return;
    // Looked up before the old action is cancelled, so the search uses the present stance. An
    // action without a move leaves the old one running, and the shared pointer keeps the move
    // alive if the cancel rebuilds moveList.
    auto move = GetMoveForPlayerAction(playerAction);
    if (!move) return;
    if (!slot.empty()) {
        engine::Log::Info(slot + "      Last");
        CancelPlayerAction(slot);
    }
    PressMove(playerAction, move);
    slot = playerAction;
}

void PlayerAnimator::CancelPlayerActionsOnStanceBack(int index) {
    // Entries after index are dropped, newest first: with five records and index 1, entries 4, 3
    // and 2 go. An index of -1 drops them all, and the wider type keeps the addition from
    // overflowing.
    const long long first = std::max(0LL, static_cast<long long>(index) + 1);
    for (long long i = static_cast<long long>(cancellablePlayerActions.size()) - 1; i >= first; --i) {
        CancellablePlayerAction* held = cancellablePlayerActions[size_t(i)];
        if (held->move && !held->move->stanceChange) CancelMove(held->move->guid);
        cancellablePlayerActions.erase(cancellablePlayerActions.begin() + std::ptrdiff_t(i));
    }
}

// --- Stances

void PlayerAnimator::SetStance(std::shared_ptr<Stance> stance, bool goBack, bool reset,
                               stanceChangeType changeType) {
    if (reset) stanceLog.clear();
    // If the active run ends in the next HandleAnimation, passive records are not shifted by its
    // length, since the passive move started below is already scheduled with that time in mind.
    skipPassiveExtension = true;

    if (!stance) {
        if (!stanceLog.empty()) {
            currentStance = stanceLog.back();
            stanceLog.pop_back();
        }
    } else if (goBack) {
        // Searches from the newest entry, so a stance that was entered twice unwinds to its latest
        // visit. A stance no longer in the log changes nothing.
        auto found = std::find(stanceLog.rbegin(), stanceLog.rend(), stance);
        if (found == stanceLog.rend()) return;
        currentStance = std::move(stance);
        // base() points one past the found entry, so prev gives the entry itself. With log A, B
        // and current stance C, going back to A empties the log.
        stanceLog.erase(std::prev(found.base()), stanceLog.end());
    } else {
        if (changeType != stanceChangeType::Replace) {
            if (stanceLog.size() >= kMaxStanceLog) {
                engine::Log::Info("Stance count exceeded");
                return;
            }
            // Replace skips this push, so a later step back passes over the stance being replaced.
            if (currentStance) stanceLog.push_back(currentStance);
        }
        currentStance = std::move(stance);
    }

    if (currentStance) GenerateCurrentMoveList();

    // Asked before the running passive records are cleared: when the new list has no passive move,
    // a running one makes this return null and simply carries on.
    auto passive = GetPassiveMove();
    if (!passive) return;
    // PlayMove schedules no passive move while another one runs, so the old records have to go
    // first.
    ClearPassiveRunningSingleMoves();

    // The passive move drives every joint of the fighter: joints it never names are held at the rest pose.
    if (!playingMovePreview) {
        // The added keyframes stay in the move, so the next change to this stance finds them and
        // adds none.
        for (const FighterJoint& joint : FighterJoints) {
            if (MoveSetHelpers::MoveForJointExistsInList(*passive, joint.jointType)) continue;
            auto k = std::make_shared<JointMove>();
            k->joint = joint.jointType;
            k->targetRotation = NullableVector3(0.0f, 0.0f, 0.0f);
            passive->jointMoveList.push_back(std::move(k));
        }
    }

    const float now = static_cast<float>(engine::Time::time());
    // During an active run the passive move is scheduled as if it began when that run did, which
    // matches the time HandleAnimation holds passive moves at.
    const float runningTime = activeAnimationRunning ? now - lastActiveAnimationStarted : 0.0f;
    PlayMove(passive, false, false, runningTime, false);
}

void PlayerAnimator::GenerateCurrentMoveList() {
    moveList.clear();
    for (const auto& m : currentStance->moveList)
        if (m) moveList.push_back(m);
    // Goes from the newest logged stance to the oldest, adding a move only if its input is still
    // free. If the current stance uses Action1 and the previous one Action1 and Action2, just
    // Action2 is inherited.
    for (auto s = stanceLog.rbegin(); s != stanceLog.rend(); ++s) {
        if (!*s) continue;
        for (const auto& m : (*s)->moveList)
            if (m && !MoveForPlayerInputExistsInMoveList(*m)) moveList.push_back(m);
    }
}

bool PlayerAnimator::MoveForPlayerInputExistsInMoveList(const Move& move) const {
    return std::any_of(moveList.begin(), moveList.end(),
                       [&](const auto& m) { return m->playerInput == move.playerInput; });
}

// --- Move sets

void PlayerAnimator::ResetMoveSet() {
    currentStance = nullptr;
    stanceLog.clear();
}

void PlayerAnimator::SetMoveSet(std::shared_ptr<MoveSet> newMoveSet, bool skipPlayAtStartMoves,
                                bool instantlyAnimate) {
    ResetMoveSet();
    // An empty stance list counts as none: the move set is not taken.
    if (!newMoveSet || newMoveSet->stanceList.empty()) return;
    moveSet = std::move(newMoveSet);

    std::shared_ptr<Stance> stance;
    for (const auto& s : moveSet->stanceList)
        if (s && s->isDefault) {
            stance = s;
            break;
        }
    if (!stance)
        for (const auto& s : moveSet->stanceList)
            if (s) {
                stance = s;
                break;
            }

    // Sorting and linking must come before SetStance and PlayMove, because scheduling a Continuous
    // move reads the links made here.
    for (const auto& s : moveSet->stanceList)
        if (s)
            for (const auto& m : s->moveList)
                if (m) PrepareMoveForUse(*m);

    SetStance(stance, false, false, stanceChangeType::Default);

    if (!skipPlayAtStartMoves)
        for (size_t i = 0; i < moveList.size(); ++i)
            if (moveList[i]->inputType == inputType::PlayAtStart)
                PlayMove(moveList[i], false, false, 0.0f, false);

    // Runs one step at once, so with animate set, keyframes already due reach the bones before
    // this call returns.
    if (instantlyAnimate) {
        InitializePlayerAnimator();
        HandleAnimation();
    }
}

// Playing changes the moves themselves: they are sorted, linked and given rest keyframes. The deep
// copy keeps those changes out of the shared move set.
void PlayerAnimator::SetMoveSetCopy(const MoveSet& sharedMoveSet, bool skipPlayAtStartMoves,
                                    bool instantlyAnimate) {
    SetMoveSet(std::make_shared<MoveSet>(sharedMoveSet.DeepCopy()), skipPlayAtStartMoves, instantlyAnimate);
}

void PlayerAnimator::SetBasicMoveSetBindings(const DefaultMovesetSettings& settings) {
    PlayerHealth* p = player.get();
    if (!moveSet || !moveSet->defaultMoveset || !p || p->ai) return;
    for (const auto& s : moveSet->stanceList) {
        if (!s) continue;
        for (const auto& m : s->moveList) {
            if (!m) continue;
            for (const BasicMoveBinding& b : kBasicMoveBindings) {
                if (m->unlocalizedName() != b.unlocalizedName) continue;
                // Starts from the table's base action rather than the present input, so repeated
                // calls do not flip the direction back and forth.
                m->playerInput = MoveSetHelpers::GetInputActionForBasicMove(b.baseAction, settings.*b.flag);
                break;
            }
        }
    }
}

void PlayerAnimator::SetEquipment() {
    if (!moveSet) return;
    if (PlayerHealth* p = player.get()) p->SetEquipment(moveSet->defaultEquipment, false);
}

void PlayerAnimator::LoadEquipment() {
    if (!moveSet) return;
    // Empties the list stored in the move set itself, so SetEquipment hands the player an empty
    // one.
    moveSet->defaultEquipment.clear();
    SetEquipment();
}

void PlayerAnimator::LoadDefaultMoveSet() {
    moveSet = FighterServices::tutorialMoveSets.Required().TutorialMoveSet();
    SetMoveSet(moveSet, false, false);
}

void PlayerAnimator::PlayerDied() {
    ClearRunningSingleMoves();
}

}  // namespace bw
