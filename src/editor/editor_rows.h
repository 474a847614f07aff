#pragma once
#include <memory>

#include "engine/core/component.h"

namespace engine {
class Button;
class Dropdown;
class InputField;
class Text;
class Toggle;
}  // namespace engine

namespace bw {

class Move;
class Stance;
struct JointMove;

// The rows of the editor's lists, one component on the root of each row template. They have no behaviour:
// the menu binds every control to its record directly, so their own record fields stay empty.

/// A row of the stance list.
class StanceEditor : public engine::Cloneable<StanceEditor> {
public:
    engine::Ref<engine::Button> editButton, copyButton, deleteButton;
    engine::Ref<engine::InputField> nameInputField;
    engine::Ref<engine::Toggle> defaultToggle;
    std::shared_ptr<Stance> stance;
    void OnCloned(const engine::CloneMap& map) override;
};

/// A row of the move list for an ordinary move.
class MoveEditor : public engine::Cloneable<MoveEditor> {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Button> playButton, editButton, copyButton, deleteButton, listenInputButton;
    engine::Ref<engine::Dropdown> selectInputDropdown;
    std::shared_ptr<Move> move;
    void OnCloned(const engine::CloneMap& map) override;
};

/// A row of the move list for a stance change.
class ChangeStanceEditor : public engine::Cloneable<ChangeStanceEditor> {
public:
    engine::Ref<engine::Text> title;
    engine::Ref<engine::Dropdown> selectInputDropdown, selectStanceDropdown, selectInputTypeDropdown,
        stanceChangeTypeDropdown;
    engine::Ref<engine::Button> deleteButton, listenInputButton;
    void OnCloned(const engine::CloneMap& map) override;
};

/// A row of the move view's keyframe list; pressing it selects its keyframe.
class SingleMoveEditor : public engine::Cloneable<SingleMoveEditor> {
public:
    engine::Ref<engine::Text> jointText;
    engine::Ref<engine::Dropdown> selectActionDropdown;
    std::shared_ptr<JointMove> move;
    engine::Ref<engine::InputField> executionTime;
    engine::Ref<engine::Button> removeSingleMoveButton;

    /// The hand-state dropdown: an empty option, then one per HandState; option 0, empty caption.
    void FillOptions();
    void OnCloned(const engine::CloneMap& map) override;
};

/// One keyframe and the row that shows it.
struct SingleMoveEditorListItem {
    std::shared_ptr<JointMove> SingleMove;
    engine::Ref<::bw::SingleMoveEditor> SingleMoveEditor;
    /// The row's time field shows the keyframe's time, without notification.
    void UpdateEditor() const;
};

}  // namespace bw
