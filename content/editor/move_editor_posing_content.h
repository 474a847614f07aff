#pragma once

namespace bw {

class MoveSetEditor;

/// What the move-set editor's scene adds for posing: the rigs on the preview fighter's animated body, the
/// three gizmos (hidden until a joint or handle is picked), an overlay camera over each viewport, the
/// buttons that switch the rig, the two-handed grip and the edit mode (over the physics viewport's top
/// left), and the joint filter's row template.
struct MoveEditorPosingContent {
    static constexpr const char* kJointFilterItem = "Editor/JointFilterItem";
    /// Row height of the joint filter, pixels.
    static constexpr float kFilterRow = 30;

    static void RegisterTemplates();
    /// Call before the editor object wakes: its creation fills the joint filter from the template.
    static void Build(MoveSetEditor& editor);
};

}  // namespace bw
