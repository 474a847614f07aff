/*
 * Yaws a rigidbody once per physics step. Start finds the body, TurnFor turns the current yaw and
 * the inputs into a signed turn, and FixedUpdate applies it; without a body, nothing moves.
 */
#include "src/fighter/rotate_player.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "src/fighter/player_health.h"

namespace bw {

float RotatePlayer::NormalizeAngle(float angle) {
    float a = std::fmod(angle, 360.0f);
    // fmod keeps the sign of its input, so -30 stays -30 here and becomes 330.
    if (a < 0.0f) a += 360.0f;
    return a;
}

float RotatePlayer::TurnFor(float currentYaw) const {
    float turn = rotationInputLeft + rotationInputRight;
    if (useTargetRotation) {
        const float current = NormalizeAngle(currentYaw);
        const float wanted = NormalizeAngle(targetRotation);
        // From 350 to 10 the difference normalizes to 340, not below 180, so the turn is +1 and
        // the yaw climbs through 360.
        if (std::fabs(current - wanted) > 1.0f)
            turn = NormalizeAngle(current - wanted) < 180.0f ? -1.0f : 1.0f;
    }
    return turn;
}

void RotatePlayer::Start() {
    rb = GetComponent<engine::Rigidbody>();
    player = GetComponentInParent<PlayerHealth>(true);
    if (PlayerHealth* p = player.get()) playerNum = p->playerNum;
    rotationSpeed = kDefaultRotationSpeed;
}

void RotatePlayer::FixedUpdate() {
    engine::Rigidbody* body = rb.get();
    if (!body) return;
    const engine::Quaternion rotation = body->rotation();
    const float turn = TurnFor(rotation.eulerAngles().y);
    // A turn of 1 at speed 100 over a 0.02 s step gives 2 degrees.
    if (std::fabs(turn) > 0.1f)
        body->MoveRotation(rotation * engine::Quaternion::Euler(
                                          0.0f, turn * rotationSpeed * engine::Time::fixedDeltaTime(), 0.0f));
}

void RotatePlayer::OnCloned(const engine::CloneMap& map) {
    rb = map.Remap(rb);
    player = map.Remap(player);
}

}  // namespace bw
