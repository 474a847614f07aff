/*
 * Registers the editor's scene and its row templates, and builds the scene when it is loaded: two
 * viewports for a fighter's physical and animated bodies, a side panel, a timeline strip and
 * sliding tool panels. Small helpers instantiate controls at pixel positions, and the row and
 * panel builders store them in the fields of the editor components. The MoveSetEditor object is
 * the meeting point: it stays inactive while the builders write their parts into it, and wakes
 * once they have finished.
 */
#include "content/editor/move_editor_scene.h"

#include <string>

#include "content/combat/combat_content.h"
#include "content/demo_stage.h"
#include "content/editor/loadout_panel_template.h"
#include "content/editor/move_editor_posing_content.h"
#include "content/fighter/fighter_template.h"
#include "content/ui/ui_kit_content.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"
#include "engine/ui/ui_input_module.h"
#include "src/editor/editor_rows.h"
#include "src/editor/move_editor_help_manager.h"
#include "src/editor/move_set_editor.h"
#include "src/editor/side_tool_buttons.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/input/player_input_manager.h"
#include "src/modes/game_settings_manager.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/basic_styling.h"
#include "src/ui/ui_settings.h"

namespace bw {

using BasicUI::UISettings;

namespace {

using namespace engine;

constexpr float kSideWidth = MoveSetEditor::kSidePanels;
constexpr float kStrip = MoveSetEditor::kTimelineStrip;
// The rows' rightmost controls end at 304 or 306 of these 310.
constexpr float kRowWidth = 310;

// ---- Small builders: every control from the kit's templates, placed from its parent's top left -----------

RectTransform* TopLeft(RectTransform* rect, float x, float y, Vector2 size) {
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->anchoredPosition = {x, -y};
    rect->sizeDelta = size;
    return rect;
}

// T has to be on the template's root object: children are not searched, and MakeButton, MakeLabel
// and MakeDropdown use the result at once.
template <class T>
T* Control(const char* templateName, Transform* parent, const std::string& name, float x, float y,
           Vector2 size) {
    GameObject* object = Templates::Instantiate(templateName, parent);
    object->SetName(name);
    TopLeft(object->GetComponent<RectTransform>(), x, y, size);
    return object->GetComponent<T>();
}

Button* MakeButton(Transform* parent, const std::string& name, const std::string& label, float x, float y,
                   Vector2 size = {70, 32}) {
    auto* b = Control<Button>("UI/Controls/Button", parent, name, x, y, size);
    if (auto* text = b->GetComponentInChildren<Text>()) text->text = label;
    return b;
}

Text* MakeLabel(Transform* parent, const std::string& name, const std::string& text, float x, float y,
                Vector2 size, int fontSize = 16) {
    auto* t = Control<Text>("UI/Controls/Text", parent, name, x, y, size);
    t->text = text;
    t->fontSize = fontSize;
    // A label lets clicks through to whatever lies under it.
    t->raycastTarget = false;
    return t;
}

InputField* MakeField(Transform* parent, const std::string& name, float x, float y, Vector2 size) {
    return Control<InputField>("UI/Controls/InputField", parent, name, x, y, size);
}

Dropdown* MakeDropdown(Transform* parent, const std::string& name, float x, float y, Vector2 size) {
    auto* d = Control<Dropdown>("UI/Controls/Dropdown", parent, name, x, y, size);
    // Drops the options that come with the template; the list stays empty until other code fills
    // it.
    d->ClearOptions();
    return d;
}

// Panels made with one parent cover the same area, as the stance, move and single-move views do
// inside MoveSetPanel.
RectTransform* Panel(Transform* parent, const std::string& name) {
    RectTransform* rect = UiFactory::CreateElement(name, parent);
    rect->Stretch();
    return rect;
}

// The root starts inactive, so a row component added to it does not wake before its control fields
// are set. Each builder must therefore end with SetActive(true), or its rows would stay hidden.
RectTransform* RowRoot(const std::string& name, float height) {
    RectTransform* rect = UiFactory::CreateElement(name, nullptr, {kRowWidth, height});
    rect->gameObject()->SetActive(false);
    rect->gameObject()->AddComponent<Image>()->color = UISettings::BasicSubPanelColor();
    auto* layout = rect->gameObject()->AddComponent<LayoutElement>();
    // Minimum and preferred height are equal, so the list's layout cannot squeeze a row below the
    // height its controls were placed for.
    layout->preferredHeightValue = layout->minHeightValue = height;
    return rect;
}

/// A scroll list under parent from y down; its content (a vertical layout) is the rows' parent.
GameObject* List(Transform* parent, const std::string& name, float y, float bottom) {
    GameObject* view = Templates::Instantiate("UI/Controls/ScrollView", parent);
    view->SetName(name + "Scroll");
    auto* rect = view->GetComponent<RectTransform>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    rect->pivot = {0, 1};
    // With the anchors at the parent's corners the offsets are insets: 10 at both sides, bottom
    // from below and y from above, which is negative because up is positive. With y 42 and bottom
    // 8 the list starts under a header that ends at 4 + 32 = 36.
    rect->SetOffsetMin({10, bottom});
    rect->SetOffsetMax({-10, -y});
    ScrollRect* scroll = view->GetComponent<ScrollRect>();
    // The content takes the plain name and is what the caller gets, since rows are added to it and
    // not to the view.
    GameObject* content = scroll->content->gameObject();
    content->SetName(name);
    if (auto* layout = content->GetComponent<VerticalLayoutGroup>()) {
        layout->spacing = 4;
        layout->childForceExpandHeight = false;
    }
    return content;
}

// ---- Row templates
// ------------------------------------------------------------------------------------------

GameObject* BuildStanceRow() {
    // One line of controls, 2 to 4 pixels apart: the name ends at 134, the toggle covers 138 to
    // 178, and the buttons start at 180, 222 and 264.
    RectTransform* root = RowRoot("StanceEditor", 44);
    Transform* r = root->transform();
    auto* row = root->gameObject()->AddComponent<StanceEditor>();
    row->nameInputField = MakeField(r, "NameInputField", 6, 6, {128, 32});
    row->defaultToggle = Control<Toggle>("UI/Controls/Toggle", r, "DefaultToggle", 138, 6, {40, 32});
    row->editButton = MakeButton(r, "EditButton", "编辑", 180, 6, {40, 32});
    row->copyButton = MakeButton(r, "CopyButton", "复制", 222, 6, {40, 32});
    row->deleteButton = MakeButton(r, "DeleteButton", "删除", 264, 6, {40, 32});
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

GameObject* BuildMoveRow() {
    RectTransform* root = RowRoot("MoveEditor", 80);
    Transform* r = root->transform();
    auto* row = root->gameObject()->AddComponent<MoveEditor>();
    row->title = MakeLabel(r, "Title", "", 8, 6, {130, 30});
    row->playButton = MakeButton(r, "PlayButton", "播放", 138, 6, {40, 32});
    row->editButton = MakeButton(r, "EditButton", "编辑", 180, 6, {40, 32});
    row->copyButton = MakeButton(r, "CopyButton", "复制", 222, 6, {40, 32});
    row->deleteButton = MakeButton(r, "DeleteButton", "删除", 264, 6, {40, 32});
    row->selectInputDropdown = MakeDropdown(r, "SelectInputDropdown", 6, 42, {220, 32});
    row->listenInputButton = MakeButton(r, "ListenInputButton", "监听", 232, 42, {72, 32});
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

GameObject* BuildStanceChangeRow() {
    RectTransform* root = RowRoot("ChangeStanceEditor", 152);
    Transform* r = root->transform();
    auto* row = root->gameObject()->AddComponent<ChangeStanceEditor>();
    row->title = MakeLabel(r, "Title", "姿态切换", 8, 6, {200, 30});
    row->deleteButton = MakeButton(r, "DeleteButton", "删除", 264, 6, {40, 32});
    row->selectInputDropdown = MakeDropdown(r, "SelectInputDropdown", 6, 42, {220, 32});
    row->listenInputButton = MakeButton(r, "ListenInputButton", "监听", 232, 42, {72, 32});
    row->selectStanceDropdown = MakeDropdown(r, "SelectStanceDropdown", 6, 78, {298, 32});
    row->selectInputTypeDropdown = MakeDropdown(r, "SelectInputTypeDropdown", 6, 114, {146, 32});
    row->stanceChangeTypeDropdown = MakeDropdown(r, "StanceChangeTypeDropdown", 158, 114, {146, 32});
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

GameObject* BuildKeyframeRow() {
    RectTransform* root = RowRoot("SingleMoveEditor", 44);
    Transform* r = root->transform();
    auto* row = root->gameObject()->AddComponent<SingleMoveEditor>();
    row->jointText = MakeLabel(r, "JointText", "", 8, 6, {100, 30});
    row->selectActionDropdown = MakeDropdown(r, "SelectActionDropdown", 110, 6, {100, 32});
    row->executionTime = MakeField(r, "ExecutionTime", 214, 6, {50, 32});
    row->removeSingleMoveButton = MakeButton(r, "RemoveSingleMoveButton", "删除", 266, 6, {40, 32});
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

// Needs no inactive phase like the rows: no component added here has control fields to be set
// before it wakes. The fixed height of 36 is for the layout of the list it is put in.
GameObject* BuildListButton() {
    GameObject* b = Templates::Instantiate("UI/Controls/Button");
    b->SetName("ListButton");
    auto* layout = b->AddComponent<LayoutElement>();
    layout->preferredHeightValue = layout->minHeightValue = 36;
    return b;
}

GameObject* BuildInputManager() {
    GameObject* root = GameObject::Create("PlayerInputManager");
    // Held inactive so that the manager wakes only after hudCanvasPrefab has been cleared.
    root->SetActive(false);
    // No fighter, no HUD: the editor takes its actions.
    root->AddComponent<PlayerInputManager>()->hudCanvasPrefab.clear();
    root->SetActive(true);
    return root;
}

// ---- The scene
// ----------------------------------------------------------------------------------------------

/// Made first in the scene, so its Start runs before the editor's: the match settings holder (made now,
/// since a holder made during the load that keeps it for the next scene ends with that load).
class MoveEditorSceneStart : public Component {
public:
    // A holder that is already there, with the match settings it carries, is kept; a new one is
    // made only when the service has none.
    void Start() override {
        if (!MoveSetServices::gameSettings)
            GameObject::Create("GameSettingsManager")->AddComponent<GameSettingsManager>();
    }
};

// Sorting decides what covers what: at 20 the editor canvas lies over the timeline at 10 and the
// tools at 5, which lets the tool panels slide beneath the side panel.
Canvas* PixelCanvas(const std::string& name, int sortingOrder) {
    Canvas* canvas = UiFactory::CreateCanvas(name, sortingOrder);
    // One canvas unit a pixel: the timeline's and viewports' pixel arithmetic is what is drawn.
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    // The factory may have added a scaler already; a second one must not compete with it.
    if (!scaler) scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = 1;
    scaler->Apply();
    return canvas;
}

GameObject* ViewportCamera(const std::string& name, Vector3 at, Vector3 lookAt, Color background) {
    GameObject* object = DemoStage::CreateCamera(at, lookAt);
    object->SetName(name);
    // Drops any tag CreateCamera gave, so that none of the three cameras made here is found by tag
    // as the main one.
    object->SetTag("Untagged");
    auto* camera = object->GetComponent<Camera>();
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = background;
    return object;
}

// Fills the editor's fields for the right-hand panel and the hand-state pop-up. The buttons kept
// in those fields get no listener here; the add buttons, kept only in local variables, are wired
// at the end, as no field leads to them.
void BuildSidePanel(MoveSetEditor& e, Transform* canvas) {
    RectTransform* side = UiFactory::CreateElement("SidePanel", canvas);
    side->anchorMin = {1, 0};
    side->anchorMax = {1, 1};
    side->pivot = {1, 1};
    // Right of the viewports, above the timeline strip.
    side->SetOffsetMin({-kSideWidth, kStrip});
    side->SetOffsetMax({0, 0});
    // Opaque to its edges: the side tools slide out beneath it.
    side->gameObject()->AddComponent<Image>()->color = UISettings::BasicPanelColor();
    Transform* s = side->transform();

    e.moveSetEditorButton = MakeButton(s, "MoveSetEditorButton", "招式", 10, 10, {72, 34});
    e.equipmentEditorButton = MakeButton(s, "EquipmentEditorButton", "装备", 88, 10, {72, 34});
    e.testMoveSetButton = MakeButton(s, "TestMoveSetButton", "测试", 166, 10, {72, 34});
    Button* help = MakeButton(s, "HelpButton", "帮助", 244, 10, {76, 34});
    e.moveSetNameInputField = MakeField(s, "MoveSetNameInputField", 10, 52, {310, 34});

    RectTransform* holder = UiFactory::CreateElement("PanelsHolder", s);
    holder->anchorMin = {0, 0};
    holder->anchorMax = {1, 1};
    holder->pivot = {0, 1};
    holder->SetOffsetMin({0, 0});
    // The button row and the name field stay above the holder: the field ends at 52 + 34 = 86, and
    // 8 more pixels give 94.
    holder->SetOffsetMax({0, -94});
    e.panelsHolder = holder->gameObject();
    RectTransform* moveSetPanel = Panel(holder->transform(), "MoveSetPanel");
    e.moveSetPanelObject = moveSetPanel->gameObject();
    Transform* m = moveSetPanel->transform();

    // Stance list.
    RectTransform* stances = Panel(m, "StanceSelectPanel");
    e.stanceSelectPanel = stances->gameObject();
    MakeLabel(stances->transform(), "Header", "姿态", 12, 4, {150, 32}, 20);
    Button* addStance = MakeButton(stances->transform(), "AddStanceButton", "添加姿态", 220, 4, {100, 32});
    e.stanceSelectPanelList = List(stances->transform(), "StanceSelectPanelList", 42, 8);

    // Move list.
    RectTransform* moves = Panel(m, "MoveSelectPanel");
    e.moveSelectPanel = moves->gameObject();
    MakeLabel(moves->transform(), "Header", "招式", 12, 4, {100, 32}, 20);
    Button* addMove = MakeButton(moves->transform(), "AddMoveButton", "添加招式", 110, 4, {100, 32});
    Button* addChange =
        MakeButton(moves->transform(), "AddStanceChangeButton", "添加切换", 216, 4, {104, 32});
    e.moveSelectPanelList = List(moves->transform(), "MoveSelectPanelList", 42, 8);

    // Move view.
    RectTransform* view = Panel(m, "MoveEditorPanel");
    e.moveEditorPanel = view->gameObject();
    Transform* v = view->transform();
    // Rows of 32 pixels every 38: 4, 42, 80, 118 and 156. The last ends at 188, so the keyframe
    // list below starts at 196.
    MakeLabel(v, "NameLabel", "名称", 12, 4, {80, 32});
    e.selectedMoveNameEditor = MakeField(v, "SelectedMoveNameEditor", 100, 4, {220, 32});
    MakeLabel(v, "LayerLabel", "层级", 12, 42, {80, 32});
    e.selectedMoveLayerEditor = MakeDropdown(v, "SelectedMoveLayerEditor", 100, 42, {220, 32});
    MakeLabel(v, "InputTypeLabel", "输入类型", 12, 80, {80, 32});
    e.selectedMoveInputTypeEditor = MakeDropdown(v, "SelectedMoveInputTypeEditor", 100, 80, {220, 32});
    MakeLabel(v, "DurationLabel", "时长", 12, 118, {80, 32});
    e.MoveDurationField = MakeField(v, "MoveDurationField", 100, 118, {120, 32});
    e.playSelectedMoveButton = MakeButton(v, "PlaySelectedMoveButton", "播放", 230, 118, {90, 32});
    MakeLabel(v, "LeftHandLabel", "左手", 12, 156, {50, 32});
    e.currentHandStateLeft = MakeLabel(v, "CurrentHandStateLeft", "", 60, 156, {70, 32});
    e.buttonSetLeftHandState = MakeButton(v, "ButtonSetLeftHandState", "设置", 124, 156, {40, 32});
    MakeLabel(v, "RightHandLabel", "右手", 172, 156, {50, 32});
    e.currentHandStateRight = MakeLabel(v, "CurrentHandStateRight", "", 220, 156, {60, 32});
    e.buttonSetRightHandState = MakeButton(v, "ButtonSetRightHandState", "设置", 280, 156, {40, 32});
    // Unlike the stance and move lists, this one does not scroll: rows go straight into a layout
    // that fills the rest of the panel, each keeping its own height.
    RectTransform* keyframes = UiFactory::CreateElement("SingleMoveListPanel", v);
    keyframes->anchorMin = {0, 0};
    keyframes->anchorMax = {1, 1};
    keyframes->pivot = {0, 1};
    keyframes->SetOffsetMin({10, 8});
    keyframes->SetOffsetMax({-10, -196});
    keyframes->gameObject()->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
    e.singleMoveListPanel = keyframes->gameObject();

    // The hand-state pop-up, closed.
    RectTransform* hands = UiFactory::CreateElement("HandStateSelectPanel", canvas, {160, 150});
    hands->gameObject()->AddComponent<Image>();
    hands->gameObject()->AddComponent<BasicOverlayPanel>();
    e.handStateSelectPanel = hands;
    e.handStateSelectButtonHold = MakeButton(hands->transform(), "Hold", "握紧", 5, 5, {150, 32});
    e.handStateSelectButtonLooseHold = MakeButton(hands->transform(), "LooseHold", "松握", 5, 41, {150, 32});
    e.handStateSelectButtonNoHold = MakeButton(hands->transform(), "NoHold", "松开", 5, 77, {150, 32});
    e.handStateSelectButtonEmptyHold = MakeButton(hands->transform(), "EmptyHold", "无", 5, 113, {150, 32});
    hands->gameObject()->SetActive(false);

    // The listeners capture this raw pointer, so the editor must outlive every click on these
    // controls.
    MoveSetEditor* editor = &e;
    addStance->onClick.AddListener([editor] { editor->AddStance(); });
    addMove->onClick.AddListener([editor] { editor->AddMove(); });
    addChange->onClick.AddListener([editor] { editor->AddStanceChange(); });
    // Reacts when editing ends rather than at each keystroke, so a half-typed duration is not
    // applied.
    e.MoveDurationField->onEndEdit.AddListener([editor](const std::string&) { editor->OnDurationChanged(); });

    auto* helpManager = side->gameObject()->AddComponent<MoveEditorHelpManager>();
    helpManager->openHelpButton = help;
    helpManager->confirmDialogTemplate = "UI/BasicConfirmDialog";
}

// Lays the strip along the whole bottom edge, also below the side panel, which ends above it. The
// top 40 pixels hold the slider and the time field; the moves panel starts right beneath them.
void BuildTimeline(MoveSetEditor& e) {
    Canvas* canvas = PixelCanvas("TimelineCanvas", 10);
    e.timelineCanvas = canvas;
    RectTransform* strip = UiFactory::CreateElement("TimelineStrip", canvas->transform());
    strip->anchorMin = {0, 0};
    strip->anchorMax = {1, 0};
    strip->pivot = {0, 0};
    strip->sizeDelta = {0, kStrip};
    strip->anchoredPosition = {0, 0};
    strip->gameObject()->AddComponent<Image>()->color = UISettings::BasicPanelColor();

    RectTransform* inputs = UiFactory::CreateElement("TimeLineInputHolder", strip->transform());
    inputs->anchorMin = {0, 1};
    inputs->anchorMax = {1, 1};
    inputs->pivot = {0, 1};
    inputs->SetOffsetMin({0, -40});
    inputs->SetOffsetMax({0, 0});
    e.timeLineInputHolder = inputs->gameObject();
    GameObject* sliderObject = Templates::Instantiate("UI/Controls/Slider", inputs->transform());
    sliderObject->SetName("TimeLineSlider");
    auto* sliderRect = sliderObject->GetComponent<RectTransform>();
    sliderRect->anchorMin = {0, 0.5f};
    sliderRect->anchorMax = {1, 0.5f};
    sliderRect->pivot = {0, 0.5f};
    // The slider runs from 6 pixels inside the left edge to 128 from the right; the time field
    // covers 118 to 28 from the right, so 10 stay between them.
    sliderRect->SetOffsetMin({6, -10});
    sliderRect->SetOffsetMax({-128, 10});
    e.timeLineSlider = sliderObject->GetComponent<Slider>();
    // An empty range until a move gives it a length. It is set before the listener below is added,
    // so it cannot call UpdateCurrentTime on an editor still being built.
    e.timeLineSlider->SetRange(0, 0);
    GameObject* fieldObject = Templates::Instantiate("UI/Controls/InputField", inputs->transform());
    fieldObject->SetName("MoveCurrentTimeField");
    auto* fieldRect = fieldObject->GetComponent<RectTransform>();
    fieldRect->anchorMin = fieldRect->anchorMax = fieldRect->pivot = {1, 0.5f};
    fieldRect->anchoredPosition = {-28, 0};
    fieldRect->sizeDelta = {90, 30};
    e.MoveCurrentTimeField = fieldObject->GetComponent<InputField>();

    RectTransform* holder = UiFactory::CreateElement("TimeLineHolder", strip->transform());
    holder->anchorMin = {0, 1};
    holder->anchorMax = {1, 1};
    holder->pivot = {0, 1};
    holder->anchoredPosition = {0, -40};
    // Full width but zero height: the holder only marks the line from which its children hang, 40
    // below the strip's top.
    holder->sizeDelta = {0, 0};
    // The dots' x 0 sits at screen x 6: the moves panel at 16, the row 10 left of it.
    RectTransform* moves =
        TopLeft(UiFactory::CreateElement("TimeLineMovesPanel", holder->transform()), 16, 0, {0, 0});
    e.timeLineMovesPanel = moves->gameObject();
    MoveSetEditor* editor = &e;
    e.timeLineSlider->onValueChanged.AddListener([editor](float) { editor->UpdateCurrentTime(); });
}

// Builds the tools that slide over the viewports: each is a button and a panel, stored together in
// sideTools so that the button can be matched with its panel.
void BuildSideTools(MoveSetEditor& e) {
    Canvas* canvas = PixelCanvas("SideToolCanvas", 5);
    auto* tools = canvas->gameObject()->AddComponent<SideToolButtons>();
    e.sideToolButtons = tools;
    // Over the viewports: the panels slide out to x 270, under the side panel's canvas.
    RectTransform* area = UiFactory::CreateElement("SideToolArea", canvas->transform());
    // Covers the viewports only: above the strip and left of the side panel. Its right edge is
    // thus the side panel's left edge, from which the tools measure, negative x going left.
    area->anchorMin = {0, 0};
    area->anchorMax = {1, 1};
    area->SetOffsetMin({0, kStrip});
    area->SetOffsetMax({-kSideWidth, 0});
    auto pair = [&](const std::string& name, const std::string& label, float y, float height) {
        Button* b = MakeButton(area->transform(), name + "Button", label, 0, 0, {40, 40});
        auto* br = b->GetComponent<RectTransform>();
        br->anchorMin = br->anchorMax = br->pivot = {1, 1};
        br->anchoredPosition = {-270, -y};
        RectTransform* panel = UiFactory::CreateElement(name + "Panel", area->transform(), {260, height});
        panel->anchorMin = panel->anchorMax = panel->pivot = {1, 1};
        panel->anchoredPosition = {SideToolButtons::kHiddenX, -y};
        panel->gameObject()->AddComponent<Image>();
        panel->gameObject()->AddComponent<BasicPanel>();
        tools->sideTools.push_back({b, panel});
        return panel;
    };
    RectTransform* view = pair("View", "视", 10, 150);
    e.timeScaleDropdown = MakeDropdown(view->transform(), "TimeScaleDropdown", 10, 10, {240, 34});
    Button* pan = MakeButton(view->transform(), "PanModeButton", "", 10, 54, {240, 34});
    // MakeButton was given no caption, so it is set here from the mode isPY holds as the scene is
    // built; the editor keeps the Text in text1.
    e.text1 = pan->GetComponentInChildren<Text>();
    e.text1->text = MoveSetEditor::isPY ? "平移视角" : "旋转视角";
    e.activeAnimationToggle =
        Control<Toggle>("UI/Controls/Toggle", view->transform(), "ActiveAnimationToggle", 10, 98, {240, 34});
    // Switches the box on without running value listeners, as this is a starting state and not a
    // user's choice.
    e.activeAnimationToggle->SetIsOnWithoutNotify(true);
    if (auto* label = e.activeAnimationToggle->transform()->Find("Label"))
        label->gameObject()->GetComponent<Text>()->text = "预览当前时间";
    RectTransform* filter = pair("JointFilter", "关", 56, 300);
    e.mainFilterPanel = filter;
    // Starts 8 below the two buttons, which end at 10 + 32 = 42. The height of 240 is only a first
    // value: MoveEditorPosingContent::Build sets it to one row for each joint type.
    RectTransform* joints =
        TopLeft(UiFactory::CreateElement("JointFilterPanel", filter->transform()), 10, 50, {240, 240});
    joints->gameObject()->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
    e.jointFilterPanel = joints;
    e.selectAllJointsFilterButton =
        MakeButton(filter->transform(), "SelectAllJoints", "全选", 10, 10, {116, 32});
    e.selectNoneJointsFilterButton =
        MakeButton(filter->transform(), "SelectNoneJoints", "全不选", 134, 10, {116, 32});
    MoveSetEditor* editor = &e;
    pan->onClick.AddListener([editor] { editor->SetPYorXZ(); });
}

// The order matters: templates are registered before they are instantiated, the fighter and
// cameras exist before the editor's fields point at them, and the editor wakes last.
void Build(Scene) {
    // 0.005 seconds a step means 200 physics steps a second.
    Time::SetFixedDeltaTime(0.005f);
    Ui::Install();
    RegisterUiKitContent();
    LoadoutPanelTemplate::Register();
    CombatContent::Register();
    FighterTemplate::RegisterTemplates();
    MoveEditorScene::Register();

    GameObject::Create("MoveEditorStart")->AddComponent<MoveEditorSceneStart>();
    DemoStage::CreateSun();
    DemoStage::CreateFloor(Color(0.42f, 0.42f, 0.4f, 1.0f));

    GameObject* fighterObject = Templates::Instantiate(FighterTemplate::kTemplate);
    auto* fighter = fighterObject->GetComponent<PlayerHealth>();
    // True also searches inactive children, so an animator on a switched-off body is still found.
    PlayerAnimator* animator = fighterObject->GetComponentInChildren<PlayerAnimator>(true);
    // The animated body beside the physical one, each in its own viewport.
    Transform* animated = animator ? animator->transform() : nullptr;
    // Done before the rigs are built, because they are set up from the skeleton's place at that
    // time.
    if (animated)
        animated->SetPosition(animated->position() + Vector3(MoveEditorScene::kAnimatedBodyOffset, 0, 0));

    const Color sky(0.16f, 0.18f, 0.22f, 1);
    // Both viewport cameras look level from 5 units away at height 1.1; the animation one is
    // shifted by the same offset as the animated body, so the two views frame their bodies alike.
    // The focus points below mark the spots these cameras look at.
    GameObject* physicsCamera = ViewportCamera("PhysicsCamera", {0, 1.1f, -5}, {0, 1.1f, 0}, sky);
    GameObject* animationCamera =
        ViewportCamera("AnimationCamera", {MoveEditorScene::kAnimatedBodyOffset, 1.1f, -5},
                       {MoveEditorScene::kAnimatedBodyOffset, 1.1f, 0}, sky);
    GameObject* equipmentCamera = ViewportCamera("EquipmentCamera", {0, 1.1f, -3}, {0, 1.1f, 0}, sky);
    equipmentCamera->SetActive(false);
    GameObject* physicsFocus = GameObject::Create("PhysicsFocus");
    physicsFocus->transform()->SetPosition({0, 1.1f, 0});
    GameObject* animationFocus = GameObject::Create("AnimationFocus");
    animationFocus->transform()->SetPosition({MoveEditorScene::kAnimatedBodyOffset, 1.1f, 0});

    // An event system that already exists is used as it is; a second would compete for input.
    if (!EventSystem::current()) {
        GameObject* events = GameObject::Create("EventSystem");
        events->AddComponent<EventSystem>();
        events->AddComponent<UiInputModule>();
    }

    // No kit canvas styling: it would scale the canvas with the screen.
    Canvas* canvas = PixelCanvas("EditorCanvas", 20);

    GameObject* editorObject = GameObject::Create("MoveSetEditor");
    // Inactive until the last line, so the editor does not wake to half-filled fields.
    editorObject->SetActive(false);
    auto* e = editorObject->AddComponent<MoveSetEditor>();
    e->physicsFighter = fighterObject;
    e->playerHealth = fighter;
    e->animator = animator;
    e->physicsCamera = physicsCamera;
    e->animationCamera = animationCamera;
    e->cameraEquipment = equipmentCamera->GetComponent<Camera>();
    e->focusedPhysicsCameraTarget = physicsFocus->transform();
    e->focusedAnimationCameraTarget = animationFocus->transform();
    e->editorCanvasScaler = canvas->GetComponent<CanvasScaler>();
    // These fields take template names, not objects; the ones from MoveEditorScene were registered
    // by the Register call above.
    e->buttonTemplate = MoveEditorScene::kListButton;
    e->stanceEditorTemplate = MoveEditorScene::kStanceRow;
    e->moveEditorTemplate = MoveEditorScene::kMoveRow;
    e->changeStanceEditorTemplate = MoveEditorScene::kStanceChangeRow;
    e->singleMoveEditorTemplate = MoveEditorScene::kKeyframeRow;
    e->EquipmentEditorTemplate = LoadoutPanelTemplate::kPanel;
    e->infoDialogTemplate = "UI/BasicInfoDialog";
    e->confirmDialogTemplate = "UI/BasicConfirmDialog";
    e->inputManager = MoveEditorScene::kInputManagerTemplate;
    BuildSidePanel(*e, canvas->transform());
    BuildTimeline(*e);
    BuildSideTools(*e);
    // Has to follow the other builders: it reads the joint filter panel that BuildSideTools
    // stored, and the animator, cameras and canvas scaler set above.
    MoveEditorPosingContent::Build(*e);
    editorObject->SetActive(true);
}

}  // namespace

// Makes the scene known by name without building it; Build runs when the scene manager loads it.
// The six templates are registered together, so finding the first stands for all.
void MoveEditorScene::Register() {
    if (!Templates::Has(kStanceRow)) {
        Templates::Register(kStanceRow, BuildStanceRow);
        Templates::Register(kMoveRow, BuildMoveRow);
        Templates::Register(kStanceChangeRow, BuildStanceChangeRow);
        Templates::Register(kKeyframeRow, BuildKeyframeRow);
        Templates::Register(kListButton, BuildListButton);
        Templates::Register(kInputManagerTemplate, BuildInputManager);
    }
    if (!SceneManager::HasScene(kScene)) SceneManager::RegisterScene(kScene, Build);
}

}  // namespace bw
