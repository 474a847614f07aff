// A fight run as --fight runs it, in process: the in-fight menu's restart plays on, and leaving through its
// leave before the end is a stop like a closed window, with the fighters as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fight_job.h"
#include "content/maps/fight_maps.h"
#include "engine/core/command_line.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/button.h"
#include "src/modes/game_master.h"
#include "src/modes/game_menu.h"
#include "tests/src/modes/fight_set_up_fixture.h"

namespace {

/// Kept across loads: restarts the fight through the in-fight menu after a number of frames, then leaves
/// through it for the main menu.
class RestartThenLeave : public engine::Cloneable<RestartThenLeave> {
public:
    int frame = 0;
    int restarts = 0;
    bool reachedAgain = false;
    void Update() override {
        ++frame;
        bw::GameMenu* menu = bw::GameMenu::singleton.get();
        if (!menu) return;
        if (frame == 30) {
            menu->ShowMenu();
            menu->restartButton->onClick.Invoke();
            ++restarts;
        } else if (frame == 90) {
            reachedAgain = engine::SceneManager::GetActiveScene().name().rfind("map_", 0) == 0;
            menu->ShowMenu();
            menu->leaveButton->onClick.Invoke();
        }
    }
};

class FightJob : public bwtest::FightSetUpTest {
protected:
    void SetUp() override {
        FightSetUpTest::SetUp();
        bw::FightMaps::Register();
        engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene) {});
    }
};

TEST_F(FightJob, RestartGoesOnAndLeavingThroughTheMenuBeforeTheEndIsAStop) {
    const char* argv[] = {
        "bladework", "--fight", "--seat", "ai:moveset_basic_kilij", "--seat", "ai:moveset_basic_spear"};
    engine::CommandLine::Set(int(std::size(argv)), const_cast<char**>(argv));
    std::string error;
    const auto options = bw::FightJob::Parse(error);
    ASSERT_TRUE(options) << error;
    engine::GameObject* script = engine::GameObject::Create("Script");
    engine::DontDestroyOnLoad(script);
    auto* steps = script->AddComponent<RestartThenLeave>();
    testing::internal::CaptureStdout();
    const int code = bw::FightJob::Run(*options, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, bw::FightJob::kResult) << out;
    EXPECT_EQ(steps->restarts, 1);
    EXPECT_TRUE(steps->reachedAgain) << "a restart is no stop";
    EXPECT_NE(out.find("Result: none, stopped before the end after "), std::string::npos) << out;
    EXPECT_NE(out.find("moveset_basic_kilij"), std::string::npos) << "the fighters as they were: " << out;
    EXPECT_NE(out.find("AI (seat 2)"), std::string::npos) << out;
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
}

}  // namespace
