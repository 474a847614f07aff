#include "src/editor/play_move.h"

#include "engine/core/game_object.h"
#include "src/fighter/player_animator.h"
#include "src/movesets/move_set.h"

namespace bw {

void PlayMove::Start() {
    animator = engine::FindObjectOfType<PlayerAnimator>();
}

void PlayMove::OnPointerDown(engine::PointerEventData&) {
    pressed_ = true;
    Play();
}

void PlayMove::OnPointerUp(engine::PointerEventData&) {
    pressed_ = false;
    CancelMove();
}

void PlayMove::OnDrag(engine::PointerEventData&) {}

void PlayMove::OnDisable() {
    // The release would go to a button that no longer takes it: a held move would run on.
    if (!pressed_) return;
    pressed_ = false;
    CancelMove();
}

void PlayMove::Play() {
    // A row made this frame has not started yet.
    if (!animator) animator = engine::FindObjectOfType<PlayerAnimator>();
    if (PlayerAnimator* a = animator.get(); a && move) a->PlayMove(move, false, false, 0, false);
}

void PlayMove::CancelMove() {
    PlayerAnimator* a = animator.get();
    if (!a || !move) return;
    if (move->inputType == inputType::HoldDown || move->inputType == inputType::Continuous)
        a->CancelMove(move->guid);
}

}  // namespace bw
