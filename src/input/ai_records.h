#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/math/vector3.h"
#include "engine/nav/nav_mesh_path.h"
#include "src/combat/weapon.h"

namespace bw {

/// The side an AI attack comes from, read from the move's name.
enum class AttackAnimationDirection { Default = 0, Left = 1, Right = 2, Low = 3, High = 4, Stab = 5 };

/// Where the AI blocks.
enum class AiBlockDirection { None = 0, High = 1, Low = 2, Left = 3, Right = 4, Center = 5 };

/// One attack the AI may use: the action that triggers it and how long it is held.
struct AiAnimation {
    bool isAttack = true;
    std::string actionName;
    float duration = 0.0f;
    AttackAnimationDirection attackDirection = AttackAnimationDirection::Default;
};

/// The closest approach of one enemy blade to the protected segment.
struct BladeDistanceItem {
    engine::Vector3 closestProtectedPoint;
    engine::Vector3 closestWeaponPoint;
    float positionOnProtectedLine = 0.0f;
    engine::Vector3 vectorFromProtectedPointToWeaponPoint;
    float distanceBetweenPoints = 999.0f;
};

/// One weapon the target holds and its last closest approach.
struct EnemyBlade {
    engine::Ref<Weapon> weapon;
    std::vector<WeaponSection> weaponSections;
    BladeDistanceItem currentBladeDistanceItem;

    void SetCurrentBladeDistanceItem(const BladeDistanceItem& item) { currentBladeDistanceItem = item; }
    /// The closest pair between the segment p1..p2 and the blade's sections; also stored.
    BladeDistanceItem CalculateClosestPointOnWeaponSections(const engine::Vector3& p1,
                                                            const engine::Vector3& p2);
};

/// Another AI fighter seen by the friend survey.
struct FriendlyPosition {
    /// Signed degrees from the direction to the friend to the own facing; positive: the friend is on the
    /// left.
    float angle = 0.0f;
    float distance = 0.0f;
    void Clear() { angle = 0.0f, distance = 0.0f; }
};

/// Where a path segment met a blocker.
struct ObjectAvoidanceResult {
    engine::Vector3 hitpoint;
    engine::Vector3 hitDirection;
    engine::Vector3 hitColliderPosition;
};

/// A path to walk: a direct one (end part only) or a detour (start part to the detour point, end part on).
struct AIPath {
    std::optional<engine::NavMeshPath> pathStartPart;
    std::optional<engine::NavMeshPath> pathEndPart;
    std::vector<engine::Vector3> fullPath;
    std::optional<ObjectAvoidanceResult> objectAvoidanceResult;
    float pathLength = 0.0f;

    bool validPath() const;
    void BuildFullPath();
};

/// An AI data asset: optional walk distances that replace those from the weapon's reach.
class CustomAiObject {
public:
    virtual ~CustomAiObject() = default;
    bool useOverrideWalkDistance = false;
    float overrideMaxWalkDistance = 0.0f;
    float overrideMinWalkDistance = 0.0f;
};

/// An AI data asset for a fighter that holds one attack while it has a target.
class ContinuousAttackAiObject : public CustomAiObject {
public:
    std::string ActionName = "Action6";
};

}  // namespace bw
