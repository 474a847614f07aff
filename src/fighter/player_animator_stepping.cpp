// PlayerAnimator: scheduling moves as running records, the pools, and the per-step interpolation.
#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "src/core/generic.h"
#include "src/fighter/hand.h"
#include "src/fighter/player_animator.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

using engine::Quaternion;
using engine::Vector3;

namespace {

// The game's clock is single precision: moves are scheduled and expire against the narrowed game time, so a
// boundary case (a record due exactly now) falls the same way as in the float arithmetic the timings were
// made in.
float Now() {
    return static_cast<float>(engine::Time::time());
}

bool IsPassive(const Move& m) {
    return m.inputType == inputType::Passive;
}

int CompareInts(int a, int b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}
// NaN compares as equal to everything here, since neither test holds.
int CompareDoubles(double a, double b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Returns -1 for a value outside the joint range, so callers must test the index before using it
// on a per-joint array.
int JointIndex(JointType joint) {
    int i = static_cast<int>(joint);
    return i >= 0 && i < kJointTypeCount ? i : -1;
}

}  // namespace

// --- Pools

void PlayerAnimator::InitRunningSingleMoves() {
    // Reserving the full capacity up front avoids reallocation during play. Records are owned
    // here, and the other lists hold bare pointers to them.
    ownedRunningSingleMoves_.reserve(kRunningSingleMoveCapacity);
    pool_runningSingleMoves.reserve(kRunningSingleMoveCapacity);
    RunningSingleMoves.reserve(kRunningSingleMoveCapacity);
    tempRunningSingleMoves.reserve(kRunningSingleMoveCapacity);
    for (size_t i = 0; i < kInitialRunningSingleMovePool; ++i) {
        ownedRunningSingleMoves_.push_back(std::make_unique<RunningSingleMove>());
        pool_runningSingleMoves.push_back(ownedRunningSingleMoves_.back().get());
    }
}

// Never returns null. Pooled records are cleared again on the way out, so the caller starts from
// defaults and sets what it needs.
RunningSingleMove* PlayerAnimator::GetRunningSingleMoveFromPool() {
    if (pool_runningSingleMoves.empty()) {
        ownedRunningSingleMoves_.push_back(std::make_unique<RunningSingleMove>());
        return ownedRunningSingleMoves_.back().get();
    }
    RunningSingleMove* record = pool_runningSingleMoves.back();
    pool_runningSingleMoves.pop_back();
    record->Clear();
    return record;
}

void PlayerAnimator::ReturnRunningSingleMoveToPool(RunningSingleMove* record, bool force) {
    // A record the editor's preview history still holds must not be handed out again; any other record is
    // free, even when its keyframe takes part in the preview, so scrubbing a preview does not pile up
    // records.
    if (!force && playingMovePreview && record->singleMove && record->singleMove->inPreviewList &&
        InPreviewHistory(record))
        return;
    record->Clear();
    pool_runningSingleMoves.push_back(record);
}

bool PlayerAnimator::InPreviewHistory(const RunningSingleMove* record) const {
    return std::find(previousPreviewSingleMoves.begin(), previousPreviewSingleMoves.end(), record) !=
           previousPreviewSingleMoves.end();
}

// Filling up to exactly the limit is allowed. The warning is logged once per animator, because a
// held-up input could otherwise repeat it on every press.
bool PlayerAnimator::HasRoomFor(size_t base, size_t records) {
    if (base + records <= kMaxRunningSingleMoves) return true;
    if (!runningLimitLogged_) {
        runningLimitLogged_ = true;
        engine::Log::Warning("Move refused: a fighter runs at most " +
                             std::to_string(kMaxRunningSingleMoves) + " keyframes at once");
    }
    return false;
}

void PlayerAnimator::ClearRunningSingleMoves() {
    // Handing a record back does not touch RunningSingleMoves, so the loop stays valid and the
    // list can be emptied in one go afterwards.
    for (RunningSingleMove* r : RunningSingleMoves) ReturnRunningSingleMoveToPool(r, false);
    RunningSingleMoves.clear();
}

void PlayerAnimator::ClearPassiveRunningSingleMoves() {
    for (size_t i = RunningSingleMoves.size(); i-- > 0;) {
        RunningSingleMove* r = RunningSingleMoves[i];
        if (!IsPassive(*r->move)) continue;
        RunningSingleMoves.erase(RunningSingleMoves.begin() + std::ptrdiff_t(i));
        ReturnRunningSingleMoveToPool(r, false);
    }
}

void PlayerAnimator::ClearPreviewHistory() {
    for (RunningSingleMove* h : previousPreviewSingleMoves) {
        // The flag must be cleared while the record still points at its keyframe, because Clear
        // drops that pointer.
        if (h->singleMove) h->singleMove->inPreviewList = false;
        // A record that went into the history while it ran may run still; it stays out of the pool.
        if (std::find(RunningSingleMoves.begin(), RunningSingleMoves.end(), h) == RunningSingleMoves.end()) {
            h->Clear();
            pool_runningSingleMoves.push_back(h);
        }
    }
    previousPreviewSingleMoves.clear();
    // Running records forget their preview position, except those that PlayMove placed exactly on
    // the preview time.
    for (RunningSingleMove* r : RunningSingleMoves)
        if (!r->previewOnTheTick) r->previewPercentage.reset();
}

// --- Preparing and scheduling

void PlayerAnimator::PrepareMoveForUse(Move& move) {
    // Sorting comes first because GetNextMoveForJointFromList takes the first later keyframe in
    // list order, which is the nearest one only when the list is in time order.
    move.SortSingleMoves();
    for (const auto& k : move.jointMoveList)
        if (k) GetNextMoveForSingleMove(move, *k);
}

std::shared_ptr<JointMove> PlayerAnimator::GetNextMoveForJointFromList(const Move& move,
                                                                       const JointMove& keyframe) {
    // The comparison is strict, so two keyframes of a joint at the same time are not each other's
    // successor. With times 0, 0.5 and 1, the one at 0 leads to 0.5.
    for (const auto& k : move.jointMoveList)
        if (k && k->joint == keyframe.joint && k->executionTime > keyframe.executionTime) return k;
    return nullptr;
}

// Links a keyframe to the next one on its joint. Old links are reset first, so the method can be
// run again after keyframes change.
void PlayerAnimator::GetNextMoveForSingleMove(Move& move, JointMove& keyframe) {
    keyframe.lastMoveForJoint = false;
    keyframe.NextMove.reset();
    if (auto next = GetNextMoveForJointFromList(move, keyframe)) {
        keyframe.NextMove = next;
        return;
    }
    keyframe.lastMoveForJoint = true;
    if (move.inputType != inputType::Continuous) return;
    // In a looping move the last keyframe leads back to the joint's earliest. A joint with a
    // single keyframe links to itself, which is why NextMove is a weak reference that has to be
    // locked before use.
    std::shared_ptr<JointMove> first;
    for (const auto& k : move.jointMoveList)
        if (k && k->joint == keyframe.joint && (!first || k->executionTime < first->executionTime)) first = k;
    keyframe.NextMove = first;
}

// Prefers a passive move from moveList. Without one, a passive move that is already running gives
// null, meaning keep it; otherwise the first default stance supplies the move, or null if it has
// none.
std::shared_ptr<Move> PlayerAnimator::GetPassiveMove() {
    for (const auto& m : moveList)
        if (m && IsPassive(*m)) return m;
    if (PassiveAnimationRunning()) return nullptr;
    if (!moveSet) return nullptr;
    for (const auto& s : moveSet->stanceList) {
        if (!s || !s->isDefault) continue;
        for (const auto& m : s->moveList)
            if (m && IsPassive(*m)) return m;
        return nullptr;
    }
    return nullptr;
}

// Gives every fighter joint without a keyframe at time 0 a zero rotation there, so the start pose
// covers the whole body. PlayMove removes these keyframes again through CleanUpTempMoves, while
// the running records keep them alive.
void PlayerAnimator::GenerateTempMoves(Move& move) {
    for (const FighterJoint& joint : FighterJoints) {
        if (MoveSetHelpers::MoveForJointExistsInList(move, joint.jointType, 0.0)) continue;
        auto k = std::make_shared<JointMove>();
        k->joint = joint.jointType;
        k->targetRotation = NullableVector3(0.0f, 0.0f, 0.0f);
        k->executionTime = 0.0;
        k->tempGenerated = true;
        k->inPreviewList = true;
        move.jointMoveList.push_back(std::move(k));
    }
}

void PlayerAnimator::CleanUpTempMoves(Move& move) {
    auto& list = move.jointMoveList;
    for (size_t i = list.size(); i-- > 0;)
        if (list[i] && list[i]->tempGenerated) list.erase(list.begin() + std::ptrdiff_t(i));
}

// Upper bound on the records PlayMove will take, and it must stay in step with that method. Null
// and skipped keyframes are counted too. With ten joints, a PlayAtStart move of four keyframes
// covering three joints at time 0 needs 4 + 7 = 11.
size_t PlayerAnimator::RecordsNeededFor(const Move& move, bool movePreviewActive) {
    size_t needed = 0;
    if (movePreviewActive || !IsPassive(move) || !PassiveAnimationRunning())
        needed += move.jointMoveList.size();
    if (move.inputType == inputType::PlayAtStart)
        for (const FighterJoint& joint : FighterJoints)
            if (!MoveSetHelpers::MoveForJointExistsInList(move, joint.jointType, 0.0)) ++needed;
    // The passive opening of a preview takes at most two records per joint.
    if (movePreviewActive && !IsPassive(move)) needed += 2 * size_t(kJointTypeCount);
    return needed;
}

// Schedules, for the preview of a non-passive move, one passive keyframe per joint for the first
// passive cycle and the same one again for the next, so the previewed move has a passive pose to
// blend with.
void PlayerAnimator::SchedulePreviewPassiveOpening(const std::shared_ptr<Move>& passive, float start,
                                                   bool runOnce) {
    // Sorts a copy, so the passive move's own list keeps its order. The stable sort leaves
    // keyframes with equal times in list order.
    previewPassiveOrder_.clear();
    for (const auto& p : passive->jointMoveList)
        if (p) previewPassiveOrder_.push_back(p);
    std::stable_sort(previewPassiveOrder_.begin(), previewPassiveOrder_.end(),
                     [](const auto& a, const auto& b) { return a->executionTime < b->executionTime; });
    const float duration = passive->duration;
    for (int pass = 0; pass < 2; ++pass) {
        std::array<bool, kJointTypeCount> taken{};
        for (const auto& p : previewPassiveOrder_) {
            const int index = JointIndex(p->joint);
            if (index >= 0 && taken[size_t(index)]) continue;
            auto temp = std::find_if(tempJointMoves.begin(), tempJointMoves.end(),
                                     [&](const auto& t) { return t->joint == p->joint; });
            // A keyframe marked temp takes the place of the ordinary one at the same joint and
            // time. The joint is not yet marked as taken here, so its next keyframe may still be
            // used.
            if (temp != tempJointMoves.end() && !p->temp &&
                Generic::DoubleEquals(p->executionTime, (*temp)->executionTime))
                continue;
            if (index >= 0) taken[size_t(index)] = true;
            RunningSingleMove* r = GetRunningSingleMoveFromPool();
            r->singleMove = p;
            r->move = passive;
            r->preview = true;
            r->removeAfterRunningOnce = runOnce;
            // With start 10, duration 2 and a keyframe at 0.5, the first pass gives a record from
            // 10.5 to 12 and the second one from 12.5 to 14.
            if (pass == 0) {
                r->executeAtTime = p->executionTime + double(start);
                r->removeTime = double(start + duration);
            } else {
                r->executeAtTime = p->executionTime + double(start) + double(duration);
                r->removeTime = double(start + duration + duration);
            }
            RunningSingleMoves.push_back(r);
        }
    }
}

// Turns each keyframe into a running record with absolute times. It returns false when there is no
// move or no room, in which case nothing has been changed, and true when a passive move is already
// running and none is added.
bool PlayerAnimator::PlayMove(const std::shared_ptr<Move>& movePtr, bool movePreviewActive,
                              bool /*playOnlyActive*/, float runningTime, bool runOnce) {
    if (!movePtr) return false;
    Move& move = *movePtr;
    // A preview counts from zero because it clears the running records before it adds its own. The
    // check comes before any change, so a refused move leaves no partial schedule.
    if (!HasRoomFor(movePreviewActive ? 0 : RunningSingleMoves.size(),
                    RecordsNeededFor(move, movePreviewActive)))
        return false;

    const bool playAtStart = move.inputType == inputType::PlayAtStart;
    if (playAtStart) GenerateTempMoves(move);

    const float now = Now();
    // Moves the start into the past: at time 20 with runningTime 3 the move began at 17, and its
    // keyframe at 2.5 was due at 19.5.
    const float start = runningTime == 0.0f ? now : now - runningTime;

    tempJointMoves.clear();
    if (movePreviewActive) {
        for (const auto& k : move.jointMoveList)
            if (k && k->temp) tempJointMoves.push_back(k);
        // Records in the preview history are left out of the pool, since the next step still reads
        // their preview position.
        for (RunningSingleMove* r : RunningSingleMoves)
            if (!InPreviewHistory(r)) ReturnRunningSingleMoveToPool(r, true);
        RunningSingleMoves.clear();
        // Has to follow the clear, because GetPassiveMove can return null while passive records
        // are running.
        auto passive = GetPassiveMove();
        if (passive && !IsPassive(move)) SchedulePreviewPassiveOpening(passive, start, runOnce);
        PrepareMoveForUse(move);
    }

    // Leaving here cannot skip CleanUpTempMoves, because a passive move is not a PlayAtStart move
    // and generated no keyframes.
    if (IsPassive(move) && PassiveAnimationRunning()) return true;

    for (const auto& k : move.jointMoveList) {
        if (!k) continue;
        std::optional<double> previewPercentage;
        if (movePreviewActive) {
            auto temp = std::find_if(tempJointMoves.begin(), tempJointMoves.end(),
                                     [&](const auto& t) { return t->joint == k->joint; });
            if (temp != tempJointMoves.end() && !k->temp &&
                Generic::DoubleEquals(k->executionTime, (*temp)->executionTime))
                continue;
            // A keyframe right at the previewed time shows its own pose, at fraction 0, and is
            // marked for processing whatever its due time.
            if (Generic::DoubleEquals(k->executionTime, double(runningTime))) previewPercentage = 0.0;
        }

        // By default a record lasts until the whole move ends, so an earlier keyframe remains
        // beside the later ones and the sort order decides which of them drives the joint.
        double removeTime = double(start + move.duration);
        if (IsPassive(move)) {
            auto later =
                std::find_if(move.jointMoveList.begin(), move.jointMoveList.end(), [&](const auto& o) {
                    return o && o->joint == k->joint && o->executionTime > k->executionTime;
                });
            if (later != move.jointMoveList.end()) removeTime = (*later)->executionTime + double(start);
        } else if (move.inputType == inputType::Continuous) {
            // A looping record lasts until its successor is due. With start 10, duration 2 and
            // keyframes at 0 and 1.5, the first ends at 11.5. The last points back to 0, so it
            // ends at 0 + 10 + 2 = 12.
            if (auto next = k->NextMove.lock())
                removeTime =
                    next->executionTime + double(start) + (k->lastMoveForJoint ? double(move.duration) : 0.0);
        }

        RunningSingleMove* r = GetRunningSingleMoveFromPool();
        r->singleMove = k;
        r->move = movePtr;
        r->executeAtTime = k->executionTime + double(start);
        r->removeTime = removeTime;
        r->preview = movePreviewActive;
        r->removeAfterRunningOnce = runOnce;
        r->previewPercentage = previewPercentage;
        r->previewOnTheTick = previewPercentage.has_value();
        RunningSingleMoves.push_back(r);
    }

    if (playAtStart) CleanUpTempMoves(move);
    return true;
}

// --- One step

void PlayerAnimator::ClearAnimatedJoints() {
    // Entries are kept and their layer set to -1, which any layer of 0 or more beats, so the list
    // need not be rebuilt every step.
    for (RunningJointAnimations& a : animatedJoints) a.layer = -1;
}

// Passive and PlayAtStart moves do not count as active, so neither of them halts the passive
// motion.
bool PlayerAnimator::ActiveAnimationRunning() const {
    for (const RunningSingleMove* r : RunningSingleMoves) {
        inputType t = r->move->inputType;
        if (t == inputType::OnClick || t == inputType::HoldDown || t == inputType::Continuous) return true;
    }
    return false;
}

bool PlayerAnimator::PassiveAnimationRunning() const {
    for (const RunningSingleMove* r : RunningSingleMoves)
        if (IsPassive(*r->move)) return true;
    return false;
}

// Orders higher layers first and, within a layer, later due times first. Layer and time pairs 1/5,
// 1/7 and 2/3 end up as 2/3, 1/7, 1/5. The first due record for a joint claims it, so the newest
// keyframe on the top layer governs.
int PlayerAnimator::CompareRunningSingleMoves(const RunningSingleMove& x, const RunningSingleMove& y) {
    int c = CompareInts(y.move->layer, x.move->layer);
    if (c == 0) c = CompareDoubles(y.executeAtTime, x.executeAtTime);
    return c;
}

void PlayerAnimator::exchangeRunningMoves(int i, int j) {
    std::swap(RunningSingleMoves[size_t(i)], RunningSingleMoves[size_t(j)]);
}

// The exact quicksort decides the order of records that compare equal, and with it which of two equal
// keyframes governs a joint, so it is kept step for step rather than replaced by a library sort.
void PlayerAnimator::RunningSingleMovesQuickSort(int left, int right) {
    auto at = [&](int k) -> const RunningSingleMove& { return *RunningSingleMoves[size_t(k)]; };
    for (;;) {
        // The reference is to the record, not to its slot, so it stays the same pivot while the
        // pointers are swapped. The range must hold at least one record.
        const RunningSingleMove& pivot = *RunningSingleMoves[size_t((left + right) / 2)];
        int i = left, j = right;
        do {
            while (CompareRunningSingleMoves(pivot, at(i)) > 0) ++i;
            while (CompareRunningSingleMoves(at(j), pivot) > 0) --j;
            if (i <= j) {
                exchangeRunningMoves(i, j);
                ++i;
                --j;
            }
        } while (i <= j);
        // Recurses into the left part and loops on the right one, which saves a call per round.
        if (left < j) RunningSingleMovesQuickSort(left, j);
        if (i >= right) return;
        left = i;
    }
}

// Sets compareMoveValue to 1 when candidate is a better successor to r than best. A higher layer
// wins, then r's own move over others, then the earlier due time. On a full tie best stays, so the
// order of the candidates matters.
void PlayerAnimator::CompareMoves(const RunningSingleMove& best, const RunningSingleMove& candidate,
                                  const RunningSingleMove& r) {
    compareMoveValue = 0;
    if (best.move->layer != candidate.move->layer) {
        if (candidate.move->layer > best.move->layer) compareMoveValue = 1;
        return;
    }
    auto own = [&](const RunningSingleMove& x) {
        // The guid is compared as well, so another object for the same move counts as r's own. A
        // passive move gets no such preference.
        return !IsPassive(*x.move) && (x.move == r.move || x.move->guid == r.move->guid);
    };
    compareBool1 = own(best);
    compareBool2 = own(candidate);
    if (compareBool2 && !compareBool1) {
        compareMoveValue = 1;
    } else if (compareBool1 && !compareBool2) {
        compareMoveValue = 0;
    } else if (candidate.executeAtTime < best.executeAtTime) {
        compareMoveValue = 1;
    }
}

// Finds the record that r blends towards, or null. It reads the buckets that HandleAnimation fills
// after sorting, so it belongs inside that step.
RunningSingleMove* PlayerAnimator::GetNextRunningSingleMove(const RunningSingleMove& r) {
    const JointType joint = r.singleMove->joint;
    const bool rPassive = IsPassive(*r.move);
    RunningSingleMove* best = nullptr;
    const size_t bucket = size_t(joint);
    const auto& candidates = bucket < runningByJoint_.size() ? runningByJoint_[bucket] : RunningSingleMoves;
    for (RunningSingleMove* c : candidates) {
        if (c->singleMove->joint != joint) continue;
        // A successor must be due later than r. A passive record is accepted at any time when r is
        // active, since an ending move blends back into the passive pose wherever that stands.
        if (!(c->executeAtTime > r.executeAtTime || (IsPassive(*c->move) && !rPassive))) continue;
        if (!best) {
            best = c;
            continue;
        }
        CompareMoves(*best, *c, r);
        if (compareMoveValue == 1) best = c;
    }
    return best;
}

// False once a record on the same or a higher layer has driven the joint in this step. Among equal
// layers the first one processed therefore wins.
bool PlayerAnimator::CurrentlyHighestPriorityAnimationForJoint(JointType joint, int layer) const {
    for (const RunningJointAnimations& a : animatedJoints)
        if (a.jointType == joint && a.layer >= layer) return false;
    return true;
}

void PlayerAnimator::SetAnimatedJoint(int layer, JointType joint) {
    for (RunningJointAnimations& a : animatedJoints) {
        if (a.jointType != joint) continue;
        // The layer is only ever raised within a step, so a lower layer cannot reopen a joint that
        // a higher one has claimed.
        if (a.layer < layer) a.layer = layer;
        return;
    }
    animatedJoints.push_back({joint, layer});
}

// An axis without a target keeps its current angle: current (10, 20, 5) with just y set to 30
// gives (10, 30, 5).
Vector3 PlayerAnimator::GetNewRotation(const Vector3& current, const NullableVector3& target) {
    return {target.x().value_or(current.x), target.y().value_or(current.y), target.z().value_or(current.z)};
}

// Keeps the direction from the bone to its first child from dropping more than 90 degrees away
// from the parent's up axis. At 110 degrees the bone is turned back by 20.
void PlayerAnimator::ApplyScapulaCorrection(engine::Transform& bone) {
    if (bone.childCount() == 0 || !bone.parent()) return;
    const Vector3 d = bone.GetChild(0)->position() - bone.position();
    const Vector3 up = bone.parent()->up();
    float angle = 0.0f;
    // A vanishing length would make the division meaningless; the angle then stays 0 and nothing
    // is turned. The clamp is needed because rounding can push the cosine past 1, where acos gives
    // NaN.
    const float lengths = std::sqrt(d.sqrMagnitude() * up.sqrMagnitude());
    if (lengths >= 1e-15f)
        angle = std::acos(engine::Mathf::Clamp(Vector3::Dot(d, up) / lengths, -1.0f, 1.0f)) *
                engine::Mathf::Rad2Deg;
    const Vector3 axis = Vector3::Cross(d, up);
    // A child pointing exactly opposite to up gives a zero cross product and so no axis to turn
    // about; the bone is then left as it is.
    if (angle > 90.0f && axis != Vector3::zero)
        bone.SetRotation(Quaternion::AngleAxis(angle - 90.0f, axis.normalized()) * bone.rotation());
}

namespace {
// Compares the bits of meaning exactly, without tolerance, so that even a small change made to the
// bone elsewhere is noticed.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}  // namespace

// One rotation can be written as several sets of Euler angles, so reading them back may not give
// what was set. The stored angles are used as long as the bone still has the rotation they
// produced.
Vector3 PlayerAnimator::CurrentLocalEuler(const FighterJoint& joint, const engine::Transform& bone) const {
    // The index comes from the address, so joint must refer to an element of FighterJoints and not
    // to a copy.
    const size_t index = size_t(&joint - FighterJoints.data());
    if (index < writtenAngles_.size()) {
        const WrittenAngles& w = writtenAngles_[index];
        if (w.valid && SameRotation(w.rotation, bone.localRotation())) return w.euler;
    }
    return bone.localEulerAngles();
}

void PlayerAnimator::WriteLocalEuler(const FighterJoint& joint, engine::Transform& bone,
                                     const Vector3& euler) {
    bone.SetLocalEulerAngles(euler);
    const size_t index = size_t(&joint - FighterJoints.data());
    // Stores the rotation as the bone reports it after the write, because CurrentLocalEuler later
    // tests for an exact match with that value.
    if (index < writtenAngles_.size()) writtenAngles_[index] = {bone.localRotation(), euler, true};
}

RunningSingleMove* PlayerAnimator::GetPreviousPreviewSingleMove(const RunningSingleMove& r) {
    for (RunningSingleMove* h : previousPreviewSingleMoves) {
        if (!h->singleMove) continue;
        if (h->singleMove == r.singleMove) return h;
        // Generated keyframes are new objects each time a move is played, so they are matched by
        // joint and time instead of by pointer.
        if (h->singleMove->tempGenerated && r.singleMove->tempGenerated &&
            h->singleMove->joint == r.singleMove->joint &&
            Generic::DoubleEquals(h->singleMove->executionTime, r.singleMove->executionTime))
            return h;
    }
    return nullptr;
}

// Carries out one record: finds the keyframe it heads for, blends between the two, writes the bone
// if no equal or higher layer has claimed the joint, and marks the record for removal once its
// time is up.
void PlayerAnimator::ProcessRunningSingleMove(RunningSingleMove& r, float now) {
    const Move& move = *r.move;
    JointMove& keyframe = *r.singleMove;
    const double nowD = double(now);

    bool record = false;
    if (playingMovePreview && !r.previewPercentage) {
        record = true;
        if (keyframe.inPreviewList) {
            // Takes over the preview position that the same keyframe had in the history. The
            // history entry is used up here, and r is entered afresh further down.
            if (RunningSingleMove* h = GetPreviousPreviewSingleMove(r)) {
                r.previewPercentage = h->previewPercentage;
                previousPreviewSingleMoves.erase(
                    std::find(previousPreviewSingleMoves.begin(), previousPreviewSingleMoves.end(), h));
                // The history may hold a record that still runs (r itself, say); only a finished one is
                // pooled.
                if (std::find(RunningSingleMoves.begin(), RunningSingleMoves.end(), h) ==
                    RunningSingleMoves.end())
                    ReturnRunningSingleMoveToPool(h, true);
            }
        }
    }

    FighterJoint* joint = GetFighterJoint(keyframe.joint);
    engine::GameObject* bone = joint ? joint->joint.get() : nullptr;
    // Without a bone the pose is skipped, but the expiry test at the end still runs, so the record
    // does not linger.
    if (bone) {
        if (CurrentlyHighestPriorityAnimationForJoint(keyframe.joint, move.layer)) {
            RunningSingleMove* next = nullptr;
            std::shared_ptr<JointMove> loopStart;
            if (move.inputType == inputType::Continuous && keyframe.lastMoveForJoint)
                loopStart = keyframe.NextMove.lock();
            if (!loopStart) {
                next = GetNextRunningSingleMove(r);
            } else {
                // A looping move's last keyframe heads for the first one of the next loop.
                RunningSingleMove& t = tempRunningSingleMoveForProcessing;
                // This scratch record is a member reused by every call, so next must not be kept
                // beyond this one.
                t.Clear();
                // With duration 2, a last keyframe at 1.5 that was due at 11.5 and a first
                // keyframe at 0, the target time is 0 + 11.5 + 0.5 = 12, the start of the next
                // loop.
                t.executeAtTime = loopStart->executionTime +
                                  (r.executeAtTime + (double(move.duration) - keyframe.executionTime));
                t.singleMove = std::move(loopStart);
                t.removeTime = 0.0;
                t.move = r.move;
                t.removeAfterRunningOnce = r.removeAfterRunningOnce;
                t.preview = r.preview;
                next = &t;
            }

            // With no successor the keyframe's own rotation is applied, and axes it leaves unset
            // keep the bone's angle.
            newTargetRotation = keyframe.targetRotation;
            if (next) {
                const Move& nextMove = *next->move;
                const JointMove& nextKeyframe = *next->singleMove;
                const bool rPassive = IsPassive(move);
                const bool nextPassive = IsPassive(nextMove);
                const bool holdingLast = move.inputType == inputType::HoldDown && keyframe.lastMoveForJoint;

                // The blend normally runs from this keyframe's due time to the next one's; the
                // cases below move one end where different kinds of moves meet.
                double s = r.executeAtTime;
                double e = next->executeAtTime;
                const double nextStart = next->executeAtTime - nextKeyframe.executionTime;
                // A held pose may have been due long ago, so the blend away from it starts when
                // the next move started. Measured from the old due time it would jump.
                if (holdingLast) s = nextStart;
                if (rPassive) {
                    // Going from passive to active, an active move begun at 10 with its keyframe
                    // at 0.5 blends from 10 to 10.5, so at 10.25 it is half way.
                    if (!nextPassive) s = nextStart;
                } else if (nextPassive) {
                    // Going back to passive, the blend finishes as the active record expires: due
                    // at 10.5 and removed at 12, it is half way at 11.25.
                    e = r.removeTime;
                }

                // Equal ends would divide by zero, so the target is taken at once.
                double f = e == s ? 1.0 : (nowD - s) / (e - s);
                // A held pose does not drift towards a move on a lower layer while the input stays
                // down.
                if (holdingLast && nextMove.layer < move.layer) f = 0.0;
                if (playingMovePreview && r.previewPercentage) f = *r.previewPercentage;

                Quaternion from = Quaternion::Euler(keyframe.targetRotation.ConvertToVector3());
                Quaternion to = Quaternion::Euler(nextKeyframe.targetRotation.ConvertToVector3());
                if (!playingMovePreview) {
                    // The passive motion was usually between two keyframes when the active move
                    // began. Blending from and to that saved pose avoids a jump to the keyframe's
                    // own rotation.
                    if (rPassive && !nextPassive && r.tempQuaternion) from = *r.tempQuaternion;
                    if (!rPassive && nextPassive && next->tempQuaternion) to = *next->tempQuaternion;
                }

                Quaternion result;
                if (rPassive && nextPassive && r.tempQuaternion && activeAnimationRunning &&
                    !playingMovePreview)
                    result = *r.tempQuaternion;  // the passive pose stands still while active moves run
                else
                    result = Quaternion::Slerp(from, to, engine::Mathf::Clamp01(static_cast<float>(f)));

                newTargetRotation.SetValues(result.eulerAngles());

                // The passive pose is saved only while nothing active runs, so the last one saved
                // is the pose the active run interrupted.
                if (!activeAnimationRunning) {
                    if (rPassive && nextPassive && r.singleMove != next->singleMove)
                        r.tempQuaternion = result;
                    else
                        r.tempQuaternion.reset();
                }
                if (playingMovePreview) r.previewPercentage = f;
            }

            engine::Transform& t = *bone->transform();
            // Reading the bone back is only needed for axes the keyframe leaves alone.
            const bool complete = newTargetRotation.x() && newTargetRotation.y() && newTargetRotation.z();
            Vector3 angles =
                GetNewRotation(complete ? Vector3::zero : CurrentLocalEuler(*joint, t), newTargetRotation);
            if (keyframe.joint == JointType::HIP)
                angles = Generic::ClampRotation(angles, MoveSetHelpers::hipRotationMax, std::nullopt,
                                                MoveSetHelpers::hipRotationMax);
            // Angles are clamped before this write, so the stored angles match what the bone was
            // really given.
            WriteLocalEuler(*joint, t, angles);
            if (keyframe.joint == JointType::SCAPULA_RIGHT || keyframe.joint == JointType::SCAPULA_LEFT)
                ApplyScapulaCorrection(t);

            SetAnimatedJoint(move.layer, keyframe.joint);

            if (keyframe.handState)
                if (Hand* hand = joint->hand.get()) hand->SetHandState(*keyframe.handState);

            // Set only when the record drove its bone; one that lost to another layer waits for
            // its removal time.
            if (r.removeAfterRunningOnce) r.remove = true;
        }

        if (playingMovePreview && record && !keyframe.temp) {
            keyframe.inPreviewList = true;
            // The history keeps a pointer to a pooled record, which is why
            // ReturnRunningSingleMoveToPool refuses to recycle it during a preview.
            previousPreviewSingleMoves.push_back(&r);
        }
    }

    // The last keyframe of a HoldDown move outlives its time, so the pose holds until CancelMove
    // takes the record away.
    if (r.removeTime <= nowD && !(move.inputType == inputType::HoldDown && keyframe.lastMoveForJoint))
        r.remove = true;
}

void PlayerAnimator::TempRunningMovesToRunningSingleMoves() {
    tempRunningSingleMoves.clear();
    for (RunningSingleMove* r : RunningSingleMoves) {
        // Preview records last a single step. Passive records are kept even when marked, because
        // HandleAnimation moves their times on instead of dropping them.
        if (r->preview || (r->remove && !IsPassive(*r->move)))
            ReturnRunningSingleMoveToPool(r, false);
        else
            tempRunningSingleMoves.push_back(r);
    }
    // Swapping keeps the reserved storage of both lists, so this filtering does not allocate.
    RunningSingleMoves.swap(tempRunningSingleMoves);
    tempRunningSingleMoves.clear();
}

// Advances the animation by one step: settles whether an active run began or ended, poses the
// joints from the sorted records, then renews or drops those that are finished.
void PlayerAnimator::HandleAnimation() {
    const float now = Now();
    ClearAnimatedJoints();
    const bool previous = activeAnimationRunningPrevious;
    activeAnimationRunning = ActiveAnimationRunning();

    // The active run just ended: the passive motion resumes where it stood when the run began.
    if (previous && !activeAnimationRunning && !skipPassiveExtension) {
        // An active run from 10 to 13 gives a shift of 3, so a passive record due at 9 and ending
        // at 11 becomes 12 to 14. The removal mark is cleared because expiry was tested against
        // real time during the run.
        const float shift = now - lastActiveAnimationStarted;
        for (RunningSingleMove* r : RunningSingleMoves) {
            if (!IsPassive(*r->move)) continue;
            r->remove = false;
            r->removeTime += double(shift);
            r->executeAtTime += double(shift);
        }
    }
    skipPassiveExtension = false;

    if (animate) {
        if (!RunningSingleMoves.empty()) RunningSingleMovesQuickSort(0, int(RunningSingleMoves.size()) - 1);
        // The buckets are filled after sorting and in sorted order, and GetNextRunningSingleMove
        // relies on that order to settle ties.
        for (auto& list : runningByJoint_) list.clear();
        for (RunningSingleMove* r : RunningSingleMoves) {
            const size_t j = size_t(r->singleMove->joint);
            if (j < runningByJoint_.size()) runningByJoint_[j].push_back(r);
        }
        const double nowD = double(now);
        // Active records go first so that they claim their joints; passive ones in the second loop
        // then get just the joints that are free or held by a lower layer.
        for (size_t i = 0; i < RunningSingleMoves.size(); ++i) {
            RunningSingleMove& r = *RunningSingleMoves[i];
            if (r.previewOnTheTick || (!IsPassive(*r.move) && r.executeAtTime <= nowD))
                ProcessRunningSingleMove(r, now);
        }
        timeToUseForPassiveMoves = now;
        // From the second step of an active run on, passive time stands at the moment the run
        // began. In the first step that moment is now itself.
        if (activeAnimationRunning && previous && !playingMovePreview)
            timeToUseForPassiveMoves = lastActiveAnimationStarted;
        const double passiveTime = double(timeToUseForPassiveMoves);
        for (size_t i = 0; i < RunningSingleMoves.size(); ++i) {
            RunningSingleMove& r = *RunningSingleMoves[i];
            // A record on the preview tick passes both loops, but the second time its joint is
            // already claimed at its layer, so the bone is not written twice.
            if (r.previewOnTheTick || (IsPassive(*r.move) && r.executeAtTime <= passiveTime))
                ProcessRunningSingleMove(r, now);
        }
    }

    // A finished looping record moves on by one duration: 10 to 11.5 with duration 2 becomes 12 to
    // 13.5. This must precede the filtering below, which would drop it.
    for (RunningSingleMove* r : RunningSingleMoves) {
        if (!r->remove || r->move->inputType != inputType::Continuous) continue;
        r->remove = false;
        r->removeTime += double(r->move->duration);
        r->executeAtTime += double(r->move->duration);
    }

    TempRunningMovesToRunningSingleMoves();

    // Passive records loop in the same way, but not during an active run, where their time stands
    // still and the shift at its end brings them up to date.
    if (!activeAnimationRunning) {
        for (RunningSingleMove* r : RunningSingleMoves) {
            if (!r->remove || !IsPassive(*r->move)) continue;
            r->remove = false;
            r->removeTime += double(r->move->duration);
            r->executeAtTime += double(r->move->duration);
        }
    }

    // Set at the end of the step, so the comparisons above still see the state of the step before.
    if (!previous && activeAnimationRunning) lastActiveAnimationStarted = now;
    activeAnimationRunningPrevious = activeAnimationRunning;
}

}  // namespace bw
