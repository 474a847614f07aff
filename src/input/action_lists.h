#pragma once
// The action lists of the game's definitions, in definition order (the order the key-binding file, the
// options menu and the input managers walk). Each X(name) is one action of that map.

// clang-format off
#define BW_USER_CONTROLS_PLAYERACTIONMAP_ACTIONS(X) \
    X(Move_Forward) X(Move_Back) X(Move_Left) X(Move_Right) X(Turn_Left) \
    X(Turn_Right) X(Turn_Up) X(Turn_Down) X(Turn_Mouse_Vertical) \
    X(Turn_Mouse_Horizontal) X(Action1) X(Action2) X(Action3) X(Action4) X(Action5) \
    X(Action6) X(Action7) X(Action8) X(Action9) X(Action10) X(Action11) X(Action12) \
    X(Action13) X(Action14) X(Action15) X(Directional_Action1) \
    X(Directional_Action2)

#define BW_USER_CONTROLS_MOVEEDITORMAP_ACTIONS(X) \
    X(Save_Move) X(Delete) X(Focus_Camera) X(Left_Click) X(Right_Click) \
    X(Drag_Select) X(Copy) X(Paste) X(Back) X(EditMode_Rotate) X(EditMode_Move) \
    X(Undo) X(Redo) X(Save)

#define BW_USER_CONTROLS_REPLAYMAP_ACTIONS(X) \
    X(ToggleToolbarVisibility) X(TogglePlay) X(SetReplaySpeed1) X(SetReplaySpeed2) \
    X(SetReplaySpeed3) X(SetReplaySpeed4) X(SetReplaySpeed5) X(SetReplaySpeed6) \
    X(SetCameraMode1) X(SetCameraMode2) X(SetCameraMode3) X(PreviousPlayer) \
    X(NextPlayer)

#define BW_USER_CONTROLS_GENERIC_ACTIONS(X) \
    X(OpenMenu) X(Back)

#define BW_USER_CONTROLS_GENERAL_ACTIONS(X) \
    X(Chat) X(Restart) X(SaveReplay) X(PushToTalk)

#define BW_MENU_INPUT_PLAYER_ACTIONS(X) \
    X(Move) X(Look) X(Fire)

#define BW_MENU_INPUT_UI_ACTIONS(X) \
    X(Navigate) X(Submit) X(Cancel) X(Point) X(Click) X(ScrollWheel) X(MiddleClick) \
    X(RightClick) X(TrackedDevicePosition) X(TrackedDeviceOrientation)

// clang-format on
