#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/fighter/simple_rig.h"
#include "src/fighter/two_hand_position_rig.h"

namespace bw {

/// The editor's posing rigs: runs each rig in a frame in which one of its handles moved, handing its
/// keyframes to the editor as temporary keyframes, and puts the handles back on the bones when the pose
/// changes from elsewhere. The handles hang under the manager, never under bones, so only a user's move of a
/// handle counts as a change.
class RigManager : public engine::Cloneable<RigManager> {
public:
    /// Rigs and handles shown.
    bool rigActive = false;
    /// Rigs run each frame; the editor clears it while its own edits change the pose.
    bool doAnimation = false;
    /// In running order.
    std::vector<engine::Ref<SimpleRig>> simpleRigs;
    /// The two-handed grip, not among simpleRigs: its hand handles are the wrist rigs' targets, so its moves
    /// reach the arms through them, and the editor alone switches it on and off.
    engine::Ref<TwoHandPositionRig> twoHandedRig;

    /// The editor's per-frame call: every rig whose handles moved, then its child rigs.
    void HandleRigAnimations();
    /// Poses the rig's bones and hands its keyframes to the editor.
    void UpdateSimpleRigAnimation(SimpleRig& rig);
    /// Puts the rig's handles on its bones without that counting as a change (the grip rig re-seats).
    void UpdateSimpleRigTargetPosition(SimpleRig& rig);
    /// Every rig's handles back on the bones, then the grip re-seated on the hand handles.
    void RecalculateTargetPosition();
    /// Shows or hides the manager, every rig and every hint; when shown the handles go back on the bones.
    void SetActive(bool setValue);
    void ToggleActive();
    void SetDoAnimation(bool value) { doAnimation = value; }

    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
