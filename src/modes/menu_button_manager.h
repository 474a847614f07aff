#pragma once
#include <memory>

#include "engine/core/component.h"

namespace engine {
class InputDevice;
}

namespace bw {

class UserControls;

/// A menu scene's back navigation: the generic Back action (or DoBackNavigation from a button) returns to
/// the previous scene once nothing open is left for the back press to close.
class MenuButtonManager : public engine::Component {
public:
    std::unique_ptr<UserControls> userControls;

    /// Loads the previous scene when the core manager's back-press rule allows it for that device.
    void DoBackNavigation(engine::InputDevice* device);

    MenuButtonManager();
    ~MenuButtonManager() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

}  // namespace bw
