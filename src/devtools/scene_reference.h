#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace bw {

/// The developer components need what their test scene gives them; without it a component logs once,
/// naming itself and its object, and does nothing.
class SceneReference {
public:
    /// True when present; the first time it is not, logs "<component> on '<object>' has no <what>".
    bool Check(bool present, const engine::Component& owner, const char* component, const char* what) {
        if (present) return true;
        if (!logged_)
            engine::Log::Warning(std::string(component) + " on '" + owner.gameObject()->name() + "' has no " +
                                 what + "; it does nothing");
        logged_ = true;
        return false;
    }

private:
    bool logged_ = false;
};

}  // namespace bw
