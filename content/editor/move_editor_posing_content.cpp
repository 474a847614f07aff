/*
 * Hangs the posing controls on a move-set editor that is still being set up. Build reads the
 * editor's animator, cameras, canvas scaler and joint filter panel, so those fields must be filled
 * beforehand; it makes the rigs, gizmos, overlay cameras and buttons and stores the rigs, gizmos
 * and buttons in the editor's fields. The joint filter's rows come later, from a template that
 * RegisterTemplates puts under a name.
 */
#include "content/editor/move_editor_posing_content.h"

#include <string>

#include "content/editor/move_editor_gizmos.h"
#include "content/editor/move_editor_rigs.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "src/editor/move_set_editor.h"
#include "src/editor/rig_manager.h"
#include "src/fighter/player_animator.h"
#include "src/ui/option_rows.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Anchors and pivot share the parent's top left corner, so x counts right and y counts down; the
// layout's own y grows upwards, hence the minus: y 10 is stored as -10. The object must already
// have a RectTransform.
RectTransform* TopLeft(GameObject* object, float x, float y, Vector2 size) {
    auto* rect = object->GetComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->anchoredPosition = {x, -y};
    rect->sizeDelta = size;
    return rect;
}

// Build places these at x 10, 170 and 330: each is 150 wide, so 10 pixels stay free between
// neighbours.
engine::Button* PosingButton(engine::Transform* parent, const char* name, const char* caption, float x) {
    GameObject* object = engine::Templates::Instantiate("UI/Controls/Button", parent);
    object->SetName(name);
    TopLeft(object, x, 10, {150, 34});
    auto* button = object->GetComponent<engine::Button>();
    if (auto* text = button->GetComponentInChildren<engine::Text>()) text->text = caption;
    return button;
}

// Wires the toggle's own parts into a MultiselectItem, so whoever fills a row needs only that
// component.
GameObject* BuildJointFilterItem() {
    GameObject* toggleObject = engine::Templates::Instantiate("UI/Controls/Toggle");
    toggleObject->SetName("JointFilterItem");
    TopLeft(toggleObject, 0, 0, {220, MoveEditorPosingContent::kFilterRow});
    auto* item = toggleObject->AddComponent<MultiselectItem>();
    item->checkBox = toggleObject->GetComponent<engine::Toggle>();
    if (engine::Transform* label = toggleObject->transform()->Find("Label"))
        item->titleText = label->gameObject()->GetComponent<engine::Text>();
    return toggleObject;
}

}  // namespace

// The check lets each Build call this without registering the name twice.
void MoveEditorPosingContent::RegisterTemplates() {
    if (!engine::Templates::Has(kJointFilterItem))
        engine::Templates::Register(kJointFilterItem, BuildJointFilterItem);
}

void MoveEditorPosingContent::Build(MoveSetEditor& e) {
    RegisterTemplates();
    // Without an animator no rigs are made and rigManager keeps its value; the gizmos and buttons
    // are still built.
    if (PlayerAnimator* animator = e.animator.get())
        e.rigManager = MoveEditorRigs::Build(*animator->transform());
    e.physicsRotationGizmo = MoveEditorGizmos::BuildRotationGizmo("PhysicsRotationGizmo");
    e.animationRotationGizmo = MoveEditorGizmos::BuildRotationGizmo("AnimationRotationGizmo");
    e.animationPositionGizmo = MoveEditorGizmos::BuildPositionGizmo("AnimationPositionGizmo");
    for (const auto& gizmo : {e.physicsRotationGizmo, e.animationRotationGizmo, e.animationPositionGizmo})
        gizmo->SetActive(false);
    // A viewport that is null or has no Camera is passed over.
    for (const auto& viewport : {e.physicsCamera, e.animationCamera})
        if (auto* camera = viewport ? viewport->GetComponent<engine::Camera>() : nullptr)
            MoveEditorGizmos::AddOverlayCamera(*camera);

    engine::Transform* canvas = e.editorCanvasScaler ? e.editorCanvasScaler->transform() : nullptr;
    e.swapRigButton = PosingButton(canvas, "SwapRigButton", "开启骨骼绑定", 10);
    e.twoHandedRigButton = PosingButton(canvas, "TwoHandedRigButton", "单手", 170);
    e.swapEditModeButton = PosingButton(canvas, "SwapEditModeButton", "移动", 330);

    e.jointFilterItemTemplate = kJointFilterItem;
    // The filter lists every joint: its panel grows to hold them.
    if (RectTransform* panel = e.jointFilterPanel.get()) panel->sizeDelta.y = kJointTypeCount * kFilterRow;
}

}  // namespace bw
