/*
 * Builds the tutorial scene in code and contains a script that can play it unaided. The scene
 * builder lays out floor, camera, panels and touch controls, then wires them into a
 * TutorialManager that is switched on last. With --demo-script it also adds the script, which
 * reads the manager's current group on each update, picks the first unfinished task and holds the
 * keys for it. The script acts through queued input events and does not mark tasks itself, so
 * progress still depends on the game's own checks. An open dialog makes it release everything and
 * stop.
 */
#include "content/modes/tutorial_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "content/combat/combat_content.h"
#include "content/combat/combat_sounds.h"
#include "content/combat/fighter_wound_paint.h"
#include "content/fighter/fighter_template.h"
#include "content/modes/fight_set_up_content.h"
#include "content/ui/input_canvas.h"
#include "content/ui/ui_kit_content.h"
#include "engine/audio/audio_listener.h"
#include "engine/core/application.h"
#include "engine/core/command_line.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_action.h"
#include "engine/input/input_control.h"
#include "engine/input/input_system.h"
#include "engine/input/keyboard.h"
#include "engine/input/mouse.h"
#include "engine/input/touchscreen.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "src/combat/sound_material.h"
#include "src/core/localization_helpers.h"
#include "src/fighter/player_health.h"
#include "src/input/button_handler.h"
#include "src/input/player_input_manager.h"
#include "src/input/user_controls.h"
#include "src/modes/tutorial_manager.h"
#include "src/movesets/move_set.h"
#include "src/ui/basic_dialogs.h"
#include "src/ui/basic_styling.h"

namespace bw {

namespace {

using namespace engine;

constexpr const char* kRowTemplate = "Tutorial/TaskRow";
/// Half the floor's side: the fighter is brought back at 80 m, so it never reaches the edge.
constexpr float kFloorHalfSide = 100.0f;
// Shared by the panel, its title and the rows. The inner elements subtract 20, giving 540, so the
// margins survive a change of this width.
constexpr float kPanelWidth = 560.0f;

constexpr TutorialStringEntry kStrings[] = {
    {"confirm_txt_tutorial_fail", "你倒下了，再试一次吧。"},
    {"confirm_title_tutorial_fail", "教程失败"},
    {"confirm_txt_tutorial_missing", "找不到教程所用的剑盾招式集，无法开始教程。"},
    {"confirm_title_tutorial_missing", "教程无法开始"},
    {"btn_tutorial_skip", "跳过"},
};

// Called at registration and again by the scene builder, so the table receives these rows more
// than once.
void RegisterStrings() {
    AddStringTable(kStrings);
}

// A row is 50 high: 28 for the task text, then 20 for the controls line starting at -28, which
// leaves 2 spare. Making either line taller means raising the row height as well.
GameObject* BuildRow() {
    RectTransform* rect = UiFactory::CreateElement("TaskRow", nullptr, {kPanelWidth - 20.0f, 50.0f});
    rect->Place({0.5f, 1.0f}, {0.0f, 0.0f}, {kPanelWidth - 20.0f, 50.0f});
    auto* row = rect->gameObject()->AddComponent<TutorialTaskRow>();
    Text* text = UiFactory::CreateText(rect->transform(), "", 20, {kPanelWidth - 20.0f, 28.0f});
    text->SetName("Text");
    text->alignment = TextAnchor::MiddleLeft;
    text->rectTransform()->Place({0.5f, 1.0f}, {0.0f, 0.0f}, {kPanelWidth - 20.0f, 28.0f});
    Text* controls = UiFactory::CreateText(rect->transform(), "", 15, {kPanelWidth - 20.0f, 20.0f});
    controls->SetName("Controls");
    controls->alignment = TextAnchor::MiddleLeft;
    controls->color = Color(0.8f, 0.82f, 0.86f, 1.0f);
    controls->rectTransform()->Place({0.5f, 1.0f}, {0.0f, -28.0f}, {kPanelWidth - 20.0f, 20.0f});
    row->text = text;
    row->controlsText = controls;
    return rect->gameObject();
}

void Floor() {
    GameObject* g = GameObject::Create("Floor");
    // The side is twice the half side, so 200 by 200, and 1 thick. Lowered by half its thickness,
    // the box has its upper face at y = 0. Mesh and collider take the same size, so what is seen
    // is what is stood on.
    const Vector3 size(2.0f * kFloorHalfSide, 1.0f, 2.0f * kFloorHalfSide);
    g->transform()->SetPosition({0.0f, -0.5f, 0.0f});
    g->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box(size));
    auto material = std::make_shared<Material>("Standard");
    material->SetColor(Color(0.5f, 0.52f, 0.46f, 1.0f));
    g->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    g->AddComponent<BoxCollider>()->SetSize(size);
    g->AddComponent<SoundMaterial>()->soundMaterialType = SoundMaterialType::Wood;
}

void Build(Scene) {
    // UI, strings and templates come first because the code below already translates a label and
    // names templates for the manager.
    Ui::Install();
    RegisterUiKitContent();
    RegisterStrings();
    FightSetUpContent::RegisterTemplates();
    // Gravity here and the ambient light further down are global settings, so this scene states
    // its own values instead of inheriting those of the scene before it.
    Physics::SetGravity({0.0f, -9.81f, 0.0f});
    CombatSounds::CreateSoundManager();
    FighterWoundPaint::CreateDecalStore();

    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->SetTag("MainCamera");
    camObject->transform()->SetPosition({0.0f, 3.0f, -5.0f});
    auto* camera = camObject->AddComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = Color(0.48f, 0.6f, 0.76f, 1.0f);
    camera->nearClipPlane = 0.05f;
    camObject->AddComponent<AudioListener>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun->AddComponent<Light>()->color = Color(1.0f, 0.96f, 0.9f, 1.0f);
    RenderSettings::ambientLight = Color(0.34f, 0.35f, 0.4f, 1.0f);
    Floor();
    // An event system that is already running is kept; a second one would compete with it for the
    // same input.
    if (!EventSystem::current()) {
        GameObject* events = GameObject::Create("EventSystem");
        events->AddComponent<EventSystem>();
        events->AddComponent<UiInputModule>();
    }

    Canvas* canvas = UiFactory::CreateCanvas("TutorialCanvas", 3);
    canvas->gameObject()->AddComponent<BasicCanvas>();
    Image* panel = UiFactory::CreatePanel(canvas->transform(), "TutorialPanel", {kPanelWidth, 100.0f});
    panel->rectTransform()->Place({0.0f, 1.0f}, {20.0f, -20.0f}, {kPanelWidth, 100.0f});
    panel->gameObject()->AddComponent<BasicPanel>();
    Text* title = UiFactory::CreateText(panel->transform(), "", 26, {kPanelWidth - 20.0f, 40.0f});
    title->SetName("Title");
    title->alignment = TextAnchor::MiddleCenter;
    title->rectTransform()->Place({0.5f, 1.0f}, {0.0f, -6.0f}, {kPanelWidth - 20.0f, 40.0f});
    RectTransform* list =
        UiFactory::CreateElement("TaskList", panel->transform(), {kPanelWidth - 20.0f, 0.0f});
    // Anchored to all four edges of the panel, so the list follows when the panel is resized. The
    // offsets below leave 10 at each side and 48 at the top, where the title takes 6 + 40 = 46.
    // The pivot lies at the top edge, from which the rows run down.
    list->anchorMin = {0.0f, 0.0f};
    list->anchorMax = {1.0f, 1.0f};
    list->pivot = {0.5f, 1.0f};
    list->SetOffsetMin({10.0f, 0.0f});
    list->SetOffsetMax({-10.0f, -48.0f});

    // Four lines at most (the attack tip).
    Image* tipPanel = UiFactory::CreatePanel(canvas->transform(), "TipPanel", {640.0f, 116.0f});
    tipPanel->rectTransform()->Place({0.5f, 0.0f}, {0.0f, 24.0f}, {640.0f, 116.0f});
    tipPanel->gameObject()->AddComponent<BasicPanel>();
    Text* tip = UiFactory::CreateText(tipPanel->transform(), "", 20, {620.0f, 108.0f});
    tip->SetName("Tip");
    tip->alignment = TextAnchor::MiddleCenter;

    // No in-fight menu here: the touch controls' pause button asks to leave the tutorial instead.
    GameObject* touch = InputCanvas::Create();
    // Searched by name, so it depends on InputCanvas::Create having just made the button. If none
    // is found the controls stay as they are; one that is found must carry a ButtonHandler, as
    // that is used unchecked.
    if (GameObject* pause = GameObject::Find("PauseButton")) {
        pause->SetName("SkipButton");
        pause->GetComponent<ButtonHandler>()->attackEnum = AttackEnum::Skip;
        if (auto* label = pause->GetComponentInChildren<Text>())
            label->text = LocalizationHelpers::LocalizedText("btn_tutorial_skip");
    }
    // The controls are created either way and merely switched off where there is no touchscreen,
    // so the button has been converted in both cases.
    if (!Touchscreen::current()) touch->SetActive(false);

    GameObject* managers = GameObject::Create("Managers");
    GameObject* object = GameObject::Create("TutorialManager", managers->transform());
    // Inactive while the fields are set, so the manager's start-up code finds its templates,
    // panels and texts in place.
    object->SetActive(false);
    auto* manager = object->AddComponent<TutorialManager>();
    manager->playerTemplate = FighterTemplate::kTemplate;
    manager->tutorialTaskPanelTemplate = kRowTemplate;
    manager->inputManagerTemplate = FightSetUpContent::kInputManagerTemplate;
    manager->confirmDialogTemplate = "UI/BasicConfirmDialog";
    manager->taskTitle = title;
    manager->tutorialPanel = panel->rectTransform();
    manager->tutorialUIListHolder = list->gameObject();
    manager->mouseTipText = tip;
    // The script is added while the object is still inactive, so print and quitAtDialog are set
    // before its first update. A scripted run thus writes its lines to standard output and quits
    // the application at the first dialog.
    if (CommandLine::Has("--demo-script")) {
        auto* script = object->AddComponent<TutorialDemoScript>();
        script->print = true;
        script->quitAtDialog = true;
    }
    object->SetActive(true);
}

}  // namespace

// Returns the static array itself, valid as long as the program runs, with its length in count.
const TutorialStringEntry* TutorialStringTable(int& count) {
    count = int(std::size(kStrings));
    return kStrings;
}

// Needs to run before the scene "Tutorial" is loaded: the manager later instantiates its rows
// through the template name registered here.
void RegisterTutorialScene() {
    RegisterStrings();
    Templates::Register(kRowTemplate, [] { return BuildRow(); });
    SceneManager::RegisterScene("Tutorial", Build);
}

}  // namespace bw

namespace bw {

namespace {

/// The keyboard key of an action in the manager's bindings ("w"), empty when none.
std::string KeyOf(const TutorialManager& m, const std::string& action) {
    // Several things may be missing: the input manager, its controls, a keyboard, the action or a
    // key for it. Each of these gives an empty string, which Hold skips, so callers can pass the
    // result on unchecked.
    const PlayerInputManager* input = m.inputManager.get();
    engine::Keyboard* keyboard = engine::Keyboard::current();
    if (!input || !input->userControls || !keyboard) return {};
    engine::InputAction* a = input->userControls->FindAction("PlayerActionMap/" + action);
    if (!a) return {};
    // An action may be bound on several devices. The first control belonging to the current
    // keyboard wins, so the script presses whatever key the bindings name at that moment.
    for (const engine::InputControl* c : a->controls())
        if (c && &c->device() == keyboard) return c->name();
    return {};
}

// The result also serves as the script's mark that a dialog was seen, for which it must not be
// empty. A new dialog kind therefore needs a case here, or it would be noted again on each update.
const char* DialogName(TutorialManager::Dialog d) {
    switch (d) {
        case TutorialManager::Dialog::Completion:
            return "completion";
        case TutorialManager::Dialog::Failure:
            return "failure";
        case TutorialManager::Dialog::Skip:
            return "skip";
        case TutorialManager::Dialog::NoMoveSet:
            return "no move set";
        default:
            return "";
    }
}

// Wording for the report. A move task prints its input and then the move's name in quotes, or
// plain "move" while no move is attached to it.
std::string WhatOf(const TutorialTask& t) {
    if (t.taskType == TutorialTaskType::Kill) return "kill the dummy";
    if (t.taskType == TutorialTaskType::Turn) return t.inputString;
    return t.move ? t.move->playerInput + " \"" + t.move->name + "\"" : "move";
}

}  // namespace

// The flush makes the line visible at once to a process reading the output, even if the
// application quits right after. The string is moved into the report last, because the print and
// the log still need it.
void TutorialDemoScript::Note(std::string line) {
    if (print) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }
    engine::Log::Info("Tutorial script: " + line);
    report.push_back(std::move(line));
}

// Takes the full set of keys that should be down and queues just the differences from down_. With
// "w" down and {"w", "e"} asked for, it presses "e" alone; a later empty list releases both.
// Repeating the same request queues nothing, so it can be called on each update.
void TutorialDemoScript::Hold(const std::vector<std::string>& keys, bool attack) {
    for (const std::string& k : keys)
        if (!k.empty() && std::find(down_.begin(), down_.end(), k) == down_.end()) {
            engine::InputSystem::QueueKey(k, true);
            down_.push_back(k);
        }
    // Releases whatever is no longer asked for. The iterator moves on through the return value of
    // erase, since erasing invalidates the old one.
    for (auto it = down_.begin(); it != down_.end();)
        if (std::find(keys.begin(), keys.end(), *it) == keys.end()) {
            engine::InputSystem::QueueKey(*it, false);
            it = down_.erase(it);
        } else {
            ++it;
        }
    // mouseDown_ changes only when a mouse was there to receive the event, so without one the
    // request is tried again on the next call.
    if (attack != mouseDown_)
        if (engine::Mouse* mouse = engine::Mouse::current()) {
            engine::InputSystem::QueueButton(*mouse, "leftButton", attack);
            mouseDown_ = attack;
        }
}

// Lets go of everything; otherwise the queued presses would leave keys held after the script has
// stopped.
void TutorialDemoScript::OnDisable() {
    Hold({}, false);
}

void TutorialDemoScript::Update() {
    // Looked up until found, as the manager may not exist yet on the first update; until then the
    // script does nothing.
    if (!manager_) manager_ = engine::FindObjectOfType<TutorialManager>();
    TutorialManager* m = manager_.get();
    if (!m) return;
    const double now = engine::Time::time();
    char line[256];
    if (const TutorialManager::Dialog open = m->openDialog(); open != TutorialManager::Dialog::None) {
        Hold({}, false);
        // A non-empty dialogReached means the dialog has been dealt with, so the note, the quit
        // and the accept happen once although the dialog stays open over many frames. Only the
        // completion dialog is accepted; failure and skip are left alone.
        if (dialogReached.empty()) {
            dialogReached = DialogName(open);
            std::snprintf(line, sizeof line, "dialog %s at %.2f s", dialogReached.c_str(), now);
            Note(line);
            if (quitAtDialog) engine::Application::Quit();
            if (acceptDialogs && open == TutorialManager::Dialog::Completion)
                if (BasicConfirmDialog* dialog = m->dialog(); dialog && dialog->okButton)
                    dialog->okButton->onClick.Invoke();
        }
        return;
    }
    TutorialTaskGroup* group = m->currentGroup();
    PlayerHealth* player = m->playerHealth.get();
    if (!group || !player) return;
    // The last task of a group and the move to the next happen in one frame: the old group's list is
    // looked at once more.
    auto noteDone = [&](const std::vector<std::shared_ptr<TutorialTask>>& tasks, int number) {
        // Notes each finished task once, using noted_ to remember which were reported. The seconds
        // spent are known just for the task the script was working on; one that was completed
        // along the way shows 0.00. Numbers are printed from 1, so group 0, index 2 reads "group 1
        // task 3".
        for (size_t i = 0; i < tasks.size(); ++i) {
            TutorialTask* t = tasks[i].get();
            if (!t->done || std::find(noted_.begin(), noted_.end(), t) != noted_.end()) continue;
            noted_.push_back(t);
            std::snprintf(line, sizeof line, "group %d task %zu %s: done at %.2f s (%.2f s on it)",
                          number + 1, i + 1, WhatOf(*t).c_str(), now, t == task_ ? now - taskSince_ : 0.0);
            Note(line);
        }
    };
    // The old list is checked under its old number before group_ and watched_ are replaced; the
    // other way round, its last task would be lost or counted to the new group. watched_ holds
    // shared pointers, which keep the old tasks alive for this last look.
    if (m->currentTaskGroup != group_) {
        noteDone(watched_, group_);
        group_ = m->currentTaskGroup;
        groupSince_ = now;
        watched_ = group->tutorialTasks;
    }
    noteDone(watched_, group_);
    // Tasks are worked through in list order: the first one not done is the one to play, even if
    // later ones are already finished.
    TutorialTask* open = nullptr;
    for (const auto& t : group->tutorialTasks)
        if (!t->done) {
            open = t.get();
            break;
        }
    if (!open) return;
    if (open != task_) {
        // A frame with nothing held, so the next press starts a fresh move.
        task_ = open;
        taskSince_ = now;
        Hold({}, false);
        return;
    }
    const double held = now - taskSince_;
    std::vector<std::string> keys;
    bool attack = false;
    switch (open->taskType) {
        case TutorialTaskType::Move:
            // The group's key stays down throughout, while the move's key below pulses in a cycle
            // of 1.4 s. At 1.3 s on the task it is up; at 1.5 s the remainder is 0.1, so it is
            // down again.
            if (!group->inputString.empty()) keys.push_back(KeyOf(*m, group->inputString));
            // Held 1.2 s, then let go briefly: a move that ended is pressed again.
            if (open->move && std::fmod(held, 1.4) < 1.2) keys.push_back(KeyOf(*m, open->move->playerInput));
            break;
        case TutorialTaskType::Turn:
            // Held without a pause until the manager marks the turn as done.
            keys.push_back(KeyOf(*m, open->inputString));
            break;
        case TutorialTaskType::Kill: {
            // If the dummy or one of the camera points is missing, the case ends with no keys and
            // no attack, so the Hold below releases what was down.
            PlayerHealth* dummy = m->targetPlayerHealth.get();
            if (!dummy || !dummy->cameraPositionPoint || !player->cameraPositionPoint || !player->cameraPoint)
                break;
            const engine::Vector3 to = dummy->cameraPositionPoint->transform()->position() -
                                       player->cameraPositionPoint->transform()->position();
            // Direction to the dummy as a yaw in degrees: 0 along +z and growing towards +x, hence
            // x before z. An offset of (1, 1) gives 45. The factor turns radians into degrees.
            const float want = std::atan2(to.x, to.z) * 57.29578f;
            const float yaw = player->cameraPoint->transform()->eulerAngles().y;
            // Positive means turn right. Within 10 degrees either way no turn key is held, which
            // keeps the view from swinging back and forth. An error of 25 turns right and already
            // attacks, since the limit for attacking is 30.
            const float error = TutorialTask::YawStep(want, yaw);
            if (error > 10.0f) keys.push_back(KeyOf(*m, "Turn_Right"));
            if (error < -10.0f) keys.push_back(KeyOf(*m, "Turn_Left"));
            // Distance on the ground, ignoring height: the fighter walks until within 1.4 m.
            // Walking, turning and attacking can all be asked for in the same update.
            if (std::hypot(to.x, to.z) > 1.4f) keys.push_back(KeyOf(*m, "Move_Forward"));
            // Swing after swing: pressed 0.4 s out of every 0.9 s.
            attack = std::fabs(error) < 30.0f && std::fmod(now - groupSince_, 0.9) < 0.4;
            break;
        }
    }
    // The one place that applies the choice made above; keys the current task did not list are
    // released here.
    Hold(keys, attack);
}

}  // namespace bw
