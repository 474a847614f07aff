/*
 * Turns a further trigger collider into part of a blade: its contacts go to the blade's cut
 * handlers along with this child. Without a blade they are dropped.
 */
#include "src/combat/blade_child.h"

#include "engine/core/game_object.h"
#include "src/combat/blade.h"
#include "src/combat/blade_painter.h"
#include "src/combat/combat_layers.h"

namespace bw {

void BladeChild::Awake() {
    CombatLayers::SetTriggerKind(*gameObject(), CombatLayers::kBladeContact, engine::Collider::kAllContacts);
}

void BladeChild::Start() {
    // A blade assigned beforehand wins; only a missing one is looked up.
    if (!blade)
        if (engine::GameObject* parent = gameObject()->ParentObject()) blade = parent->GetComponent<Blade>();
}

const std::vector<engine::Ref<BladePainter>>& BladeChild::GetBladePainters() {
    // Returns a reference into the blade's own list, so later changes there show through it.
    if (blade && bladePainters.empty()) return blade->bladePainters;
    return bladePainters;
}

void BladeChild::OnTriggerEnter(engine::Collider* other) {
    if (blade) blade->HandleBladeCutStart(other, this);
}

void BladeChild::OnTriggerExit(engine::Collider* other) {
    if (blade) blade->HandleBladeCutEnd(other, this);
}

void BladeChild::OnCloned(const engine::CloneMap& map) {
    blade = map.Remap(blade);
    for (auto& p : bladePainters) p = map.Remap(p);
}

}  // namespace bw
