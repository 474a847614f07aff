// A whole session as the game plays it, scene after scene with the real scenes, managers and fight set-up:
// the start-up main menu, a fight map with seats, its restart, the move-set editor and back to the menu.
// Only what later work builds (the replay manager, the editor's undo history, the editor scene) is faked.
#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/composition_root.h"
#include "content/maps/fight_maps.h"
#include "content/modes/fight_set_up_content.h"
#include "content/modes/main_menu_scene.h"
#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/physics/box_collider.h"
#include "engine/render/screen.h"
#include "engine/ui/tween.h"
#include "src/core/core_services.h"
#include "src/core/settings_helper.h"
#include "src/fighter/player_health.h"
#include "src/flow/flow_services.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/flow/settings_load_scene.h"
#include "src/modes/game_master.h"
#include "src/modes/game_menu.h"
#include "src/modes/lobby_player.h"
#include "src/modes/players_manager.h"
#include "src/movesets/move_set_helpers.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using namespace engine;
using Loader = bw::SceneManagerWithParameters;
using Journal = std::vector<std::string>;

// One journal for the whole process, created on first use. It outlives each test, so SetUp empties
// it.
Journal& journal() {
    static Journal j;
    return j;
}

/// The real scene side of the settings load, with each step written to the journal before it runs.
class JournalingSettingsScene final : public bw::ISettingsLoadScene {
public:
    // The comma operator runs Note before the real call, so a step is in the journal even if the
    // real call throws, and ahead of anything that call logs.
    void LoadCameraGraphicsSettings() override { Note("screen"), real_.LoadCameraGraphicsSettings(); }
    void LoadBloodSettings() override { Note("blood"), real_.LoadBloodSettings(); }
    void LoadCameraSettings(const bw::PlayerCameraSettings& s) override {
        Note("cameras"), real_.LoadCameraSettings(s);
    }
    void LoadAudioVolumes() override { Note("audio"), real_.LoadAudioVolumes(); }
    void LoadGeneralSettings(bool show) override { Note("general"), real_.LoadGeneralSettings(show); }
    void LoadInputs() override { Note("inputs"), real_.LoadInputs(); }
    void LoadDefaultMovesetSettings(const bw::DefaultMovesetSettings& s) override {
        Note("move-set bindings"), real_.LoadDefaultMovesetSettings(s);
    }
    void ReloadBuiltInMoveSets() override { Note("move sets reloaded"), real_.ReloadBuiltInMoveSets(); }
    void EnableReplay() override { Note("replay"), real_.EnableReplay(); }
    void SetNetworkDebugging(bool on) override { Note("netstat"), real_.SetNetworkDebugging(on); }
    // This call and DisplayInfoMessage are forwarded without a note, so they never show up in the
    // expected step lists.
    void EnableStrengthTool() override { real_.EnableStrengthTool(); }
    void DisplayInfoMessage(const std::string& text, float s) override { real_.DisplayInfoMessage(text, s); }

private:
    // The "[step] " prefix sets these entries apart from log messages in the same journal, and
    // lets Lines pick out all steps with one search string.
    static void Note(const char* step) { journal().push_back(std::string("[step] ") + step); }
    bw::SettingsLoadScene real_;
};

/// The real referee factory, counted.
class CountingRefereeFactory final : public bw::IGameMasterFactory {
public:
    int calls = 0;
    // The flag is passed on unchanged and the real component is returned, so a fight runs with its
    // true referee while the calls are counted.
    engine::Component* AddGameMaster(GameObject& object, bool testScene) override {
        ++calls;
        return real_.AddGameMaster(object, testScene);
    }

private:
    bw::GameMasterFactory real_;
};

/// What the replay manager is told at each scene change.
class FakeReplayManager final : public bw::IReplayManager {
public:
    Journal calls;
    void SetupUserControls() override {}
    // The keep flag becomes part of the recorded text, so one comparison of calls checks both the
    // order and the argument.
    void StopRecording(bool keep) override { calls.push_back(keep ? "stop, keep" : "stop"); }
    void InitializeRecording() override { calls.push_back("record"); }
    void SaveRecording() override {}
    void StartReplay() override { calls.push_back("replay"); }
};

/// The move-set editor's history: a few undo steps the editor's own scenes must keep.
class FakeUndoHistory final : public bw::IUndoHistory {
public:
    int steps = 3;
    // Nothing else changes steps, so 3 means the history was left alone and 0 means it was
    // cleared.
    void ClearAll() override { steps = 0; }
};

// Runs the real flow with doubles in a few service slots. The tests hold the referee factory and
// the replay manager through shared pointers, so they can read the counts while the services use
// the same objects.
class StartUpRun : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // This quiets stderr only. The journal has its own subscription and still receives
        // ordinary messages, which the expected lists rely on.
        Log::SetStderrMinimum(LogType::Exception);
        Screen::SetSize(1520, 720);
        InputSystem::Reset();
        InputSystem::Initialize({});
        journal().clear();
        bw::CompositionRoot::Install();
        bw::RegisterMainMenuScene();
        bw::FightSetUpContent::RegisterTemplates();
        bw::FightMaps::Register();
        // The editor and its test fight are later work: an empty editor, and a test fight floor with spawn
        // points and a "Managers" holder.
        SceneManager::RegisterScene("MoveEditor", [](Scene) { GameObject::Create("Editor"); });
        SceneManager::RegisterScene("MoveEditorTestMoveSet", [](Scene) {
            GameObject* floor = GameObject::Create("Floor");
            // With a height of 1 and its centre at -0.5, the floor has its top at y = 0, the
            // height of the spawn points.
            floor->transform()->SetPosition({0, -0.5f, 0});
            floor->AddComponent<BoxCollider>()->SetSize({20, 1, 20});
            GameObject* points = GameObject::Create("SpawnPoints");
            // Gives SpawnPoint1 at x = -2.5 and SpawnPoint2 at x = 2.5, both well inside the
            // 20-wide floor.
            for (int i = 0; i < 2; ++i)
                GameObject::Create("SpawnPoint" + std::to_string(i + 1), points->transform())
                    ->transform()
                    ->SetPosition({-2.5f + 5.0f * float(i), 0, 0});
            GameObject::Create("Managers");
        });
        // The doubles go in after CompositionRoot::Install, so nothing it puts into the same slots
        // can replace them.
        referees = std::make_shared<CountingRefereeFactory>();
        bw::FlowServices::gameMasterFactory.Install(referees);
        bw::CoreServices::settingsLoadScene.Install(std::make_shared<JournalingSettingsScene>());
        replay = std::make_shared<FakeReplayManager>();
        bw::FlowServices::replayManager.Install(replay);
        // Log messages enter the same journal as the steps, which makes their relative order
        // testable. The view is copied into a string because it need not outlive the callback.
        // Subscribing last keeps messages from the set-up out.
        logSubscription_ = Log::messageReceived().Subscribe(
            [](std::string_view m, std::string_view, LogType) { journal().emplace_back(m); });
    }
    void TearDown() override {
        // Unsubscribing comes first, so the base tear-down writes nothing to the journal and no
        // handler is left behind for the next test.
        Log::messageReceived().Unsubscribe(logSubscription_);
        // The command line, time scale, fixed step and screen size are process-wide, so each is
        // put back by hand. Otherwise switches such as -replay would leak into later tests.
        CommandLine::Set(std::vector<std::string>{"bladework"});
        EngineTest::TearDown();
        InputSystem::Reset();
        Time::SetTimeScale(1);
        Time::SetFixedDeltaTime(0.02f);
        Screen::SetSize(1280, 720);
    }

    // Steps frames until the loader clears its flag, at most 30 of them. Running out of frames
    // raises no failure here, so callers check Active() afterwards. If the flag is already clear,
    // only the last three frames run.
    void FinishLoad() {
        for (int i = 0; i < 30 && Loader::loadingGameScene; ++i) RunFrames(1);
        RunFrames(3);  // the fighters' first frames: they register
    }
    static std::string Active() { return SceneManager::GetActiveScene().name(); }
    // Throws when the manager is missing, so a test fails with a message instead of dereferencing
    // null. It returns the live object, whose address can be compared across scenes.
    static bw::GeneralManager& Manager() {
        bw::GeneralManager* manager = bw::GeneralManager::singleton.get();
        if (!manager) throw std::runtime_error("no core manager");
        return *manager;
    }
    /// The registered fighters by name, sorted; "(gone)" for a destroyed one.
    static std::vector<std::string> Registry() {
        // Sorting makes the result independent of registration order. Destroyed entries are kept
        // as text, so a restart that left two old fighters behind would give "(gone)", "(gone)",
        // "Ada", "Bo" and fail the comparison.
        std::vector<std::string> out;
        for (const auto& r : Manager().registeredPlayerHealths) out.push_back(r ? r->playerName : "(gone)");
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::shared_ptr<bw::LobbyPlayer> AiSeat(const char* name, const char* moveSet) {
        auto seat = std::make_shared<bw::LobbyPlayer>();
        seat->SetAi(true);
        seat->playerName = name;
        seat->SetMoveSet(bw::MoveSetHelpers::GetMovesetByName(moveSet));
        return seat;
    }
    // The list is stored in std::any under its exact type, LobbyPlayerList, and read back by that
    // same type after the restart.
    static bw::SceneParameters Fight(const bw::LobbyPlayerList& seats) {
        return {{"lobbyPlayers", std::any(seats)}, {"DoLocalMapInit", true}};
    }
    /// Journal lines that contain one of parts, in order; a settings file's read error is cut after its path.
    static Journal Lines(std::initializer_list<std::string_view> parts) {
        // A line that matches several parts is still added once. With no read error in it, find
        // returns npos and substr keeps the whole line; "a.json could not be read: ..." becomes
        // "a.json".
        Journal out;
        for (const std::string& line : journal())
            if (std::any_of(parts.begin(), parts.end(),
                            [&](std::string_view p) { return line.find(p) != std::string::npos; }))
                out.push_back(line.substr(0, line.find(kReadError)));
        return out;
    }
    static constexpr std::string_view kReadError = " could not be read";
    static int Count(std::string_view part) { return int(Lines({part}).size()); }
    // Joins all files in the Logs folder. A missing folder sets ec and gives an empty string.
    // Directory order is unspecified, so the result suits searches for a line, not checks of order
    // between files.
    std::string LogFile() const {
        std::string text;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(dataDir() / "Logs", ec)) {
            std::ifstream in(e.path());
            std::stringstream s;
            s << in.rdbuf();
            text += s.str();
        }
        return text;
    }
    // Creates the parent folders first, as opening a stream does not. The temporary stream closes
    // at the end of its statement, so the broken JSON is on disk before anything reads it.
    void WriteMalformed(const std::filesystem::path& path) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "{ not json";
    }

    std::shared_ptr<CountingRefereeFactory> referees;
    std::shared_ptr<FakeReplayManager> replay;

private:
    int logSubscription_ = 0;
};

// One continuous session: each stage starts from the scene, manager and services the stage before
// it left, so the stages cannot be reordered. The journal and the replay calls are emptied between
// stages where a check must see only the newest load.
TEST_F(StartUpRun, MainMenuThenAFightItsRestartTheEditorAndBackToTheMenu) {
    namespace S = bw::SettingsHelper;
    // Every settings file there but unreadable: each is named in the log as it is read, in the load's order.
    for (const auto& path : {S::GetSettingsSavePath(), S::GetTutorialSettingsSavePath(),
                             S::GetPersistentSaveSavePath(), S::GetSettingsBanListPath()})
        WriteMalformed(path);
    // Must be set before the menu loads, because the switches are expected to add the "replay" and
    // "netstat" steps during start-up. The first entry is the program name.
    CommandLine::Set(std::vector<std::string>{"bladework", "-replay", "-netstat"});

    // --- The start-up scene, loaded by the engine directly as the executable does.
    ASSERT_TRUE(SceneManager::LoadScene("MainMenu"));
    RunFrames(2);
    ASSERT_TRUE(bw::GeneralManager::singleton);
    // Kept to prove later, by address, that the same manager is still in charge after each scene
    // change.
    bw::GeneralManager* manager = &Manager();
    EXPECT_TRUE(S::initiated);
    // "CleanUp" is searched for but not expected, so this also proves that the first start-up does
    // no clean-up.
    EXPECT_EQ(Lines({"Main menu", "Initialize settings", kReadError, "[step]", "Load audio settings",
                     "Load general settings", "CleanUp"}),
              (Journal{"Main menu", "Initialize settings", S::GetSettingsSavePath().string(),
                       S::GetTutorialSettingsSavePath().string(), S::GetPersistentSaveSavePath().string(),
                       S::GetSettingsBanListPath().string(), "[step] screen", "[step] blood",
                       "[step] cameras", "Load audio settings", "[step] audio", "Load general settings",
                       "[step] general", "[step] inputs", "[step] replay", "[step] netstat",
                       "[step] move-set bindings", "[step] move sets reloaded"}));
    const std::string startLog = LogFile();
    for (const char* line :
         {"Main menu", "Initialize settings", "Load audio settings", "Load general settings"})
        EXPECT_NE(startLog.find(line), std::string::npos) << line << " is not in the log file";
    EXPECT_TRUE(Registry().empty());
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
    EXPECT_EQ(referees->calls, 0);
    EXPECT_EQ(replay->calls, (Journal{"stop"})) << "the menu's own scene change reaches the new core manager";
    replay->calls.clear();

    // --- A fight map with two computer seats; the match settings (kept from the lobby) ask for slow motion.
    GameObject* matchSettings = GameObject::Create("GameSettingsManager");
    // Without this the settings object would be destroyed with the menu scene, and the fight would
    // not find its slow motion.
    DontDestroyOnLoad(matchSettings);
    matchSettings->AddComponent<FakeMatchSettings>()->timeScale = 0.25f;
    const bw::LobbyPlayerList seats = {AiSeat("Ada", "moveset_basic_longsword"),
                                       AiSeat("Bo", "moveset_basic_spear")};
    journal().clear();
    ASSERT_TRUE(Loader::LoadScene(bw::FightMaps::kArenaOfBlades, Fight(seats)));
    FinishLoad();
    ASSERT_EQ(Active(), bw::FightMaps::kArenaOfBlades);
    EXPECT_EQ(&Manager(), manager) << "the core manager lives across scenes";
    EXPECT_EQ(referees->calls, 1);
    ASSERT_TRUE(bw::GameMaster::singleton);
    EXPECT_FALSE(bw::GameMaster::singleton->testScene);
    EXPECT_EQ(bw::GameMaster::singleton->transform()->parent()->gameObject()->name(), "Managers");
    EXPECT_EQ(FindObjectsOfType<bw::PlayersManager>().size(), 1u);
    // Zero matches for the missing-template message shows that the menu template was registered
    // before the fight asked for it.
    EXPECT_EQ(Count("no template \"UI/GameMenu\""), 0);
    EXPECT_EQ(FindObjectsOfType<bw::GameMenu>().size(), 1u) << "the in-fight menu, from its template";
    EXPECT_EQ(Registry(), (std::vector<std::string>{"Ada", "Bo"}));
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
    // The physics step does not follow the time scale in proportion: speed falls to a quarter,
    // from 1 to 0.25, but the step only halves, from 0.005 to 0.0025.
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0025f);
    // A fight first stops the old recording with keep set, then starts a new one. The menu and the
    // editor only stop, without keep.
    EXPECT_EQ(replay->calls, (Journal{"stop, keep", "record"}));
    // Counts cannot be negative, so a sum of zero means neither message appeared: entering a fight
    // repeats no start-up and does no clean-up.
    EXPECT_EQ(Count("Initialize settings") + Count("CleanUp"), 0);

    // --- Restart: the set-up again, on the same seats, with fresh fighters only.
    replay->calls.clear();
    journal().clear();
    // No parameters are passed, so the seats checked below must come from those the loader kept
    // from the previous load.
    ASSERT_TRUE(Loader::ReloadScene());
    FinishLoad();
    ASSERT_EQ(Active(), bw::FightMaps::kArenaOfBlades);
    EXPECT_EQ(referees->calls, 2);
    // Exactly one referee after the reload means the old one went away with its scene instead of
    // piling up.
    EXPECT_EQ(FindObjectsOfType<bw::GameMaster>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<bw::PlayersManager>().size(), 1u);
    const auto* handed = Loader::GetParameter<bw::LobbyPlayerList>("lobbyPlayers");
    ASSERT_TRUE(handed);
    EXPECT_EQ(*handed, seats);
    EXPECT_EQ(Registry(), (std::vector<std::string>{"Ada", "Bo"})) << "the old fighters left the registry";
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f) << "the new referee's start comes after the old one's end";
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.0025f);
    EXPECT_EQ(replay->calls, (Journal{"stop, keep", "record"}));

    // --- The move-set editor: its undo history stays, the registry empties.
    auto history = std::make_shared<FakeUndoHistory>();
    // Installed only now, so just the editor and menu loads below can touch it.
    bw::FlowServices::undoHistory.Install(history);
    replay->calls.clear();
    ASSERT_TRUE(Loader::LoadScene("MoveEditor", bw::SceneParameters{{"MoveSet", seats[0]->GetMoveSet()}}));
    FinishLoad();
    ASSERT_EQ(Active(), "MoveEditor");
    EXPECT_EQ(history->steps, 3);
    EXPECT_TRUE(Registry().empty());
    // The singleton must read as empty once its referee is destroyed, not as a stale pointer.
    EXPECT_FALSE(bw::GameMaster::singleton);
    EXPECT_EQ(referees->calls, 2);
    EXPECT_EQ(replay->calls, (Journal{"stop"}));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f) << "the fight's referee ended with full speed";
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
    // The editor's slow preview is the editor's own business; the menu ends it.
    bw::GeneralManager::SetTimeScale(0.25f);

    // --- Back to the main menu: the clean-up this time, no second start-up; full speed again.
    journal().clear();
    replay->calls.clear();
    ASSERT_TRUE(Loader::LoadScene("MainMenu"));
    FinishLoad();
    ASSERT_EQ(Active(), "MainMenu");
    // Start-up messages and steps are included in the search but not in the expected list, so any
    // repeated settings load would fail here.
    EXPECT_EQ(Lines({"Main menu", "Initialize settings", "[step]", "CleanUp"}),
              (Journal{"Main menu", "CleanUp"}));
    EXPECT_EQ(&Manager(), manager) << "the menu's second core manager removed itself";
    EXPECT_EQ(FindObjectsOfType<bw::GeneralManager>().size(), 1u);
    // The editor load left the three steps in place; going to the menu is what clears them.
    EXPECT_EQ(history->steps, 0);
    EXPECT_TRUE(Registry().empty());
    // The scale was set to 0.25 just before this load, so 1 shows that the menu really reset it.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.005f);
    EXPECT_EQ(replay->calls, (Journal{"stop"}));
    EXPECT_NE(LogFile().find("CleanUp"), std::string::npos) << "the log file outlives its menu";
}

// Both fights get the same seats and parameters, so the scene name is the only input that differs
// between the rows.
TEST_F(StartUpRun, OnlyAFightWhoseNameSaysTestGetsATestReferee) {
    ASSERT_TRUE(SceneManager::LoadScene("MainMenu"));
    RunFrames(2);
    const bw::LobbyPlayerList seats = {AiSeat("Ada", "moveset_basic_longsword"),
                                       AiSeat("Bo", "moveset_basic_spear")};
    struct Row {
        const char* scene;
        bool testScene;
    };
    // The test scene goes first, so a flag left over from it would be caught in the ordinary fight
    // that follows.
    for (const Row& row : {Row{"MoveEditorTestMoveSet", true}, Row{bw::FightMaps::kColonnade, false}}) {
        ASSERT_TRUE(Loader::LoadScene(row.scene, Fight(seats))) << row.scene;
        FinishLoad();
        ASSERT_EQ(Active(), row.scene);
        ASSERT_TRUE(bw::GameMaster::singleton) << row.scene;
        EXPECT_EQ(bw::GameMaster::singleton->testScene, row.testScene) << row.scene;
        EXPECT_EQ(Registry(), (std::vector<std::string>{"Ada", "Bo"})) << row.scene;
    }
    // One referee for each of the two fights, and none for the menu loaded before them.
    EXPECT_EQ(referees->calls, 2);
}

}  // namespace
}  // namespace bwtest
