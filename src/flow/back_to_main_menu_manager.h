#pragma once
#include <memory>

#include "engine/core/component.h"
#include "src/input/user_controls.h"

namespace bw {

/// A simple scene's way back: a back press (the Generic map's Back action, with the user's bindings) loads
/// "MainMenu" through the engine directly: no parameters and no loading screen. The scene loader watches
/// the engine's loads, so its current and previous scene still follow.
class BackToMainMenuManager : public engine::Component {
public:
    /// Its own wrapper, made when it starts and disposed when it is destroyed.
    std::unique_ptr<UserControls> userControls;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    /// Whether Back was performed this frame (false before the component started).
    virtual bool BackPressed() const;
    /// Loads name through the engine (at the end of the frame).
    static void LoadDirectly(const std::string& name);
};

}  // namespace bw
