/*
 * Runs the editor's posing rigs in two directions: handles drive the bones when a handle has
 * moved, and handles are put back on the bones when the pose came from elsewhere. Both sides go
 * through TransformsHaveChanged: its answer starts a rig's run, and it is also called with the
 * answer dropped, so that handles placed by code are not taken for a user's move. Showing the
 * manager ends with a full pass of the second kind.
 */
#include "src/editor/rig_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "src/editor/move_set_editor_view.h"
#include "src/movesets/move_set.h"

namespace bw {

void RigManager::HandleRigAnimations() {
    if (!doAnimation) return;
    for (const engine::Ref<SimpleRig>& ref : simpleRigs) {
        SimpleRig* rig = ref.get();
        // An unchanged rig skips its child rigs too; they run only on their parent's change or
        // their own.
        if (!rig || !rig->TransformsHaveChanged()) continue;
        UpdateSimpleRigAnimation(*rig);
        for (const engine::Ref<SimpleRig>& child : rig->animatedChildRigs)
            if (child) UpdateSimpleRigAnimation(*child);
        for (const engine::Ref<SimpleRig>& child : rig->targetChildRigs)
            if (child) UpdateSimpleRigTargetPosition(*child);
    }
}

void RigManager::UpdateSimpleRigAnimation(SimpleRig& rig) {
    rig.CalculatePosition();
    for (const std::shared_ptr<JointMove>& move : rig.GetJointMoves())
        MoveSetEditorView::Current().AddTempSingleMove(move);
}

void RigManager::UpdateSimpleRigTargetPosition(SimpleRig& rig) {
    if (&rig != twoHandedRig.get()) {
        rig.CalculateTargetPosition();
        rig.TransformsHaveChanged();
        return;
    }
    // twoHandedRig is not null here, since a null one can't equal the address of rig. An inactive
    // grip is left alone because the off-and-on below would end with it switched on.
    if (!twoHandedRig->isActiveAndEnabled()) return;
    twoHandedRig->SetActive(false);
    twoHandedRig->SetActive(true);
    // Re-seating turns the hand handles; that is no move of the user's either.
    for (const engine::Ref<SimpleRig>& hand : simpleRigs)
        if (hand && hand->target &&
            (hand->target == twoHandedRig->boneBase || hand->target == twoHandedRig->boneBase2))
            hand->TransformsHaveChanged();
}

void RigManager::RecalculateTargetPosition() {
    for (const engine::Ref<SimpleRig>& rig : simpleRigs)
        if (rig) UpdateSimpleRigTargetPosition(*rig);
    // Comes last: the grip's hand handles are wrist rig targets, which the loop has just moved.
    if (twoHandedRig) UpdateSimpleRigTargetPosition(*twoHandedRig);
}

void RigManager::SetActive(bool setValue) {
    rigActive = setValue;
    gameObject()->SetActive(setValue);
    for (const engine::Ref<SimpleRig>& rig : simpleRigs) {
        if (!rig) continue;
        rig->gameObject()->SetActive(setValue);
        if (rig->hint) rig->hint->gameObject()->SetActive(setValue);
    }
    if (setValue) RecalculateTargetPosition();
}

void RigManager::ToggleActive() {
    rigActive = !rigActive;
    gameObject()->SetActive(rigActive);
    if (rigActive) RecalculateTargetPosition();
}

// Without the remap a clone would go on driving the source's rigs.
void RigManager::OnCloned(const engine::CloneMap& map) {
    for (auto& rig : simpleRigs) rig = map.Remap(rig);
    twoHandedRig = map.Remap(twoHandedRig);
}

}  // namespace bw
