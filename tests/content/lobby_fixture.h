#pragma once
// The same-device lobby's scenes with the main menu and the fight maps, on virtual devices.
#include <gtest/gtest.h>

#include <string>

#include "content/composition_root.h"
#include "content/maps/fight_maps.h"
#include "content/modes/lobby_scenes.h"
#include "content/modes/main_menu_scene.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

class LobbyScenesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
        bw::CompositionRoot::Install();
        bw::RegisterMainMenuScene();
        bw::FightMaps::Register();
        bw::LobbyScenes::Register();
    }
    void TearDown() override {
        bw::SceneManagerWithParameters::parameters.reset();
        engine::InputSystem::Reset();
        EngineTest::TearDown();
    }
    /// Runs frames until scene is active (a fight map may take a while), then two more.
    bool WaitFor(const std::string& scene) {
        for (int i = 0; i < 600 && engine::SceneManager::GetActiveScene().name() != scene; ++i) RunFrames(1);
        RunFrames(2);
        return engine::SceneManager::GetActiveScene().name() == scene;
    }
    /// Loads through the game's loader and waits for it.
    void Load(const std::string& scene) {
        ASSERT_TRUE(bw::SceneManagerWithParameters::LoadScene(scene)) << scene;
        ASSERT_TRUE(WaitFor(scene)) << scene;
    }
    void Press(engine::InputDevice& device, const char* control) {
        engine::InputSystem::QueueButton(device, control, true);
        RunFrames(1);
        engine::InputSystem::QueueButton(device, control, false);
        RunFrames(1);
    }
    /// A new pad that presses its south button: in a lobby, it takes the first free seat.
    engine::Gamepad& JoinWithPad(const std::string& name) {
        engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad(name);
        RunFrames(1);
        Press(pad, "buttonSouth");
        return pad;
    }
};

}  // namespace bwtest
