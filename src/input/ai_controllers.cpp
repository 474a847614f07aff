/*
 * Picks the controller class from the runtime type of the AI data. Null data fails the cast, so it
 * yields the standard controller, and SetParameters is then not called.
 */
#include "src/input/ai_controllers.h"

#include "engine/core/game_object.h"
#include "src/input/ai_records.h"
#include "src/input/player_input_ai_manager.h"

namespace bw {

engine::Component* AiControllers::Add(engine::GameObject& fighter, const CustomAiObject* aiData) {
    PlayerInputAIManager* ai = nullptr;
    if (dynamic_cast<const ContinuousAttackAiObject*>(aiData))
        ai = fighter.AddComponent<PlayerInputAiManagerContinuousAttack>();
    else
        ai = fighter.AddComponent<PlayerInputAIManager>();
    if (ai && aiData) ai->SetParameters(*aiData);
    return ai;
}

}  // namespace bw
