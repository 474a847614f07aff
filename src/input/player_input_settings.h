#pragma once
#include <memory>

#include "src/core/settings_helper.h"
#include "src/core/settings_records.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"

namespace bw {

/// The player's settings local input reads, one function per value.
namespace PlayerInputSettings {

/// Multiplier of mouse camera turns.
inline float MouseSensitivity() {
    return SettingsHelper::GetMouseSensitivity();
}
inline PlayerTurnType TurnType() {
    return SettingsHelper::GetPlayerTurnType();
}
/// The mouse does not turn the fighter.
inline bool DisableMouseTurning() {
    return SettingsHelper::GetDisableMouseTurning();
}
/// A fresh action copy with the player's key bindings, owned by the caller.
inline std::unique_ptr<UserControls> UserControlsCopy() {
    return SettingsHelper::GetUserControls();
}

}  // namespace PlayerInputSettings
}  // namespace bw
