#pragma once
#include <vector>

#include "engine/physics/raycast_hit.h"

namespace engine {
class GameObject;
}

namespace bw {

/// What a pointer ray into the editor's scene picks, from its hits nearest first.
namespace JointPicking {

/// Objects on this layer are never picked.
inline constexpr int kIgnoredLayer = 10;

struct Pick {
    /// A rig handle (tagged "Rig") with the posing rig, else a bone (the object or its nearest ancestor
    /// whose name, "_" removed, has no lower-case letter); null for nothing.
    engine::GameObject* picked = nullptr;
    /// A gizmo axis ("X", "Y" or "Z") lay on the ray before the rig handle, or anywhere along it without the
    /// rig: the press belongs to the gizmo.
    bool axis = false;
};

/// The press's pick: the first handle, or the nearest bone unless an axis lies anywhere on the ray.
Pick PickForSelection(const std::vector<engine::RaycastHit>& hits, bool usingIKRig);
/// The right click's pick: the first handle or the nearest bone; gizmo axes are passed over.
engine::GameObject* PickForHandState(const std::vector<engine::RaycastHit>& hits, bool usingIKRig);
/// The first gizmo axis on the ray, for the press that starts a drag.
engine::GameObject* PickAxis(const std::vector<engine::RaycastHit>& hits);

}  // namespace JointPicking

}  // namespace bw
