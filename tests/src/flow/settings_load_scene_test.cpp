// The start-up settings load as it reaches a scene: every kind of component a step applies to is a
// recording fake (or the real component, where its effect is cheap to see), all writing to one journal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/flow/general_manager_content.h"
#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/screen.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/text.h"
#include "src/combat/particle_displayer.h"
#include "src/core/localization_helpers.h"
#include "src/core/preference_store.h"
#include "src/core/settings_helper.h"
#include "src/fighter/joint_strength_tool.h"
#include "src/flow/flow_services.h"
#include "src/flow/general_manager.h"
#include "src/input/input_services.h"
#include "src/input/player_input_manager.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/basic_dialogs.h"
#include "tests/src/fighter/fighter_fixture.h"

namespace bwtest {
namespace {

namespace S = bw::SettingsHelper;
using Journal = std::vector<std::string>;

// The static sits inside the function, so it is built on first use, and every fake writes to the
// same list. It outlives a single test, which is why SetUp clears it.
Journal& journal() {
    static Journal j;
    return j;
}
void Note(std::string line) {
    journal().push_back(std::move(line));
}

struct FakeCameraGraphics : engine::Component, bw::ICameraGraphicsSettings {
    void LoadSettings() override { Note("camera graphics"); }
};
struct FakeFollowCamera : engine::Component, bw::IFollowCameraSettings {
    // The entry carries the object's name, so two cameras can be told apart. The suffix appears if
    // either preview argument is set, so an expected "Follow camera 1 fov 80" also proves that the
    // load passed neither.
    void SetCameraSettings(const bw::PlayerCameraSettings& settings, bool preview,
                           engine::GameObject* previewPrefab) override {
        Note(name() + " fov " + std::to_string(settings.cameraFov) +
             (preview || previewPrefab ? " preview" : ""));
    }
};
// Only LoadSettings leaves an entry; calls to the other three methods go unseen by the journal.
struct FakeHud : engine::Component, bw::IHudCanvas {
    void SetPlayerInputManager(bw::IPlayerInputManager*) override {}
    void SetupCamera(engine::Camera*) override {}
    void SetForceDisableAttackDirection(bool) override {}
    void LoadSettings() override { Note("hud"); }
};
// Not a component, so it is reached through the service that InstallManagers fills, not as an
// object in the scene.
struct FakeMusic : bw::IMusicManager {
    void SetMusicVolume() override { Note("music volume"); }
    void SetMasterVolume() override { Note("master volume"); }
    void SetEffectsVolume() override { Note("effects volume"); }
    void SetVoiceChatVolume() override { Note("voice-chat volume"); }
};
struct FakeNetworkedInput : engine::Component, bw::INetworkedInputReader {
    void LoadUserControl() override { Note("networked input controls"); }
    void LoadSettings() override { Note("networked input settings"); }
};
struct FakeReplayManager : engine::Component, bw::IReplayManager {
    // Noted on waking, with the name, so the journal shows which of several managers was
    // activated.
    void OnEnable() override { Note(name() + " active"); }
    void SetupUserControls() override { Note("replay manager controls"); }
    void StopRecording(bool) override {}
    void InitializeRecording() override {}
    void SaveRecording() override {}
    void StartReplay() override {}
};
struct FakeReplayCameraControls : bw::IReplayCameraControls {
    void SetupUserControls() override { Note("replay camera controls"); }
};
struct FakeReplayFreeCamera : engine::Component, bw::IReplayFreeCamera {
    void SetupUserControls(bool withDelay) override {
        // A bare "free camera" in the expected journal therefore means the call came without the
        // delay.
        Note(std::string("free camera") + (withDelay ? " later" : ""));
    }
};
/// A network session where this peer is (or is not) a client.
struct FakeNetwork : engine::Component, bw::INetworkSession {
    // One flag answers all three client queries, so setting it to false turns off the session as
    // well as the client role.
    bool client = true;
    bool IsActive() const override { return client; }
    bool IsClientOnly() const override { return client; }
    bool IsClientActive() const override { return client; }
    bool IsServer() const override { return false; }
    uint32_t NetworkIdOf(const engine::GameObject&) const override { return 0; }
    void InitPlayerHealthOnControllers(bw::PlayerHealth&) override {}
};
// Records nothing; the test reads the component's enabled flag and its object's active flag
// instead.
struct FakeStatisticsOverlay : engine::Component, bw::INetworkStatisticsOverlay {};
struct FakeInterpolation : bw::INetworkTimeInterpolationOverlay {
    void SetShowTimeInterpolation(bool show) override {
        Note(std::string("interpolation ") + (show ? "on" : "off"));
    }
};

class SettingsLoadSceneTest : public FighterWorld {
protected:
    // The base world comes up first, and the journal is cleared after it, so nothing noted during
    // its set-up can reach a test's expectations.
    void SetUp() override {
        FighterWorld::SetUp();
        journal().clear();
        Reset();
    }
    void TearDown() override {
        Reset();
        FighterWorld::TearDown();
    }
    // These settings are static and survive from one test to the next. Resetting both before and
    // after each test keeps earlier values out and leaves none behind. The command line is cut to
    // the program name, so a test sees only the switches it sets itself.
    static void Reset() {
        S::initiated = S::networkDebugging = S::freecam = S::disableMovesetLocalization = false;
        S::customPlayerTexture.reset();
        S::customTextureBytes.clear();
        S::playerSettings = {};
        engine::CommandLine::Set(std::vector<std::string>{"bladework"});
        engine::Screen::SetVSyncCount(1);
    }
    // Binary mode keeps the bytes unchanged, which the JPEG data needs. The stream is a temporary,
    // so the file is closed by the end of the statement and a load right after it reads the full
    // text.
    static void Write(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    template <class T>
    T* Add(const std::string& name, bool active = true) {
        // The active state is set before the component is added, so a component meant to start
        // asleep is never enabled while being built. An "active" entry from such a replay manager
        // can then only come from a later wake-up.
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetActive(active);
        return object->AddComponent<T>();
    }
    // Only the test of the full load calls this; the other tests expect no entries from these
    // three services.
    void InstallManagers() {
        bw::FlowServices::musicManager.Install(std::make_shared<FakeMusic>());
        bw::FlowServices::replayCameraControls.Install(std::make_shared<FakeReplayCameraControls>());
        bw::FlowServices::networkTimeInterpolation.Install(std::make_shared<FakeInterpolation>());
    }
    // Maps each move to its input. The key joins the stance's guid and the move's name, so moves
    // of the same name in two stances stay separate, and comparing two maps reveals a change to
    // any input.
    static std::map<std::string, std::string> Bindings(const bw::PlayerAnimator& animator) {
        std::map<std::string, std::string> out;
        for (const auto& stance : animator.moveSet->stanceList)
            for (const auto& m : stance->moveList) out[stance->guid + m->unlocalizedName()] = m->playerInput;
        return out;
    }
};

TEST_F(SettingsLoadSceneTest, OneLoadReachesEveryComponentInTheStepsOrder) {
    Write(S::GetSettingsSavePath(),
          R"({"playerGenericSettings": {"showFPS": true, "mouseFreeLookSensitivity": 0.75},
              "playerCameraSettings": {"cameraFov": 80}})");
    bw::PreferenceStore::SetInt("BloodQuality", 1);
    // The replay entries expected below depend on "-replay"; "-netstat" accounts for
    // "interpolation on" and the enabled statistics overlay.
    engine::CommandLine::Set(std::vector<std::string>{"bladework", "-replay", "-netstat"});
    Write(S::GetCustomPlayerTextureSavePath(), "not a picture");  // refused: logged only

    InstallManagers();
    Add<FakeCameraGraphics>("Camera graphics");
    Add<FakeFollowCamera>("Follow camera 1");
    Add<FakeFollowCamera>("Follow camera 2");
    // Has no entry in the expected journal: camera settings go to active cameras only.
    Add<FakeFollowCamera>("Inactive follow camera", false);
    Add<FakeHud>("Hud");
    Add<FakeNetworkedInput>("Networked input");
    Add<FakeReplayFreeCamera>("Free camera");
    auto* replay = Add<FakeReplayManager>("Replay manager", false);
    // Must stay asleep: the expected journal holds a single "active" entry, that of the first
    // manager.
    Add<FakeReplayManager>("Second replay manager", false);
    auto* overlay = Add<FakeStatisticsOverlay>("Statistics", false);
    // Both the component and its object start off, so the checks below can tell which of the two
    // the load switches on.
    overlay->SetEnabled(false);
    auto* blood = Add<bw::ParticleDisplayer>("Blood");
    auto* input = Add<bw::PlayerInputManager>("Input");
    bw::GeneralManager* core = bw::PlaceGeneralManager();
    Step();
    // Rebound after the input manager took its wrapper: only a fresh one has the new key.
    Write(S::GetSettingsSavePath().parent_path() / "KeyBindings.json",
          R"({"customInputActions": [{"inputActionName": "Action5",
              "customKeyBind": [{"bindingPath": "<Keyboard>/k", "processors": null}]}]})");
    // Kept only for comparing addresses after the load, which is expected to replace the built-in
    // sets; it must not be dereferenced then.
    const bw::MoveSet* builtInBefore = bw::MoveSetHelpers::GetDefaultMoveSets().front().get();

    S::LoadAllSettings();

    // Comparing the whole vector fixes the order and the number of calls: a step that is missing,
    // repeated or out of place fails here.
    EXPECT_EQ(journal(),
              (Journal{"camera graphics", "Follow camera 1 fov 80", "Follow camera 2 fov 80", "music volume",
                       "master volume", "effects volume", "voice-chat volume", "hud",
                       "networked input controls", "networked input settings", "replay camera controls",
                       "free camera", "Replay manager active", "interpolation on"}));
    EXPECT_TRUE(replay->gameObject()->activeSelf());
    EXPECT_TRUE(overlay->enabled());
    EXPECT_FALSE(overlay->gameObject()->activeSelf());
    // The particle limit that goes with the blood quality of 1 stored above.
    EXPECT_EQ(blood->maxParticles, 3500);
    // The input manager and the general manager each hold a controls wrapper, and both have to
    // show the new key.
    for (bw::UserControls* controls : {input->userControls.get(), core->userControls.get()}) {
        ASSERT_TRUE(controls);
        EXPECT_EQ(controls->PlayerActionMap().Action5().binding(0).effectivePath(), "<Keyboard>/k");
    }
    EXPECT_TRUE(core->showFPS);
    EXPECT_FLOAT_EQ(input->mouseSensitivity, 0.75f);
    EXPECT_NE(bw::MoveSetHelpers::GetDefaultMoveSets().front().get(), builtInBefore);
}

TEST_F(SettingsLoadSceneTest, AnActiveReplayManagerTakesTheNewControlsAndNoOtherIsWoken) {
    auto* active = Add<FakeReplayManager>("Active replay manager");
    // The fake derives from both the component class and the interface, so the cast picks the
    // interface part for the service.
    bw::FlowServices::replayManager.Install(static_cast<bw::IReplayManager*>(active));
    auto* inactive = Add<FakeReplayManager>("Inactive replay manager", false);
    engine::CommandLine::Set(std::vector<std::string>{"bladework", "-replay"});
    // Drops whatever was noted while the scene was built, such as the active manager's own
    // OnEnable entry, so that only the load is judged.
    journal().clear();
    S::LoadAllSettings();
    EXPECT_EQ(journal(), Journal{"replay manager controls"});
    EXPECT_FALSE(inactive->gameObject()->activeSelf());
}

TEST_F(SettingsLoadSceneTest, AnEmptySceneLoadsWithoutComplaint) {
    std::vector<std::string> problems;
    // The handler holds a reference to the local list, so it must be unsubscribed before the test
    // returns. Plain log lines pass; any other log type counts as a problem.
    int id = engine::Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, engine::LogType t) {
            if (t != engine::LogType::Log) problems.emplace_back(m);
        });
    engine::CommandLine::Set(std::vector<std::string>{"bladework", "-replay", "-netstat", "-freecam"});
    S::LoadAllSettings();
    S::EnableStrengthTool();
    engine::Log::messageReceived().Unsubscribe(id);
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(S::initiated && S::networkDebugging && S::freecam);
    // The message after the macro is evaluated only on failure, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(SettingsLoadSceneTest, ARefusedTextureIsToldThroughTheCoreManagerWithTheLimits) {
    bw::PlaceGeneralManager();
    Step();
    // Only the side is over the limit of 1024. At three bytes a pixel, 2048 x 16 is 98,304 bytes
    // even before compression, well below 150 KB.
    engine::Texture2D big(2048, 16);
    const std::vector<uint8_t> jpeg = big.EncodeToJPG(50);
    Write(S::GetCustomPlayerTextureSavePath(), std::string(jpeg.begin(), jpeg.end()));
    S::LoadCustomTextures();
    auto* message = engine::FindObjectOfType<bw::BasicInfoDialog>();
    ASSERT_TRUE(message && message->textField);
    // The text names both limits, although only the side length was exceeded here.
    EXPECT_EQ(message->textField->text,
              "自定义玩家贴图过大，无法使用：文件不得超过 150 KB，边长不得超过 1024 像素。");
    EXPECT_FLOAT_EQ(message->displayTime, 6.0f);
}

TEST_F(SettingsLoadSceneTest, DefaultBindingsReachHumanBuiltInFightersUnlessANetworkClientIsActive) {
    bw::PlayerHealth* fighter = Spawn();
    fighter->playerAnimator->SetMoveSetCopy(*bw::MoveSetHelpers::GetDefaultMoveSets().front(), false, false);
    const auto before = Bindings(*fighter->playerAnimator);
    // The getter returns a reference, so this assignment changes the shared settings that the next
    // load applies.
    S::GetDefaultMovesetSettings() = {true, true, true, true};

    // The fake starts as a client, so the first load has to leave the fighter's inputs untouched.
    auto* network = engine::GameObject::Create("Network")->AddComponent<FakeNetwork>();
    bw::FighterServices::network.Install(static_cast<bw::INetworkSession*>(network));
    S::LoadDefaultMovesetSettings();
    EXPECT_EQ(Bindings(*fighter->playerAnimator), before);

    // Nothing but the client flag changes between the two loads, so the different result can be
    // put down to it alone.
    network->client = false;
    S::LoadDefaultMovesetSettings();
    const auto inverted = Bindings(*fighter->playerAnimator);
    EXPECT_NE(inverted, before);
}

TEST_F(SettingsLoadSceneTest, TheStrengthToolIsWokenEvenWhenInactive) {
    auto* tool = Add<bw::JointStrengthTool>("Joint strength tool", false);
    S::EnableStrengthTool();
    // Checks the object rather than the component, since it was the object that started inactive.
    EXPECT_TRUE(tool->gameObject()->activeSelf());
}

}  // namespace
}  // namespace bwtest
