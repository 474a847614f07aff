/*
 * Builds the equipment panel and its item buttons out of UI elements in code, and registers them
 * as templates along with their strings and icons. Register adds the strings before it hands over
 * BuildPanel and BuildItemButton, so the labels those builders look up by key have their texts
 * whenever a builder runs. The slot table drives the grid of body positions, and BuildPanel stores
 * the controls it makes in EquipmentPanel's reference fields. The kit templates instantiated by
 * name are not registered here and must exist before the panel is built.
 */
#include "content/editor/loadout_panel_template.h"
#include "content/ui/ui_kit_content.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/resources.h"
#include "engine/core/templates.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/localization.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/core/enum_descriptor.h"
#include "src/core/localization_helpers.h"
#include "src/editor/equipment_panel.h"
#include "src/movesets/equipment_types.h"
#include "src/ui/basic_button.h"
#include "src/ui/basic_styling.h"

namespace bw {

namespace {

using namespace engine;

constexpr LoadoutPanelTemplate::StringEntry kStrings[] = {
    {"loadout_title", "装备配置"},
    {"loadout_items_title", "可选装备"},
    {"loadout_clear_all", "清除全部"},
    {"loadout_start_hold_right", "右手起始握持"},
    {"loadout_start_hold_left", "左手起始握持"},
    {"loadout_start_hold_reverse", "反握"},
    {"loadout_position_hand_left", "左手"},
    {"loadout_position_hand_right", "右手"},
    {"loadout_position_helmet", "头部"},
    {"loadout_position_thigh_left", "左大腿"},
    {"loadout_position_thigh_right", "右大腿"},
    {"loadout_position_leg_left", "左小腿"},
    {"loadout_position_leg_right", "右小腿"},
    {"loadout_position_chest", "胸部"},
    {"loadout_position_bicep_right", "右上臂"},
    {"loadout_position_bicep_left", "左上臂"},
    {"loadout_position_arm_right", "右前臂"},
    {"loadout_position_arm_left", "左前臂"},
    {"loadout_position_stomach", "腹部"},
    {"loadout_position_hip", "臀部"},
};

// One body position in the grid. Column 0 is the leftmost and row 0 the top; no two slots may
// share a pair, or their buttons would overlap.
struct Slot {
    EquipmentPosition position;
    const char* labelKey;
    int column, row;
};

// Three columns: the fighter's left side, the centre, the right side; hands on top.
constexpr Slot kSlots[] = {
    {EquipmentPosition::HandLeft, "loadout_position_hand_left", 0, 0},
    {EquipmentPosition::HandRight, "loadout_position_hand_right", 2, 0},
    {EquipmentPosition::Helmet, "loadout_position_helmet", 1, 0},
    {EquipmentPosition::ThighLeft, "loadout_position_thigh_left", 0, 3},
    {EquipmentPosition::ThighRight, "loadout_position_thigh_right", 2, 3},
    {EquipmentPosition::LegLeft, "loadout_position_leg_left", 0, 4},
    {EquipmentPosition::LegRight, "loadout_position_leg_right", 2, 4},
    {EquipmentPosition::Chest, "loadout_position_chest", 1, 1},
    {EquipmentPosition::BicepRight, "loadout_position_bicep_right", 2, 1},
    {EquipmentPosition::BicepLeft, "loadout_position_bicep_left", 0, 1},
    {EquipmentPosition::ArmRight, "loadout_position_arm_right", 2, 2},
    {EquipmentPosition::ArmLeft, "loadout_position_arm_left", 0, 2},
    {EquipmentPosition::Stomach, "loadout_position_stomach", 1, 2},
    {EquipmentPosition::Hip, "loadout_position_hip", 1, 3},
};

// Coordinates count from the panel's centre, so x runs from -380 to 380 and y from -310 to 310,
// upwards. The title, for instance, sits at 310 - 26 = 284.
constexpr float kPanelWidth = 760, kPanelHeight = 620;

// Returns the RectTransform so that a caller can set the size in the same statement. The anchors
// stay as the factory or template left them.
RectTransform* At(Component* c, float x, float y) {
    auto* rt = c->GetComponent<RectTransform>();
    rt->anchoredPosition = {x, y};
    return rt;
}

Text* Caption(Transform* parent, const char* name, const std::string& text, float x, float y, int size,
              float width, TextAnchor anchor = TextAnchor::MiddleCenter) {
    auto* t = UiFactory::CreateText(parent, text, size, {width, 26});
    t->gameObject()->SetName(name);
    At(t, x, y);
    t->alignment = anchor;
    t->gameObject()->AddComponent<BasicText>();
    return t;
}

// Resolves the key at the time of the call, so a caption keeps the text it had when the panel was
// built; nothing here looks it up again after a change of language.
std::string L(const char* key) {
    return LocalizationHelpers::LocalizedText(key);
}

// The caption is a child of parent, not of the button, so moving or hiding the button later leaves
// the caption where it is.
Button* PositionButton(Transform* parent, const Slot& slot) {
    GameObject* object = Templates::Instantiate("UI/EquipmentButton");
    object->SetName("Position_" + EnumName(slot.position));
    object->transform()->SetParent(parent, false);
    auto* button = object->GetComponent<Button>();
    // Columns are 104 apart and rows 100, counted downwards. HandRight in column 2, row 0 lands at
    // (-290 + 208, 178) = (-82, 178), and LegLeft in column 0, row 4 at (-290, 178 - 400) = (-290,
    // -222). Captions are 100 wide, which leaves 4 between neighbours.
    const float x = -290.0f + float(slot.column) * 104.0f, y = 178.0f - float(slot.row) * 100.0f;
    At(button, x, y);
    auto* icon = UiFactory::CreateElement("RawImage", object->transform(), {56, 56});
    icon->anchoredPosition = {0, 6};
    // Takes no pointer hits, so a click on the icon lands on the button's own graphic.
    icon->gameObject()->AddComponent<RawImage>()->raycastTarget = false;
    Caption(parent, "Label", L(slot.labelKey), x, y + 48, 15, 100);
    return button;
}

struct StartHoldInputs {
    Toggle* reverse;
    Slider* position;
};

// Both hands get the same child names, so a lookup by name has to go through the group,
// StartHoldRight or StartHoldLeft. Positions inside count from the group's centre; y alone places
// the group in the panel.
StartHoldInputs StartHoldGroup(Transform* parent, const char* name, const char* titleKey, float y) {
    auto* group = UiFactory::CreateElement(name, parent, {360, 70});
    At(group, 170, y);
    Caption(group->transform(), "Title", L(titleKey), -70, 18, 16, 220, TextAnchor::MiddleLeft);
    GameObject* toggleObject = Templates::Instantiate("UI/Controls/Toggle");
    toggleObject->SetName("Reverse");
    toggleObject->transform()->SetParent(group->transform(), false);
    auto* toggle = toggleObject->GetComponent<Toggle>();
    At(toggle, -120, -14)->sizeDelta = {110, 30};
    // A toggle template without a child named Label is accepted and gets no caption; if the child
    // is there, it must carry a Text.
    if (auto* label = toggleObject->transform()->Find("Label"))
        label->GetComponent<Text>()->text = L("loadout_start_hold_reverse");
    GameObject* sliderObject = Templates::Instantiate("UI/Controls/Slider");
    sliderObject->SetName("Position");
    sliderObject->transform()->SetParent(group->transform(), false);
    auto* slider = sliderObject->GetComponent<Slider>();
    At(slider, 60, -14)->sizeDelta = {210, 22};
    return {toggle, slider};
}

GameObject* BuildItemButton() {
    auto* button = UiFactory::CreateButton(nullptr, "", {75, 75});
    button->gameObject()->SetName("LoadoutItemButton");
    // The factory's label goes: the template's children are "Points", "Text", "RawImage" in this order.
    if (Transform* label = button->transform()->Find("Text")) DestroyImmediate(label->gameObject());
    auto* points = UiFactory::CreateText(button->transform(), "", 12, {70, 16});
    points->gameObject()->SetName("Points");
    points->rectTransform()->Place({1, 0}, {-4, 2}, {60, 16});
    // With the pivot in the bottom right corner, the offset of (-4, 2) is measured from that
    // corner and a wider label would grow to the left.
    points->rectTransform()->pivot = {1, 0};
    points->alignment = TextAnchor::LowerRight;
    points->raycastTarget = false;
    auto* text = UiFactory::CreateText(button->transform(), "", 13, {72, 40});
    text->gameObject()->SetName("Text");
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    auto* icon = UiFactory::CreateElement("RawImage", button->transform(), {58, 58});
    icon->anchoredPosition = {0, 4};
    icon->gameObject()->AddComponent<RawImage>()->raycastTarget = false;
    // The kit styles the first text as the label: here that is the points line, kept small in its corner.
    button->gameObject()->SetActive(false);
    // Added while the object is inactive and given its settings before the object is switched on,
    // so it does not become active with default values.
    auto* kit = button->gameObject()->AddComponent<BasicButton>();
    kit->disableRectTransformOffsets = true;
    kit->fontSize = 13;
    button->gameObject()->SetActive(true);
    return button->gameObject();
}

// The root stays inactive until EquipmentPanel's references are filled. A new reference must also
// be set before the last SetActive, or the panel could start without it.
GameObject* BuildPanel() {
    auto* root = UiFactory::CreateElement("LoadoutPanel", nullptr, {kPanelWidth, kPanelHeight});
    root->gameObject()->SetActive(false);
    root->gameObject()->AddComponent<Image>();
    root->gameObject()->AddComponent<BasicPanel>();
    Transform* r = root->transform();
    Caption(r, "Title", L("loadout_title"), 0, kPanelHeight / 2 - 26, 24, 400);

    auto* panel = root->gameObject()->AddComponent<EquipmentPanel>();
    // As large as the panel, so a slot's coordinates mean the same here as for direct children of
    // the root; the placing of the clear button relies on this.
    auto* positions = UiFactory::CreateElement("Positions", r, {kPanelWidth, kPanelHeight});
    // Serves the edge buttons at the end. Looking up a position that kSlots lacks would insert a
    // null button, so HandLeft, HandRight, Helmet, ArmLeft and ArmRight must stay in that table.
    std::map<EquipmentPosition, Button*> byPosition;
    for (const Slot& slot : kSlots) {
        Button* b = PositionButton(positions->transform(), slot);
        byPosition[slot.position] = b;
        panel->equipmentPositionButtonList.push_back({Ref<Button>(b), slot.position});
    }

    Caption(r, "ItemsTitle", L("loadout_items_title"), 170, 226, 18, 260);
    auto* select = UiFactory::CreateElement("EquipmentSelectPanel", r, {253, 233});
    At(select, 170, 90);
    ScrollRect* scroll = UiFactory::CreateScrollView(select->transform(), {233, 233});
    auto* view = scroll->GetComponent<RectTransform>();
    // Held at the middle of its left edge, so a change of width keeps that edge in place and
    // extends the list to the right.
    view->anchorMin = view->anchorMax = view->pivot = {0, 0.5f};
    view->anchoredPosition = {0, 0};
    // Three item buttons to a row fill the narrow list exactly; the wide one leaves room for the bar.
    auto* viewport = scroll->viewport.get();
    viewport->anchorMin = {0, 0};
    viewport->anchorMax = {0, 1};
    viewport->pivot = {0, 0.5f};
    viewport->anchoredPosition = {2, 0};
    // The x anchors are equal, so x is the full width: three buttons and two gaps. The y anchors
    // stretch, so y is a difference: 233 - 4 = 229 high, with a margin of 2 at the top and the
    // bottom.
    viewport->sizeDelta = {3 * EquipmentPanel::kItemButtonSize + 2 * EquipmentPanel::kItemButtonGap, -4};
    RectTransform* content = scroll->content.get();
    // Left in place, the group would stack the items in a single column and the fitter would
    // overwrite the height set below. Both are removed at once, before that height is set.
    DestroyImmediate(content->GetComponent<VerticalLayoutGroup>());
    DestroyImmediate(content->GetComponent<ContentSizeFitter>());
    // Room for ten rows: the longest list has fewer.
    content->sizeDelta = {0, 10 * (EquipmentPanel::kItemButtonSize + EquipmentPanel::kItemButtonGap)};
    scroll->gameObject()->AddComponent<BasicScrollView>();

    // The groups are 70 high and 80 apart: the right hand's covers y from -105 to -35 and the left
    // hand's from -185 to -115, which leaves 10 between them.
    const StartHoldInputs right = StartHoldGroup(r, "StartHoldRight", "loadout_start_hold_right", -70);
    const StartHoldInputs left = StartHoldGroup(r, "StartHoldLeft", "loadout_start_hold_left", -150);

    auto* clear = UiFactory::CreateButton(r, L("loadout_clear_all"), {96, 56});
    clear->gameObject()->SetName("ClearAllButton");
    // The centre column's empty bottom slot.
    At(clear, -186, -222);
    clear->gameObject()->AddComponent<BasicButton>();
    Text* total = Caption(r, "Total", "", 170, -268, 20, 300);

    panel->equipmentSelectPanel = Ref<GameObject>(select->gameObject());
    panel->equipmentSelectPanelScrollView = Ref<RectTransform>(view);
    panel->equipmentSelectPanelItemsHolder = Ref<Transform>(content->transform());
    panel->equipmentSelectScrollRect = Ref<ScrollRect>(scroll);
    // A template name, not an object, so the item button must be registered by the time the panel
    // creates its first item.
    panel->buttonTemplate = LoadoutPanelTemplate::kItemButton;
    panel->EquipmentPointsTotalText = Ref<Text>(total);
    panel->clearAllButton = Ref<Button>(clear);
    panel->startingReverseHoldRight = Ref<Toggle>(right.reverse);
    panel->startingHoldPositionRight = Ref<Slider>(right.position);
    panel->startingReverseHoldLeft = Ref<Toggle>(left.reverse);
    panel->startingHoldPositionLeft = Ref<Slider>(left.position);
    panel->LeftButton = Ref<Button>(byPosition[EquipmentPosition::HandLeft]);
    panel->RightButton = Ref<Button>(byPosition[EquipmentPosition::HandRight]);
    panel->TopButton = Ref<Button>(byPosition[EquipmentPosition::Helmet]);
    panel->BottomLeft = Ref<Button>(byPosition[EquipmentPosition::ArmLeft]);
    panel->BottomCenter = Ref<Button>(clear);
    panel->BottomRight = Ref<Button>(byPosition[EquipmentPosition::ArmRight]);
    root->gameObject()->SetActive(true);
    return root->gameObject();
}

// File name and resource key both come from the enum value's name, so renaming an equipment type
// means renaming its PNG too.
void RegisterIcons() {
    const std::filesystem::path folder =
        std::filesystem::path(Paths::ContentPath()) / LoadoutPanelTemplate::kIconFolder;
    std::vector<std::string> names{EquipmentPanel::kNoneName};
    // The cast relies on the types running from 0 to kEquipmentTypeCount - 1 without gaps.
    for (int t = 0; t < kEquipmentTypeCount; ++t) names.push_back(EnumName(EquipmentType(t)));
    for (const std::string& name : names) {
        const std::string key = EquipmentPanel::kIconPrefix + name;
        // Icons already registered are skipped, so a repeated Register reads only the ones that
        // failed before.
        if (Resources::Load<Texture2D>(key)) continue;
        std::ifstream in(folder / (name + ".png"), std::ios::binary);
        // A file that cannot be opened gives no bytes, so a missing file and an empty one end in
        // the same warning.
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        auto texture = std::make_shared<Texture2D>(1, 1);
        if (bytes.empty() || !texture->LoadImage(bytes)) {
            Log::Warning("Equipment icon '" + (folder / (name + ".png")).string() +
                         "' is missing or unreadable; its name is shown instead");
            // Nothing is registered under this key, so one bad file does not stop the others and a
            // later call tries it again.
            continue;
        }
        Resources::Register<Texture2D>(key, texture);
    }
}

void RegisterStrings() {
    AddStringTable(kStrings);
}

}  // namespace

void LoadoutPanelTemplate::Register() {
    RegisterStrings();
    RegisterIcons();
    Templates::Register(kItemButton, BuildItemButton);
    Templates::Register(kPanel, BuildPanel);
}

// Writes the number of entries to count. The table is static, so the pointer stays valid for the
// whole run and must not be freed.
const LoadoutPanelTemplate::StringEntry* LoadoutPanelTemplate::StringTable(int& count) {
    count = int(std::size(kStrings));
    return kStrings;
}

}  // namespace bw
