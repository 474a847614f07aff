// The move-set editor on its authored scene: viewports and the per-frame dispatch, naming, time scale, side
// tools, help and back navigation; the stance and move menus; the timeline in the scene; listening for a
// move's input; the move play button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <tuple>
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
#include "src/editor/keyframe_commands.h"
#include "src/editor/play_move.h"
#include "src/editor/side_tool_buttons.h"
#include "src/editor/timeline_layout.h"
#include "src/fighter/player_animator.h"
#include "src/input/user_controls.h"
#include "src/modes/game_settings_manager.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/movesets_services.h"
#include "src/movesets/running_single_move.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/option_rows.h"
#include "tests/content/move_editor_fixture.h"

namespace bwtest {
namespace {

using bw::CommandInvoker;
using bw::MoveSetEditor;
using engine::Vector2;

// The duration is in seconds. Everything not set here keeps the default of bw::Move, so callers
// add keyframes, player input or the stance-change flag themselves before the editor opens the
// set.
std::shared_ptr<bw::Move> MakeMove(const std::string& name, bw::inputType type, float duration = 1) {
    auto m = std::make_shared<bw::Move>();
    m->name = name;
    m->inputType = type;
    m->duration = duration;
    return m;
}

// The rotation is present and the same for every keyframe made here, so two of them differ in
// joint and time alone. Those are the two values the timeline tests work with: time gives the
// column, and joint plus time decides whether a dropped keyframe replaces another.
std::shared_ptr<bw::JointMove> Keyframe(bw::JointType joint, double time) {
    auto k = std::make_shared<bw::JointMove>();
    k->joint = joint;
    k->executionTime = time;
    k->targetRotation = bw::NullableVector3(engine::Vector3(10, 0, 0));
    return k;
}

/// A set with one default stance "Main" holding one 2 s move "Cut".
struct SmallSet {
    // The set holds the stance and the stance holds the move through shared pointers, so
    // `Open(SmallSet().set)` may drop the SmallSet at once and the records live on. Tests that
    // keep the struct compare its pointers with the editor's, which works because the editor edits
    // the object handed in and not a copy.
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

// Returns the active rows in child order, which is the order shown. The pointers belong to the
// scene: UpdateMoveMenu can replace the rows, so a test has to call this again after a rebuild
// instead of using rows it fetched earlier.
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

// The expected sizes follow from a 1920 x 1080 screen: the side panels take 330 of the width and
// the rest is halved, (1920 - 330) / 2 = 795, while the timeline strip takes 240 of the height,
// 1080 - 240 = 840. The animation viewport starts where the physics one ends, at x 795.
TEST_F(MoveEditorShell, ViewportsSplitTheScreenAboveTheTimelineAndLeftOfThePanels) {
    MoveSetEditor* e = Open(SmallSet().set);
    ASSERT_TRUE(e);
    EXPECT_FLOAT_EQ(e->cameraWidth, 795);
    EXPECT_FLOAT_EQ(e->cameraHeight, 840);
    const engine::Rect physics = e->physicsCamera->GetComponent<engine::Camera>()->pixelRect();
    const engine::Rect animation = e->animationCamera->GetComponent<engine::Camera>()->pixelRect();
    EXPECT_EQ(physics, engine::Rect(0, 240, 795, 840));
    EXPECT_EQ(animation, engine::Rect(795, 240, 795, 840));

    // One point for each region: inside the physics viewport (1), inside the animation viewport
    // (2), over the strip below y 240 (0) and over the panels right of 2 x 795 = 1590 (0). The
    // last, {794, 241}, sits just inside the corner of viewport 1, where an edge off by a few
    // pixels would show.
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
    // Here the subtraction goes negative in both directions, 300 - 330 and 200 - 240, so without a
    // lower limit the cameras would get negative sizes. The size is applied by the per-frame
    // dispatch, hence the frame before the checks.
    RunFrames(1);
    EXPECT_FLOAT_EQ(e->cameraWidth, 1);
    EXPECT_FLOAT_EQ(e->cameraHeight, 1);
    for (const auto* cam : {&e->physicsCamera, &e->animationCamera}) {
        const engine::Rect r = (*cam)->GetComponent<engine::Camera>()->rect;
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y) && r.width > 0 && r.height > 0);
    }
}

// A zoom level is the camera's distance behind its target, as a negative number. Both viewports
// start at -5 and a wheel unit is worth 0.5, so 4 units give -5 + 2 = -3 for the viewport under
// the pointer and leave the other at -5.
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
    // Twenty more units would carry the level from -3 to +7, in front of the target. It has to
    // stop at 0, or the camera would pass through the target and look away from it.
    engine::InputSystem::QueueValue(mouse(), "scroll", Vector2{0, 20});
    RunFrames(1);
    EXPECT_FLOAT_EQ(e->physicsZoomLevel, 0) << "at the target, not past it";

    // Orbit: a drag over the viewport turns the camera about its target at the same distance.
    e->physicsZoomLevel = -5;
    // The distance is set back to 5 first, because at level 0 the camera sits on its target and an
    // orbit could not be told from a turn on the spot. The rotation must change and the distance
    // must not.
    const engine::Quaternion before = e->physicsCamera->transform()->rotation();
    Drag({{400, 600}, {500, 600}, {600, 650}});
    EXPECT_NE(e->physicsCamera->transform()->rotation(), before);
    EXPECT_NEAR(engine::Vector3::Distance(e->physicsCamera->transform()->position(),
                                          e->physicsCameraTarget->position()),
                5, 1e-3);
}

// The same pointer drag means different things by mode, so the test covers both sides of the
// switch: over a viewport the drag moves the camera target, and over the timeline row a held
// pointer no longer scrubs the time. The second SetPYorXZ call shows that the switch goes both
// ways.
TEST_F(MoveEditorShell, PanModeMovesTheTargetAndKeepsTimelineDragsOff) {
    SmallSet s;
    s.move->jointMoveList.push_back(Keyframe(bw::JointType::HIP, 0.5));
    MoveSetEditor* e = Open(s.set, s.stance, s.move);
    e->SetPYorXZ();
    EXPECT_EQ(e->text1->text, "平移视角");
    const engine::Vector3 target = e->physicsCameraTarget->position();
    // 192 of 1920 and 108 of 1080 pixels. Both shares are a tenth and both must move the target by
    // 1 unit, so each axis is scaled by its own screen dimension.
    Drag({{400, 600}, {592, 708}});  // a tenth of the width, a tenth of the height
    const engine::Vector3 moved = e->physicsCameraTarget->position() - target;
    EXPECT_NEAR(moved.x, 1.0f, 1e-3);
    EXPECT_NEAR(moved.y, 1.0f, 1e-3);
    EXPECT_FALSE(e->focusedPhysicsCameraTarget) << "a pan ends the focus";

    // The timeline row does not follow a held pointer in pan mode.
    engine::Canvas::ForceUpdateCanvases();
    const float y = e->timeLineRowRectTransform->screenRect().center().y;
    // A press at x 100 means (100 - 6) / 1886 of the 2 s move, about 0.1 s. Had the hold been
    // followed to x 900, the slider would stand near 0.95 s, far outside the tolerance.
    Drag({{100, y}, {900, y}});
    EXPECT_NEAR(e->timeLineSlider->value(), 0.1, 0.01)
        << "the press sets the time, the hold does not move it";
    e->SetPYorXZ();
    EXPECT_EQ(e->text1->text, "旋转视角");
}

// Three ways in, three results: a set with a name keeps it, a blank one handed in takes the prefix
// and the stored counter, and with no set handed in the name stays empty while the field shows the
// bare prefix. The name and the field's text can therefore differ, and the checks read them
// separately.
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
    // DeepCopy carries the built-in flag along, which the assertion below confirms before the
    // editor opens. The flag being off afterwards is therefore the work of opening the set in the
    // editor, not of copying it.
    auto copy = std::make_shared<bw::MoveSet>(builtIn->DeepCopy());
    ASSERT_TRUE(copy->defaultMoveset);
    MoveSetEditor* e = Open(copy);
    EXPECT_EQ(e->moveSet, copy) << "the editor edits the object handed in";
    EXPECT_FALSE(copy->defaultMoveset);
    EXPECT_FALSE(copy->communityMoveset);
    EXPECT_EQ(e->animator->moveSet, copy) << "the preview plays the edited set";
}

// The dropdown's position and the stored value are different things: option 3 stores 0.25, but
// option 0, shown as 1.00x, stores -1 while the engine's time scale goes to 1. Code reading
// TimeScaleMin must not expect 1 from that choice.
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
    // The physics step shrinks with the time scale, 0.01 x 0.25 = 0.0025, so slowed time still
    // gets the same number of physics steps per real second.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.0025f);
    d.SetValue(0);
    EXPECT_FLOAT_EQ(settings->TimeScaleMin(), -1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
}

TEST_F(MoveEditorShell, SideToolsOpenOneAtATime) {
    MoveSetEditor* e = Open(SmallSet().set);
    bw::SideToolButtons& tools = *e->sideToolButtons;
    ASSERT_GE(tools.sideTools.size(), 2u);
    // These must be references into the vector: activeSideTool points at an element of it and is
    // compared by address below, so a copied pair would never match.
    const bw::SideToolPair& a = tools.sideTools[0];
    const bw::SideToolPair& b = tools.sideTools[1];
    EXPECT_FLOAT_EQ(a.panel->anchoredPosition.x, 270);
    Click(a.button->GetComponent<engine::RectTransform>());
    // The anchored x is 270 for a closed panel and 0 for an open one. The checks wait ten frames
    // after a click, by which time both the opening panel and the one it displaces must have
    // arrived.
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

// Back is shared between the help and the editor's levels. While the help is visible, Escape must
// close it and leave the selected stance alone; once hidden, the dialog object still exists but
// must no longer swallow the key, so the next Escape goes up to the stance list.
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

    // Loads the scene again with the same parameters, so what differs from the first visit is the
    // record that the help has been shown. existingDialog is empty until OpenHelp creates it, and
    // the second OpenHelp must reuse that dialog instead of adding another.
    Load("MoveEditor", params);
    help = engine::FindObjectOfType<bw::MoveEditorHelpManager>();
    EXPECT_FALSE(help->existingDialog) << "the second visit opens no help";
    help->OpenHelp();
    help->OpenHelp();
    EXPECT_EQ(engine::FindObjectsOfType<bw::BasicConfirmDialog>().size(), 1u) << "one dialog, shown again";
}

// A keyframe stays selected while the name field has the focus, so Delete and Ctrl+C both have
// something to act on. They must leave it alone, since in a text field those keys belong to the
// text. The undo count is compared too, because a copy that added a step could leave the keyframe
// list unchanged.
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
    // The focus is the single condition changed here. The same key with the same selection now
    // deletes, which proves that the earlier presses were held back by the field and not by a
    // missing selection.
    engine::EventSystem::current()->SetSelectedGameObject(nullptr);
    RunFrames(1);
    Key("delete", true);
    Key("delete", false);
    EXPECT_TRUE(s.move->jointMoveList.empty()) << "out of the field Delete deletes";
    Chord({"ctrl", "z"});
    EXPECT_EQ(s.move->jointMoveList.size(), 1u);
}

// ---- Stance and move menus
// ----------------------------------------------------------------------------------

using MoveEditorMenus = MoveEditorTest;

/// Stances "b" (default), "a", "c"; in "b" moves z (Passive), y (PlayAtStart), a (OnClick, two wrist
/// keyframes) and the stance change m.
struct MenuSet {
    // Both lists are stored in another order than the one the editor must show: stances a, b, c
    // appear as b, a, c with the default first, and moves a, m, y, z appear as z, y, a, change. A
    // list shown as stored would fail the order checks.
    std::shared_ptr<bw::MoveSet> set = std::make_shared<bw::MoveSet>();
    std::shared_ptr<bw::Stance> b = std::make_shared<bw::Stance>(), a = std::make_shared<bw::Stance>(),
                                c = std::make_shared<bw::Stance>();
    std::shared_ptr<bw::Move> z = MakeMove("z", bw::inputType::Passive),
                              y = MakeMove("y", bw::inputType::PlayAtStart),
                              am = MakeMove("a", bw::inputType::OnClick),
                              m = MakeMove("m", bw::inputType::OnClick);
    MenuSet() {
        set->name = "Menus";
        b->name = "b";
        b->isDefault = true;
        a->name = "a";
        c->name = "c";
        set->stanceList = {a, b, c};
        m->stanceChange = true;
        // Two of the sixteen fighter joints have a keyframe, which leaves fourteen to be filled in
        // when the move becomes Passive.
        am->jointMoveList = {Keyframe(bw::JointType::WRIST_LEFT, 0), Keyframe(bw::JointType::WRIST_RIGHT, 0)};
        am->playerInput = "Action5";
        b->moveList = {am, m, y, z};
    }
};

// Gives the visible menu as text, in child order. A stance-change row has its own component and no
// move title here, so it appears as the fixed word "change"; hidden rows are left out.
std::vector<std::string> Titles(MoveSetEditor& e) {
    std::vector<std::string> out;
    for (engine::Transform* child : e.moveSelectPanelList->transform()->children()) {
        if (!child->gameObject()->activeSelf()) continue;
        if (auto* row = child->gameObject()->GetComponent<bw::MoveEditor>()) out.push_back(row->title->text);
        if (child->gameObject()->GetComponent<bw::ChangeStanceEditor>()) out.push_back("change");
    }
    return out;
}

TEST_F(MoveEditorMenus, ListsAreOrderedAndEachRowOpensItsOwnRecord) {
    MenuSet s;
    MoveSetEditor* e = Open(s.set);
    std::vector<std::string> stances;
    for (auto* row : Rows<bw::StanceEditor>(e->stanceSelectPanelList))
        stances.push_back(row->nameInputField->text());
    EXPECT_EQ(stances, (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_TRUE(Rows<bw::StanceEditor>(e->stanceSelectPanelList)[0]->defaultToggle->isOn());

    Click(Rows<bw::StanceEditor>(e->stanceSelectPanelList)[0]
              ->editButton->GetComponent<engine::RectTransform>());
    ASSERT_EQ(e->selectedStance, s.b);
    EXPECT_EQ(e->animator->currentStance, s.b);
    EXPECT_EQ(Titles(*e), (std::vector<std::string>{"z", "y", "a", "change"}));
    const auto rows = Rows<bw::MoveEditor>(e->moveSelectPanelList);
    // Rows 0 and 1 are the Passive and the PlayAtStart move. Neither is started by a player's
    // input, so their play button, listen button and action dropdown are hidden, while the OnClick
    // move in row 2 shows its play button.
    for (int i : {0, 1}) {
        EXPECT_FALSE(rows[size_t(i)]->playButton->gameObject()->activeSelf());
        EXPECT_FALSE(rows[size_t(i)]->listenInputButton->gameObject()->activeSelf());
        EXPECT_FALSE(rows[size_t(i)]->selectInputDropdown->gameObject()->activeSelf());
    }
    EXPECT_TRUE(rows[2]->playButton->gameObject()->activeSelf());
    EXPECT_TRUE(rows[2]->playButton->GetComponent<bw::PlayMove>());
    // Action options: empty, the moves and Action1..15, no turns or directionals; the move's own selected.
    engine::Dropdown& actions = *rows[2]->selectInputDropdown;
    ASSERT_EQ(actions.options().size(), 20u);
    EXPECT_EQ(
        bw::OrlinUIExtensionMethods::MyExtensions::GetStringValue(actions.options()[actions.value()].get()),
        "Action5");
    for (const auto& o : actions.options()) {
        const std::string v = bw::OrlinUIExtensionMethods::MyExtensions::GetStringValue(o.get());
        EXPECT_EQ(v.find("Turn"), std::string::npos);
        EXPECT_EQ(v.find("Directional"), std::string::npos);
    }

    // Every row opens its own move, with the time at 0.
    for (const std::string name : {"z", "y", "a"}) {
        bw::MoveEditor* row = nullptr;
        for (auto* r : Rows<bw::MoveEditor>(e->moveSelectPanelList))
            if (r->title->text == name) row = r;
        ASSERT_TRUE(row) << name;
        Click(row->editButton->GetComponent<engine::RectTransform>());
        ASSERT_TRUE(e->selectedMove);
        EXPECT_EQ(e->selectedMove->name, name);
        EXPECT_TRUE(e->moveEditorPanel->activeSelf());
        EXPECT_TRUE(e->timeLineInputHolder->activeSelf());
        EXPECT_EQ(e->selectedMoveNameEditor->text(), name);
        Key("escape", true);
        Key("escape", false);
        EXPECT_FALSE(e->selectedMove) << "back to the move list";
        EXPECT_EQ(e->selectedStance, s.b);
    }
    // Two more levels: the first Escape goes from the move list to the stance list. The second has
    // no level left above it, and the scene must still be the editor, as leaving needs an answer
    // first.
    Key("escape", true);
    Key("escape", false);
    EXPECT_FALSE(e->selectedStance);
    Key("escape", true);
    Key("escape", false);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), "MoveEditor") << "the stance list asks to leave";
}

TEST_F(MoveEditorMenus, StanceChangeRowsOfferTheirTargetsAndInputTypes) {
    MenuSet s;
    s.m->stanceGuid = s.a->guid;
    MoveSetEditor* e = Open(s.set, s.b);
    auto* row = Rows<bw::ChangeStanceEditor>(e->moveSelectPanelList).at(0);
    EXPECT_EQ(OptionTexts(*row->selectStanceDropdown), (std::vector<std::string>{"返回上一姿态", "a", "c"}))
        << "never the stance itself";
    EXPECT_EQ(row->selectStanceDropdown->value(), 1);
    EXPECT_EQ(row->selectInputTypeDropdown->options().size(), 2u)
        << "a target and Default: OnClick, HoldDown";
    // The number of input types depends on the stored values, not on whether the target is found:
    // with type Default, any non-empty guid gives two, even the stance's own or an unknown one,
    // and an empty guid gives one. Replace gives one as well. A guid that is not among the offered
    // targets shows option 0, the return to the previous stance.
    struct Case {
        std::string guid;
        bw::stanceChangeType type;
        size_t options;
        int target;
    } cases[] = {{"", bw::stanceChangeType::Default, 1, 0},
                 {s.a->guid, bw::stanceChangeType::Replace, 1, 1},
                 {s.b->guid, bw::stanceChangeType::Default, 2, 0},
                 {"missing", bw::stanceChangeType::Default, 2, 0}};
    for (const Case& c : cases) {
        s.m->stanceGuid = c.guid;
        s.m->stanceChangeType = c.type;
        // Puts each rebuild in a frame of its own, as one that follows a change of level in the
        // same frame would be ignored. The old row is replaced by the rebuild, so it is fetched
        // again before it is read.
        RunFrames(1);
        e->UpdateMoveMenu(true);
        row = Rows<bw::ChangeStanceEditor>(e->moveSelectPanelList).at(0);
        EXPECT_EQ(row->selectInputTypeDropdown->options().size(), c.options) << c.guid;
        EXPECT_EQ(row->selectStanceDropdown->value(), c.target) << c.guid;
    }
    // Choosing a target is one undoable step.
    row->selectStanceDropdown->SetValue(2);
    // Option 2 is stance c in the list of return, a, c. The undo must give back "missing", the
    // guid left by the last case, and not tidy it to an empty one although the dropdown shows
    // option 0 for both.
    EXPECT_EQ(s.m->stanceGuid, s.c->guid);
    Chord({"ctrl", "z"});
    EXPECT_EQ(s.m->stanceGuid, "missing");
}

// Row addresses tell whether a rebuild took place: equal lists mean the request was ignored,
// different ones that new rows were made. Three rows are expected out of four moves, as the stance
// change has another row type.
TEST_F(MoveEditorMenus, ARebuildThatChangesTheLevelBlocksTheRestOfItsFrame) {
    MenuSet s;
    MoveSetEditor* e = Open(s.set);
    RunFrames(1);
    // Sets the field directly instead of calling SelectStance, so that the next UpdateMoveMenu is
    // the call that finds the level changed. It builds the rows and blocks later requests until
    // the next frame.
    e->selectedStance = s.b;
    e->UpdateMoveMenu(true);
    const auto first = Rows<bw::MoveEditor>(e->moveSelectPanelList);
    ASSERT_EQ(first.size(), 3u);
    e->UpdateMoveMenu(true);
    EXPECT_EQ(Rows<bw::MoveEditor>(e->moveSelectPanelList), first) << "the second request did nothing";
    RunFrames(1);
    e->UpdateMoveMenu(true);
    const auto second = Rows<bw::MoveEditor>(e->moveSelectPanelList);
    EXPECT_NE(second, first);
    e->UpdateMoveMenu(true);
    EXPECT_NE(Rows<bw::MoveEditor>(e->moveSelectPanelList), second) << "same level: both rebuilds run";
}

// The rename was made in stance b, but the screen shows stance c when it is undone. The undo has
// to restore the record and also navigate: select b, open the move and refill the name field,
// which would otherwise still say "renamed".
TEST_F(MoveEditorMenus, AnUndoElsewhereBringsItsStanceAndMoveOnScreen) {
    MenuSet s;
    MoveSetEditor* e = Open(s.set, s.b, s.am);
    Type(*e->selectedMoveNameEditor, "renamed");
    EXPECT_EQ(s.am->name, "renamed");
    Key("escape", true);
    Key("escape", false);
    e->SelectStance(s.c);
    RunFrames(1);
    ASSERT_EQ(e->selectedStance, s.c);
    Chord({"ctrl", "z"});
    EXPECT_EQ(s.am->name, "a");
    EXPECT_EQ(e->selectedStance, s.b);
    EXPECT_EQ(e->selectedMove, s.am);
    EXPECT_EQ(e->selectedMoveNameEditor->text(), "a") << "shown as the undo left it, refreshed once";
}

// A Passive move needs a pose for the whole body, so the change of type appends a keyframe at time
// 0 for each joint that has none: 2 wrists + 14 others = 16. It also clears the player input. All
// of this is one undo step, so a single Ctrl+Z must bring back the type, both keyframes and
// Action5.
TEST_F(MoveEditorMenus, PassiveAddsThePoseOfTheOtherJointsAndUndoTakesItAway) {
    MenuSet s;
    MoveSetEditor* e = Open(s.set, s.b, s.am);
    ASSERT_EQ(e->animator->FighterJoints.size(), 16u);
    engine::Dropdown& types = *e->selectedMoveInputTypeEditor;
    EXPECT_EQ(types.options().size(), 5u);
    types.SetValue(3);  // Passive
    EXPECT_EQ(s.am->inputType, bw::inputType::Passive);
    EXPECT_EQ(s.am->jointMoveList.size(), 16u);
    EXPECT_EQ(s.am->playerInput, "");
    // The new keyframes come after the move's own two, so the check starts at index 2.
    for (size_t i = 2; i < 16; ++i) EXPECT_DOUBLE_EQ(s.am->jointMoveList[i]->executionTime, 0);
    Chord({"ctrl", "z"});
    EXPECT_EQ(s.am->inputType, bw::inputType::OnClick);
    EXPECT_EQ(s.am->jointMoveList.size(), 2u);
    EXPECT_EQ(s.am->playerInput, "Action5");
    Chord({"ctrl", "shift", "z"});
    EXPECT_EQ(s.am->jointMoveList.size(), 16u) << "Ctrl+Shift+Z redoes, and only redoes";
}

// The cases run one after another on the same move, so "abc" and the empty text expect -1 because
// the case before them set it. A comma counts as the decimal point: "12,345" is 12.345 and is
// capped at 10, and "0,456" is rounded to 0.46. A negative duration is stored as it is, but the
// slider's maximum stops at 0.
TEST_F(MoveEditorMenus, DurationsParseRoundAndCapAtTenSeconds) {
    MenuSet s;
    MoveSetEditor* e = Open(s.set, s.b, s.am);
    struct Case {
        const char* typed;
        float duration;
    } cases[] = {{"12,345", 10}, {"0,456", 0.46f}, {"0", 0},     {"-1", -1},
                 {"abc", -1},    {"", -1},         {"2.5", 2.5f}};
    for (const Case& c : cases) {
        Type(*e->MoveDurationField, c.typed);
        EXPECT_FLOAT_EQ(s.am->duration, c.duration) << c.typed;
        EXPECT_FLOAT_EQ(e->timeLineSlider->maxValue(), std::max(0.0f, s.am->duration)) << c.typed;
    }
    engine::EventSystem::current()->SetSelectedGameObject(nullptr);  // shortcuts wait while a field is edited
    // Seven entries, five steps: the two that hold no number change nothing. Undoing all five must
    // lead back through every value to the move's first duration of 1, in the field as well as in
    // the record.
    const size_t steps = CommandInvoker::UndoCount();
    EXPECT_EQ(steps, 5u) << "letters and an empty field make no step";
    for (size_t i = 0; i < steps; ++i) Chord({"ctrl", "z"});
    EXPECT_FLOAT_EQ(s.am->duration, 1);
    EXPECT_EQ(e->MoveDurationField->text(), "1");
}

TEST_F(MoveEditorMenus, ListeningTakesTheNextPressOnly) {
    MenuSet s;
    MoveSetEditor* e = Open(s.set, s.b);
    // Looks the row up afresh on each call, since assigning an input can rebuild the list. The
    // cast in the last return is needed: a lambda without a declared return type must have the
    // same type in each return, and a plain nullptr has a type of its own.
    auto row = [&] {
        for (auto* r : Rows<bw::MoveEditor>(e->moveSelectPanelList))
            if (r->title->text == "a") return r;
        return static_cast<bw::MoveEditor*>(nullptr);
    };
    // By key: L is Action3.
    Click(row()->listenInputButton->GetComponent<engine::RectTransform>());
    ASSERT_EQ(e->listenActionForMove, s.am);
    ASSERT_TRUE(e->listenActionForMoveDialog);
    EXPECT_EQ(e->listenActionForMoveDialog->textField->text, "请按任意动作键");
    // The press itself assigns and ends the listening within its frame, which is why both are
    // checked before the key is released. The release then finds nothing listening.
    Key("l", true);
    EXPECT_EQ(s.am->playerInput, "Action3");
    EXPECT_FALSE(e->listenActionForMove);
    Key("l", false);
    EXPECT_EQ(s.am->playerInput, "Action3") << "the release assigns nothing";
    RunFrames(1);
    EXPECT_FALSE(e->listenActionForMoveDialog);
    EXPECT_EQ(Titles(*e).size(), 4u);

    // By the pad: the south button that submits the listen button is Action8, and is not taken.
    engine::Gamepad& pad = engine::InputSystem::AddVirtualGamepad("editor-pad");
    RunFrames(1);
    // The pad has no pointer, so the listen button is given the focus and the south button submits
    // it. That one press both opens the prompt and is a playable action, and the prompt must not
    // take it as its answer.
    engine::EventSystem::current()->SetSelectedGameObject(row()->listenInputButton->gameObject());
    RunFrames(1);
    engine::InputSystem::QueueButton(pad, "buttonSouth", true);
    RunFrames(1);
    ASSERT_EQ(e->listenActionForMove, s.am) << "the south button opened the prompt";
    engine::InputSystem::QueueButton(pad, "buttonSouth", false);
    RunFrames(1);
    EXPECT_EQ(e->listenActionForMove, s.am) << "its release neither assigns nor ends it";
    EXPECT_EQ(s.am->playerInput, "Action3");
    // playerInput reads Action3 before and after this press, so the value alone cannot show that
    // it was taken. The undo count does: one step for L and a second for the east button.
    engine::InputSystem::QueueButton(pad, "buttonEast", true);
    RunFrames(1);
    engine::InputSystem::QueueButton(pad, "buttonEast", false);
    RunFrames(1);
    EXPECT_FALSE(e->listenActionForMove);
    EXPECT_EQ(s.am->playerInput, "Action3");
    EXPECT_EQ(CommandInvoker::UndoCount(), 2u);

    // Escape ends it and assigns nothing; the menu level stays.
    e->ListenInputMove(s.am, nullptr);
    // Opens the prompt without a row or a button. Escape must be used up by the prompt, so stance
    // b stays selected, the undo count stays at 2, and the Generic controls are enabled again for
    // the menus.
    RunFrames(1);
    Key("escape", true);
    Key("escape", false);
    EXPECT_FALSE(e->listenActionForMove);
    EXPECT_EQ(e->selectedStance, s.b);
    EXPECT_EQ(CommandInvoker::UndoCount(), 2u);
    EXPECT_TRUE(e->userControls->Generic().enabled());
}

// ---- Timeline
// ----------------------------------------------------------------------------------------------

using MoveEditorTimeline = MoveEditorTest;

// Three joints share the time 0.5, so their dots stack in one column. The fourth keyframe is for
// the hip again, at 1.6, which gives a drag of the first hip keyframe something to replace. The
// base struct is built first, so `move` exists when its list is filled.
struct TimelineSet : SmallSet {
    std::shared_ptr<bw::JointMove> hip = Keyframe(bw::JointType::HIP, 0.5),
                                   neck = Keyframe(bw::JointType::NECK, 0.5),
                                   spine = Keyframe(bw::JointType::SPINE1, 0.5),
                                   laterHip = Keyframe(bw::JointType::HIP, 1.6);
    TimelineSet() { move->jointMoveList = {hip, neck, spine, laterHip}; }
};

// The canvases are updated first because a dot's screen rectangle is only current after the layout
// has run. When no dot shows the keyframe, the failure is recorded but the test goes on with the
// point (0, 0), so later failures may just be its consequence.
Vector2 DotCentre(MoveSetEditor& e, const std::shared_ptr<bw::JointMove>& k) {
    engine::Canvas::ForceUpdateCanvases();
    for (const bw::MoveDot& d : e.moveDots)
        if (d.SingleMove == k) return d.rectTransform->screenRect().center();
    ADD_FAILURE() << "no dot";
    return {};
}

TEST_F(MoveEditorTimeline, DotsStackInTheSceneAndTheHolderGrows) {
    TimelineSet s;
    MoveSetEditor* e = Open(s.set, s.stance, s.move);
    ASSERT_EQ(e->moveDots.size(), 4u);
    // Dots in a column are 12 apart, starting at -6: the third is at -6 - 2 x 12 = -30. The row is
    // at least 200 high, which three dots do not fill.
    EXPECT_FLOAT_EQ(e->moveDots[0].positionY, -6);
    EXPECT_FLOAT_EQ(e->moveDots[2].positionY, -30);
    EXPECT_FLOAT_EQ(e->timeLineRowRectTransform->sizeDelta.y, 200);
    EXPECT_FLOAT_EQ(e->timeLineRowRectTransform->sizeDelta.x, 1900);
    EXPECT_FLOAT_EQ(e->timeLineJointRectTransform->sizeDelta.x, 1886);
    // The screen places what the arithmetic says: a dot at 0.5 s of 2 s sits a quarter along from x 6.
    EXPECT_NEAR(DotCentre(*e, s.hip).x, 6 + 1886 * 0.25f, 0.5f);

    for (int i = 0; i < 14; ++i) s.move->jointMoveList.push_back(Keyframe(bw::JointType::KNEE_LEFT, 0.5));
    e->UpdateTimeLineMoves();
    // Fourteen more at the same time make a column of 17: the last dot is at -6 - 16 x 12 = -198
    // and the row needs 17 x 12 = 204. The holder grows by the 4 that exceed 200.
    EXPECT_FLOAT_EQ(e->moveDots.back().positionY, -198);
    EXPECT_FLOAT_EQ(e->timeLineRowRectTransform->sizeDelta.y, 204);
    EXPECT_FLOAT_EQ(e->timeLineHolderRectTransform->sizeDelta.y, 4);

    // More dots than the pool: it grows, names stay unique, and a smaller move hands them back.
    for (int i = 0; i < 600; ++i) s.move->jointMoveList.push_back(Keyframe(bw::JointType::HIP, i * 0.003));
    e->UpdateTimeLineMoves();
    // 4 + 14 + 600 = 618 dots, one for each keyframe. After the list shrinks, the dots in use and
    // those in the pool must still add up to this number.
    EXPECT_EQ(e->moveDots.size(), 618u);
    std::vector<std::string> names;
    for (const auto& d : e->moveDots) names.push_back(d.Name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
    s.move->jointMoveList.resize(4);
    e->UpdateTimeLineMoves();
    EXPECT_EQ(e->moveDots.size() + e->pool_moveDot.size(), 618u) << "dots are never destroyed";
}

TEST_F(MoveEditorTimeline, ThePointerSetsTheTimeAlongTheRow) {
    TimelineSet s;
    MoveSetEditor* e = Open(s.set, s.stance, s.move);
    engine::Canvas::ForceUpdateCanvases();
    // Twenty pixels above the row's bottom edge, away from the dots, which hang from its top. A
    // press on a dot would select its keyframe instead of setting the time by the pointer.
    const float y = e->timeLineRowRectTransform->screenRect().yMin() + 20;
    // The time runs from x 6 to x 6 + 1886 = 1892, so those two points give exactly 0 and the full
    // 2 s. The points 2 and 1910 lie outside on either side and are held to the ends, and the
    // middle gives 1.
    struct Case {
        float x, time;
    } cases[] = {{6, 0}, {2, 0}, {1892, 2}, {1910, 2}, {6 + 1886 * 0.5f, 1}};
    for (const Case& c : cases) {
        Click(Vector2{c.x, y});
        EXPECT_FLOAT_EQ(e->timeLineSlider->value(), c.time) << c.x;
    }
    // Dragging follows; the line follows the slider.
    Drag({{6, y}, {6 + 1886 * 0.25f, y}, {6 + 1886 * 0.75f, y}});
    EXPECT_FLOAT_EQ(e->timeLineSlider->value(), 1.5f);
    EXPECT_NEAR(e->timeLineRectTransform->anchoredPosition.x, 1886 * 0.75f + 7, 0.01f);

    Type(*e->MoveCurrentTimeField, "0,256");
    EXPECT_FLOAT_EQ(e->timeLineSlider->value(), 0.26f);
    EXPECT_EQ(e->MoveCurrentTimeField->text(), "0.26");
    Type(*e->MoveCurrentTimeField, "5");
    EXPECT_FLOAT_EQ(e->timeLineSlider->value(), 0.26f) << "past the end: shown, not moved";
    EXPECT_EQ(e->MoveCurrentTimeField->text(), "5");
}

// Follows the selection through its two parts: selectedSingleMove is the primary, and
// selectedJointMoves holds the secondaries without it. With Shift held, each newly pressed dot
// becomes the primary and the old primary joins the secondaries: a, then b with {a}, then c with
// {a, b}.
TEST_F(MoveEditorTimeline, PressingDotsSelectsAndShiftKeepsTheSelection) {
    TimelineSet s;
    s.move->jointMoveList = {Keyframe(bw::JointType::HIP, 0.2), Keyframe(bw::JointType::NECK, 0.8),
                             Keyframe(bw::JointType::SPINE1, 1.4)};
    // Copies the shared pointers out of the list, so a, b and c keep naming the same keyframes
    // whatever later happens to the order of the list.
    auto [a, b, c] = std::tuple{s.move->jointMoveList[0], s.move->jointMoveList[1], s.move->jointMoveList[2]};
    MoveSetEditor* e = Open(s.set, s.stance, s.move);
    Click(DotCentre(*e, a));
    EXPECT_EQ(e->selectedSingleMove, a);
    EXPECT_FLOAT_EQ(e->timeLineSlider->value(), 0.2f) << "the time goes to the keyframe";
    engine::InputSystem::QueueKey("shift", true);
    Click(DotCentre(*e, b));
    Click(DotCentre(*e, c));
    EXPECT_EQ(e->selectedSingleMove, c);
    EXPECT_EQ(e->selectedJointMoves, (bw::KeyframeList{a, b}));
    Click(DotCentre(*e, c));
    EXPECT_EQ(e->selectedSingleMove, c) << "the primary pressed again stays selected";
    Click(DotCentre(*e, a));
    EXPECT_EQ(e->selectedSingleMove, a) << "a secondary pressed becomes the primary";
    EXPECT_EQ(e->selectedJointMoves, (bw::KeyframeList{b, c}));
    engine::InputSystem::QueueKey("shift", false);
    RunFrames(1);
    EXPECT_EQ(e->moveDots[0].dotImage->color, bw::TimelineLayout::PrimaryColor());
    EXPECT_EQ(e->moveDots[1].dotImage->color, bw::TimelineLayout::SecondaryColor());

    // A box drawn with Shift from the row takes the dots inside it.
    e->SetSelectedSingleMove(nullptr);
    const Vector2 pb = DotCentre(*e, b), pc = DotCentre(*e, c);
    engine::InputSystem::QueueKey("shift", true);
    Drag({{pb.x - 30, pb.y + 4}, {pc.x + 30, pc.y - 8}});
    engine::InputSystem::QueueKey("shift", false);
    RunFrames(1);
    EXPECT_EQ(e->selectedSingleMove, b);
    EXPECT_EQ(e->selectedJointMoves, (bw::KeyframeList{c}));
}

TEST_F(MoveEditorTimeline, ADragOfThreeIsOneUndoStepAndADropOntoAKeyframeReplacesIt) {
    TimelineSet s;
    MoveSetEditor* e = Open(s.set, s.stance, s.move);
    e->SetSelectedSingleMove(s.hip);
    e->AddSingleMoveToSelection(s.neck);
    e->AddSingleMoveToSelection(s.spine);
    e->UpdateTimeLineMoves();
    const Vector2 from = DotCentre(*e, s.hip);
    const float step = 1886.0f * 0.1f / 2.0f;  // 0.1 s of 2 s
    // The pointer travels 94.3 pixels in two moves, yet the whole drag must count as one undo
    // step. The times are compared as doubles, so the drop has to give 0.6 itself and not a value
    // that is off by the rounding of pixels.
    Drag({from, {from.x + step / 2, from.y}, {from.x + step, from.y}});
    EXPECT_DOUBLE_EQ(s.hip->executionTime, 0.6);
    EXPECT_DOUBLE_EQ(s.neck->executionTime, 0.6);
    EXPECT_DOUBLE_EQ(s.spine->executionTime, 0.6);
    EXPECT_EQ(CommandInvoker::UndoCount(), 1u);
    Chord({"ctrl", "z"});
    for (const auto& k : {s.hip, s.neck, s.spine}) EXPECT_DOUBLE_EQ(k->executionTime, 0.5);

    // The hip alone onto the later hip keyframe: that one goes, undo brings it back.
    e->SetSelectedSingleMove(s.hip);
    const Vector2 hip = DotCentre(*e, s.hip), target = DotCentre(*e, s.laterHip);
    // Both keyframes belong to the hip, and a joint can't keep two at one time, so the dropped one
    // replaces the other. The undo must reverse both halves: the moved time and the removed
    // keyframe, which has to come back exactly once.
    Drag({hip, {target.x, hip.y}});
    EXPECT_DOUBLE_EQ(s.hip->executionTime, 1.6);
    EXPECT_EQ(std::count(s.move->jointMoveList.begin(), s.move->jointMoveList.end(), s.laterHip), 0);
    Chord({"ctrl", "z"});
    EXPECT_DOUBLE_EQ(s.hip->executionTime, 0.5);
    EXPECT_EQ(std::count(s.move->jointMoveList.begin(), s.move->jointMoveList.end(), s.laterHip), 1);
}

TEST_F(MoveEditorTimeline, ThePlayLineRunsAcrossTheMoveAndStartsOver) {
    TimelineSet s;
    MoveSetEditor* e = Open(s.set, s.stance, s.move);
    engine::RectTransform& line = *e->timeLinePlayMoveRectTransform;
    EXPECT_FLOAT_EQ(line.anchoredPosition.x, -1000);
    engine::Canvas::ForceUpdateCanvases();
    // The play button works while it is held, so the test presses and releases in separate calls.
    // At rest the line is parked at x -1000, outside the row, and must be back there after the
    // release.
    MoveTo(e->playSelectedMoveButton->GetComponent<engine::RectTransform>()->screenRect().center());
    Button(true);
    EXPECT_TRUE(e->playingSelectedMove);
    // The press took the first frame, so 59 more make 60, or 1 s. The line is then halfway, at
    // 1886 x 0.5 + 7 = 950. The tolerance of 2 percent of the width is 0.04 s of this move, a
    // little over two frames.
    RunFrames(59);  // 1 s of 2
    EXPECT_NEAR(line.anchoredPosition.x, 1886 * 0.5f + 7, 1886 * 0.02f);
    RunFrames(90);  // 2.5 s: half a second into the second run
    EXPECT_NEAR(line.anchoredPosition.x, 1886 * 0.25f + 7, 1886 * 0.02f);
    Button(false);
    EXPECT_FALSE(e->playingSelectedMove);
    EXPECT_FLOAT_EQ(line.anchoredPosition.x, -1000);
}

// ---- Move play button
// --------------------------------------------------------------------------------------

using MoveEditorPlayButton = MoveEditorTest;

TEST_F(MoveEditorPlayButton, ClickMovesPlayOutAndHeldMovesEndWithThePress) {
    MenuSet s;
    // Keyframes later than 0 give both moves something still to run when they are checked. The
    // held one lies at 2.5 s of a 3 s move, far beyond the few frames of this test, so when it
    // stops, the release or the lost row stopped it and not its own end.
    s.am->jointMoveList = {Keyframe(bw::JointType::HIP, 0.5)};
    auto held = MakeMove("held", bw::inputType::HoldDown, 3);
    held->jointMoveList = {Keyframe(bw::JointType::NECK, 2.5)};
    s.b->moveList.push_back(held);
    MoveSetEditor* e = Open(s.set, s.b);
    auto button = [&](const std::string& name) {
        for (auto* r : Rows<bw::MoveEditor>(e->moveSelectPanelList))
            if (r->title->text == name) return r->playButton.get();
        return static_cast<engine::Button*>(nullptr);
    };
    // Counts by the identity of the move, so one move's running joints are never mistaken for
    // those of the other that was started before it.
    auto running = [&](const std::shared_ptr<bw::Move>& m) {
        return std::count_if(e->animator->RunningSingleMoves.begin(), e->animator->RunningSingleMoves.end(),
                             [&](const bw::RunningSingleMove* r) { return r->move == m; });
    };
    engine::Canvas::ForceUpdateCanvases();
    Click(button("a")->GetComponent<engine::RectTransform>());
    EXPECT_GT(running(s.am), 0) << "an OnClick move plays on after the release";

    // Held: pressed, dragged off the button, released elsewhere.
    const Vector2 at = button("held")->GetComponent<engine::RectTransform>()->screenRect().center();
    MoveTo(at);
    Button(true);
    EXPECT_GT(running(held), 0);
    MoveTo({at.x - 300, at.y - 300});
    RunFrames(5);
    EXPECT_GT(running(held), 0) << "plays while held";
    Button(false);
    EXPECT_EQ(running(held), 0) << "the release elsewhere still reaches the button";

    // Held, and the row destroyed by a rebuild while pressed.
    MoveTo(at);
    Button(true);
    EXPECT_GT(running(held), 0);
    RunFrames(1);
    // Replaces the rows while the button is down, so the pressed button goes away and can't
    // receive the release. The move has to end with its row, before the mouse button comes up, or
    // it would play on with nothing left to stop it.
    e->UpdateMoveMenu(true);
    RunFrames(1);
    EXPECT_EQ(running(held), 0);
    Button(false);
}

}  // namespace
}  // namespace bwtest
