// The frame's named phases: their order, the engine's own work inside them, and entries added by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/timers.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
// Shared by the component callbacks, the phase entries and the timer, so their lines land in one
// list in the order they ran.
std::vector<std::string> g_log;

// Logs the engine's own calls into components, in names spelled unlike the phase names so the two
// can be told apart.
struct Recorder : Component {
    void FixedUpdate() override { g_log.emplace_back("FixedUpdate"); }
    void Update() override { g_log.emplace_back("Update"); }
    void LateUpdate() override { g_log.emplace_back("LateUpdate"); }
};

class FramePhases : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        g_log.clear();
        // Adds one entry to each phase that logs the phase's name. An entry runs after the
        // engine's own work in its phase, which is why "Update" comes before "frame update" in the
        // expected list.
        for (const auto& p : kFramePhases)
            Engine::AddPhaseEntry(p.phase, kName, [name = p.name] { g_log.emplace_back(name); });
    }
    void TearDown() override {
        // The entries belong to Engine and would go on logging in later tests if they stayed.
        for (const auto& p : kFramePhases) Engine::RemovePhaseEntry(p.phase, kName);
        EngineTest::TearDown();
    }
    // One name serves all phases, because an entry is identified by its phase and name together.
    static constexpr const char* kName = "test recorder";
};
}  // namespace

TEST_F(FramePhases, AFrameRunsEveryPhaseInTheTablesOrderAndTheStepPhasesOncePerStep) {
    auto* g = GameObject::Create("r");
    auto* recorder = g->AddComponent<Recorder>();
    Time::SetFixedDeltaTime(0.01f);
    Engine::RunFrame(0.0);  // starts the recorder outside the checked frame
    g_log.clear();
    // A delay of 0 does not run the callback here; it waits for the timer phase of the next frame,
    // between Update and LateUpdate.
    recorder->timers().After(0, [] { g_log.emplace_back("timer"); });
    // 0.02 / 0.01 gives two steps, so the four lines from "FixedUpdate" to "after-step" appear
    // twice as a block, with the other phases once around them.
    Engine::RunFrame(0.02);  // two fixed steps
    const std::vector<std::string> want{"window events",
                                        "network receive",
                                        "input",
                                        "UI input",
                                        "FixedUpdate",
                                        "fixed update",
                                        "simulation",
                                        "after-step",
                                        "FixedUpdate",
                                        "fixed update",
                                        "simulation",
                                        "after-step",
                                        "interpolation",
                                        "Update",
                                        "frame update",
                                        "timer",
                                        "timers and routines",
                                        "LateUpdate",
                                        "late update",
                                        "tweens and UI",
                                        "render",
                                        "GUI",
                                        "audio",
                                        "network send",
                                        "end of frame",
                                        "destroys and scene loads"};
    EXPECT_EQ(g_log, want);
    // The table says which phases run per step.
    std::vector<std::string> perStep;
    for (const auto& p : kFramePhases)
        if (p.perStep) perStep.emplace_back(p.name);
    EXPECT_EQ(perStep, (std::vector<std::string>{"fixed update", "simulation", "after-step"}));
}

TEST_F(FramePhases, AnEntryAddedAgainUnderItsNameIsReplacedInPlaceAndRemovedByName) {
    Engine::AddPhaseEntry(FramePhase::Input, "a", [] { g_log.emplace_back("a1"); });
    Engine::AddPhaseEntry(FramePhase::Input, "b", [] { g_log.emplace_back("b"); });
    // Replaces the a1 callback but keeps its place ahead of b, so a1 must not appear in the log.
    Engine::AddPhaseEntry(FramePhase::Input, "a", [] { g_log.emplace_back("a2"); });
    EXPECT_EQ(Engine::PhaseEntryNames(FramePhase::Input), (std::vector<std::string>{kName, "a", "b"}));
    // An entry that removes itself while the phase runs finishes, and the next one still runs.
    Engine::AddPhaseEntry(FramePhase::Input, "a", [] {
        g_log.emplace_back("a3");
        // Removes the callback that is running at this moment, so the engine must not destroy it
        // or lose its place in the list before it returns.
        Engine::RemovePhaseEntry(FramePhase::Input, "a");
    });
    Time::SetFixedDeltaTime(1.f);
    Engine::RunFrame(0.0);
    // The first frame logs input, a3 and b. By this second one a is gone, which leaves input and
    // b.
    Engine::RunFrame(0.0);
    Engine::RemovePhaseEntry(FramePhase::Input, "b");
    std::vector<std::string> seen;
    // Keeps the input phase's lines only, since the recorder entries of the other phases log in
    // both frames too.
    for (const auto& line : g_log)
        if (line == "input" || line == "a1" || line == "a2" || line == "a3" || line == "b")
            seen.push_back(line);
    EXPECT_EQ(seen, (std::vector<std::string>{"input", "a3", "b", "input", "b"}));
    EXPECT_EQ(Engine::PhaseEntryNames(FramePhase::Input), std::vector<std::string>{kName});
}
