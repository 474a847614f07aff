#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "src/core/service_slot.h"
#include "src/movesets/equipment_types.h"

namespace bw {

class Move;
class Stance;
struct JointMove;

/// What the editor's commands ask of the move-set editor after they change data: bring the changed stance
/// and move on screen, then refresh the views that show them. The editor installs its own while it lives;
/// this base is the null object used when none is installed (no editor on screen: nothing is shown, so
/// CheckCurrentView answers true only for equipment, which the loadout panel shows without navigation).
class MoveSetEditorView {
public:
    virtual ~MoveSetEditorView() = default;

    /// True when equipment, or when the editor shows exactly this stance and move (null for none);
    /// otherwise the editor navigates there (unless its move menu was rebuilt this frame) and answers false.
    virtual bool CheckCurrentView(const Stance* stance, const Move* move, bool equipment = false);
    virtual void UpdateMoveMenu(bool /*swapTwoHandedMode*/) {}
    virtual void UpdateDurationUI() {}
    virtual void UpdateLayerShownValue() {}
    virtual void UpdateInputTypeShownValue() {}
    virtual void ResetStance() {}
    virtual void ClearRig() {}
    /// The move-name field shows text; its change event is not raised.
    virtual void SetMoveNameFieldWithoutNotify(const std::string& /*text*/) {}
    /// The move-set name field shows text; its change event is not raised.
    virtual void SetMoveSetNameFieldWithoutNotify(const std::string& /*text*/) {}
    virtual void ClearTempSingleMoves() {}
    /// A posing rig's keyframe for the current time, replacing the temporary keyframe of its joint.
    virtual void AddTempSingleMove(const std::shared_ptr<JointMove>& /*newMove*/) {}
    /// The keyframes become the selection.
    virtual void UpdateUIAfterKeyframeChanges(const std::vector<std::shared_ptr<JointMove>>& /*keyframes*/) {}
    virtual void UpdateSingleMoveEditor(const JointMove& /*keyframe*/) {}
    virtual void UpdateAllSingleMoveEditors() {}
    virtual void UpdateTimeLineMoves() {}
    virtual void SetCurrentTime(float /*time*/) {}
    /// The editor's loadout panel after a change of the move set's default equipment (none: every position).
    virtual void UpdateEquipmentUIAfterEquipmentChange(std::optional<EquipmentPosition> /*position*/) {}

    /// The installed view, else the null object.
    static MoveSetEditorView& Current();
};

struct EditorServices {
    /// The move-set editor while it lives (a recording fake in tests); empty: the null view.
    static inline ServiceSlot<MoveSetEditorView> editorView{"EditorServices::editorView"};
};

}  // namespace bw
