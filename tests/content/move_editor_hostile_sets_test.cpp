// Hostile but legal move sets handed to the editor: it opens each, visits every stance and move, scrubs and
// plays each move, draws no rectangle off the number line, and stores nothing new.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "src/movesets/move_set_json.h"
#include "tests/content/move_editor_fixture.h"

namespace bwtest {
namespace {

using bw::MoveSetEditor;

// Keyframe i sits at firstTime + step * i, so a first time of -1e30 with a step of 2e30 gives
// keyframes at -1e30 and 1e30, both far outside a duration of 1. With keyframes 0 the joint list
// stays empty.
std::shared_ptr<bw::Move> MoveOf(const std::string& name, float duration, int keyframes, double firstTime,
                                 double step) {
    auto m = std::make_shared<bw::Move>();
    m->name = name;
    m->duration = duration;
    for (int i = 0; i < keyframes; ++i) {
        auto k = std::make_shared<bw::JointMove>();
        // Joints repeat after 16 keyframes: the 5000-keyframe move puts 312 or 313 on each of the
        // 16, with the last keyframe at 4999 * 0.0004 = 1.9996, just inside its duration of 2.
        k->joint = bw::JointType(i % 16);
        k->executionTime = firstTime + step * i;
        k->targetRotation = bw::NullableVector3(engine::Vector3(float(i % 90), 0, 0));
        m->jointMoveList.push_back(k);
    }
    return m;
}

std::shared_ptr<bw::Stance> StanceOf(const std::string& name, bool isDefault = false) {
    auto s = std::make_shared<bw::Stance>();
    s->name = name;
    s->isDefault = isDefault;
    return s;
}

// make builds the set only when the test's loop reaches it, so the table itself holds just labels
// and lambdas, and no set shares a stance or move with another.
struct HostileSet {
    const char* what;
    std::function<std::shared_ptr<bw::MoveSet>()> make;
};

// The one stance is the default one; an empty list gives a stance without moves, which a caller
// can fill later through stanceList[0].
std::shared_ptr<bw::MoveSet> OneStance(std::vector<std::shared_ptr<bw::Move>> moves) {
    auto set = std::make_shared<bw::MoveSet>();
    set->name = "hostile";
    auto stance = StanceOf("s", true);
    stance->moveList = std::move(moves);
    set->stanceList.push_back(stance);
    return set;
}

const HostileSet kSets[] = {
    {"durations 0, -1 and 1e38",
     [] {
         return OneStance({MoveOf("zero", 0, 3, 0, 0.1), MoveOf("negative", -1, 3, 0, 0.1),
                           MoveOf("huge", 1e38f, 3, 0, 0.1)});
     }},
    {"keyframes at +-1e30", [] { return OneStance({MoveOf("far", 1, 2, -1e30, 2e30)}); }},
    {"5000 keyframes in a move", [] { return OneStance({MoveOf("dense", 2, 5000, 0, 0.0004)}); }},
    {"no stances",
     [] {
         auto set = std::make_shared<bw::MoveSet>();
         set->name = "empty";
         return set;
     }},
    {"200 stances of 50 moves",
     [] {
         auto set = std::make_shared<bw::MoveSet>();
         set->name = "wide";
         for (int s = 0; s < 200; ++s) {
             auto stance = StanceOf("stance" + std::to_string(s), s == 0);
             // 200 * 50 = 10 000 moves in all, each with keyframes at 0 and 0.5 in a duration of
             // 1; the move names repeat from stance to stance.
             for (int m = 0; m < 50; ++m)
                 stance->moveList.push_back(MoveOf("m" + std::to_string(m), 1, 2, 0, 0.5));
             set->stanceList.push_back(stance);
         }
         return set;
     }},
    {"stance changes to itself and to a missing stance",
     [] {
         // The stance has to exist before its moves, since the first move stores the stance's own
         // guid; the move list is put in afterwards.
         auto set = OneStance({});
         auto self = MoveOf("self", 0, 0, 0, 0);
         self->stanceChange = true;
         self->stanceGuid = set->stanceList[0]->guid;
         self->inputType = bw::inputType::HoldDown;
         auto missing = MoveOf("missing", 0, 0, 0, 0);
         missing->stanceChange = true;
         missing->stanceGuid = "no-such-stance";
         set->stanceList[0]->moveList = {self, missing};
         return set;
     }},
    {"empty and 10 000-character names",
     [] {
         auto set = OneStance({MoveOf("", 1, 1, 0, 0), MoveOf(std::string(10000, 'm'), 1, 1, 0, 0)});
         set->name = std::string(10000, 'n');
         // This stance and the next have no moves, so the test selects them and goes straight on.
         set->stanceList.push_back(StanceOf(""));
         set->stanceList.push_back(StanceOf(std::string(10000, 's')));
         return set;
     }},
};

// A null transform passes, as it has no rectangle to check; an infinite or NaN position or size
// fails.
bool Finite(const engine::RectTransform* r) {
    return !r || (std::isfinite(r->anchoredPosition.x) && std::isfinite(r->anchoredPosition.y) &&
                  std::isfinite(r->sizeDelta.x) && std::isfinite(r->sizeDelta.y));
}

using MoveEditorHostileSets = MoveEditorTest;

TEST_F(MoveEditorHostileSets, EachOpensIsToredThroughAndStoresNothingNew) {
    for (const HostileSet& h : kSets) {
        SCOPED_TRACE(h.what);
        const auto started = std::chrono::steady_clock::now();
        std::shared_ptr<bw::MoveSet> set = h.make();
        MoveSetEditor* e = Open(set);
        ASSERT_TRUE(e);
        // What the editor holds once the preview loaded it (passive moves completed by the animator).
        const std::vector<std::string> stored = StoredValues(*set);
        int moves = 0;
        // ASSERT_TRUE in a lambda leaves only the lambda: a bad dot skips the remaining checks of
        // this call, while the test itself goes on with the next time or move.
        auto checkRects = [&] {
            for (const bw::MoveDot& d : e->moveDots) ASSERT_TRUE(Finite(d.rectTransform.get())) << d.Name;
            EXPECT_TRUE(Finite(e->timeLineRectTransform.get()));
            EXPECT_TRUE(Finite(e->timeLinePlayMoveRectTransform.get()));
            EXPECT_TRUE(Finite(e->timeLineHolderRectTransform.get()));
            EXPECT_TRUE(std::isfinite(e->timeLineSlider->value()));
        };
        for (const auto& stance : set->stanceList) {
            e->latestMoveMenuUpdate =
                -1;  // one visit a frame would take minutes; the guard is tested elsewhere
            e->SelectStance(stance);
            for (size_t i = 0; i < stance->moveList.size(); ++i) {
                // No frame passes between the moves of a stance, so the guard is put back before
                // each rebuild as well.
                e->latestMoveMenuUpdate = -1;
                e->selectedMove = stance->moveList[i];
                e->UpdateMoveMenu(true);
                ++moves;
                // The start, a time inside a move of duration 1, and two far past either end,
                // where a position not held to the line would land far off it.
                for (const char* time : {"0", "0.5", "1e30", "-1e30"}) {
                    e->CurrentTimeChanged(time, true);
                    e->PlayAnimation();
                    checkRects();
                }
                e->PlaySelectedMove();
                e->UpdateTimelinePlayMoveIndicator();
                checkRects();
                e->CancelSelectedMove();
                e->selectedMove = nullptr;
            }
            e->selectedStance = nullptr;
            RunFrames(1);  // the rows of the last rebuilds go at the end of the frame
        }
        // With nothing selected the menu is rebuilt once more. For the set without stances this is
        // the only rebuild the test asks for, since the loop above never runs.
        e->latestMoveMenuUpdate = -1;
        e->UpdateMoveMenu(true);
        RunFrames(3);
        checkRects();
        // Preparing a move for play sorts its keyframes: the order may change, no value may.
        EXPECT_TRUE(StoredValues(*set) == stored);
        // The test does not clear the history between sets, so a command left by an earlier one
        // would show here too.
        EXPECT_EQ(bw::CommandInvoker::UndoCount(), 0u) << "looking is no edit";
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::printf("[ hostile  ] %-50s %5d moves visited in %.2f s\n", h.what, moves, seconds);
    }
}

}  // namespace
}  // namespace bwtest
