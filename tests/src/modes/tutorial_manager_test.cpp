// The tutorial: its task checks, the groups of the real sword-and-shield set, and the scene as a player meets
// it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/flow/general_manager_content.h"
#include "content/modes/main_menu_scene.h"
#include "content/modes/tutorial_scene.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/gamepad.h"
#include "engine/input/input_system.h"
#include "engine/input/input_user.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "src/core/localization_helpers.h"
#include "src/fighter/player_health.h"
#include "src/input/button_handler.h"
#include "src/modes/tutorial_manager.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/ui_settings.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::TutorialManager;
using bw::TutorialTask;
using bw::TutorialTaskType;
using Dialog = bw::TutorialManager::Dialog;
using engine::Vector3;

TEST(TutorialTaskChecks, AMoveCountsOnlyAfterRunningUnbrokenForMoreThanHalfASecond) {
    // One call of CheckMove: whether the move is running and at what time, then the state expected
    // afterwards. timing says whether the task still holds a start time, which it keeps even once
    // it is done.
    struct Look {
        bool running;
        float time;
        bool done;
        bool timing;
    };
    struct Case {
        const char* what;
        std::vector<Look> looks;
    };
    // In the first case the start at 0.0 is cleared by the break at 0.45 and set again at 1.0.
    // 1.49 is then only 0.49 s in, and 1.51 completes the move. In the second, 2.5 - 2.0 is
    // exactly 0.5 in floating point, so the comparison has to be strict.
    const Case cases[] = {
        {"a tap that ends sooner clears the start",
         {{true, 0.0f, false, true},
          {true, 0.4f, false, true},
          {false, 0.45f, false, false},
          {true, 1.0f, false, true},
          {true, 1.49f, false, true},
          {true, 1.51f, true, true}}},
        {"exactly half a second is not more", {{true, 2.0f, false, true}, {true, 2.5f, false, true}}},
        {"held on", {{true, 0.0f, false, true}, {true, 0.3f, false, true}, {true, 0.6f, true, true}}},
    };
    for (const Case& c : cases) {
        TutorialTask task;
        for (const Look& look : c.looks) {
            const bool became = task.CheckMove(look.running, look.time);
            EXPECT_EQ(task.done, look.done) << c.what << " at " << look.time;
            // CheckMove returns true on the call that completes the task. Only the last look of a
            // case is done, so the same column serves for the return value and for the flag.
            EXPECT_EQ(became, look.done) << c.what << " at " << look.time;
            EXPECT_EQ(task.startTime.has_value(), look.timing) << c.what << " at " << look.time;
        }
    }
}

// Steps in the wanted direction add up and steps the other way are ignored rather than subtracted.
// A plain difference of yaws would read 359 to 1 as 358 degrees left, so YawStep has to take the
// short way round.
TEST(TutorialTaskChecks, TurnsCountOnlyTheirOwnDirectionAcrossTheWrap) {
    struct Case {
        const char* what;
        bool positive;
        std::vector<std::pair<float, float>> yaws;  // previous, now
        bool done;
        float turned;
    };
    // In the first case the steps are +30, -20 and +20: the right turn collects 30 + 20 = 50 and
    // completes, while the left turn collects only 20. Through the wrap, 20 to 340 is 40 left and
    // 340 to 320 another 20, which makes 60.
    const Case cases[] = {
        {"30 right, 20 left, 20 right completes the right turn",
         true,
         {{0, 30}, {30, 10}, {10, 30}},
         true,
         50},
        {"the same turns are 20 of the left turn", false, {{0, 30}, {30, 10}, {10, 30}}, false, 20},
        {"a step across 360 is a small turn right", true, {{359, 1}}, false, 2},
        {"a step across 0 is a small turn left", false, {{1, 359}}, false, 2},
        {"44 degrees is not yet enough", true, {{100, 144}}, false, 44},
        {"left through the wrap completes", false, {{20, 340}, {340, 320}}, true, 60},
    };
    for (const Case& c : cases) {
        TutorialTask task;
        task.taskType = TutorialTaskType::Turn;
        task.positive = c.positive;
        // The pairs are stored as previous then now, but YawStep takes the new yaw first. Swapped
        // arguments would turn every right turn into a left one.
        for (auto [previous, now] : c.yaws) task.CheckTurn(TutorialTask::YawStep(now, previous));
        EXPECT_EQ(task.done, c.done) << c.what;
        EXPECT_NEAR(task.floatValue, c.turned, 1e-3f) << c.what;
    }
}

// Runs the real tutorial scene with virtual input devices. listenersBefore is read before a scene
// is loaded, so tests can check that the tutorial adds exactly one listener for unpaired devices
// and gives it back when it is left.
class TutorialTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
        bw::CompositionRoot::Install();
        // The tutorial ends in the main menu, so that scene has to be registered too, or the
        // ending tests would have nowhere to arrive.
        bw::RegisterMainMenuScene();
        bw::RegisterTutorialScene();
        listenersBefore = engine::InputUser::listenForUnpairedDeviceActivity();
    }
    void TearDown() override {
        engine::InputSystem::Reset();
        EngineTest::TearDown();
    }

    // Returns null both when the scene cannot be loaded and when it holds no manager, so callers
    // assert on the result before using it.
    TutorialManager* Load() {
        if (!engine::SceneManager::LoadScene("Tutorial")) return nullptr;
        RunFrames(2);
        return engine::FindObjectOfType<TutorialManager>();
    }
    static std::vector<bw::TutorialTaskRow*> Rows() {
        return engine::FindObjectsOfType<bw::TutorialTaskRow>();
    }
    /// Marks the current group's tasks done and lets the manager move on.
    static void FinishGroup(TutorialManager& m) {
        for (auto& task : m.currentGroup()->tutorialTasks) task->done = true;
        // Asked directly instead of waiting for a frame, so several calls in a row step through
        // the groups. On the last group this schedules the completion dialog.
        m.CheckAllTasksDone();
    }
    static Vector3 At(bw::PlayerHealth& h) { return h.cameraPositionPoint->transform()->position(); }
    // Moves every body by the same offset, which keeps their distances and so leaves the joints
    // unstrained. Moving only one of them would pull the fighter apart.
    static void Shift(bw::PlayerHealth& h, const Vector3& by) {
        for (auto* body : h.gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
            body->SetPosition(body->position() + by);
    }
    /// The largest distance of any simulated body of the fighter from its camera position point (the
    /// kinematic copies of the weapons are parked out of sight).
    static float Spread(bw::PlayerHealth& h) {
        float most = 0.0f;
        for (auto* body : h.gameObject()->GetComponentsInChildren<engine::Rigidbody>(true))
            if (!body->isKinematic()) most = std::max(most, (body->position() - At(h)).magnitude());
        return most;
    }
    // Gives up after 300 frames, about five seconds, without failing, so the caller has to check
    // the scene's name afterwards. The two extra frames let the change of scene settle.
    void RunUntilScene(const char* name) {
        for (int i = 0; i < 300 && engine::SceneManager::GetActiveScene().name() != name; ++i) RunFrames(1);
        RunFrames(2);
    }
    // The key is held for one full frame, so that a frame sees it down before the release is
    // queued.
    void Tap(const char* key) {
        engine::InputSystem::QueueKey(key, true);
        RunFrames(1);
        engine::InputSystem::QueueKey(key, false);
        RunFrames(2);
    }

    int listenersBefore = 0;
};

TEST_F(TutorialTest, TheGroupsOfTheSwordAndShieldSet) {
    const auto set = bw::MoveSetHelpers::GetTutorialMoveSet();
    ASSERT_TRUE(set);
    // A plain local object is enough: BuildGroups works from the move set it is given and needs no
    // loaded scene.
    TutorialManager m;
    const auto groups = m.BuildGroups(*set);
    ASSERT_EQ(groups.size(), 4u);
    // Moving and turning, attacks, blocking and the kill: 18 tasks in all. The test that plays the
    // whole tutorial counts the same numbers, so a change here has to be made there too.
    const size_t sizes[] = {6, 7, 4, 1};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(groups[i].tutorialTasks.size(), sizes[i]) << "group " << i + 1;
    const auto& moving = groups[0].tutorialTasks;
    EXPECT_EQ(moving[4]->inputString, "Turn_Left");
    EXPECT_FALSE(moving[4]->positive);
    EXPECT_EQ(moving[5]->inputString, "Turn_Right");
    EXPECT_TRUE(moving[5]->positive);
    const auto& attacks = groups[1].tutorialTasks;
    // Strictly less, so the attacks have to be sorted by name and no name may appear twice.
    for (size_t i = 1; i < attacks.size(); ++i) EXPECT_LT(attacks[i - 1]->move->name, attacks[i]->move->name);
    EXPECT_EQ(groups[2].inputString, "Action10");
    EXPECT_EQ(groups[3].tutorialTasks[0]->taskType, TutorialTaskType::Kill);
    for (const auto& g : groups) EXPECT_EQ(g.number, 0);

    // A set without a second stance has no block group, and the tutorial does not wait for one.
    bw::MoveSet oneStance = set->DeepCopy();
    // Cut down on a copy, so set keeps all its stances. Without the block group the kill moves up
    // from index 3 to index 2.
    oneStance.stanceList.resize(1);
    const auto fewer = m.BuildGroups(oneStance);
    ASSERT_EQ(fewer.size(), 3u);
    EXPECT_EQ(fewer[2].tutorialTasks[0]->taskType, TutorialTaskType::Kill);
}

TEST_F(TutorialTest, EnteredDirectlyItStartsTheFirstGroupAtTheFightersStepWithNoRawKey) {
    // Set to a different step on purpose: the 0.005 found after loading can then only have come
    // from entering the tutorial, not from a leftover value.
    engine::Time::SetFixedDeltaTime(0.02f);
    TutorialManager* m = Load();
    ASSERT_TRUE(m);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.005f);
    EXPECT_FLOAT_EQ(float(engine::Time::timeScale()), 1.0f);
    EXPECT_EQ(bw::InputServices::tutorialManager.get(), static_cast<bw::ITutorialManager*>(m));
    ASSERT_TRUE(m->playerHealth);
    EXPECT_EQ(m->playerHealth->playerNum, 1);
    EXPECT_FALSE(m->targetPlayerHealth) << "the dummy waits for the last group";
    // Exactly one more than before loading. The tests that leave the tutorial check that the count
    // falls back again.
    EXPECT_EQ(engine::InputUser::listenForUnpairedDeviceActivity(), listenersBefore + 1);
    EXPECT_EQ(Rows().size(), 6u);
    // 50 for each row and 50 more for the rest of the panel, so six rows make 350.
    EXPECT_FLOAT_EQ(m->tutorialPanel->sizeDelta.y, 6 * 50.0f + 50.0f);
    EXPECT_EQ(m->taskTitle->text, "移动教程");

    int count = 0;
    const bw::TutorialStringEntry* table = bw::TutorialStringTable(count);
    // Each label is tested three ways: it must not be a key the localization helpers know, nor a
    // key of the tutorial's own table, nor contain the tutorial's key prefix. The last also
    // catches a key that is missing from both tables.
    for (engine::Text* t : engine::FindObjectsOfType<engine::Text>()) {
        EXPECT_FALSE(bw::LocalizationHelpers::FindText(t->text)) << t->text;
        for (int i = 0; i < count; ++i) EXPECT_NE(t->text, table[i].key);
        EXPECT_EQ(t->text.find("tutorial_"), std::string::npos) << t->text;
    }
    for (bw::TutorialTaskRow* row : Rows())
        EXPECT_EQ(row->text->color, bw::BasicUI::UISettings::BasicTextNotReadyColor());
}

TEST_F(TutorialTest, RowsNameTheKeyboardsKeysThenThePadsAfterAPadPress) {
    TutorialManager* m = Load();
    ASSERT_TRUE(m);
    engine::Keyboard* keyboard = engine::Keyboard::current();
    ASSERT_TRUE(keyboard);
    // The keyboard is used first.
    Tap("w");
    const std::string keys = m->GetTextForInput("Move_Forward", keyboard->id());
    EXPECT_FALSE(keys.empty());
    // Without this flag the loop would pass even if no row showed the forward move.
    bool named = false;
    // A row holds its task only weakly, so it has to be locked before use. The task's move is
    // checked as well before its input is read, because not every task has one.
    for (bw::TutorialTaskRow* row : Rows())
        if (auto task = row->task.lock(); task->move && task->move->playerInput == "Move_Forward") {
            EXPECT_EQ(row->controlsText->text, keys);
            named = true;
        }
    EXPECT_TRUE(named);

    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad("tutorial-pad");
    engine::InputSystem::QueueButton(pad, "buttonSouth", true);
    RunFrames(1);
    engine::InputSystem::QueueButton(pad, "buttonSouth", false);
    RunFrames(1);
    EXPECT_EQ(m->currentDevice, pad.id());
    const std::string padKeys = m->GetTextForInput("Move_Forward", pad.id());
    EXPECT_FALSE(padKeys.empty());
    // The two texts have to differ, or the check on the rows below could not tell an updated row
    // from an old one.
    EXPECT_NE(padKeys, keys);
    for (bw::TutorialTaskRow* row : Rows()) {
        auto task = row->task.lock();
        if (task->move && task->move->playerInput == "Move_Forward") {
            EXPECT_EQ(row->controlsText->text, padKeys);
        }
    }
    EXPECT_NE(m->GetTextForInput("Move_Forward", 0)
                  .find(bw::LocalizationHelpers::LocalizedText("tutorial_list_or_separator")),
              std::string::npos)
        << "without a device every control is named, joined by the separator";

    // The mouse counts as the keyboard.
    engine::InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", true);
    RunFrames(1);
    engine::InputSystem::QueueButton(*engine::Mouse::current(), "leftButton", false);
    RunFrames(1);
    // The current device becomes the keyboard's id and not the mouse's, so a click takes the rows
    // back from the pad's names to the keys.
    EXPECT_EQ(m->currentDevice, keyboard->id());
}

TEST_F(TutorialTest, TheFighterIsBroughtBackPastTheLimitAndTheDummyStaysNear) {
    TutorialManager* m = Load();
    ASSERT_TRUE(m);
    bw::PlayerHealth& player = *m->playerHealth;
    // A second to settle, so the distances measured next come from the shift and not from the
    // fighter finding its stance.
    RunFrames(60);
    Shift(player, {51.0f, 0.0f, 0.0f});
    RunFrames(1);
    Vector3 at = At(player);
    // Only the horizontal distance is measured; the height of the camera point plays no part. One
    // frame has to be enough to bring the fighter back.
    EXPECT_LT(std::hypot(at.x, at.z), 1.0f) << "51 m in the first group is too far";
    RunFrames(60);
    EXPECT_LT(Spread(player), 1.5f) << "every body moved with the fighter: no joint is stretched";

    // Three groups are finished at once to reach the last one, whose start brings in the dummy.
    FinishGroup(*m);
    FinishGroup(*m);
    FinishGroup(*m);
    ASSERT_EQ(m->currentTaskGroup, 3);
    ASSERT_TRUE(m->targetPlayerHealth);
    bw::PlayerHealth& dummy = *m->targetPlayerHealth;
    EXPECT_TRUE(dummy.dummyTarget);
    const Vector3 d = At(dummy) - At(player);
    EXPECT_NEAR(std::hypot(d.x, d.z), TutorialManager::kTargetDistance, 0.6f) << "the dummy stands ahead";
    RunFrames(180);
    EXPECT_TRUE(dummy.alive);
    EXPECT_GT(At(dummy).y, 1.0f) << "the dummy stands until hit";

    // The last group allows 80 m, and a dummy left 10 m behind is put back ahead of the fighter.
    Shift(player, {60.0f, 0.0f, 0.0f});
    // One frame in which the fighter could be brought back. It has to stay near 60, although the
    // first group already refused 51.
    RunFrames(1);
    at = At(player);
    EXPECT_GT(std::hypot(at.x, at.z), 55.0f);
    // Taken after the fighter has moved, so it is the place the dummy belongs now and not where it
    // stood before. The 0.6 allows for the sway of a standing body.
    const Vector3 ahead = m->KillTargetPosition();
    RunFrames(1);
    const Vector3 back = At(dummy) - ahead;
    EXPECT_LT(std::hypot(back.x, back.z), 0.6f);
    // Added to the 60 from before, which makes about 81 against a limit of 80.
    Shift(player, {21.0f, 0.0f, 0.0f});
    RunFrames(1);
    at = At(player);
    EXPECT_LT(std::hypot(at.x, at.z), 1.0f) << "81 m is past the last group's limit";
}

TEST_F(TutorialTest, TheEndDialogsComeTwoSecondsLaterAndTheMenuKeyDoesNotCoverThem) {
    TutorialManager* m = Load();
    ASSERT_TRUE(m);
    for (int i = 0; i < 4; ++i) FinishGroup(*m);
    EXPECT_EQ(m->scheduledDialog(), Dialog::Completion);
    // The fighter dies while the completion dialog is still pending. The ending scheduled first
    // has to stand, or a finished tutorial would be reported as failed.
    m->playerHealth->Die(bw::DeathReason::Unknown);
    RunFrames(1);
    EXPECT_EQ(m->scheduledDialog(), Dialog::Completion) << "one ending only";
    // Together with the frame before, 101 frames or about 1.7 seconds, so nothing may show yet.
    // The next 30 bring it to about 2.2 seconds, past the two-second delay.
    RunFrames(100);
    EXPECT_EQ(m->openDialog(), Dialog::None);
    RunFrames(30);
    ASSERT_EQ(m->openDialog(), Dialog::Completion);
    // This key opens the skip dialog while tasks are running, so here it has to be ignored and
    // leave a single dialog on screen.
    Tap("escape");
    EXPECT_EQ(m->openDialog(), Dialog::Completion);
    EXPECT_EQ(engine::FindObjectsOfType<bw::BasicConfirmDialog>().size(), 1u);
    EXPECT_EQ(m->dialog()->textField->text, "教程已完成！");
    // OK has to be selected as soon as the dialog opens, so it can be confirmed without a pointer.
    EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(),
              m->dialog()->okButton->gameObject());
    m->dialog()->okButton->onClick.Invoke();
    RunUntilScene("MainMenu");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
    EXPECT_EQ(engine::InputUser::listenForUnpairedDeviceActivity(), listenersBefore);
}

TEST_F(TutorialTest, AfterTheFightersDeathTheFailureDialogStartsGroupOneAgain) {
    TutorialManager* m = Load();
    ASSERT_TRUE(m);
    // Moves on to the second group first, so that index 0 after the restart shows a real reset.
    FinishGroup(*m);
    m->playerHealth->Die(bw::DeathReason::Unknown);
    RunFrames(130);
    ASSERT_EQ(m->openDialog(), Dialog::Failure);
    EXPECT_EQ(m->dialog()->titleTextField->text, "教程失败");
    Tap("escape");
    EXPECT_EQ(m->openDialog(), Dialog::Failure) << "the menu key does nothing over the failure dialog";
    m->dialog()->okButton->onClick.Invoke();
    // The scene that comes next has the same name, so RunUntilScene would return at once. The wait
    // is for a different manager instead; the old pointer is only compared here, never read
    // through.
    for (int i = 0; i < 300 && engine::FindObjectOfType<TutorialManager>() == m; ++i) RunFrames(1);
    RunFrames(2);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Tutorial");
    TutorialManager* again = engine::FindObjectOfType<TutorialManager>();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->currentTaskGroup, 0);
    // One more and not two: the manager that was replaced has to have given its listener back.
    EXPECT_EQ(engine::InputUser::listenForUnpairedDeviceActivity(), listenersBefore + 1);
}

TEST_F(TutorialTest, TheSkipDialogFromTheMenuKeyAndTheTouchButtonCancelsBackToTheTasks) {
    TutorialManager* m = Load();
    ASSERT_TRUE(m);
    Tap("escape");
    ASSERT_EQ(m->openDialog(), Dialog::Skip);
    EXPECT_TRUE(m->dialog()->cancelButton->gameObject()->activeInHierarchy());
    m->dialog()->cancelButton->onClick.Invoke();
    RunFrames(2);
    EXPECT_EQ(m->openDialog(), Dialog::None);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "Tutorial");

    bw::ButtonHandler* button = nullptr;
    // The search includes inactive objects, because without a touchscreen the button is hidden and
    // would not be found.
    for (auto* b : engine::FindObjectsOfType<bw::ButtonHandler>(true))
        if (b->gameObject()->name() == "SkipButton") button = b;
    ASSERT_TRUE(button) << "the touch controls' skip button (hidden without a touchscreen)";
    EXPECT_EQ(button->attackEnum, bw::AttackEnum::Skip);
    engine::PointerEventData press;
    // The handler is called directly, without a pointer passing over the screen. The dialog has to
    // open within the call, since no frame is run before the check.
    button->OnPointerDown(press);
    ASSERT_EQ(m->openDialog(), Dialog::Skip);
    button->OnPointerDown(press);
    EXPECT_EQ(engine::FindObjectsOfType<bw::BasicConfirmDialog>().size(), 1u) << "one skip dialog at a time";
    m->dialog()->okButton->onClick.Invoke();
    RunUntilScene("MainMenu");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
    EXPECT_EQ(engine::InputUser::listenForUnpairedDeviceActivity(), listenersBefore);
}

TEST_F(TutorialTest, TheCursorIsHeldWhileTasksRunAndFreeWhileADialogShows) {
    // Placed before the tutorial loads, as this test also checks that the tutorial's input still
    // gets through with the general manager present.
    bw::PlaceGeneralManager();
    TutorialManager* m = Load();
    ASSERT_TRUE(m);
    RunFrames(2);
    EXPECT_TRUE(engine::Mouse::cursorLocked()) << "held while the tasks run";
    Tap("escape");
    ASSERT_EQ(m->openDialog(), Dialog::Skip);
    RunFrames(1);
    EXPECT_FALSE(engine::Mouse::cursorLocked()) << "free for the skip dialog";
    m->dialog()->cancelButton->onClick.Invoke();
    RunFrames(2);
    EXPECT_TRUE(engine::Mouse::cursorLocked()) << "held again once the dialog went";
    engine::InputSystem::QueueKey("w", true);
    // 50 frames are about 0.83 seconds, comfortably more than the unbroken half second a move
    // needs to count. The first task is the forward move, which this key drives.
    RunFrames(50);
    engine::InputSystem::QueueKey("w", false);
    RunFrames(1);
    EXPECT_TRUE(m->currentGroup()->tutorialTasks[0]->done)
        << "the core manager lets the tutorial's input run";
}

// The whole tutorial through the virtual keyboard and mouse: every task in turn, rows turning the ready
// colour, the dummy killed, the completion dialog and OK to the main menu. Prints each task's time.
TEST_F(TutorialTest, PlayedWithTheKeyboardAndMouseToTheCompletionDialog) {
    TutorialManager* m = Load();
    ASSERT_TRUE(m);
    auto* script = m->gameObject()->AddComponent<bw::TutorialDemoScript>();
    script->print = true;
    int lastGroup = 0;
    size_t lastNoted = 0;
    // At most 14400 frames, which is 240 seconds of play. If the script gets stuck the loop ends
    // anyway, and the empty dialogReached then fails the check below.
    for (int frame = 0; frame < 60 * 240 && script->dialogReached.empty(); ++frame) {
        RunFrames(1);
        // The script's report grows as tasks are finished, so a new length marks a frame in which
        // the rows are worth looking at.
        if (script->report.size() != lastNoted) {
            lastNoted = script->report.size();
            // A task just done shows in the ready colour while its group is still on screen.
            if (m->currentTaskGroup == lastGroup)
                for (bw::TutorialTaskRow* row : Rows()) {
                    // The lock can come back empty here if the row's task is already gone, so it
                    // is checked before done is read.
                    auto task = row->task.lock();
                    if (task && task->done) {
                        EXPECT_EQ(row->text->color, bw::BasicUI::UISettings::BasicTextReadyColor());
                    }
                }
        }
        // Updated after the check, so that above it still holds the group of the frame before.
        // When the last task of a group is done the manager moves on, and the rows on screen may
        // already belong to the next group.
        lastGroup = m->currentTaskGroup;
    }
    EXPECT_EQ(script->dialogReached, "completion");
    // 6 + 7 + 4 + 1 tasks and one entry for the dialog, 19 in all. A task reported twice or left
    // out would change the count.
    EXPECT_EQ(script->report.size(), 6u + 7u + 4u + 1u + 1u) << "every task, then the dialog";
    ASSERT_EQ(m->openDialog(), Dialog::Completion);
    m->dialog()->okButton->onClick.Invoke();
    RunUntilScene("MainMenu");
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MainMenu");
    EXPECT_EQ(engine::InputUser::listenForUnpairedDeviceActivity(), listenersBefore);
}

}  // namespace
}  // namespace bwtest
