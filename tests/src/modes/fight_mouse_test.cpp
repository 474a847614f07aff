// A keyboard-and-mouse human in a local fight: the mouse's motion aims the attacks the buttons start (and
// lights the HUD's arrow), and the cursor is held in the fight only while nothing else wants the pointer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "content/flow/general_manager_content.h"
#include "content/ui/input_canvas.h"
#include "engine/core/application.h"
#include "engine/core/scene_manager.h"
#include "engine/input/mouse.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/flow/flow_services.h"
#include "src/flow/general_manager.h"
#include "src/input/player_input_manager.h"
#include "src/modes/local_fight.h"
#include "src/ui/hud_canvas.h"
#include "tests/src/modes/fight_set_up_fixture.h"

namespace bwtest {
namespace {

using engine::Vector2;

// Puts the general manager in place before any scene loads, so a test can check the cursor both
// before and during a fight.
class FightMouse : public FightSetUpTest {
protected:
    void SetUp() override {
        FightSetUpTest::SetUp();
        manager = bw::PlaceGeneralManager();
    }
    void TearDown() override {
        // Focus is static state that outlives the test. Restoring it here also covers a test that
        // stopped at a failed ASSERT while unfocused, so the next one does not start that way.
        engine::Application::SetFocused(true);
        FightSetUpTest::TearDown();
    }

    /// A map with a keyboard-and-mouse human against an AI, started as every local fight starts.
    bw::PlayersManager* LoadFight() {
        // The builder captures this, so the scene may be loaded only while this test object lives.
        // It lays its own spawn points and floor rather than counting on the objects that SetUp
        // made.
        engine::SceneManager::RegisterScene("map_MouseCheck", [this](engine::Scene) {
            SpawnPoints(2);
            engine::GameObject* ground = engine::GameObject::Create("Floor");
            ground->transform()->SetPosition({0.0f, -0.5f, 0.0f});
            ground->AddComponent<engine::BoxCollider>()->SetSize({40.0f, 1.0f, 40.0f});
        });
        bw::FightSetup setup;
        setup.map = "map_MouseCheck";
        setup.seats = {Human(), Ai()};
        // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which does not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(bw::LocalFight::Start(std::move(setup)));
        // Gives up after 60 frames without failing here, so a fight that never gets ready shows up
        // in the caller's checks on the returned manager.
        for (int i = 0; i < 60 && !bw::LocalFight::Ready(); ++i) RunFrames(1);
        RunFrames(2);
        return engine::FindObjectOfType<bw::PlayersManager>();
    }
    // Queues one event per frame with the pointer kept at the same spot, so only the step can turn
    // the aim: 12 frames of {0, 30} add up to 360 units upward. It is static, hence the test
    // passed in to run the frames.
    static void MoveMouse(Vector2 step, int frames, FightMouse& test) {
        for (int i = 0; i < frames; ++i) {
            engine::InputSystem::QueueMouseMove({640, 360}, step);
            test.RunFrames(1);
        }
    }
    // Only queues the change, so the caller must run a frame before checking its effect. A current
    // mouse must exist, since the pointer is dereferenced unchecked.
    static void Click(bool down) {
        engine::InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", down);
    }

    bw::GeneralManager* manager = nullptr;
};

// Looks for the action by name in the animator's list and passes over null entries, which would
// otherwise be dereferenced.
bool Holds(const bw::PlayerAnimator& animator, const std::string& action) {
    return std::any_of(animator.cancellablePlayerActions.begin(), animator.cancellablePlayerActions.end(),
                       [&](const bw::CancellablePlayerAction* a) { return a && a->name == action; });
}

TEST_F(FightMouse, TheMouseMovedThenALeftClickStartsThatDirectionsAttackAndLightsItsArrow) {
    bw::PlayersManager* players = LoadFight();
    ASSERT_NE(players, nullptr);
    ASSERT_EQ(players->players.size(), 2u);
    bw::PlayerInputManager* input = players->players[0].playerInputManager.get();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->HearsMouse());
    bw::PlayerAnimator* animator = players->players[0].playerHealth->playerAnimator.get();
    ASSERT_NE(animator, nullptr);
    auto* hud = engine::FindObjectOfType<bw::HudCanvas>();
    ASSERT_NE(hud, nullptr);

    // The touch controls are placed for touch and stay hidden without a touchscreen.
    engine::GameObject* touch = nullptr;
    // The true argument brings inactive canvases into the search. Without it the hidden touch
    // canvas would not be found and the null check below would fail.
    for (engine::Canvas* canvas : engine::FindObjectsOfType<engine::Canvas>(true))
        if (canvas->gameObject()->name() == bw::InputCanvas::kName) touch = canvas->gameObject();
    ASSERT_NE(touch, nullptr);
    EXPECT_FALSE(touch->activeSelf());

    // Before the player first aims no arrow is lit (the right one was, for the fight's first 5 s).
    for (engine::Image* arrow : {hud->upAttackImage.get(), hud->downAttackImage.get(),
                                 hud->leftAttackImage.get(), hud->rightAttackImage.get()})
        EXPECT_EQ(arrow->color.a, hud->offColor.a);

    // One aim and what it must lead to: motion is the mouse step per frame, action the name
    // expected in the animator, and arrow the one image expected to be lit.
    struct Case {
        const char* name;
        Vector2 motion;
        bw::AttackDirection direction;
        const char* action;
        engine::Image* arrow;
    };
    const Case cases[] = {
        {"up", {0, 30}, bw::AttackDirection::Up, "Action5", hud->upAttackImage.get()},
        {"down", {0, -30}, bw::AttackDirection::Down, "Action8", hud->downAttackImage.get()},
        {"left", {-30, 0}, bw::AttackDirection::Left, "Action1", hud->leftAttackImage.get()},
        {"right", {30, 0}, bw::AttackDirection::Right, "Action3", hud->rightAttackImage.get()},
        // Back to up after right: each direction is reached from another.
        {"up again", {0, 30}, bw::AttackDirection::Up, "Action5", hud->upAttackImage.get()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Twelve frames of 30 units give the aim time to leave the direction the previous row
        // ended in, such as from right to up in the last row.
        MoveMouse(c.motion, 12, *this);
        EXPECT_EQ(input->GetAttackDirection(), c.direction);
        Click(true);
        RunFrames(1);
        EXPECT_TRUE(Holds(*animator, c.action)) << "the left button holds " << c.action;
        // Slot 0 is the one the left button fills, and it must name the same action that the
        // animator holds.
        EXPECT_EQ(input->currentDirectionalAction[0], c.action);
        for (engine::Image* arrow : {hud->upAttackImage.get(), hud->downAttackImage.get(),
                                     hud->leftAttackImage.get(), hud->rightAttackImage.get()}) {
            ASSERT_NE(arrow, nullptr);
            // Exactly one arrow may be lit. In the "left" row the left image must have the alpha
            // of onColor and the other three that of offColor, so an arrow left lit by the row
            // before fails here.
            EXPECT_EQ(arrow->color.a, arrow == c.arrow ? hud->onColor.a : hud->offColor.a);
        }
        Click(false);
        // The 30 frames let the released attack leave the animator's list before the next row
        // presses the button again.
        RunFrames(30);
        EXPECT_FALSE(Holds(*animator, c.action)) << "the release ends it";
    }

    // A slow drift (under the threshold each frame) eases the aim towards none but never flips it.
    MoveMouse({0, 2}, 3, *this);
    // Depends on the table's last row having left the aim at Up. The drift adds only 3 x 2 = 6
    // units, against 360 in a row of the table.
    EXPECT_EQ(input->GetAttackDirection(), bw::AttackDirection::Up);
}

// An in-fight menu whose visibility the test sets through a plain flag, so the cursor rule can be
// checked without building the real menu.
struct FakeMenu : bw::IInFightMenu {
    bool hidden = true;
    bool GameMenuCurrentlyHidden() const override { return hidden; }
    void RestartGame() override {}
};

// Walks one fight through each reason to free the cursor and back again. At least one frame runs
// between a change and its check, so the new state has been taken up before the cursor is read.
TEST_F(FightMouse, TheCursorIsHeldInTheFightAndFreedForTheMenuADialogAndLostFocus) {
    ASSERT_NE(manager, nullptr);
    RunFrames(2);
    EXPECT_FALSE(engine::Mouse::cursorLocked()) << "free before any fight";
    ASSERT_NE(LoadFight(), nullptr);
    EXPECT_TRUE(engine::Mouse::cursorLocked()) << "held in the fight";

    auto menu = std::make_shared<FakeMenu>();
    // Takes over the menu slot until the Reset below. The test keeps its own pointer to the same
    // object, so flipping hidden is seen through the slot.
    bw::FlowServices::gameMenu.Install(std::shared_ptr<bw::IInFightMenu>(menu));
    menu->hidden = false;
    RunFrames(1);
    EXPECT_FALSE(engine::Mouse::cursorLocked()) << "the in-fight menu shows";
    menu->hidden = true;
    RunFrames(1);
    EXPECT_TRUE(engine::Mouse::cursorLocked()) << "the menu hidden again";
    // The slot is empty from here on, and the checks below still expect the cursor to be held: no
    // menu counts as no menu showing.
    bw::FlowServices::gameMenu.Reset();

    bw::GeneralManager::DisplayInfoMessage("message", 0.5f);
    RunFrames(1);
    EXPECT_FALSE(engine::Mouse::cursorLocked()) << "a dialog shows";
    // The message was given 0.5 s, and these frames let it run out and close by itself; nothing in
    // the test dismisses it.
    RunFrames(90);
    EXPECT_TRUE(engine::Mouse::cursorLocked()) << "the dialog went";

    engine::Application::SetFocused(false);
    RunFrames(1);
    EXPECT_FALSE(engine::Mouse::cursorLocked()) << "the window lost focus";
    engine::Application::SetFocused(true);
    RunFrames(1);
    EXPECT_TRUE(engine::Mouse::cursorLocked());

    // The menu key leaves for the main menu: the fight scene ends and the cursor is free there.
    engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene) {});
    ASSERT_TRUE(engine::SceneManager::LoadScene("MainMenu"));
    // Lets the scene change finish, so that the check reads the cursor in the main menu and not in
    // the fight being left.
    RunFrames(3);
    EXPECT_FALSE(engine::Mouse::cursorLocked()) << "free in the main menu";
}

}  // namespace
}  // namespace bwtest
