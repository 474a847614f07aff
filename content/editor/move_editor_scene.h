#pragma once

namespace bw {

/// The move-set editor's scene "MoveEditor" and the templates it uses:
/// - the preview fighter "Fighter/Player" on a floor, its animated body set beside the physical one; the
///   physics viewport camera "PhysicsCamera" looks at the physical body, "AnimationCamera" at the animated
///   one, "EquipmentCamera" (off) at the fighter for the loadout panel;
/// - the match settings holder, the event system, "Managers/PlayerInputManager" (the input manager the
///   editor routes player actions through);
/// - "EditorCanvas" (unscaled: one unit a pixel): the side panel at the right (330 px) with the panel
///   buttons, the move-set name, the three menu panels and the loadout panel; "TimelineCanvas" (the 240 px
///   strip at the bottom) with the time slider and field over the timeline row; "SideToolCanvas" with the
///   side-tool pairs, their panels hidden at anchored x 270;
/// - row templates "Editor/StanceEditor", "Editor/MoveEditor", "Editor/ChangeStanceEditor",
///   "Editor/SingleMoveEditor" and the list button "Editor/ListButton".
/// Registered by app/main.cpp; this makes the lobby picker's Select and New open the editor.
struct MoveEditorScene {
    static constexpr const char* kScene = "MoveEditor";
    static constexpr const char* kInputManagerTemplate = "Managers/PlayerInputManager";
    static constexpr const char* kStanceRow = "Editor/StanceEditor";
    static constexpr const char* kMoveRow = "Editor/MoveEditor";
    static constexpr const char* kStanceChangeRow = "Editor/ChangeStanceEditor";
    static constexpr const char* kKeyframeRow = "Editor/SingleMoveEditor";
    static constexpr const char* kListButton = "Editor/ListButton";
    /// The animated body stands this far along +x of the physical one.
    static constexpr float kAnimatedBodyOffset = 6.0f;

    static void Register();
};

}  // namespace bw
