#pragma once
// The "MoveEditor" scene opened from the start-up menu with virtual mouse, keyboard and pads, as the
// editor's tests and its scripted session drive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/editor/move_editor_scene.h"
#include "content/modes/lobby_scenes.h"
#include "content/modes/main_menu_scene.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "src/editor/command_invoker.h"
#include "src/editor/move_editor_help_manager.h"
#include "src/editor/move_set_editor.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_json.h"
#include "src/ui/basic_dialogs.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// The stored form of the set, each move's keyframes as a sorted list of their own stored forms.
inline std::vector<std::string> StoredValues(const bw::MoveSet& set) {
    std::vector<std::string> out;
    bw::MoveSet copy = set.DeepCopy();
    for (const auto& stance : copy.stanceList)
        for (const auto& move : stance->moveList) {
            std::vector<std::string> keys;
            for (const auto& k : move->jointMoveList)
                keys.push_back(bw::MoveSetJson::Write(*k, bw::MoveSetJsonForm::File));
            std::sort(keys.begin(), keys.end());
            out.insert(out.end(), keys.begin(), keys.end());
            move->jointMoveList.clear();
        }
    out.push_back(bw::MoveSetJson::Write(copy, bw::MoveSetJsonForm::File));
    return out;
}

class MoveEditorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrMinimum(engine::LogType::Exception);
        engine::InputSystem::Reset();
        engine::InputSystem::Initialize({});
        bw::CompositionRoot::Install();
        bw::RegisterMainMenuScene();
        bw::LobbyScenes::Register();
        bw::MoveEditorScene::Register();
        bw::CommandInvoker::ClearAll();
        bw::MoveSetEditor::isPY = false;
        Resolution(1920, 1080);
        Load("MainMenu");
    }
    void TearDown() override {
        bw::SceneManagerWithParameters::parameters.reset();
        bw::CommandInvoker::ClearAll();
        engine::InputSystem::Reset();
        EngineTest::TearDown();
    }
    static void Resolution(int w, int h) {
        engine::Screen::SetResolution(w, h, engine::FullScreenMode::Windowed);
    }
    void Load(const std::string& scene, std::optional<bw::SceneParameters> parameters = std::nullopt) {
        ASSERT_TRUE(bw::SceneManagerWithParameters::LoadScene(scene, std::move(parameters))) << scene;
        const auto& op = bw::SceneManagerWithParameters::sceneLoadOperation;
        for (int i = 0; i < 120 && op && !op->isDone(); ++i) RunFrames(1);
        RunFrames(2);
        ASSERT_EQ(engine::SceneManager::GetActiveScene().name(), scene);
    }
    /// The editor on set (absent: none handed in), at a stance and move when given.
    bw::MoveSetEditor* Open(std::shared_ptr<bw::MoveSet> set, std::shared_ptr<bw::Stance> stance = nullptr,
                            std::shared_ptr<bw::Move> move = nullptr) {
        bw::SceneParameters p;
        if (set) p["MoveSet"] = set;
        if (stance) p["SelectedStance"] = stance;
        if (move) p["SelectedMove"] = move;
        Load("MoveEditor", p);
        CloseHelp();
        return bw::MoveSetEditor::singleton.get();
    }
    /// The help that opens by itself on a folder's first visit.
    void CloseHelp() {
        if (auto* help = engine::FindObjectOfType<bw::MoveEditorHelpManager>())
            if (bw::BasicConfirmDialog* dialog = help->existingDialog.get()) dialog->onClick();
        RunFrames(1);
    }

    // --- Pointer and keys.
    engine::Mouse& mouse() { return *engine::Mouse::current(); }
    void MoveTo(engine::Vector2 p) {
        engine::InputSystem::QueueMouseMove(p, p - pointer_);
        pointer_ = p;
        RunFrames(1);
    }
    void Button(bool down, const char* button = "leftButton") {
        engine::InputSystem::QueueButton(mouse(), button, down);
        RunFrames(1);
    }
    void Click(engine::Vector2 p) {
        MoveTo(p);
        Button(true);
        Button(false);
    }
    void Click(const engine::RectTransform* rect) {
        engine::Canvas::ForceUpdateCanvases();
        Click(rect->screenRect().center());
    }
    /// A drag with the left button through the points, with a frame at each.
    void Drag(std::initializer_list<engine::Vector2> points) {
        auto it = points.begin();
        MoveTo(*it);
        Button(true);
        for (++it; it != points.end(); ++it) MoveTo(*it);
        Button(false);
    }
    void Key(const char* key, bool down) {
        engine::InputSystem::QueueKey(key, down);
        RunFrames(1);
    }
    /// Presses the keys in order, then lets go of them in reverse.
    void Chord(std::initializer_list<const char*> keys) {
        for (const char* k : keys) engine::InputSystem::QueueKey(k, true);
        RunFrames(1);
        for (auto it = std::rbegin(keys); it != std::rend(keys); ++it)
            engine::InputSystem::QueueKey(*it, false);
        RunFrames(1);
    }
    /// Focuses the field, types text over its content and ends the edit with Enter.
    void Type(engine::InputField& field, const std::string& text) {
        // A field that an Enter left selected but no longer edited takes focus only when selected afresh.
        engine::EventSystem::current()->SetSelectedGameObject(nullptr);
        engine::EventSystem::current()->SetSelectedGameObject(field.gameObject());
        RunFrames(1);
        field.SelectAll();
        engine::InputSystem::QueueText(text);
        RunFrames(1);
        Key("enter", true);
        Key("enter", false);
    }

    engine::Vector2 pointer_;
};

}  // namespace bwtest
