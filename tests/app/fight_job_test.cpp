// A fight run as --fight runs it, in process: leaving for the main menu before the end (what the menu key
// does) is a stop like a closed window, with the fighters as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/fight_job.h"
#include "content/maps/fight_maps.h"
#include "engine/core/command_line.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "src/modes/game_master.h"
#include "tests/src/modes/fight_set_up_fixture.h"

namespace {

/// Leaves the fight map for the main menu after a number of frames, as the menu key does.
class LeaveForTheMenu : public engine::Cloneable<LeaveForTheMenu> {
public:
    int frames = 30;
    void Update() override {
        if (--frames == 0) engine::SceneManager::LoadScene("MainMenu");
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

TEST_F(FightJob, LeavingForTheMenuBeforeTheEndIsAStopWithItsGameTime) {
    const char* argv[] = {
        "bladework", "--fight", "--seat", "ai:moveset_basic_kilij", "--seat", "ai:moveset_basic_spear"};
    engine::CommandLine::Set(int(std::size(argv)), const_cast<char**>(argv));
    std::string error;
    const auto options = bw::FightJob::Parse(error);
    ASSERT_TRUE(options) << error;
    // Once the map stands, something in it leaves for the menu.
    const int id =
        engine::SceneManager::sceneLoaded().Subscribe([](engine::Scene scene, engine::LoadSceneMode) {
            if (scene.name().rfind("map_", 0) == 0)
                engine::GameObject::Create("MenuKey")->AddComponent<LeaveForTheMenu>();
        });
    testing::internal::CaptureStdout();
    const int code = bw::FightJob::Run(*options, false);
    const std::string out = testing::internal::GetCapturedStdout();
    engine::SceneManager::sceneLoaded().Unsubscribe(id);
    EXPECT_EQ(code, bw::FightJob::kResult) << out;
    EXPECT_NE(out.find("Result: none, stopped before the end after "), std::string::npos) << out;
    EXPECT_NE(out.find("moveset_basic_kilij"), std::string::npos) << "the fighters as they were: " << out;
    EXPECT_NE(out.find("AI (seat 2)"), std::string::npos) << out;
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
}

}  // namespace
