/*
 * Walks a list of ray hits in the order given and decides what a press or click means. HitObject
 * filters each hit; the three pickers then differ in how they treat gizmo axes: one lets an axis
 * win, one skips it and one looks for nothing else. No state is kept between calls.
 */
#include "src/editor/joint_picking.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "src/core/generic.h"

namespace bw::JointPicking {

namespace {

engine::GameObject* HitObject(const engine::RaycastHit& hit) {
    // A filtered hit does not end a search, so objects behind it can still be picked.
    if (hit.layer == kIgnoredLayer) return nullptr;
    engine::Transform* t = hit.transform();
    return t ? t->gameObject() : nullptr;
}

bool IsAxis(const engine::GameObject& object) {
    const std::string& n = object.name();
    return n == "X" || n == "Y" || n == "Z";
}

}  // namespace

Pick PickForSelection(const std::vector<engine::RaycastHit>& hits, bool usingIKRig) {
    Pick pick;
    for (const engine::RaycastHit& hit : hits) {
        engine::GameObject* object = HitObject(hit);
        if (!object) continue;
        if (IsAxis(*object)) return {nullptr, true};
        if (usingIKRig) {
            if (object->CompareTag("Rig")) return {object, false};
        } else if (!pick.picked) {
            // The loop goes on after a bone is found, because an axis further along still
            // overrides it: a bone followed by X gives {nullptr, true}.
            pick.picked = Generic::GetParentWithUpperCaseName(object);
        }
    }
    return pick;
}

engine::GameObject* PickForHandState(const std::vector<engine::RaycastHit>& hits, bool usingIKRig) {
    engine::GameObject* picked = nullptr;
    for (const engine::RaycastHit& hit : hits) {
        engine::GameObject* object = HitObject(hit);
        // An axis name has no lower-case letter either, and the gizmo sits on the very bone clicked.
        if (!object || IsAxis(*object)) continue;
        if (usingIKRig) {
            if (object->CompareTag("Rig")) return object;
        } else if (!picked) {
            picked = Generic::GetParentWithUpperCaseName(object);
        }
    }
    return picked;
}

engine::GameObject* PickAxis(const std::vector<engine::RaycastHit>& hits) {
    for (const engine::RaycastHit& hit : hits)
        if (engine::GameObject* object = HitObject(hit); object && IsAxis(*object)) return object;
    return nullptr;
}

}  // namespace bw::JointPicking
