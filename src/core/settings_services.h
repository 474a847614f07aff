#pragma once
#include <functional>

namespace bw {

/// What the settings hub asks of the layers built on it. Unset ones do nothing.
struct SettingsServices {
    /// Every fighter in the scene refreshes its player texture (after a Settings.json load).
    static inline std::function<void()> refreshPlayerTextures;
    /// Deafens or undeafens the local voice-chat user; unset until voice chat exists.
    static inline std::function<void(bool deafened)> setVoiceChatDeafened;

    static void Reset() {
        refreshPlayerTextures = nullptr;
        setVoiceChatDeafened = nullptr;
    }
};

}  // namespace bw
