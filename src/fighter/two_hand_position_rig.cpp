/*
 * Keeps a handle transform midway between two hand bones and, while active, carries both bones
 * under it. SetActive reads how the hands face each other, has CalculateTargetPosition place the
 * handle, then reparents, aligns and turns the hands. Their rotations, like the handle's, pass
 * through SafeLook.
 */
#include "src/fighter/two_hand_position_rig.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "src/core/generic.h"

namespace bw {

namespace {

bool Finite(const engine::Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// LookRotation that stays finite: no direction keeps identity, an up along the direction picks another.
engine::Quaternion SafeLook(const engine::Vector3& forward, const engine::Vector3& up) {
    if (forward.sqrMagnitude() < 1e-12f) return engine::Quaternion::identity;
    engine::Quaternion q = engine::Quaternion::LookRotation(forward, up);
    if (!Finite(q)) q = engine::Quaternion::LookRotation(forward);
    return Finite(q) ? q : engine::Quaternion::identity;
}

}  // namespace

void TwoHandPositionRig::CalculateTargetPosition() {
    if (!target || !boneBase || !boneBase2) return;
    const engine::Vector3 a = boneBase->position(), b = boneBase2->position();
    target->SetPosition((a + b) * 0.5f);
    const engine::Vector3 d =
        engine::Vector3::Distance(a, b) <= 0.00001f ? engine::Vector3::zero : (b - a).normalized();
    // The quarter turn about x puts the target's up axis, not its forward, on the line from first
    // to second hand. Hands 0.6 apart then sit at local y -0.3 and 0.3 under an unscaled target.
    target->SetRotation(SafeLook(d, boneBase2->right()) * engine::Quaternion::Euler(90, 0, 0));
}

void TwoHandPositionRig::SetActive(bool active) {
    gameObject()->SetActive(active);
    if (!target || !boneBase || !boneBase2) return;
    if (!active) {
        boneBase->SetParent(target->parent(), true);
        boneBase2->SetParent(target->parent(), true);
        return;
    }
    // Measured first, because the steps below overwrite the hands' positions and rotations; only
    // the signs are used.
    const float s1 = Generic::GetDirectionDotProductBetweenTwoTransforms(*boneBase, *boneBase2);
    const float s2 = Generic::GetDirectionDotProductBetweenTwoTransforms(*boneBase2, *boneBase);
    CalculateTargetPosition();
    for (engine::Transform* hand : {boneBase.get(), boneBase2.get()}) {
        hand->SetParent(target.get(), true);
        hand->SetLocalPosition(engine::Vector3(0, hand->localPosition().y, 0));
    }
    // With s1 and s2 both 0.8, the first hand looks along the target's up and the second against
    // it, so they face each other; both take the target's right as their up.
    const float sigma1 = s1 > 0 ? 1.f : -1.f;
    const float sigma2 = s2 > 0 ? -1.f : 1.f;
    boneBase->SetRotation(SafeLook(sigma1 * target->up(), sigma1 * target->right()));
    boneBase2->SetRotation(SafeLook(sigma2 * target->up(), -sigma2 * target->right()));
}

void TwoHandPositionRig::OnCloned(const engine::CloneMap& map) {
    boneBase = map.Remap(boneBase);
    target = map.Remap(target);
    boneBase2 = map.Remap(boneBase2);
}

}  // namespace bw
