#pragma once
#include <string>
#include <string_view>

#include "src/core/service_slot.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace bw {

class CustomAiObject;  // AI data asset of the input subsystem

// What the core library asks of the subsystems built after it. Empty slots answer as their null objects.

/// Adds the AI controller a seat's AI data selects (the continuous-attack controller for
/// ContinuousAttackAiObject, else the standard one); the input subsystem implements it.
class IAiControllerFactory {
public:
    virtual ~IAiControllerFactory() = default;
    /// The controller added to object.
    virtual engine::Component* AddAiController(engine::GameObject& object, const CustomAiObject* aiData) = 0;
};

/// The banned-word filter for names that may become file names; the core manager implements it
/// (file-name-safe mode: every banned word becomes "----") while it exists.
class INameFilter {
public:
    virtual ~INameFilter() = default;
    virtual std::string Filter(std::string_view name) const = 0;
};

/// What a Settings.json load asks of the fighters: each fighter in the scene refreshes its player texture
/// (PlayerHealth::UpdatePlayerTexture); the fighter library implements it.
class IPlayerTextureRefresher {
public:
    virtual ~IPlayerTextureRefresher() = default;
    virtual void RefreshPlayerTextures() = 0;
};

/// The voice chat's deafen switch for the local user, set whenever the voice-chat volume is read.
class IVoiceChatDeafen {
public:
    virtual ~IVoiceChatDeafen() = default;
    virtual void SetLocalUserDeafened(bool deafened) = 0;
};

struct CoreServices {
    /// Empty: no AI controller is added (logged).
    static inline ServiceSlot<IAiControllerFactory> aiControllers{"CoreServices::aiControllers"};
    /// Empty: names stay as they are.
    static inline ServiceSlot<INameFilter> nameFilter{"CoreServices::nameFilter"};
    /// Empty: a settings load refreshes no fighter.
    static inline ServiceSlot<IPlayerTextureRefresher> playerTextures{"CoreServices::playerTextures"};
    /// Empty until voice chat exists: nothing is deafened.
    static inline ServiceSlot<IVoiceChatDeafen> voiceChatDeafen{"CoreServices::voiceChatDeafen"};
};

}  // namespace bw
