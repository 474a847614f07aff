/*
 * Start ties the marker's active state to the checkbox and hides it, LateUpdate places it from its
 * targets, and OnDestroy takes the listener off again. Without a checkbox the marker simply stays
 * active.
 */
#include "src/flow/follow_transforms.h"

#include <algorithm>
#include <limits>

#include "engine/core/transform.h"

namespace bw {

void FollowTransforms::Start() {
    if (!enabledCheckbox) return;
    enabledCheckbox->SetIsOn(false);
    // The listener holds a Ref and tests it, because the checkbox can outlive the marker.
    engine::Ref<engine::GameObject> self(gameObject());
    checkboxListener_ = enabledCheckbox->onValueChanged.AddListener([self](bool on) {
        if (self) self->SetActive(on);
    });
    gameObject()->SetActive(false);
}

void FollowTransforms::LateUpdate() {
    // Without a target on an axis the marker keeps its own coordinate there.
    engine::Vector3 position = transform()->position();
    if (xTargetTransform) position.x = xTargetTransform->position().x;
    if (zTargetTransform) position.z = zTargetTransform->position().z;
    float lowest = std::numeric_limits<float>::infinity();
    for (const auto& target : yTargetTransforms)
        if (target) lowest = std::min(lowest, target->position().y);
    // Heights 2 and 0.5 with offsets.y 0.1 give 0.6; with no live target the base is 0.
    position.y = (lowest == std::numeric_limits<float>::infinity() ? 0.f : lowest) + offsets.y;
    transform()->SetPosition(position);
}

void FollowTransforms::OnDestroy() {
    if (enabledCheckbox && checkboxListener_)
        enabledCheckbox->onValueChanged.RemoveListener(checkboxListener_);
}

}  // namespace bw
