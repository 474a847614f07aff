// The move-set editor on its authored scene: viewports and the per-frame dispatch, naming, time scale, side
// tools, help and back navigation; the stance and move menus; the timeline in the scene; listening for a
// move's input; the move play button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/gamepad.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/core/preference_store.h"
#include "src/editor/editor_rows.h"
#include "src/editor/play_move.h"
#include "src/editor/side_tool_buttons.h"
#include "src/fighter/player_animator.h"
#include "src/modes/game_settings_manager.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/option_rows.h"
#include "tests/content/move_editor_fixture.h"

namespace bwtest {
namespace {

using bw::CommandInvoker;
using bw::MoveSetEditor;
using engine::Vector2;

std::shared_ptr<bw::Move> MakeMove(const std::string& name, bw::inputType type, float duration = 1) {
    auto m = std::make_shared<bw::Move>();
    m->name = name;
    m->inputType = type;
    m->duration = duration;
    return m;
}

std::shared_ptr<bw::JointMove> Keyframe(bw::JointType joint, double time) {
    auto k = std::make_shared<bw::JointMove>();
    k->joint = joint;
    k->executionTime = time;
    k->targetRotation = bw::NullableVector3(engine::Vector3(10, 0, 0));
    return k;
}

/// A set with one default stance "Main" holding one 2 s move "Cut".
struct SmallSet {
    std::shared_ptr<bw::MoveSet> set = std::make_shared<bw::MoveSet>();
    std::shared_ptr<bw::Stance> stance = std::make_shared<bw::Stance>();
    std::shared_ptr<bw::Move> move = MakeMove("Cut", bw::inputType::OnClick, 2);
    SmallSet() {
        set->name = "Sword";
        stance->name = "Main";
        stance->isDefault = true;
        stance->moveList.push_back(move);
        set->stanceList.push_back(stance);
    }
};

template <class Row>
std::vector<Row*> Rows(const engine::Ref<engine::GameObject>& list) {
    std::vector<Row*> rows;
    for (engine::Transform* child : list->transform()->children())
        if (auto* row = child->gameObject()->GetComponent<Row>(); row && child->gameObject()->activeSelf())
            rows.push_back(row);
    return rows;
}

std::vector<std::string> OptionTexts(engine::Dropdown& d) {
    std::vector<std::string> out;
    for (const auto& o : d.options()) out.push_back(o->text);
    return out;
}

using MoveEditorShell = MoveEditorTest;

TEST_F(MoveEditorShell, ViewportsSplitTheScreenAboveTheTimelineAndLeftOfThePanels) {
    MoveSetEditor* e = Open(SmallSet().set);
    ASSERT_TRUE(e);
    EXPECT_FLOAT_EQ(e->cameraWidth, 795);
    EXPECT_FLOAT_EQ(e->cameraHeight, 840);
    const engine::Rect physics = e->physicsCamera->GetComponent<engine::Camera>()->pixelRect();
    const engine::Rect animation = e->animationCamera->GetComponent<engine::Camera>()->pixelRect();
    EXPECT_EQ(physics, engine::Rect(0, 240, 795, 840));
    EXPECT_EQ(animation, engine::Rect(795, 240, 795, 840));

    struct Case {
        Vector2 at;
        int viewport;
    } cases[] = {{{400, 600}, 1}, {{1000, 600}, 2}, {{400, 200}, 0}, {{1700, 600}, 0}, {{794, 241}, 1}};
    for (const Case& c : cases) EXPECT_EQ(e->ViewportAt(c.at), c.viewport) << c.at.x << "," << c.at.y;
    MoveTo({400, 200});
    EXPECT_FALSE(e->activeCamera) << "over the timeline strip";
    MoveTo({1000, 600});
    EXPECT_EQ(e->activeCamera.get(), e->animationCamera.get());

    // A window smaller than the panels keeps a pixel per viewport.
    Resolution(300, 200);
    RunFrames(1);
    EXPECT_FLOAT_EQ(e->cameraWidth, 1);
    EXPECT_FLOAT_EQ(e->cameraHeight, 1);
    for (const auto* cam : {&e->physicsCamera, &e->animationCamera}) {
        const engine::Rect r = (*cam)->GetComponent<engine::Camera>()->rect;
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && r.width > 0 && r.height > 0);
    }
}

TEST_F(MoveEditorShell, WheelZoomsTheViewportUnderThePointerNeverPastItsTarget) {
    MoveSetEditor* e = Open(SmallSet().set);
    MoveTo({400, 600});
    engine::InputSystem::QueueValue(mouse(), "scroll", Vector2{0, 4});
    RunFrames(1);
    EXPECT_FLOAT_EQ(e->physicsZoomLevel, -3);
    EXPECT_FLOAT_EQ(e->animationZoomLevel, -5);
    const float distance = engine::Vector3::Distance(e->physicsCamera->transform()->position(),
                                                     e->physicsCameraTarget->position());
    EXPECT_NEAR(distance, 3, 1e-3);
    engine::InputSystem::QueueValue(mouse(), "scroll", Vector2{0, 20});
    RunFrames(1);
    EXPECT_FLOAT_EQ(e->physicsZoomLevel, 0) << "at the target, not past it";

    // Orbit: a drag over the viewport turns the camera about its target at the same distance.
    e->physicsZoomLevel = -5;
    const engine::Quaternion before = e->physicsCamera->transform()->rotation();
    Drag({{400, 600}, {500, 600}, {600, 650}});
    EXPECT_NE(e->physicsCamera->transform()->rotation(), before);
    EXPECT_NEAR(engine::Vector3::Distance(e->physicsCamera->transform()->position(), e->physicsCameraTarget->position()),
                5, 1e-3);
}

TEST_F(MoveEditorShell, PanModeMovesTheTargetAndKeepsTimelineDragsOff) {
    SmallSet s;
    s.move->jointMoveList.push_back(Keyframe(bw::JointType::HIP, 0.5));
    MoveSetEditor* e = Open(s.set, s.stance, s.move);
    e->SetPYorXZ();
    EXPECT_EQ(e->text1->text, "平移视角");
    const engine::Vector3 target = e->physicsCameraTarget->position();
    Drag({{400, 600}, {592, 708}});  // a tenth of the width, a tenth of the height
    const engine::Vector3 moved = e->physicsCameraTarget->position() - target;
    EXPECT_NEAR(moved.x, 1.0f, 1e-3);
    EXPECT_NEAR(moved.y, 1.0f, 1e-3);
    EXPECT_FALSE(e->focusedPhysicsCameraTarget) << "a pan ends the focus";

    // The timeline row does not follow a held pointer in pan mode.
    engine::Canvas::ForceUpdateCanvases();
    const float y = e->timeLineRowRectTransform->screenRect().center().y;
    Drag({{100, y}, {900, y}});
    EXPECT_NEAR(e->timeLineSlider->value(), 0.1, 0.01) << "the press sets the time, the hold does not move it";
    e->SetPYorXZ();
    EXPECT_EQ(e->text1->text, "旋转视角");
}

TEST_F(MoveEditorShell, OnlyABlankNameIsNamedAfterTheSaveCounter) {
    bw::PreferenceStore::SetInt("moveSetID", 3);
    SmallSet named;
    EXPECT_EQ(Open(named.set)->moveSet->name, "Sword");
    EXPECT_EQ(Open(bw::MoveSetHelpers::CreateNewMoveSet())->moveSet->name, "招式3");
    EXPECT_EQ(MoveSetEditor::singleton->moveSetNameInputField->text(), "招式3");
    // No set handed in: a new one, not renamed.
    MoveSetEditor* e = Open(nullptr);
    EXPECT_EQ(e->moveSet->name, "");
    EXPECT_EQ(e->moveSetNameInputField->text(), "招式");
}

TEST_F(MoveEditorShell, ACopiedBuiltInIsNoLongerMarkedBuiltIn) {
    auto builtIn = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_katana");
    ASSERT_TRUE(builtIn);
    auto copy = std::make_shared<bw::MoveSet>(builtIn->DeepCopy());
    ASSERT_TRUE(copy->defaultMoveset);
    MoveSetEditor* e = Open(copy);
    EXPECT_EQ(e->moveSet, copy) << "the editor edits the object handed in";
    EXPECT_FALSE(copy->defaultMoveset);
    EXPECT_FALSE(copy->communityMoveset);
    EXPECT_EQ(e->animator->moveSet, copy) << "the preview plays the edited set";
}

TEST_F(MoveEditorShell, TimeScaleOptionsStoreTheirValues) {
    MoveSetEditor* e = Open(SmallSet().set);
    engine::Dropdown& d = *e->timeScaleDropdown;
    EXPECT_EQ(OptionTexts(d), (std::vector<std::string>{"1.00x", "0.75x", "0.50x", "0.25x"}));
    bw::IGameSettingsManager* settings = bw::MoveSetServices::gameSettings.get();
    ASSERT_TRUE(settings);
    EXPECT_FLOAT_EQ(settings->TimeScaleMin(), 1) << "no option carries the holder's 1: nothing changed";
    d.SetValue(3);
    EXPECT_FLOAT_EQ(settings->TimeScaleMin(), 0.25f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.25f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0025f);
    d.SetValue(0);
    EXPECT_FLOAT_EQ(settings->TimeScaleMin(), -1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(MoveEditorShell, SideToolsOpenOneAtATime) {
    MoveSetEditor* e = Open(SmallSet().set);
    bw::SideToolButtons& tools = *e->sideToolButtons;
    ASSERT_GE(tools.sideTools.size(), 2u);
    const bw::SideToolPair& a = tools.sideTools[0];
    const bw::SideToolPair& b = tools.sideTools[1];
    EXPECT_FLOAT_EQ(a.panel->anchoredPosition.x, 270);
    Click(a.button->GetComponent<engine::RectTransform>());
    RunFrames(10);
    EXPECT_EQ(tools.activeSideTool, &a);
    EXPECT_FLOAT_EQ(a.panel->anchoredPosition.x, 0);
    Click(b.button->GetComponent<engine::RectTransform>());
    RunFrames(10);
    EXPECT_EQ(tools.activeSideTool, &b);
    EXPECT_FLOAT_EQ(a.panel->anchoredPosition.x, 270);
    EXPECT_FLOAT_EQ(b.panel->anchoredPosition.x, 0);
    Click(b.button->GetComponent<engine::RectTransform>());
    RunFrames(10);
    EXPECT_EQ(tools.activeSideTool, nullptr) << "a second click closes it";
    EXPECT_FLOAT_EQ(b.panel->anchoredPosition.x, 270);
}

TEST_F(MoveEditorShell, HelpOpensByItselfOnceEverThenBackStepsUp) {
    SmallSet s;
    auto params = bw::SceneParameters{{"MoveSet", s.set}, {"SelectedStance", s.stance}};
    Load("MoveEditor", params);
    auto* help = engine::FindObjectOfType<bw::MoveEditorHelpManager>();
    ASSERT_TRUE(help && help->existingDialog);
    EXPECT_TRUE(help->existingDialog->gameObject()->activeInHierarchy());
    EXPECT_EQ(help->existingDialog->titleTextField->text, "帮助");
    Key("escape", true);  // the first press closes the help
    Key("escape", false);
    EXPECT_FALSE(help->existingDialog->gameObject()->activeInHierarchy());
    EXPECT_TRUE(MoveSetEditor::singleton->selectedStance);
    Key("escape", true);  // the hidden help does not hold Back
    Key("escape", false);
    EXPECT_FALSE(MoveSetEditor::singleton->selectedStance);

    Load("MoveEditor", params);
    help = engine::FindObjectOfType<bw::MoveEditorHelpManager>();
    EXPECT_FALSE(help->existingDialog) << "the second visit opens no help";
    help->OpenHelp();
    help->OpenHelp();
    EXPECT_EQ(engine::FindObjectsOfType<bw::BasicConfirmDialog>().size(), 1u) << "one dialog, shown again";
}

TEST_F(MoveEditorShell, DeleteAndCopyDoNothingWhileTyping) {
    SmallSet s;
    auto k = Keyframe(bw::JointType::HIP, 0.5);
    s.move->jointMoveList.push_back(k);
    MoveSetEditor* e = Open(s.set, s.stance, s.move);
    e->SetSelectedSingleMove(k);
    ASSERT_EQ(e->selectedSingleMove, k);
    engine::EventSystem::current()->SetSelectedGameObject(e->selectedMoveNameEditor->gameObject());
    RunFrames(1);
    const size_t undo = CommandInvoker::UndoCount();
    Key("delete", true);
    Key("delete", false);
    Chord({"ctrl", "c"});
    EXPECT_EQ(s.move->jointMoveList.size(), 1u);
    EXPECT_EQ(CommandInvoker::UndoCount(), undo);
    engine::EventSystem::current()->SetSelectedGameObject(nullptr);
    RunFrames(1);
    Key("delete", true);
    Key("delete", false);
    EXPECT_TRUE(s.move->jointMoveList.empty()) << "out of the field Delete deletes";
    Chord({"ctrl", "z"});
    EXPECT_EQ(s.move->jointMoveList.size(), 1u);
}

}  // namespace
}  // namespace bwtest
