#pragma once

#include "src/core/core_services.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace bw {

class CustomAiObject;

/// The AI controllers the fight set-up adds to an AI seat's fighter; the composition root installs it as
/// CoreServices::aiControllers.
class AiControllers final : public IAiControllerFactory {
public:
    /// The continuous-attack controller for a ContinuousAttackAiObject, else the standard one; the data, when
    /// given, is applied at once.
    static engine::Component* Add(engine::GameObject& fighter, const CustomAiObject* aiData);
    engine::Component* AddAiController(engine::GameObject& fighter, const CustomAiObject* aiData) override {
        return Add(fighter, aiData);
    }
};

}  // namespace bw
