#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/event_system.h"

namespace bw {

class IGameMenu;
class ITutorialManager;
class PlayerInputManager;

/// What an on-screen button is.
enum class AttackEnum { Attack = 0, Skill = 1, Block = 2, Skip = 3, Pause = 4 };

/// An on-screen button of the touch controls. Attack, skill and block buttons register with the scene's first
/// local input manager, which reads isPressed each rendered frame; skip asks to leave the tutorial and pause
/// toggles the in-fight menu. A button that is hidden or disabled lets go of its pointer.
class ButtonHandler : public engine::Cloneable<ButtonHandler>,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
public:
    AttackEnum attackEnum = AttackEnum::Attack;
    bool isPressed = false;
    /// Set on each press of a block button; the input manager clears it once it has started the block.
    bool isBlock = false;
    /// Found on first use.
    engine::Ref<ITutorialManager> tutorialManager;
    engine::Ref<IGameMenu> gameMenu;

    void Start() override;
    void OnDisable() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
};

}  // namespace bw
