// The local fight set-up: seats of "lobbyPlayers" become fighters, cameras, input pairings and dividers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/core/scene_manager.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_user.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/input/ai_manager.h"
#include "src/input/player_input_ai_manager.h"
#include "src/input/player_input_manager.h"
#include "src/modes/camera_follow_players.h"
#include "src/modes/camera_smooth_follow.h"
#include "src/modes/game_master.h"
#include "src/modes/game_settings_manager.h"
#include "src/modes/local_fight.h"
#include "src/modes/low_res_camera.h"
#include "src/modes/split_screen_canvas.h"
#include "src/movesets/movesets_services.h"
#include "tests/src/modes/fight_set_up_fixture.h"

namespace bwtest {
namespace {

using bw::PlayersManager;
using engine::Rect;

// Uses non-fatal checks, so one failing case reports every differing side together with its label.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
    EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
    EXPECT_FLOAT_EQ(actual.width, expected.width) << what;
    EXPECT_FLOAT_EQ(actual.height, expected.height) << what;
}

// Rectangles are given as fractions of the screen. The split depends on the number of humans, and
// the second argument is the zero-based index of the fighter within it.
TEST(PlayersManagerViewports, SplitTheScreenForOneToFourHumans) {
    struct Case {
        int humans;
        std::vector<Rect> views;
    };
    // With three humans the first keeps a full-height half and the other two share the remaining
    // half. Only with four does everyone get a quarter.
    const Case cases[] = {
        {1, {{0, 0, 1, 1}}},
        {2, {{0, 0, 0.5f, 1}, {0.5f, 0, 0.5f, 1}}},
        {3, {{0, 0, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}}},
        {4, {{0, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0.5f, 0.5f}, {0.5f, 0, 0.5f, 0.5f}}},
    };
    for (const Case& c : cases)
        for (size_t i = 0; i < c.views.size(); ++i)
            ExpectRect(PlayersManager::ViewportFor(c.humans, int(i)), c.views[i],
                       std::to_string(c.humans) + " humans, fighter " + std::to_string(i + 1));
    // Past the table: the whole screen, never an index out of range.
    ExpectRect(PlayersManager::ViewportFor(2, 2), {0, 0, 1, 1}, "third of two");
    // Index 3 in the four-way table is the last quarter, the same rectangle as in the last row
    // above.
    ExpectRect(PlayersManager::ViewportFor(6, 3), {0.5f, 0, 0.5f, 0.5f}, "six humans use the four-way table");
}

// Adds nothing to the shared fixture. It gives these tests their suite name and serves as the base
// of the scene-loading tests further down.
class PlayersManagerTest : public FightSetUpTest {};

TEST_F(PlayersManagerTest, OneHumanAndThreeAiGetOneFullScreenCameraAndACoordinator) {
    SpawnPoints(4);
    // The map's camera has to exist before Start, since the set-up decides there whether to switch
    // it off.
    engine::GameObject* mainCamera = engine::GameObject::Create("Main Camera");
    mainCamera->AddComponent<engine::Camera>();
    PlayersManager* manager = Start({Human(engine::Keyboard::current()), Ai(), Ai(), Ai()});
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->players.size(), 4u);

    EXPECT_FALSE(mainCamera->activeSelf()) << "the map's camera is off before the fighters' cameras exist";
    const bw::GamePlayer& human = manager->players[0];
    ASSERT_TRUE(human.camera);
    // The first human's camera carries the "MainCamera" tag and the audio listener. The two-player
    // test checks that the second camera has neither.
    EXPECT_EQ(human.camera->gameObject()->name(), "Camera1");
    EXPECT_TRUE(human.camera->gameObject()->CompareTag("MainCamera"));
    EXPECT_NE(human.camera->GetComponent<engine::AudioListener>(), nullptr);
    ExpectRect(human.camera->rect, {0, 0, 1, 1}, "the one human");
    EXPECT_TRUE(human.playerInputManager);
    EXPECT_TRUE(engine::InputUser::all().empty()) << "a single human reads every device, unpaired";
    EXPECT_EQ(engine::FindObjectOfType<bw::SplitScreenCanvas>(), nullptr);
    EXPECT_NE(manager->GetComponent<bw::AiManager>(), nullptr);

    // Computer-controlled fighters take the places after the human and get an AI input component
    // instead of a camera and a player input manager.
    for (size_t i = 1; i < 4; ++i) {
        const bw::GamePlayer& ai = manager->players[i];
        EXPECT_FALSE(ai.camera);
        EXPECT_FALSE(ai.playerInputManager);
        EXPECT_TRUE(ai.playerHealth->ai);
        EXPECT_NE(ai.player->GetComponent<bw::PlayerInputAIManager>(), nullptr);
        EXPECT_NE(ai.player->name().find(" ai"), std::string::npos);
        EXPECT_EQ(ai.playerHealth->playerName, "AI");
    }
    EXPECT_EQ(human.playerHealth->playerName, "本地玩家名");
    // The health component holds the camera through its interface. The cast turns the component
    // pointer into that interface type first, as the two addresses may differ when a class has
    // several bases.
    EXPECT_EQ(
        human.playerHealth->cameraSmoothFollow.get(),
        static_cast<bw::ICameraFollow*>(human.camera->GetComponent<bw::CameraSmoothFollowControllable>()));
    EXPECT_NE(human.camera->GetComponent<bw::LowResCamera>(), nullptr);
}

TEST_F(PlayersManagerTest, KeyboardAndGamepadHumansArePairedAndSplitLeftAndRight) {
    SpawnPoints(4);
    // The virtual pad must be added before the seats are built, because its seat refers to it by
    // address.
    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad();
    PlayersManager* manager = Start({Human(engine::Keyboard::current()), Human(&pad), Empty(), Empty()});
    ASSERT_EQ(manager->players.size(), 2u);

    engine::InputUser keyboardUser = engine::InputUser::FindUserPairedToDevice(*engine::Keyboard::current());
    // Validity comes first: two invalid users might compare equal, and the mouse check would then
    // prove nothing.
    ASSERT_TRUE(keyboardUser.valid());
    EXPECT_EQ(engine::InputUser::FindUserPairedToDevice(*engine::Mouse::current()), keyboardUser)
        << "the keyboard's player also owns the mouse";
    engine::InputUser padUser = engine::InputUser::FindUserPairedToDevice(pad);
    ASSERT_TRUE(padUser.valid());
    EXPECT_FALSE(padUser == keyboardUser);
    EXPECT_EQ(manager->players[0].playerInputManager->inputUser, keyboardUser);
    EXPECT_EQ(manager->players[1].playerInputManager->inputUser, padUser);

    // Two humans each get a full-height half, so the screen needs the vertical divider and neither
    // of the horizontal ones.
    ExpectRect(manager->players[0].camera->rect, {0, 0, 0.5f, 1}, "keyboard player");
    ExpectRect(manager->players[1].camera->rect, {0.5f, 0, 0.5f, 1}, "pad player");
    EXPECT_EQ(manager->players[1].camera->gameObject()->name(), "Camera2");
    EXPECT_FALSE(manager->players[1].camera->gameObject()->CompareTag("MainCamera"));
    EXPECT_EQ(manager->players[1].camera->GetComponent<engine::AudioListener>(), nullptr);

    auto* dividers = engine::FindObjectOfType<bw::SplitScreenCanvas>();
    ASSERT_NE(dividers, nullptr);
    EXPECT_TRUE(dividers->verticalLine->activeSelf());
    EXPECT_FALSE(dividers->horizontalLineHalf->activeSelf());
    EXPECT_FALSE(dividers->horizontalLineFull->activeSelf());
    EXPECT_EQ(manager->GetComponent<bw::AiManager>(), nullptr);

    // The user handle was taken before the destruction, which completes within the next frame. The
    // handle must then report itself invalid, which shows that the pairing was released and not
    // just forgotten by the manager.
    engine::Destroy(manager->gameObject());
    RunFrames(1);
    EXPECT_FALSE(keyboardUser.valid()) << "the set-up gives its input users back with the fight";
}

TEST_F(PlayersManagerTest, ThreeHumansTakeTheLeftHalfAndTheRightQuartersWithTheHalfDivider) {
    SpawnPoints(4);
    engine::Gamepad& pad1 = engine::InputSystem::AddVirtualGamepad();
    engine::Gamepad& pad2 = engine::InputSystem::AddVirtualGamepad();
    // The empty fourth seat does not count, so the three-way split applies and not the four-way
    // one.
    PlayersManager* manager =
        Start({Human(engine::Keyboard::current()), Human(&pad1), Human(&pad2), Empty()});
    ASSERT_EQ(manager->players.size(), 3u);
    ExpectRect(manager->players[0].camera->rect, {0, 0, 0.5f, 1}, "first");
    ExpectRect(manager->players[1].camera->rect, {0.5f, 0.5f, 0.5f, 0.5f}, "second");
    ExpectRect(manager->players[2].camera->rect, {0.5f, 0, 0.5f, 0.5f}, "third");
    auto* dividers = engine::FindObjectOfType<bw::SplitScreenCanvas>();
    ASSERT_NE(dividers, nullptr);
    // The vertical line parts the first player from the others, and the half-length horizontal
    // line parts the second from the third. A full-length line would cut through the first
    // player's view.
    EXPECT_TRUE(dividers->verticalLine->activeSelf());
    EXPECT_TRUE(dividers->horizontalLineHalf->activeSelf());
    EXPECT_FALSE(dividers->horizontalLineFull->activeSelf());
}

TEST_F(PlayersManagerTest, FightersAreNumberedInSpawnOrderAndNamedFromTheirSeats) {
    SpawnPoints(4);
    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad();
    // The empty seat sits between occupied ones, so seat positions and fighter positions differ:
    // the human in the fourth seat becomes the third fighter, with number 3.
    PlayersManager* manager =
        Start({Human(engine::Keyboard::current()), Ai("Gladiator"), Empty(), Human(&pad)});
    ASSERT_EQ(manager->players.size(), 3u);
    EXPECT_EQ(manager->players[0].playerHealth->playerNum, 1);
    EXPECT_EQ(manager->players[1].playerHealth->playerNum, 2);
    EXPECT_EQ(manager->players[2].playerHealth->playerNum, 3) << "seat numbers stay unique: human, AI, human";
    EXPECT_EQ(manager->players[1].playerHealth->playerName, "Gladiator");
    EXPECT_EQ(manager->players[2].player->name(), "Player(Clone)2");
    EXPECT_EQ(manager->GetComponent<bw::AiManager>(), nullptr) << "one AI seat needs no coordinator";
    // Each at its own spawn point, in order: the empty seat takes none.
    auto* holder = engine::GameObject::Find("SpawnPoints");
    // The parent of each fighter shows which point it took. The last human stands at child 2
    // although its seat index is 3.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(manager->players[i].player->transform()->parent(), holder->transform()->GetChild(int(i)));
}

TEST_F(PlayersManagerTest, ABlankOpponentNameLeavesTheBuiltInName) {
    SpawnPoints(2);
    // One name is only spaces and the other is empty, and both must count as no name given. Two AI
    // seats are also the smallest number here that brings in the coordinator.
    PlayersManager* manager = Start({Ai("   "), Ai("")});
    ASSERT_EQ(manager->players.size(), 2u);
    EXPECT_EQ(manager->players[0].playerHealth->playerName, "AI");
    EXPECT_EQ(manager->players[1].playerHealth->playerName, "AI");
    EXPECT_NE(manager->GetComponent<bw::AiManager>(), nullptr);
}

TEST_F(PlayersManagerTest, EachFighterPlaysItsOwnCopyOfTheSeatsMoveSet) {
    SpawnPoints(4);
    const bw::FightSeat first = Human(engine::Keyboard::current());
    bw::FightSeat second = Ai();
    // Both seats now point to the same move set object, the case in which fighters could end up
    // sharing it.
    second.moveSet = first.moveSet;
    PlayersManager* manager = Start({first, second});
    ASSERT_EQ(manager->players.size(), 2u);
    const auto& a = manager->players[0].playerHealth->playerAnimator->moveSet;
    const auto& b = manager->players[1].playerHealth->playerAnimator->moveSet;
    ASSERT_TRUE(a && b);
    // Three different addresses are required: the seat's original and one copy for each fighter.
    // The name must survive the copying.
    EXPECT_NE(a.get(), first.moveSet.get());
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->name, first.moveSet->name);
}

TEST_F(PlayersManagerTest, SeatsWithoutASpawnPointGetNoFighter) {
    SpawnPoints(2);
    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad();
    // Seats are served in order, so the first human and the first AI use up both points, and one
    // seat of each kind is left over. The two kinds are logged with different messages.
    PlayersManager* manager = Start({Human(engine::Keyboard::current()), Ai(), Human(&pad), Ai()});
    ASSERT_EQ(manager->players.size(), 2u);
    EXPECT_EQ(LogLines("Human seat 2 finds no spawn point left"), 1) << "a clear error for the human seat";
    EXPECT_EQ(LogLines("computer-controlled seat finds no spawn point left"), 1);
    EXPECT_EQ(engine::FindObjectsOfType<bw::PlayerInputManager>().size(), 1u)
        << "no input manager for it either";
    // The split counts humans who got a fighter, not human seats. Counting seats would give two
    // humans and shrink this view to the left half.
    ExpectRect(manager->players[0].camera->rect, {0, 0, 1, 1}, "the one human with a fighter");
    EXPECT_EQ(engine::FindObjectOfType<bw::SplitScreenCanvas>(), nullptr);
}

TEST_F(PlayersManagerTest, AFightWithoutHumansKeepsTheMainCameraOnOverTheRefereesFighters) {
    SpawnPoints(4);
    // The referee has to be there before the fighters start, because they register with it and the
    // overview camera takes its targets from those registrations.
    engine::GameObject::Create("GameMaster")->AddComponent<bw::GameMaster>();
    engine::GameObject* mainCamera = engine::GameObject::Create("Main Camera");
    mainCamera->AddComponent<engine::Camera>();
    PlayersManager* manager = Start({Ai(), Ai()});
    ASSERT_EQ(manager->players.size(), 2u);
    EXPECT_TRUE(mainCamera->activeSelf());
    auto* overview = mainCamera->GetComponent<bw::CameraFollowPlayers>();
    ASSERT_NE(overview, nullptr);
    // Gives the fighters time to start and register, and the camera time to move, before the
    // targets are read.
    RunFrames(2);
    ASSERT_EQ(overview->targets.size(), 2u) << "the fighters registered as they started";
    EXPECT_EQ(overview->targets[0].get(), manager->players[0].playerHealth.get());
    // The camera object was created without a position, so any place other than the origin means
    // that the follow component has moved it.
    EXPECT_NE(mainCamera->transform()->position(), engine::Vector3::zero) << "it moved to watch them";
}

TEST_F(PlayersManagerTest, AHumanSeatThatGetsNoFighterLeavesTheMapsViewOn) {
    SpawnPoints(2);
    engine::GameObject::Create("GameMaster")->AddComponent<bw::GameMaster>();
    engine::GameObject* mainCamera = engine::GameObject::Create("Main Camera");
    mainCamera->AddComponent<engine::Camera>();
    // The human comes last and the two AI seats take both points. The map's camera must therefore
    // be kept according to the cameras really made; a test for human seats alone would switch it
    // off and leave no view.
    PlayersManager* manager = Start({Ai(), Ai(), Human(engine::Keyboard::current())});
    ASSERT_EQ(manager->players.size(), 2u);
    EXPECT_TRUE(mainCamera->activeSelf()) << "no player camera was made, so the map's camera stays";
    EXPECT_NE(mainCamera->GetComponent<bw::CameraFollowPlayers>(), nullptr);
}

TEST_F(PlayersManagerTest, NoSeatsNoFighters) {
    SpawnPoints(4);
    // An empty seat list is valid input: the manager is still created, with an empty player list.
    PlayersManager* manager = Start({});
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->players.empty());
    EXPECT_EQ(engine::FindObjectOfType<bw::PlayerHealth>(), nullptr);
}

}  // namespace
}  // namespace bwtest

namespace bwtest {
namespace {

/// The real road: LocalFight hands the seats to the scene loader, whose "DoLocalMapInit" instantiates the
/// template in the loaded map.
class LocalFightTest : public PlayersManagerTest {
protected:
    // Registers a small map whose builder runs when the scene is loaded, not here. It captures the
    // fixture, so it may run only while this test object lives.
    void SetUp() override {
        PlayersManagerTest::SetUp();
        engine::SceneManager::RegisterScene("map_SetUpCheck", [this](engine::Scene) {
            SpawnPoints(4);
            // The instantiated set-up is placed under this object, and the first test below checks
            // that parent by name.
            engine::GameObject::Create("Managers");
            engine::GameObject* floorHere = engine::GameObject::Create("Floor");
            // With a height of 1 and its centre at -0.5, the box has its top face at height 0.
            floorHere->transform()->SetPosition({0.0f, -0.5f, 0.0f});
            floorHere->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
        });
    }
    // Steps frame by frame because the fight is set up in the course of the scene load. It gives
    // up after 60 frames and returns whatever it finds, possibly null, so callers assert on the
    // result.
    PlayersManager* RunUntilReady() {
        for (int i = 0; i < 60 && !bw::LocalFight::Ready(); ++i) RunFrames(1);
        return engine::FindObjectOfType<PlayersManager>();
    }
    // Reads the match settings through the service reference, which gives null as long as no
    // holder is registered.
    static bw::IGameSettingsManager* Holder() { return bw::MoveSetServices::gameSettings.get(); }
};

TEST_F(LocalFightTest, AQuickFightMakesItsHolderAndSpawnsItsSeatsInTheMapItNames) {
    // The test is about the holder being created on demand, so none may be left from before.
    ASSERT_EQ(Holder(), nullptr);
    bw::FightSetup setup;
    setup.map = "map_SetUpCheck";
    // The empty seat is in the middle: it takes no fighter, so "Gladiator" is expected at index 1
    // of the players although its seat has index 2.
    setup.seats = {Human(), Empty(), Ai("Gladiator")};
    setup.timeScale = 0.75f;
    // The number itself is of no interest. The shared pointer gives an address that can be
    // compared after the load, to tell the same object from an equal one.
    auto marker = std::make_shared<int>(7);
    setup.parameters["MoveSet"] = marker;
    // The set-up is moved into the call and must not be read afterwards.
    ASSERT_TRUE(bw::LocalFight::Start(std::move(setup)));
    PlayersManager* manager = RunUntilReady();
    ASSERT_TRUE(bw::LocalFight::Ready());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "map_SetUpCheck");
    ASSERT_NE(Holder(), nullptr) << "made, as no lobby held the match settings";
    EXPECT_EQ(Holder()->SelectedMap(), "map_SetUpCheck");
    EXPECT_FLOAT_EQ(Holder()->TimeScaleMin(), 0.75f);

    ASSERT_EQ(manager->players.size(), 2u);
    EXPECT_EQ(manager->players[1].playerHealth->playerName, "Gladiator");
    EXPECT_EQ(manager->transform()->parent()->gameObject()->name(), "Managers");
    EXPECT_EQ(bw::GameMaster::singleton->registeredPlayers.size(), 2u)
        << "both fighters registered with the map's referee";
    // The start parameters stay readable after the set-up has used them, and so does the full seat
    // list with its empty entry.
    EXPECT_NE(bw::SceneManagerWithParameters::GetParameter("DoLocalMapInit"), nullptr);
    EXPECT_EQ(bw::FightSeatsOfScene().size(), 3u) << "the empty seat keeps its place for a restart";
    // The typed lookup returns a pointer to the stored value, here a pointer to a shared pointer,
    // so it is checked for null before it is followed.
    const auto* handed = bw::SceneManagerWithParameters::GetParameter<std::shared_ptr<int>>("MoveSet");
    ASSERT_NE(handed, nullptr);
    EXPECT_EQ(handed->get(), marker.get()) << "the caller's object itself, not a copy";
}

TEST_F(LocalFightTest, AFightFromALobbyUsesTheHolderInChargeAndLoadsTheSceneItNames) {
    auto* lobby = engine::GameObject::Create("GameSettingsManager")->AddComponent<bw::GameSettingsManager>();
    // The lobby's map differs from the scene loaded below, and its time scale is not a round
    // default, so an overwrite of either value would show.
    lobby->SetSelectedMap("map_ArenaOfBlades");
    lobby->SetTimeScaleMin(0.25f);
    bw::FightSetup setup;
    // Only the scene is named and the map stays unset. The scene decides what is loaded, while the
    // holder's selected map is left alone.
    setup.scene = "map_SetUpCheck";
    setup.origin = bw::FightSetup::Origin::MoveEditor;
    setup.seats = {Ai(), Ai()};
    ASSERT_TRUE(bw::LocalFight::Start(std::move(setup)));
    ASSERT_NE(RunUntilReady(), nullptr);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "map_SetUpCheck");
    // The service stores the interface, so the component is converted to it before the two
    // pointers are compared.
    EXPECT_EQ(Holder(), static_cast<bw::IGameSettingsManager*>(lobby)) << "no second holder";
    EXPECT_EQ(engine::FindObjectsOfType<bw::GameSettingsManager>().size(), 1u);
    EXPECT_EQ(lobby->SelectedMap(), "map_ArenaOfBlades") << "a set-up without a map leaves the holder's";
    EXPECT_FLOAT_EQ(lobby->TimeScaleMin(), 0.25f) << "and without a time scale the holder's";
}

TEST_F(LocalFightTest, AnUnknownSceneStartsNoFight) {
    bw::FightSetup setup;
    // No scene is registered under this name. With no separate scene given, the map name is the
    // one that is loaded, and the failure is reported both by the return value and by a single log
    // line.
    setup.map = "map_Nowhere";
    setup.seats = {Ai(), Ai()};
    EXPECT_FALSE(bw::LocalFight::Start(std::move(setup)));
    EXPECT_EQ(LogLines("quick fight could not load \"map_Nowhere\""), 1);
}

}  // namespace
}  // namespace bwtest
