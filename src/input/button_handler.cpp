/*
 * Turns pointer events on an on-screen button into flags for the input manager to poll, or into a
 * direct call for skip and pause. Start offers the button to the manager once, so a manager
 * created later does not learn of it here.
 */
#include "src/input/button_handler.h"

#include "engine/core/game_object.h"
#include "src/input/input_services.h"
#include "src/input/player_input_manager.h"

namespace bw {

void ButtonHandler::Start() {
    PlayerInputManager* manager = engine::FindObjectOfType<PlayerInputManager>();
    if (!manager) return;
    switch (attackEnum) {
        case AttackEnum::Attack:
            manager->AttackBtn = this;
            break;
        case AttackEnum::Skill:
            manager->SkillBtn = this;
            break;
        case AttackEnum::Block:
            manager->BlockBtn = this;
            break;
        case AttackEnum::Skip:
        case AttackEnum::Pause:
            break;
    }
}

void ButtonHandler::OnDisable() {
    // Hidden under the in-fight menu: a finger held on it must not keep attacking or blocking.
    isPressed = false;
    isBlock = false;
}

void ButtonHandler::OnPointerDown(engine::PointerEventData&) {
    if (attackEnum == AttackEnum::Skip) {
        ITutorialManager* tutorial = tutorialManager.get();
        // The lookup repeats while the cached reference is null, so a tutorial that appears later
        // is still found.
        if (!tutorial) tutorialManager = tutorial = InputServices::tutorialManager.get();
        if (tutorial) tutorial->LeaveConfirm();
    } else if (attackEnum == AttackEnum::Pause) {
        IGameMenu* menu = gameMenu.get();
        if (!menu) gameMenu = menu = InputServices::gameMenu.get();
        if (menu) menu->ShowMenu();
    } else if (attackEnum == AttackEnum::Block) {
        isBlock = true;
    }
    isPressed = true;
}

void ButtonHandler::OnPointerUp(engine::PointerEventData&) {
    // isBlock stays set, so a tap shorter than one rendered frame still starts a block.
    isPressed = false;
}

}  // namespace bw
