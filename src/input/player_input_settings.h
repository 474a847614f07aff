#pragma once
#include <memory>

#include "src/input/user_controls.h"

namespace bw {

/// What turning input turns: the fighter (mouse turns switch to following the camera), or always the camera
/// with the fighter following its yaw.
enum class PlayerTurnType { TurnPlayer = 0, TurnCamera = 1 };

/// The player's settings local input reads, one function per value, until the settings hub serves them; each
/// answers the settings' default.
namespace PlayerInputSettings {

/// Multiplier of mouse camera turns.
inline float MouseSensitivity() { return 0.5f; }
inline PlayerTurnType TurnType() { return PlayerTurnType::TurnPlayer; }
/// The mouse does not turn the fighter.
inline bool DisableMouseTurning() { return false; }
/// A fresh action copy with the player's key bindings, owned by the caller.
inline std::unique_ptr<UserControls> UserControlsCopy() { return std::make_unique<UserControls>(); }

}  // namespace PlayerInputSettings
}  // namespace bw
