// A scripted editing session through the real dispatch (virtual mouse, keyboard, pad), at 1280 x 720 and
// 1920 x 1080, in a temporary data folder: a new set from the lobby picker, stances and moves added, renamed
// and set up, an action by listening, then a built-in copy whose attack keyframes are dragged, undone and
// redone across levels. After each step the set is saved through the store and the file compared with the
// expected text (GUIDs numbered in order of appearance): tests/data/editor/move_editor_session.golden for the
// new set (BLADEWORK_WRITE_GOLDEN=1 rewrites it), the built-in copy against an independently edited copy.
//
// With BLADEWORK_EDITOR_SCREENSHOT=<file.png> and a display, the 1280 x 720 run happens in a window and the
// screen is saved at its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_pipeline.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "src/editor/editor_rows.h"
#include "src/modes/player_canvas_controller.h"
#include "src/movesets/move_set_helpers.h"
#include "src/movesets/move_set_json.h"
#include "tests/content/move_editor_fixture.h"

namespace bwtest {
namespace {

using bw::MoveSetEditor;
using engine::Vector2;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// GUIDs become "guid-1", "guid-2", ... in order of first appearance.
std::string NumberGuids(const std::string& text) {
    static const std::regex guid("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
    std::vector<std::string> seen;
    std::string out;
    auto begin = std::sregex_iterator(text.begin(), text.end(), guid);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        out += text.substr(last, size_t(it->position()) - last);
        auto found = std::find(seen.begin(), seen.end(), it->str());
        if (found == seen.end()) {
            seen.push_back(it->str());
            found = seen.end() - 1;
        }
        out += "guid-" + std::to_string(found - seen.begin() + 1);
        last = size_t(it->position() + it->length());
    }
    return out + text.substr(last);
}

class MoveEditorSession : public MoveEditorTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        MoveEditorTest::SetUp();
        Resolution(GetParam().first, GetParam().second);
    }
    MoveSetEditor& editor() { return *MoveSetEditor::singleton; }
    /// Saves the edited set through the store and returns the file as written.
    std::string Saved() {
        const bw::MoveSetSaveResult result = bw::MoveSetHelpers::SaveMoveSetJson(*editor().moveSet);
        EXPECT_TRUE(result) << "save";
        return ReadFile(
            bw::MoveSetHelpers::StoreFilePath(bw::MoveSetHelpers::StoreKeyFromFileName(result.fileName)));
    }
    void Step(const std::string& name) { transcript_ += "== " + name + "\n" + NumberGuids(Saved()) + "\n"; }
    template <class Row>
    Row* RowNamed(const engine::Ref<engine::GameObject>& list, const std::string& name) {
        for (engine::Transform* child : list->transform()->children()) {
            if (!child->gameObject()->activeSelf()) continue;
            auto* row = child->gameObject()->GetComponent<Row>();
            if (!row) continue;
            if constexpr (std::is_same_v<Row, bw::StanceEditor>) {
                if (row->nameInputField->text() == name) return row;
            } else {
                if (row->title->text == name) return row;
            }
        }
        return nullptr;
    }
    /// Clicks a button, first turning the mouse wheel over its list until the button shows.
    void ClickButton(const engine::Ref<engine::Button>& b) {
        auto* rect = b->GetComponent<engine::RectTransform>();
        if (auto* scroll = b->GetComponentInParent<engine::ScrollRect>())
            for (int i = 0; i < 100; ++i) {
                engine::Canvas::ForceUpdateCanvases();
                const engine::Rect view = scroll->viewport->screenRect();
                const Vector2 at = rect->screenRect().center();
                if (view.Contains(at)) break;
                MoveTo(view.center());
                engine::InputSystem::QueueValue(mouse(), "scroll",
                                                Vector2{0, at.y < view.yMin() ? -1.0f : 1.0f});
                RunFrames(1);
            }
        Click(rect);
    }
    void Escape() {
        Key("escape", true);
        Key("escape", false);
    }

    std::string transcript_;
};

TEST_P(MoveEditorSession, NewSetThenABuiltInCopySavedAfterEachStep) {
    const char* screenshot = std::getenv("BLADEWORK_EDITOR_SCREENSHOT");
    const bool windowed = screenshot && GetParam().first == 1280 && std::getenv("DISPLAY");
    if (windowed) {
        engine::RenderPipeline::Options o;
        o.window.width = 1280;
        o.window.height = 720;
        o.window.vSyncCount = 0;
        ASSERT_TRUE(engine::RenderPipeline::Initialize(o));
    }

    // --- A new set from the picker (a set must be picked first; the list's buttons sit in a scroll view).
    Load("LobbyMoveEditor");
    auto* picker = engine::FindObjectOfType<bw::PlayerCanvasController>();
    ASSERT_TRUE(picker);
    ASSERT_FALSE(picker->moveSetButtonList.empty());
    picker->moveSetButtonList.front()->onClick.Invoke();
    RunFrames(1);
    ClickButton(picker->newMoveSetButton);
    for (int i = 0; i < 60 && engine::SceneManager::GetActiveScene().name() != "MoveEditor"; ++i)
        RunFrames(1);
    RunFrames(2);
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), "MoveEditor");
    CloseHelp();
    MoveSetEditor& e = editor();
    EXPECT_EQ(e.moveSet->name, "招式0");
    Step("new set");

    // --- Two stances, renamed, the second made the default.
    ClickButton(engine::Ref<engine::Button>(e.stanceSelectPanel->transform()
                                                ->Find("AddStanceButton")
                                                ->gameObject()
                                                ->GetComponent<engine::Button>()));
    ClickButton(engine::Ref<engine::Button>(e.stanceSelectPanel->transform()
                                                ->Find("AddStanceButton")
                                                ->gameObject()
                                                ->GetComponent<engine::Button>()));
    Step("two stances");
    Type(*RowNamed<bw::StanceEditor>(e.stanceSelectPanelList, "")->nameInputField, "Guard");
    Type(*RowNamed<bw::StanceEditor>(e.stanceSelectPanelList, "")->nameInputField, "Attack");
    Step("stances named");
    Click(RowNamed<bw::StanceEditor>(e.stanceSelectPanelList, "Attack")
              ->defaultToggle->GetComponent<engine::RectTransform>());
    Step("Attack default");

    // --- In "Attack": two moves and a stance change.
    ClickButton(RowNamed<bw::StanceEditor>(e.stanceSelectPanelList, "Attack")->editButton);
    ASSERT_EQ(e.selectedStance->name, "Attack");
    auto addMove = engine::Ref<engine::Button>(
        e.moveSelectPanel->transform()->Find("AddMoveButton")->gameObject()->GetComponent<engine::Button>());
    ClickButton(addMove);
    ClickButton(addMove);
    ClickButton(engine::Ref<engine::Button>(e.moveSelectPanel->transform()
                                                ->Find("AddStanceChangeButton")
                                                ->gameObject()
                                                ->GetComponent<engine::Button>()));
    Step("moves added");

    // The first move: name, duration, layer.
    ClickButton(RowNamed<bw::MoveEditor>(e.moveSelectPanelList, "")->editButton);
    ASSERT_TRUE(e.selectedMove);
    Type(*e.selectedMoveNameEditor, "Slash");
    Type(*e.MoveDurationField, "0,75");
    e.selectedMoveLayerEditor->SetValue(3);  // a choice in the open list
    engine::EventSystem::current()->SetSelectedGameObject(nullptr);
    Escape();
    Step("Slash");
    // The second: name, Passive.
    ClickButton(RowNamed<bw::MoveEditor>(e.moveSelectPanelList, "")->editButton);
    Type(*e.selectedMoveNameEditor, "Stand");
    e.selectedMoveInputTypeEditor->SetValue(3);
    engine::EventSystem::current()->SetSelectedGameObject(nullptr);
    Escape();
    Step("Stand passive");
    // Slash takes Action3 by listening: L.
    ClickButton(RowNamed<bw::MoveEditor>(e.moveSelectPanelList, "Slash")->listenInputButton);
    Key("l", true);
    Key("l", false);
    Step("Slash on Action3");
    // Undo and redo from the stance list.
    Escape();
    ASSERT_FALSE(e.selectedStance);
    Chord({"ctrl", "z"});
    ASSERT_TRUE(e.selectedStance) << "the undo brings its stance on screen";
    EXPECT_EQ(e.selectedStance->name, "Attack");
    Step("undone");
    Chord({"ctrl", "shift", "z"});
    Step("redone");

    // --- A built-in copy from the picker: three attack keyframes dragged by 0.1 s.
    Load("LobbyMoveEditor");
    picker = engine::FindObjectOfType<bw::PlayerCanvasController>();
    auto katana = bw::MoveSetHelpers::GetMovesetByName("moveset_basic_katana");
    ASSERT_TRUE(katana);
    const bw::MoveSetList listed = picker->ListedMoveSets();
    for (size_t i = 0; i < listed.size() && i < picker->moveSetButtonList.size(); ++i)
        if (listed[i]->guid == katana->guid) picker->moveSetButtonList[i]->onClick.Invoke();
    RunFrames(1);
    ClickButton(picker->selectMoveSetButton);
    for (int i = 0; i < 60 && !MoveSetEditor::singleton; ++i) RunFrames(1);
    RunFrames(2);
    ASSERT_TRUE(MoveSetEditor::singleton);
    MoveSetEditor& c = editor();
    EXPECT_NE(c.moveSet->guid, katana->guid) << "a copy";
    const std::string before = Saved();
    bw::StanceEditor* main = nullptr;
    for (engine::Transform* child : c.stanceSelectPanelList->transform()->children())
        if (auto* row = child->gameObject()->GetComponent<bw::StanceEditor>();
            row && row->defaultToggle->isOn())
            main = row;
    ASSERT_TRUE(main);
    ClickButton(main->editButton);
    std::shared_ptr<bw::Move> attack;
    for (const auto& m : c.selectedStance->moveList)
        if (m->playerInput == "Action3") attack = m;
    ASSERT_TRUE(attack);
    bw::MoveEditor* attackRow = nullptr;
    for (engine::Transform* child : c.moveSelectPanelList->transform()->children())
        if (auto* row = child->gameObject()->GetComponent<bw::MoveEditor>();
            row && row->title->text == attack->name)
            attackRow = row;
    ASSERT_TRUE(attackRow);
    ClickButton(attackRow->editButton);
    ASSERT_EQ(c.selectedMove, attack);
    // The first three keyframes at 0.32 s (stacked in one column): Shift-clicked, then dragged.
    std::vector<std::shared_ptr<bw::JointMove>> three;
    for (const auto& k : attack->jointMoveList)
        if (three.size() < 3 && std::abs(k->executionTime - 0.32) < 0.001) three.push_back(k);
    ASSERT_EQ(three.size(), 3u);
    auto dotOf = [&](const std::shared_ptr<bw::JointMove>& k) {
        engine::Canvas::ForceUpdateCanvases();
        for (const bw::MoveDot& d : c.moveDots)
            if (d.SingleMove == k) return d.rectTransform->screenRect().center();
        return Vector2{};
    };
    engine::InputSystem::QueueKey("shift", true);
    for (const auto& k : three) Click(dotOf(k));
    engine::InputSystem::QueueKey("shift", false);
    RunFrames(1);
    ASSERT_EQ(c.selectedSingleMove, three[2]);
    const float step = (float(GetParam().first) - 34) * 0.1f / attack->duration;
    const Vector2 from = dotOf(three[2]);
    Drag({from, {from.x + step * 0.5f, from.y}, {from.x + step, from.y}});
    for (const auto& k : three) EXPECT_DOUBLE_EQ(k->executionTime, 0.42);

    // Expected: the copy as saved before with these three keyframes at 0.42, edited apart from the editor.
    auto expectShifted = [&] {
        bw::MoveSet expected = bw::MoveSetJson::ReadMoveSet(before).value->DeepCopy();
        expected.fileName = c.moveSet->fileName;
        for (const auto& stance : expected.stanceList)
            for (const auto& m : stance->moveList)
                if (m->guid == attack->guid) {
                    // Each lands on its joint's keyframe at 0.42, which the drop replaces.
                    auto& list = m->jointMoveList;
                    auto moved = [&](const bw::JointMove& k, double t) {
                        return std::abs(k.executionTime - t) < 0.001 &&
                               std::any_of(three.begin(), three.end(),
                                           [&](const auto& d) { return d->joint == k.joint; });
                    };
                    list.erase(std::remove_if(list.begin(), list.end(),
                                              [&](const auto& k) { return moved(*k, 0.42); }),
                               list.end());
                    for (const auto& k : list)
                        if (moved(*k, 0.32)) k->executionTime = 0.42;
                }
        return StoredValues(expected);
    };
    // The move view sorts a move's keyframes for playing: their order in the file may change, no value.
    auto savedValues = [&] { return StoredValues(*bw::MoveSetJson::ReadMoveSet(Saved()).value); };
    const std::vector<std::string> original = StoredValues(*bw::MoveSetJson::ReadMoveSet(before).value);
    const std::vector<std::string> shifted = expectShifted();
    EXPECT_TRUE(savedValues() == shifted) << "dragged";
    // Up two levels, undo: the editor goes back to the attack; redo likewise.
    Escape();
    Escape();
    ASSERT_FALSE(c.selectedStance);
    Chord({"ctrl", "z"});
    EXPECT_EQ(c.selectedMove, attack);
    EXPECT_TRUE(savedValues() == original) << "undone from the stance list";
    Escape();
    Chord({"ctrl", "shift", "z"});
    EXPECT_EQ(c.selectedMove, attack);
    EXPECT_TRUE(savedValues() == shifted) << "redone from the move list";

    if (windowed) {
        // The attack in the move view: primary and secondaries selected, the time line at their time.
        c.SetSelectedSingleMove(three[0]);
        c.AddSingleMoveToSelection(three[1]);
        c.AddSingleMoveToSelection(three[2]);
        c.UpdateTimeLineMoves();
        MoveTo({200, 100});
        RunFrames(30);
        engine::RenderPipeline::RequestScreenshot(screenshot, 0);
        for (int i = 0; i < 10 && !engine::RenderPipeline::screenshotTaken(); ++i) RunFrames(1);
        EXPECT_TRUE(engine::RenderPipeline::screenshotTaken());
        engine::RenderPipeline::Shutdown();
    }

    // --- The new set's transcript against its golden file (the same at every resolution).
    const std::string golden = std::string(BLADEWORK_TEST_DATA_DIR) + "/editor/move_editor_session.golden";
    if (std::getenv("BLADEWORK_WRITE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << transcript_;
    } else {
        EXPECT_TRUE(transcript_ == ReadFile(golden)) << "see " << golden << "; this run gave:\n"
                                                     << transcript_;
    }
}

INSTANTIATE_TEST_SUITE_P(Resolutions, MoveEditorSession,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace bwtest
