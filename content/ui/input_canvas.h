#pragma once

namespace engine {
class GameObject;
}

namespace bw {

/// The fight scene's touch controls, an overlay canvas named "Input_Canvas" (the in-fight menu hides it by
/// that name):
///
///   Input_Canvas (Canvas, CanvasScaler)
///     CameraTouchArea (Image, CameraTouchController)    the right two thirds; drag to turn and aim
///     JoystickArea (Image, SimpleJoystick)              the lower left
///       JoystickBG (Image)
///         JoystickHandle (Image)
///     AttackButton, SkillButton, BlockButton (Image, ButtonHandler, label)   the lower right
///     PauseButton (Image, ButtonHandler, label)         the top right
///
/// The widgets attach to the scene's first PlayerInputManager when they start, so make that first. On a
/// desktop the mouse drives them.
namespace InputCanvas {

inline constexpr const char* kName = "Input_Canvas";
engine::GameObject* Create();

}  // namespace InputCanvas
}  // namespace bw
