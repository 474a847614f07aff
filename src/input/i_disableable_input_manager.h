#pragma once

namespace bw {

/// An input reader that the core manager switches off while a menu is open, chat is typed or the scene is not
/// a gameplay scene (local and networked player input, replay cameras).
class IDisableableInputManager {
public:
    virtual ~IDisableableInputManager() = default;
    /// Stops reacting to input: its actions are disabled and it remembers that it is switched off.
    virtual void DisableInputManager() = 0;
    /// Reacts to input again, unless it switched itself off for good (a local player's fighter died).
    virtual void EnableInputManager() = 0;
};

}  // namespace bw
