/*
 * Checks how a named action finds its move and what a release takes back, mostly by counting
 * running records rather than reading angles. An action is looked up in the animator's moveList,
 * which is put together from the current stance and the stances in stanceLog. A press adds records
 * and, for held moves, an entry in cancellablePlayerActions; the release uses that entry to remove
 * the records or return to the earlier stance. The later tests cover key bindings, move sets
 * shared between fighters, and the services for equipment and the tutorial move set.
 */
#include <gtest/gtest.h>

#include <map>

#include "src/movesets/move_set_json.h"
#include "tests/src/fighter/animator_fixture.h"

using namespace bwtest;
using bw::ActionType;
using bw::MoveSet;
using bw::Stance;
using bw::stanceChangeType;
using engine::Vector3;
using J = bw::JointType;

namespace {

constexpr auto OnClick = inputType::OnClick;
constexpr auto HoldDown = inputType::HoldDown;
constexpr auto Continuous = inputType::Continuous;
constexpr auto Passive = inputType::Passive;

// A move with a single keyframe, so each press adds exactly one record and RecordsOf counts the
// presses still running.
std::shared_ptr<bw::Move> Elbow(std::string input, inputType type, float y = 40.f, float duration = 1.f) {
    return MakeMove(std::move(input), type, 1, duration, {Key(J::ELBOW_RIGHT, 0, Rot(0.f, y, 0.f))});
}

// --- Press and release

class Actions : public AnimatorTest {};

// Goes through the input types and both kinds of release. Held moves lose their records at once,
// while an OnClick move keeps both of its own and runs on until its time is up.
TEST_F(Actions, ReleaseUndoesWhatTheActionHolds) {
    struct Case {
        const char* name;
        inputType type;
        ActionType release;
        size_t recordsAfterRelease;
    };
    const Case cases[] = {
        {"HoldDown is cancelled at once", HoldDown, ActionType::End, 0},
        {"Continuous is cancelled at once", Continuous, ActionType::End, 0},
        {"Performed releases like End", HoldDown, ActionType::Performed, 0},
        {"OnClick is never held", OnClick, ActionType::End, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Rebuild();
        auto move = Elbow("Action1", c.type);
        animator->SetMoveSet(OneStance({move}), false, false);
        Press("Action1");
        Step(5);
        Press("Action1");  // two presses, two runs; one release undoes both
        EXPECT_EQ(RecordsOf(*move), 2u);
        // Each press of a held move takes its own entry, so two presses make two. OnClick takes
        // none, which is why a release finds nothing to undo.
        EXPECT_EQ(animator->cancellablePlayerActions.size(), c.type == OnClick ? 0u : 2u);
        Release("Action1", c.release);
        EXPECT_EQ(RecordsOf(*move), c.recordsAfterRelease);
        EXPECT_TRUE(animator->cancellablePlayerActions.empty());
        // The entries must go back to the pool on release. If they did not, the pool would shrink
        // with each press.
        EXPECT_EQ(animator->PooledCancellablePlayerActionCount(),
                  bw::PlayerAnimator::kInitialCancellableActionPool);
        Release("Action1");  // nothing held: nothing happens
        EXPECT_EQ(RecordsOf(*move), c.recordsAfterRelease);
    }
}

// Covers which moves a press may start: the name must match exactly, and the first offered move of
// that name is taken.
TEST_F(Actions, TakeTheFirstOfferedMoveOfTheName) {
    auto first = Elbow("Action5", OnClick, 40.f);
    auto second = Elbow("Action5", OnClick, -40.f);
    auto passive = MakeMove("Action6", Passive, 0, 1.f, {Key(J::KNEE_LEFT, 0, Rot(30.f, 0.f, 0.f))});
    auto atStart = MakeMove("Action7", inputType::PlayAtStart, 0, 1.f, {});
    animator->SetMoveSet(OneStance({first, second, passive, atStart}), true, false);
    // Counted after loading, because the passive move already runs by then and has records of its
    // own.
    size_t before = animator->RunningSingleMoves.size();
    // These two moves carry the pressed names, but Passive and PlayAtStart moves are not started
    // by input.
    Press("Action6");
    Press("Action7");
    Press("action5");  // names are case-sensitive
    Press("");
    EXPECT_EQ(animator->RunningSingleMoves.size(), before);
    Press("Action5");
    EXPECT_EQ(RecordsOf(*first), 1u);
    EXPECT_EQ(RecordsOf(*second), 0u);
}

// Death blocks input in both directions. The second press adds no record, the release removes
// none, and the touch entry does not even note the name in its slot.
TEST_F(Actions, ADeadFighterIgnoresThem) {
    auto move = Elbow("Action1", HoldDown);
    animator->SetMoveSet(OneStance({move}), false, false);
    Press("Action1");
    health->alive = false;
    Press("Action1");
    Release("Action1");  // a release is ignored too: the held press stays
    EXPECT_EQ(RecordsOf(*move), 1u);
    animator->HandleJoystickInput("Action1");
    EXPECT_EQ(animator->lastPlayerAction, "");
    EXPECT_EQ(RecordsOf(*move), 1u);
}

// --- Touch entries

TEST_F(Actions, JoystickSlotsHoldOneActionEach) {
    // Each touch slot remembers the action it holds and releases it before starting another. The
    // two slots do not affect each other, so a player can move with one thumb and attack with the
    // other.
    auto a1 = Elbow("Action1", HoldDown, 10.f);
    auto a3 = Elbow("Action3", HoldDown, 20.f);
    auto forward = MakeMove("Move_Forward", HoldDown, 0, 1.f, {Key(J::KNEE_LEFT, 0, Rot(20.f, 0.f, 0.f))});
    animator->SetMoveSet(OneStance({a1, a3, forward}), false, false);

    animator->HandleJoystickInput("Action1");
    animator->HandleJoystickInput1("Move_Forward");  // the second slot is independent
    EXPECT_EQ(RecordsOf(*a1), 1u);
    animator->HandleJoystickInput("Action3");  // releases Action1 first
    EXPECT_EQ(RecordsOf(*a1), 0u);
    EXPECT_EQ(RecordsOf(*a3), 1u);
    // Lets time pass before the same name is sent again. A restart in the same instant would have
    // the same start time and go unnoticed.
    Step(10);
    // Reads the scheduled time of the first record belonging to a3, or -1 if none runs.
    auto startedAt = [&] {
        for (const auto* r : animator->RunningSingleMoves)
            if (r->move == a3) return r->executeAtTime;
        return -1.0;
    };
    const double pressedAt = startedAt();
    animator->HandleJoystickInput("Action3");  // the same name again: nothing, the move is not restarted
    EXPECT_EQ(RecordsOf(*a3), 1u);
    EXPECT_EQ(startedAt(), pressedAt);
    // A name without a move changes nothing: Action3 keeps running and stays in the slot, so a
    // later change still knows what to release.
    animator->HandleJoystickInput("Nothing_Bound");  // no move: the slot keeps Action3
    EXPECT_EQ(animator->lastPlayerAction, "Action3");
    EXPECT_EQ(RecordsOf(*a3), 1u);
    animator->HandleJoystickInput("");  // the empty name releases the slot
    EXPECT_EQ(RecordsOf(*a3), 0u);
    EXPECT_EQ(animator->lastPlayerAction, "");
    EXPECT_EQ(animator->lastPlayerAction1, "Move_Forward");
    EXPECT_EQ(RecordsOf(*forward), 1u);
    // Only Move_Forward in the second slot is still held; the entries of Action1 and Action3 are
    // gone.
    EXPECT_EQ(animator->cancellablePlayerActions.size(), 1u);
}

// --- Stances

class Stances : public AnimatorTest {
protected:
    // A (default): Action1 and Action8 attacks, a held stance change to B on Action10, a Replace change to C
    // on Action11, and a non-held change to B on Action12. B: its own Action1, an unknown-stance change on
    // Action2.
    void SetUp() override {
        AnimatorTest::SetUp();
        // All three stances are created empty first, because the stance-change moves added below
        // need their targets to exist.
        a = MakeStance({}, true);
        b = MakeStance({});
        c = MakeStance({});
        aAttack = Elbow("Action1", OnClick);
        aLow = Elbow("Action8", OnClick);
        bAttack = Elbow("Action1", OnClick, -30.f);
        a->moveList = {aAttack, aLow, StanceChange("Action10", HoldDown, *b),
                       StanceChange("Action11", HoldDown, *c, stanceChangeType::Replace),
                       StanceChange("Action12", OnClick, *b)};
        auto lost = MakeMove("Action2", OnClick, 0, 0.f, {});
        lost->stanceChange = true;
        // No stance in the set has this identifier, so the lookup of the target fails when the
        // move is played.
        lost->stanceGuid = "not-a-stance";
        b->moveList = {bAttack, lost};
        // The default stance is deliberately placed second, so it has to be found by its flag and
        // not by its position.
        set = MakeSet({b, a, c});
        animator->SetMoveSet(set, false, false);
    }
    std::shared_ptr<Stance> a, b, c;
    std::shared_ptr<bw::Move> aAttack, aLow, bAttack;
    std::shared_ptr<MoveSet> set;
};

// Entering the default stance is not a change from anywhere, so the history stays empty and only
// A's own moves are offered.
TEST_F(Stances, LoadingEntersTheDefaultStance) {
    EXPECT_EQ(animator->currentStance, a);
    EXPECT_TRUE(animator->stanceLog.empty());
    EXPECT_EQ(animator->moveList.size(), a->moveList.size());
}

// The press records A in the history and holds the change; the release goes back and removes the
// entry again. The attack played in between is OnClick, so it leaves nothing held.
TEST_F(Stances, AHeldChangeReturnsOnRelease) {
    Press("Action10");
    EXPECT_EQ(animator->currentStance, b);
    EXPECT_EQ(animator->stanceLog, (std::vector<std::shared_ptr<Stance>>{a}));
    Press("Action1");
    EXPECT_EQ(RecordsOf(*bAttack), 1u);
    Release("Action10");
    EXPECT_EQ(animator->currentStance, a);
    EXPECT_TRUE(animator->stanceLog.empty());
    // The list of offered moves must follow the stance back. With B's list left in place, Action1
    // would still start B's attack.
    EXPECT_EQ(animator->moveList.front(), aAttack);
    EXPECT_TRUE(animator->cancellablePlayerActions.empty());
}

// The move is of type HoldDown, but a Replace change takes no entry, so the release has nothing to
// undo and the fighter stays in C.
TEST_F(Stances, AReplaceChangeIsNotHeldNorRecorded) {
    Press("Action11");
    EXPECT_EQ(animator->currentStance, c);
    EXPECT_TRUE(animator->stanceLog.empty());
    EXPECT_TRUE(animator->cancellablePlayerActions.empty());
    Release("Action11");
    EXPECT_EQ(animator->currentStance, c);
}

// From A to B the history holds A. A change to a stance that cannot be found then acts as a step
// back: A is current again and its entry is used up.
TEST_F(Stances, AnUnknownStanceGoesBack) {
    Press("Action12");
    ASSERT_EQ(animator->currentStance, b);
    Press("Action2");
    EXPECT_EQ(animator->currentStance, a);
    EXPECT_TRUE(animator->stanceLog.empty());
}

// Actions of an earlier stance stay usable unless the current one claims the same name. B has its
// own Action1 and so hides A's, while A's Action8 is offered once.
TEST_F(Stances, TheMoveListOffersTheHistorysFreeActions) {
    Press("Action12");
    // B's own Action1 first, then from A only what B leaves free.
    ASSERT_GE(animator->moveList.size(), 3u);
    EXPECT_EQ(animator->moveList[0], bAttack);
    EXPECT_EQ(std::count(animator->moveList.begin(), animator->moveList.end(), aAttack), 0);
    EXPECT_EQ(std::count(animator->moveList.begin(), animator->moveList.end(), aLow), 1);
    Press("Action8");
    EXPECT_EQ(RecordsOf(*aLow), 1u);
    Press("Action1");
    EXPECT_EQ(RecordsOf(*bAttack), 1u);
    EXPECT_EQ(RecordsOf(*aAttack), 0u);
}

// The filter by name applies to moves taken from the history, not to the stance's own. Applied
// here, it would drop the opening move, since its empty name is already used by the passive one,
// and the fighter would never play it.
TEST_F(Stances, TheStancesOwnMovesAreOfferedWhateverTheirName) {
    // The passive pose and the opening move both have no input name; the opening move still plays.
    auto passive = MakeMove("", Passive, 0, 1.f, {Key(J::NECK, 0, Rot(0.f, 0.f, 0.f))});
    auto opening = MakeMove("", inputType::PlayAtStart, 1, 1.f, {Key(J::NECK, 0, Rot(25.f, 0.f, 0.f))});
    auto attack = Elbow("Action1", OnClick);
    auto sameName = Elbow("Action1", OnClick, -40.f);
    auto stance = MakeStance({passive, opening, attack, sameName}, true);
    animator->SetMoveSet(MakeSet({stance}), false, false);
    EXPECT_EQ(animator->moveList, stance->moveList);
    Step();
    // After one step of 0.005 s the neck has faded from 25 to 24.875, which the tolerance of 0.2
    // allows for.
    ExpectAngles(J::NECK, 25.f, 0.f, 0.f, 0.2f);  // blending back to the passive pose over its second
}

TEST_F(Stances, TheHistoryOffersTheMostRecentStancesMoveFirst) {
    // Stances A -> B -> C -> D by non-held changes on Action2. In D, Action8 is C's, Action7 B's and Action6
    // A's.
    auto sa = MakeStance({}, true), sb = MakeStance({}), sc = MakeStance({}), sd = MakeStance({});
    auto a6 = Elbow("Action6", OnClick), a7 = Elbow("Action7", OnClick), a8 = Elbow("Action8", OnClick);
    auto b7 = Elbow("Action7", OnClick), b8 = Elbow("Action8", OnClick);
    auto c8 = Elbow("Action8", OnClick);
    sa->moveList = {a6, a7, a8, StanceChange("Action2", OnClick, *sb)};
    sb->moveList = {b7, b8, StanceChange("Action2", OnClick, *sc)};
    sc->moveList = {c8, StanceChange("Action2", OnClick, *sd)};
    animator->SetMoveSet(MakeSet({sa, sb, sc, sd}), false, false);
    // The same name leads one stance further each time, because the current stance's own Action2
    // comes before those in the history.
    for (int i = 0; i < 3; ++i) Press("Action2");
    ASSERT_EQ(animator->currentStance, sd);
    ASSERT_EQ(animator->stanceLog, (std::vector<std::shared_ptr<Stance>>{sa, sb, sc}));
    // The history is searched from the newest entry back. Action8 exists in A, B and C, and C is
    // the latest; Action7 is not in C, so B's is taken; Action6 is only in A.
    for (const char* action : {"Action6", "Action7", "Action8"}) Press(action);
    for (const auto& played : {a6, b7, c8}) EXPECT_EQ(RecordsOf(*played), 1u);
    for (const auto& shadowed : {a7, a8, b8}) EXPECT_EQ(RecordsOf(*shadowed), 0u);
}

// While an active move runs, passive ones stand still. A passive move that arrives during the run
// must be treated like one frozen from the run's start, or it would begin somewhere in the middle
// when the run ends.
TEST_F(Stances, ANewPassiveChosenDuringARunStartsWhenTheRunEnds) {
    // A's passive holds the shoulder at -30; B's raises it 0 -> 40 over 1 s. The attack drives the left
    // elbow for 1 s; half a second into it the fighter changes to B.
    auto sa = MakeStance({}, true), sb = MakeStance({});
    auto passiveA = MakeMove("", Passive, 0, 2.f, {Key(J::SHOULDER_RIGHT, 0, Rot(-30.f, 0.f, 0.f))});
    auto passiveB = MakeMove(
        "", Passive, 0, 2.f,
        {Key(J::SHOULDER_RIGHT, 0, Rot(0.f, 0.f, 0.f)), Key(J::SHOULDER_RIGHT, 1.0, Rot(40.f, 0.f, 0.f))});
    auto attack = MakeMove("Action1", OnClick, 1, 1.f, {Key(J::ELBOW_LEFT, 0, Rot(0.f, 60.f, 0.f))});
    sa->moveList = {passiveA, attack, StanceChange("Action12", OnClick, *sb)};
    sb->moveList = {passiveB};
    animator->SetMoveSet(MakeSet({sa, sb}), false, false);
    Step(10);
    Press("Action1");
    Step(100);  // 0.5 s into the run
    ASSERT_TRUE(animator->activeAnimationRunning);
    Press("Action12");
    ASSERT_EQ(animator->currentStance, sb);
    Step(102);  // just past the attack's end
    ASSERT_FALSE(animator->activeAnimationRunning);
    // Placed as if it had started with the run, B's passive begins from its start when the run ends.
    Step(100);
    // Half a second after the run's end the shoulder is halfway to 40. One step is worth 0.2
    // degrees, so the tolerance leaves room for about two steps around the end of the run.
    ExpectAngles(J::SHOULDER_RIGHT, 20.f, 0.f, 0.f, 0.5f);
}

// A stance without a passive move must not stop the one already running, or the body would have no
// pose to return to. The shoulder goes from 20 to 30 in a quarter second; a restart would show 10.
TEST_F(Stances, ARunningPassiveGoesOnInAStanceWithoutOne) {
    // The default stance's passive raises the shoulder 0 -> 40 over 1 s; C (entered by Replace) has none.
    auto passive = MakeMove(
        "", Passive, 0, 2.f,
        {Key(J::SHOULDER_RIGHT, 0, Rot(0.f, 0.f, 0.f)), Key(J::SHOULDER_RIGHT, 1.0, Rot(40.f, 0.f, 0.f))});
    a->moveList.insert(a->moveList.begin(), passive);
    // Loaded again because the passive move was added after SetUp had already loaded the set.
    animator->SetMoveSet(set, false, false);
    Step(100);
    ExpectAngles(J::SHOULDER_RIGHT, 20.f, 0.f, 0.f);
    Press("Action11");
    ASSERT_EQ(animator->currentStance, c);
    Step(50);  // not restarted from 0: a quarter second further up
    ExpectAngles(J::SHOULDER_RIGHT, 30.f, 0.f, 0.f, 0.5f);
}

// The history is bounded, and a change beyond the bound is refused as a whole: stance and history
// stay as they were and one message is logged.
TEST_F(Stances, TheHistoryKeepsAtMostTwenty) {
    CaptureLog();
    std::vector<std::shared_ptr<Stance>> chain;
    // Twenty-two stances are enough for twenty accepted changes, one refused one and a target that
    // is never entered.
    for (int i = 0; i < 22; ++i) chain.push_back(MakeStance({}, i == 0));
    for (int i = 0; i + 1 < 22; ++i)
        chain[size_t(i)]->moveList = {StanceChange("Action2", OnClick, *chain[size_t(i) + 1])};
    animator->SetMoveSet(MakeSet(chain), false, false);
    for (int i = 0; i < 20; ++i) Press("Action2");
    EXPECT_EQ(animator->stanceLog.size(), 20u);
    EXPECT_EQ(animator->currentStance, chain[20]);
    EXPECT_EQ(LogCount("Stance count exceeded"), 0);
    Press("Action2");
    EXPECT_EQ(animator->currentStance, chain[20]);
    EXPECT_EQ(animator->stanceLog.size(), 20u);
    EXPECT_EQ(LogCount("Stance count exceeded"), 1);
    // Going back to a stance in the history drops every later entry; one that is not there changes nothing.
    animator->SetStance(chain[5], true, false, stanceChangeType::Default);
    EXPECT_EQ(animator->currentStance, chain[5]);
    EXPECT_EQ(animator->stanceLog.size(), 5u);
    animator->SetStance(chain[21], true, false, stanceChangeType::Default);
    EXPECT_EQ(animator->currentStance, chain[5]);
    // With the history emptied first there is nothing to go back to, so a missing stance leaves
    // the current one in place.
    animator->SetStance(nullptr, false, true, stanceChangeType::Default);  // reset empties the log first
    EXPECT_EQ(animator->currentStance, chain[5]);
    EXPECT_TRUE(animator->stanceLog.empty());
}

// A set without stances and a null set both leave the loaded set in place. The current stance is
// cleared all the same, so after such a call currentStance is null although moveSet is not.
TEST_F(Stances, AMoveSetWithoutStancesIsNotTaken) {
    animator->SetMoveSet(std::make_shared<MoveSet>(), false, false);
    EXPECT_EQ(animator->moveSet, set);
    EXPECT_EQ(animator->currentStance, nullptr);
    animator->SetMoveSet(nullptr, false, false);
    EXPECT_EQ(animator->moveSet, set);
}

// No step runs between loading and the check, so the pose has to be applied inside SetMoveSet.
TEST_F(Stances, InstantAnimationShowsThePoseAtOnce) {
    auto pose = MakeMove("", Passive, 0, 1.f, {Key(J::NECK, 0, Rot(15.f, 0.f, 0.f))});
    animator->SetMoveSet(OneStance({pose}), false, true);
    ExpectAngles(J::NECK, 15.f, 0.f, 0.f);
}

// --- Built-in bindings

class BasicBindings : public AnimatorTest {
protected:
    // Builds a set with one move for each default binding and one outside the mirrored pairs. It
    // is flagged as a default set, since bindings are changed only in those.
    std::shared_ptr<MoveSet> BuiltIn() {
        auto stance = MakeStance({}, true);
        for (const auto& [name, input] : kDefaults) {
            auto m = Elbow(input, OnClick);
            // The same display name for each of these moves, so rebinding has to recognise them by
            // their unlocalised name.
            m->name = "display name";
            m->SetUnlocalizedName(name);
            stance->moveList.push_back(m);
        }
        auto other = Elbow("Action2", OnClick);
        other->SetUnlocalizedName("moveset_action_dodge");
        stance->moveList.push_back(other);
        auto set = MakeSet({stance});
        set->defaultMoveset = true;
        return set;
    }
    // Reads the bindings back from the animator's own move set, keyed by unlocalised name, so they
    // can be compared in one go.
    std::map<std::string, std::string> Bindings() const {
        std::map<std::string, std::string> out;
        for (const auto& m : animator->moveSet->stanceList[0]->moveList)
            out[m->unlocalizedName()] = m->playerInput;
        return out;
    }
    // Lays the expected changes over the full default table. Comparing whole maps also catches a
    // binding that changed when it should not have, the dodge included.
    std::map<std::string, std::string> With(std::map<std::string, std::string> changes) const {
        std::map<std::string, std::string> out(kDefaults.begin(), kDefaults.end());
        out["moveset_action_dodge"] = "Action2";
        for (auto& [k, v] : changes) out[k] = v;
        return out;
    }
    // Attacks and blocks for the same side share an input. The flags for attacks and blocks
    // therefore have to be applied by the move's name, as the input alone does not tell them
    // apart.
    const std::map<std::string, std::string> kDefaults{
        {"moveset_action_attack_left", "Action1"}, {"moveset_action_attack_right", "Action3"},
        {"moveset_action_attack_high", "Action5"}, {"moveset_action_attack_low", "Action8"},
        {"moveset_action_block_left", "Action1"},  {"moveset_action_block_right", "Action3"},
        {"moveset_action_block_high", "Action5"},  {"moveset_action_block_low", "Action8"},
    };
};

// Each flag swaps the inputs of one pair: left with right or high with low, for attacks or for
// blocks.
TEST_F(BasicBindings, InvertFlagsMirrorTheirPairs) {
    struct Case {
        const char* name;
        bw::DefaultMovesetSettings flags;
        std::map<std::string, std::string> changes;
    };
    const Case cases[] = {
        {"no flag", {}, {}},
        {"horizontal attacks",
         {false, true, false, false},
         {{"moveset_action_attack_left", "Action3"}, {"moveset_action_attack_right", "Action1"}}},
        {"vertical attacks",
         {true, false, false, false},
         {{"moveset_action_attack_high", "Action8"}, {"moveset_action_attack_low", "Action5"}}},
        {"horizontal blocks",
         {false, false, false, true},
         {{"moveset_action_block_left", "Action3"}, {"moveset_action_block_right", "Action1"}}},
        {"vertical blocks",
         {false, false, true, false},
         {{"moveset_action_block_high", "Action8"}, {"moveset_action_block_low", "Action5"}}},
        {"all four",
         {true, true, true, true},
         {{"moveset_action_attack_left", "Action3"},
          {"moveset_action_attack_right", "Action1"},
          {"moveset_action_attack_high", "Action8"},
          {"moveset_action_attack_low", "Action5"},
          {"moveset_action_block_left", "Action3"},
          {"moveset_action_block_right", "Action1"},
          {"moveset_action_block_high", "Action8"},
          {"moveset_action_block_low", "Action5"}}},
    };
    animator->SetMoveSet(BuiltIn(), false, false);
    // The cases run one after another on the same loaded set, so each begins with the bindings the
    // last one left. Vertical attacks alone must also bring left and right back to their defaults.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        animator->SetBasicMoveSetBindings(
            c.flags);  // always from the base action, never from the last binding
        EXPECT_EQ(Bindings(), With(c.changes));
    }
    // Checks that a press follows the new binding. Action3 now belongs to both the left attack and
    // the right block, and the left attack comes first in the list.
    animator->SetBasicMoveSetBindings({false, true, false, false});
    auto attackLeft =
        animator->moveSet->stanceList[0]->moveList[1];  // "attack_left" in map order of kDefaults
    ASSERT_EQ(attackLeft->unlocalizedName(), "moveset_action_attack_left");
    Press("Action3");
    EXPECT_EQ(RecordsOf(*attackLeft), 1u);
}

// Mirroring is a setting for a human player's built-in moves. With the flags all set, neither an
// AI fighter's set nor one not marked as default may change.
TEST_F(BasicBindings, AiFightersAndUserMoveSetsKeepTheirBindings) {
    const bw::DefaultMovesetSettings all{true, true, true, true};
    health->ai = true;
    animator->SetMoveSet(BuiltIn(), false, false);
    animator->SetBasicMoveSetBindings(all);
    EXPECT_EQ(Bindings(), With({}));

    health->ai = false;
    auto user = BuiltIn();
    user->defaultMoveset = false;
    animator->SetMoveSet(user, false, false);
    animator->SetBasicMoveSetBindings(all);
    EXPECT_EQ(Bindings(), With({}));
}

// --- Shared move sets

TEST_F(BasicBindings, FightersGetTheirOwnCopyOfACachedMoveSet) {
    // A cached move set serves several fighters, while loading and rebinding change the set they
    // are given. Each fighter therefore works on a copy, and the cache must come out unchanged.
    std::shared_ptr<MoveSet> cached = BuiltIn();
    auto& cachedPassive = cached->stanceList[0]->moveList;
    // A passive move is included because loading adds rest keyframes to it, the change most likely
    // to reach the cache.
    cachedPassive.push_back(MakeMove("", Passive, 0, 1.f, {Key(J::NECK, 0, Rot(5.f, 0.f, 0.f))}));
    // The written form serves as a snapshot, so one comparison at the end covers the parts of the
    // set it contains.
    const std::string before = bw::MoveSetJson::Write(*cached, bw::MoveSetJsonForm::Clipboard);

    animator->SetMoveSetCopy(*cached, false, false);
    animator->SetBasicMoveSetBindings({true, true, true, true});
    // Refers to the first fighter's animator, the one whose bindings are mirrored; `other` below
    // belongs to Fighter2.
    bw::PlayerAnimator* second = animator;

    // Another fighter, loaded from the same cache after the first one changed its copy.
    auto* otherRoot = engine::GameObject::Create("Fighter2");
    // The health goes on the root before the animated part is added, because the animator needs it
    // to find its joints.
    otherRoot->AddComponent<bw::PlayerHealth>();
    auto* otherAnim =
        engine::Templates::Instantiate(bw::FighterSkeleton::kAnimatedTemplate, otherRoot->transform());
    auto* other = otherAnim->GetComponent<bw::PlayerAnimator>();
    // Gives the new animator a step to start up, so its joints are known when the rest keyframes
    // are added.
    Step();
    other->SetMoveSetCopy(*cached, false, false);
    other->SetBasicMoveSetBindings({});

    EXPECT_EQ(bw::MoveSetJson::Write(*cached, bw::MoveSetJsonForm::Clipboard), before);
    EXPECT_EQ(cached->stanceList[0]->moveList.back()->jointMoveList.size(),
              1u);  // no rest keyframes leaked in
    EXPECT_NE(second->moveSet, cached);
    EXPECT_NE(other->moveSet, second->moveSet);
    // One keyframe of its own for the neck and one rest keyframe for each of the fifteen other
    // joints.
    EXPECT_EQ(other->moveSet->stanceList[0]->moveList.back()->jointMoveList.size(), 16u);
    EXPECT_EQ(second->moveSet->stanceList[0]->moveList[1]->playerInput, "Action3");
    EXPECT_EQ(other->moveSet->stanceList[0]->moveList[1]->playerInput, "Action1");
    EXPECT_EQ(cached->stanceList[0]->moveList[1]->playerInput, "Action1");
}

// --- Equipment and the default move set

TEST_F(Actions, PutTheMoveSetsEquipmentOnTheFighter) {
    // Replaces the placement service with one that writes down what it is given, so the test sees
    // the list without placing real equipment.
    auto set = OneStance({Elbow("Action1", OnClick)});
    bw::EquippedEquipment sword;
    sword.positionInt = 1;
    sword.equipmentTypeInt = 5;
    set->defaultEquipment = {sword};
    struct Placement : bw::IEquipmentPlacement {
        std::vector<bw::EquippedEquipment> placed;
        // Starts as true, so the false checked below must have come from the call.
        bool spawn = true;
        void SetEquipment(bw::PlayerHealth&, const std::vector<bw::EquippedEquipment>& e,
                          bool multiplayerSpawn) override {
            placed = e;
            spawn = multiplayerSpawn;
        }
    };
    auto placement = std::make_shared<Placement>();
    bw::FighterServices::equipmentPlacement.Install(placement);
    const auto& placed = placement->placed;
    const bool& spawn = placement->spawn;
    animator->SetMoveSet(set, false, false);
    animator->SetEquipment();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_TRUE(placed[0].Equals(sword));
    EXPECT_FALSE(spawn);
    animator->LoadEquipment();  // empties the move set's list first
    // The list still held the sword before this call, so finding it empty shows that the placement
    // was called again with an empty list.
    EXPECT_TRUE(placed.empty());
}

// The source is asked on each call. While it returns null the animator keeps no move set; once it
// has one, that same object is loaded and its only stance entered.
TEST_F(Actions, LoadDefaultMoveSetTakesTheTutorialSet) {
    struct Source : bw::ITutorialMoveSetSource {
        std::shared_ptr<bw::MoveSet> set;
        std::shared_ptr<bw::MoveSet> TutorialMoveSet() override { return set; }
    };
    auto source = std::make_shared<Source>();
    bw::FighterServices::tutorialMoveSets.Install(source);
    animator->LoadDefaultMoveSet();
    EXPECT_EQ(animator->moveSet, nullptr);
    auto tutorial = OneStance({Elbow("Action1", OnClick)});
    source->set = tutorial;
    animator->LoadDefaultMoveSet();
    EXPECT_EQ(animator->moveSet, tutorial);
    EXPECT_EQ(animator->currentStance, tutorial->stanceList[0]);
}

}  // namespace
