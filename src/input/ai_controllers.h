#pragma once

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace bw {

class CustomAiObject;

/// The AI controllers the fight set-up adds to an AI seat's fighter.
struct AiControllers {
    /// The continuous-attack controller for a ContinuousAttackAiObject, else the standard one; the data, when
    /// given, is applied at once.
    static engine::Component* Add(engine::GameObject& fighter, const CustomAiObject* aiData);
    /// Registers Add as the core's AI controller factory.
    static void Install();
};

}  // namespace bw
