#include "src/fighter/hidden_until_stance.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderer.h"
#include "src/fighter/configurable_joint_script.h"
#include "src/fighter/player_health.h"

namespace bw {

bool HiddenUntilStance::StanceHolds() const {
    bool any = false;
    for (const ConfigurableJointScript* follower : GetComponentsInChildren<ConfigurableJointScript>(true)) {
        const engine::ConfigurableJoint* joint = follower->hj.get();
        const engine::Transform* animated = follower->target.get();
        const engine::Rigidbody* child = joint ? joint->connectedBody() : nullptr;
        if (!animated || !child) continue;
        // The pelvis is held against the hip ball, which turns with the fighter: the limbs tell the pose.
        if (child->gameObject()->name() == "HipSphere") continue;
        any = true;
        const engine::Transform* physical = child->transform();
        if (engine::Quaternion::Angle(physical->localRotation(), animated->localRotation()) >
            kToleranceDegrees)
            return false;
    }
    return any;
}

void HiddenUntilStance::HideNewRenderers() {
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true)) {
        if (!r->enabled()) continue;
        r->SetEnabled(false);
        hidden_.emplace_back(r);
    }
}

void HiddenUntilStance::Reveal() {
    revealed_ = true;
    for (const auto& r : hidden_)
        if (engine::Renderer* renderer = r.get()) renderer->SetEnabled(true);
    hidden_.clear();
}

void HiddenUntilStance::Update() {
    if (revealed_) return;
    const double now = engine::Time::time();
    if (startTime_ < 0) startTime_ = now;
    const PlayerHealth* health = GetComponent<PlayerHealth>();
    // A fighter that dies or loses its drives before it stands is shown as it is.
    if (now - startTime_ >= double(kMaxHiddenSeconds) || (health && !health->alive) || StanceHolds()) {
        Reveal();
        return;
    }
    // Weapons and marks placed after the first frame are hidden with the rest.
    HideNewRenderers();
}

void HiddenUntilStance::OnDestroy() {
    if (!revealed_) Reveal();
}

}  // namespace bw
