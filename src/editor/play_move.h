#pragma once
#include <memory>

#include "engine/core/component.h"
#include "engine/ui/event_system.h"

namespace bw {

class Move;
class PlayerAnimator;

/// Plays one move on the scene's fighter while its button is held: a press plays it, the release (wherever
/// the pointer is then) cancels a held or continuous move; other moves play to their end. Its drag handler
/// does nothing, so a drag that starts on the button stays on it and does not scroll the list around it.
/// Destroyed or disabled while pressed, it cancels as a release would.
class PlayMove : public engine::Cloneable<PlayMove>,
                 public engine::IPointerDownHandler,
                 public engine::IPointerUpHandler,
                 public engine::IDragHandler {
public:
    engine::Ref<PlayerAnimator> animator;
    std::shared_ptr<Move> move;

    void Start() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnDrag(engine::PointerEventData& e) override;
    void OnDisable() override;

    void Play();
    void CancelMove();

    bool pressed() const { return pressed_; }

private:
    bool pressed_ = false;
};

}  // namespace bw
