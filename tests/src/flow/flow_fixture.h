#pragma once
#include <memory>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/flow/general_manager_content.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/ui/tween.h"
#include "src/flow/flow_services.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// Adds a referee marker and remembers each call.
class FakeGameMasterFactory : public bw::IGameMasterFactory {
public:
    struct Call {
        std::string scene;
        bool testScene;
    };
    std::vector<Call> calls;
    engine::Component* AddGameMaster(engine::GameObject& object, bool testScene) override {
        calls.push_back({engine::SceneManager::GetActiveScene().name(), testScene});
        return nullptr;
    }
};

/// The in-fight menu, shown or hidden by the test; installs itself while it lives.
class FakeInFightMenu : public engine::Component, public bw::IInFightMenu {
public:
    bool hidden = true;
    int restarts = 0;
    void Awake() override { bw::FlowServices::gameMenu.Install(this); }
    bool GameMenuCurrentlyHidden() const override { return hidden; }
    void RestartGame() override { ++restarts; }
};

/// The game's scenes as empty builders, the composition root, and a fresh loader per test; runs frames of
/// 1/60 s of real time.
class FlowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1520, 720);
        bw::CompositionRoot::Install();
        for (const char* name : {"MainMenu", "Tutorial", "LobbyLocal", "MoveEditor", "MoveEditorTestMoveSet",
                                 "MenuMultiplayer", "map_ArenaOfBlades", "map_TestArena", "Preview"})
            if (!engine::SceneManager::HasScene(name))
                engine::SceneManager::RegisterScene(name, [](engine::Scene) {});
        factory = std::make_shared<FakeGameMasterFactory>();
        bw::FlowServices::gameMasterFactory.Install(factory);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Time::SetTimeScale(1);
        engine::Screen::SetSize(1280, 720);
    }

    /// Frames until the loader's load has finished (or a limit of frames has passed).
    void FinishLoad(int limit = 20) {
        for (int i = 0; i < limit && bw::SceneManagerWithParameters::loadingGameScene; ++i) RunFrames(1);
    }
    static std::string Active() { return engine::SceneManager::GetActiveScene().name(); }

    std::shared_ptr<FakeGameMasterFactory> factory;
};

}  // namespace bwtest
