/*
 * Steers an AI fighter frame by frame: it picks the nearest living opponent, plans a path over the
 * navigation mesh, walks and turns, then blocks or attacks. Update runs these steps in a fixed
 * order, since movement reads the target and path, and attacking reads whether a block is held.
 * Results leave as Start and End actions sent to the animator, or as speeds and turn input written
 * to the ball and rotation components. Slower work such as path finding runs on accumulated
 * timers. A variant swaps the attack step for one attack held while there is a target.
 */
#include "src/input/player_input_ai_manager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/physics.h"
#include "src/core/generic.h"
#include "src/core/localization_helpers.h"
#include "src/fighter/ball_movement.h"
#include "src/fighter/grabbable.h"
#include "src/fighter/hand.h"
#include "src/fighter/navigation_layers.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/fighter/rotate_player.h"
#include "src/input/ai_manager.h"
#include "src/movesets/fighter_joint.h"
#include "src/movesets/move_set.h"
#include "src/movesets/movesets_services.h"

namespace bw {

using engine::Vector3;

namespace {

// Vectors shorter than this count as zero, so normalizing does not blow up a direction that is
// mere rounding noise.
constexpr float kTiny = 1e-5f;

Vector3 Flat(const Vector3& v) {
    return {v.x, 0.0f, v.z};
}
Vector3 UnitOrZero(const Vector3& v) {
    return v.magnitude() < kTiny ? Vector3::zero : v.normalized();
}
// A vector pointing straight up or down has no horizontal direction and gives zero, so a dot
// product with the result is 0 and passes none of the facing thresholds below.
Vector3 FlatUnit(const Vector3& v) {
    const Vector3 f = Flat(v);
    return f.magnitude() < kTiny ? Vector3::zero : f.normalized();
}
std::string Lower(std::string s) {
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // can hold in non-ASCII text.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
bool ContainsAny(const std::string& name, const std::vector<std::string>& words) {
    const std::string lower = Lower(name);
    // The words must already be lower case, since just the name is lowered here. Empty words are
    // skipped because find would report them in any name, turning a missing text into a match.
    for (const std::string& w : words)
        if (!w.empty() && lower.find(w) != std::string::npos) return true;
    return false;
}
float Now() {
    return float(engine::Time::time());
}
/// Step an accumulator; true (and the period taken off, overshoot kept) when it passed the period.
bool Tick(float& accumulator, float period) {
    accumulator += engine::Time::deltaTime();
    if (accumulator < period) return false;
    // With a period of 0.5, an accumulator at 0.45 and a frame of 0.1, the call returns true and
    // leaves 0.05. One period is taken per call, so after a very long frame the next call can fire
    // as well.
    accumulator -= period;
    return true;
}

}  // namespace

// ---- Records ----

BladeDistanceItem EnemyBlade::CalculateClosestPointOnWeaponSections(const Vector3& p1, const Vector3& p2) {
    BladeDistanceItem best;
    for (const WeaponSection& s : weaponSections) {
        // A section needs both end points to form a segment. If no section qualifies, the default
        // item is stored and returned.
        if (!s.point0 || !s.point1) continue;
        const Vector3 a = s.point0->position(), b = s.point1->position();
        Vector3 onProtected, onWeapon;
        float t1 = 0.0f, t2 = 0.0f;
        // Compares the protected line from p1 to p2 with the section from a to b. When the helper
        // gives no result, the first ends of both lines stand in, with position 0 on the protected
        // line.
        if (!Generic::ClosestPointsOnTwoLines(onProtected, onWeapon, t1, t2, p1, p2 - p1, a, b - a, true)) {
            onProtected = p1;
            onWeapon = a;
            t1 = 0.0f;
        }
        const float d = Vector3::Distance(onProtected, onWeapon);
        if (d < best.distanceBetweenPoints) {
            best.closestProtectedPoint = onProtected;
            best.closestWeaponPoint = onWeapon;
            best.positionOnProtectedLine = t1;
            best.vectorFromProtectedPointToWeaponPoint = onWeapon - onProtected;
            best.distanceBetweenPoints = d;
        }
    }
    // Stored as well as returned, because the block and counter-attack checks read the item from
    // the blade later in the same frame.
    currentBladeDistanceItem = best;
    return best;
}

// A part that is absent does not count against the path, so UpdatePath can ask again after each
// stage: with the end part alone, with both parts, and after the obstacle check has filled
// objectAvoidanceResult.
bool AIPath::validPath() const {
    if (objectAvoidanceResult) return false;
    if (pathStartPart && pathStartPart->status != engine::NavMeshPathStatus::PathComplete) return false;
    if (pathEndPart && pathEndPart->status != engine::NavMeshPathStatus::PathComplete) return false;
    return true;
}

void AIPath::BuildFullPath() {
    fullPath.clear();
    pathLength = 0.0f;
    if (pathStartPart && !pathStartPart->corners.empty()) {
        // The last corner of the start part is the detour point, which the end part begins with,
        // so it is dropped to avoid a double corner. Parts A, B, D and D, E become A, B, D, E,
        // while the length still sums AB, BD and DE. The emptiness check above keeps end() - 1
        // valid.
        fullPath.insert(fullPath.end(), pathStartPart->corners.begin(), pathStartPart->corners.end() - 1);
        pathLength += PlayerInputAIManager::CalculatePathDistance(pathStartPart->corners);
    }
    if (pathEndPart) {
        if (pathEndPart->corners.size() >= 2)
            fullPath.insert(fullPath.end(), pathEndPart->corners.begin(), pathEndPart->corners.end());
        pathLength += PlayerInputAIManager::CalculatePathDistance(pathEndPart->corners);
    }
}

// ---- Creation ----

PlayerInputAIManager::PlayerInputAIManager() {
    friendlyPositions.reserve(8);
    pool_friendlyPosition.reserve(8);
}

void PlayerInputAIManager::Awake() {
    // A layer mask has one bit per layer, so the line casts in CheckObjectAvoidance hit colliders
    // on this single layer.
    navigationMask = 1 << NavigationLayers::kRaycastOnly;
    // Four records are made up front; UpdateFriendlyPositions creates more when the pool runs dry,
    // and they join it when given back.
    for (int i = 0; i < 4; ++i) pool_friendlyPosition.push_back(std::make_shared<FriendlyPosition>());
    currentPath = AIPath{};
    elapsedFromLastPathUpdate = 0.0f;
    if (IGameSettingsManager* settings = MoveSetServices::gameSettings.get())
        rollingFeet = settings->GetRollingFeet();
    // Starting at a random point of the period spreads the scans of fighters created together over
    // different frames.
    elapsedFromLastFriendlyPositionsUpdate =
        engine::Random::Global().Range(0.0f, friendlyPositionsUpdateFrequency);
    // A fighter connected before Awake is kept; otherwise the component's own object is taken as
    // the fighter.
    if (!playerHealth) ConnectToPlayerCharacter(*gameObject());
    if (AiManager* manager = AiManager::singleton.get()) manager->AddAi(*this);
}

// Collects the fighter's parts and then derives data from them. The animator and health must be
// set before SetupProtection and FetchAnimations, which read them. Where several rotators or
// animators exist the first one found is used, and where none exists the reference becomes null.
void PlayerInputAIManager::ConnectToPlayerCharacter(engine::GameObject& fighter) {
    playerCharacter = &fighter;
    ballMovements.clear();
    for (BallMovement* b : Generic::FindComponentsInChildObjects<BallMovement>(&fighter))
        ballMovements.emplace_back(b);
    const auto rotators = Generic::FindComponentsInChildObjects<RotatePlayer>(&fighter);
    rotatePlayer = rotators.empty() ? nullptr : rotators.front();
    const auto animators = Generic::FindComponentsInChildObjects<PlayerAnimator>(&fighter);
    playerAnimator = animators.empty() ? nullptr : animators.front();
    playerHealth = fighter.GetComponent<PlayerHealth>();
    SetupProtection();
    if (PlayerHealth* health = playerHealth.get())
        if (engine::GameObject* obstacle = health->navigationObstacle.get()) obstacle->SetActive(true);
    FetchAnimations();
}

// The protected line runs from the camera position point to the neck joint's body. A missing part
// leaves its transform as it was, and CalculateClosestWeaponPoint then keeps the last stored point
// for that end.
void PlayerInputAIManager::SetupProtection() {
    PlayerHealth* health = playerHealth.get();
    if (!health) return;
    if (engine::GameObject* p = health->cameraPositionPoint.get()) selfProtectionTransform1 = p->transform();
    if (PlayerAnimator* animator = playerAnimator.get())
        if (FighterJoint* neck = animator->GetFighterJointPublic(JointType::NECK))
            if (engine::GameObject* bone = neck->physicsJoint.get())
                selfProtectionTransform2 = bone->transform();
}

void PlayerInputAIManager::SetParameters(const CustomAiObject& data) {
    // Without the flag the walk distances stay derived from weapon reach. With it, both values
    // replace the computed ones, including the keep-out distance.
    if (!data.useOverrideWalkDistance) return;
    overrideMaxWalkDistance = data.overrideMaxWalkDistance;
    overrideMinWalkDistance = data.overrideMinWalkDistance;
}

// The longest weapon counts when the opponent carries two. With no known blades the reach is 0, so
// KeepOutDistance never sees a longer opponent.
float PlayerInputAIManager::OpponentReach() const {
    float reach = 0.0f;
    for (const EnemyBlade& b : enemyBlades)
        if (const Weapon* w = b.weapon.get()) reach = std::max(reach, w->weaponMaxDistance);
    return reach;
}

// True from the moment the time condition in CanAttack is met, whatever the range. KeepOutDistance
// then gives way, so the fighter walks in to its own reach instead of waiting outside the
// opponent's.
bool PlayerInputAIManager::AttackCommitted() const {
    return attacking || Now() > nextAttackAllowedTime + attackDelay;
}

std::optional<float> PlayerInputAIManager::KeepOutDistance() const {
    // Where the opponent's attacks land: its reach and the margin its own attacks start from.
    // Only a longer weapon: two of a length stepping out of each other's reach by turns never met on an open
    // floor.
    const float reach = OpponentReach();
    // An empty result means the fighter uses its own reach for its walking distances, either
    // because the opponent has no longer weapon or because it is going in to attack.
    if (reach <= weaponMaxDistance || AttackCommitted()) return std::nullopt;
    const float keepOut = reach + weaponMaxDistanceMargin;
    // Taken when it lies beyond the normal stopping distance. With an own reach of 1.0, an
    // opponent's reach of 1.5, a margin of 0.2 and a walk margin of 0.1, keepOut is 1.7 against
    // 1.1, so 1.7 is returned.
    return keepOut > weaponMaxDistance + weaponMaxDistanceMargin - walkMargin ? std::optional<float>(keepOut)
                                                                              : std::nullopt;
}

// Beyond this distance the fighter walks forward. An override comes first, then the keep-out
// distance plus its band, then the own reach; the band leaves a strip between minimum and maximum
// where it can stand still.
float PlayerInputAIManager::GetMaxWalkDistance() const {
    if (overrideMaxWalkDistance) return *overrideMaxWalkDistance;
    // Between attacks the AI waits outside the opponent's reach, and walks in to its own when it commits:
    // standing at its own reach inside a longer resting blade, it walked onto that blade.
    if (const std::optional<float> keepOut = KeepOutDistance()) return *keepOut + kKeepOutBand;
    return weaponMaxDistance + weaponMaxDistanceMargin - walkMargin;
}

float PlayerInputAIManager::GetMinWalkDistance() const {
    if (overrideMinWalkDistance) return *overrideMinWalkDistance;
    if (const std::optional<float> keepOut = KeepOutDistance()) return *keepOut;
    // Starts 0.4 below the maximum but not inside the weapon's minimum, then capped 0.1 below the
    // maximum. A maximum of 1.1 and a padded weapon minimum of 0.4 give 0.7. A maximum of 0.1 with
    // the same minimum gives 0.0, because the cap wins.
    const float max = GetMaxWalkDistance();
    // Below the maximum whatever the reach: a fighter with no weapon would otherwise walk in and back away at
    // once, forever.
    return std::min(std::max(max - 0.4f, weaponMinDistance + weaponMinDistanceMargin), max - 0.1f);
}

bool PlayerInputAIManager::hasPriority() const {
    return AiManager::priorityAi.get() == this;
}

void PlayerInputAIManager::Start() {
    MeasureReach();
    RefreshOtherPlayers();
}

// Both numbers come from the weapon with the longest reach, so the minimum is not the smallest
// among all weapons. Weapons of 0.9 with minimum 0.2 and 1.4 with minimum 0.5 give 1.4 and 0.5; no
// weapon gives 0 for both. The health reference must be connected first.
void PlayerInputAIManager::MeasureReach() {
    PlayerHealth* health = playerHealth.get();
    if (!health) return;
    float best = 0.0f, min = 0.0f;
    for (const auto& item : health->currentlyEquippedEquipmentList)
        if (engine::GameObject* g = item.get())
            if (Weapon* w = g->GetComponent<Weapon>())
                if (w->weaponMaxDistance > best) {
                    best = w->weaponMaxDistance;
                    min = w->weaponMinDistance;
                }
    weaponMaxDistance = best;
    weaponMinDistance = best > 0.0f ? min : 0.0f;
}

void PlayerInputAIManager::RefreshOtherPlayers() {
    otherPlayers.clear();
    for (PlayerHealth* p : engine::FindObjectsOfType<PlayerHealth>())
        if (p != playerHealth.get()) otherPlayers.emplace_back(p);
}

// Decides whether AI fighters may target each other. Vanished fighters are skipped, and an empty
// list with an AI fighter of its own counts as having no human seat.
bool PlayerInputAIManager::NoHumanSeat() const {
    if (playerHealth && !playerHealth->ai) return false;
    for (const auto& p : otherPlayers)
        if (p && !p->ai) return false;
    return true;
}

engine::Transform* PlayerInputAIManager::Facing() const {
    // The turning body under the hips: only the turn input moves its yaw, where the spine the camera point
    // rides on sways with every step and swing, so a turn towards it would never settle.
    if (RotatePlayer* r = rotatePlayer.get()) return r->transform();
    // The camera point serves when there is no turning body. With neither, the result is null, and
    // callers then report no turn, no walkable direction and no block direction.
    PlayerHealth* health = playerHealth.get();
    return health && health->cameraPoint ? health->cameraPoint->transform() : nullptr;
}

Vector3 PlayerInputAIManager::OwnPosition() const {
    PlayerHealth* health = playerHealth.get();
    // Without a health reference or camera position point the world origin is returned, so callers
    // that need a real position check those parts first.
    return health && health->cameraPositionPoint ? health->cameraPositionPoint->transform()->position()
                                                 : Vector3::zero;
}

// The named-action route to the fighter, used for steps, blocks and attacks. Without an animator
// the action is dropped, while the caller still updates its own state.
void PlayerInputAIManager::Action_performed(const std::string& name, ActionType actionType, float value) {
    if (PlayerAnimator* animator = playerAnimator.get())
        animator->ActivatePlayerAction({name, actionType, value});
}

float PlayerInputAIManager::CalculatePathDistance(const std::vector<Vector3>& corners) {
    float total = 0.0f;
    // Starting at 1 makes an empty or single-corner path come out as 0 without an unsigned
    // underflow on the size.
    for (size_t i = 1; i < corners.size(); ++i) total += Vector3::Distance(corners[i - 1], corners[i]);
    return total;
}

// ---- The frame ----

void PlayerInputAIManager::Update() {
    PlayerHealth* health = playerHealth.get();
    if (!health || !health->alive) return;
    // The obstacle that marks this fighter for other AIs' line casts follows it horizontally and
    // is kept at height 0, whatever the height of the reference point.
    if (engine::GameObject* obstacle = health->navigationObstacle.get()) {
        const Vector3 p = OwnPosition();
        obstacle->transform()->SetPosition({p.x, 0.0f, p.z});
    }
    // The target comes first because friends exclude it and the path leads to it. Movement follows
    // so it can use the new path and corner, and blocking precedes attacking because a held block
    // prevents a new attack.
    UpdateTarget();
    UpdateFriendlyPositions();
    UpdatePath();
    FollowCorners();
    DoPlayerMovement();
    DoBlock();
    DoAttack();
    if (!targetEnemy) StopBlock();
    // Saved last, after DoPlayerMovement has compared them, so that next frame an action is sent
    // only when a value changes.
    oldForwardMoveValue = forwardMoveValue;
    oldSideMoveValue = sideMoveValue;
    oldTurnValue = turnValue;
}

void PlayerInputAIManager::UpdateTarget() {
    // Dropping a dead target here also defeats the early return below, so a replacement is looked
    // for in the same frame instead of after the rest of the period.
    if (targetEnemy && !targetEnemy->alive) {
        targetEnemy = nullptr;
        moveTarget = nullptr;
    }
    elapsedTimeFromLastEnemyUpdate += engine::Time::deltaTime();
    if (targetEnemy && elapsedTimeFromLastEnemyUpdate <= enemyTargetUpdateFrequency) return;
    // A search without a target can run before the period is over, so the remainder is held at 0.
    // With a period of 1.0, 1.1 elapsed leaves 0.1, while 0.3 elapsed leaves 0 rather than -0.7.
    elapsedTimeFromLastEnemyUpdate =
        std::max(0.0f, elapsedTimeFromLastEnemyUpdate - enemyTargetUpdateFrequency);
    // Kept so that GetEnemyBlades can tell whether the search ended on the same opponent.
    previousEnemy = targetEnemy;
    targetEnemy = nullptr;
    // Fighters the fight set-up spawns after this one started count too.
    RefreshOtherPlayers();
    // A test target overrides the search. If it carries no PlayerHealth, the fighter still walks
    // towards it but has no enemy to block or attack.
    if (engine::GameObject* test = testTarget.get()) {
        moveTarget = test->transform();
        targetEnemy = test->GetComponent<PlayerHealth>();
    } else {
        // With no human seat the AI fights the other AI fighters.
        const bool anyone = NoHumanSeat();
        const Vector3 own = OwnPosition();
        float best = 99999.0f;
        moveTarget = nullptr;
        for (const auto& ref : otherPlayers) {
            PlayerHealth* p = ref.get();
            // Skips the fighter itself, the dead, those without a reference point to measure to,
            // and other AI fighters as long as a human takes part.
            if (!p || p == playerHealth.get() || !p->alive || (p->ai && !anyone) || !p->cameraPositionPoint)
                continue;
            const float d = Vector3::Distance(own, p->cameraPositionPoint->transform()->position());
            if (d < best) {
                best = d;
                targetEnemy = p;
                moveTarget = p->cameraPositionPoint->transform();
            }
        }
    }
    // Runs after the choice is final, since it compares the new target with previousEnemy.
    GetEnemyBlades();
}

void PlayerInputAIManager::GiveBackFriendlyPositions() {
    for (auto& f : friendlyPositions) {
        // Each record is cleared before it returns to the pool, so nothing of the last scan is
        // carried into the next use.
        f->Clear();
        pool_friendlyPosition.push_back(f);
    }
    friendlyPositions.clear();
}

void PlayerInputAIManager::UpdateFriendlyPositions() {
    if (!Tick(elapsedFromLastFriendlyPositionsUpdate, friendlyPositionsUpdateFrequency)) return;
    // The flags and records are rebuilt on the timer and hold their values between scans; the
    // attack choice reads them in the meantime. They are reset before the facing check, so a
    // fighter without a facing keeps no stale friends.
    friendInFront = friendOnLeft = friendOnRight = false;
    GiveBackFriendlyPositions();
    engine::Transform* facing = Facing();
    if (!facing) return;
    const Vector3 own = OwnPosition();
    const Vector3 forward = facing->forward();
    for (const auto& ref : otherPlayers) {
        PlayerHealth* p = ref.get();
        // A friend here is any other living AI fighter that is not the current target, so when AIs
        // fight each other the opponent is left out.
        if (!p || !p->ai || !p->alive || p == targetEnemy.get() || !p->cameraPositionPoint) continue;
        const Vector3 to = Flat(p->cameraPositionPoint->transform()->position() - own);
        std::shared_ptr<FriendlyPosition> record;
        if (pool_friendlyPosition.empty()) {
            record = std::make_shared<FriendlyPosition>();
        } else {
            record = pool_friendlyPosition.back();
            pool_friendlyPosition.pop_back();
        }
        // The angle is measured from the friend to the facing direction, so a friend on the left
        // is positive and one on the right negative. Facing +z with the friend at -x gives +90. A
        // friend at the same spot gets 0, as there is no direction to measure.
        record->angle = to.magnitude() < kTiny ? 0.0f : Vector3::SignedAngle(to, Flat(forward), Vector3::up);
        record->distance = to.magnitude();
        friendlyPositions.push_back(record);
        if (record->distance < weaponMaxDistanceWithMargin()) {
            // Within weapon range, less than 45 degrees off counts as in front and from there up
            // to 110 as beside. Friends further round set no flag, as they are out of the way of a
            // swing.
            const float a = std::fabs(record->angle);
            if (a < 45.0f) {
                friendInFront = true;
                return;
            }
            if (a < 110.0f) (record->angle > 0.0f ? friendOnLeft : friendOnRight) = true;
        }
    }
}

bool PlayerInputAIManager::GetObstacleAvoidanceMovement() {
    // The AI with priority does not give way to friends, so of two that crowd each other it can
    // hold its course while the other moves aside.
    if (hasPriority()) return false;
    if (Tick(elapsedFromLastForcedMovementUpdate, forcedMovementUpdateFrequency)) {
        forcedMovement = engine::Vector2(0.0f, 0.0f);
        useForcedMovement = false;
        // Friends closer than the own weapon range, but at least 2.0, push the fighter away, so
        // one with a short weapon or none still keeps some room.
        const float limit = std::max(weaponMaxDistanceWithMargin(), 2.0f);
        for (const auto& f : friendlyPositions) {
            if (f->distance >= limit) continue;
            // In forcedMovement x is forward and y is to the right. A friend in front takes 1 from
            // x, and one beside pushes to the opposite side: friends at 20 and 90 degrees, both on
            // the left half, give x -1 and y +1, a step back and to the right. Between timer
            // periods the last result stays in force.
            useForcedMovement = true;
            if (f->angle >= -45.0f && f->angle <= 45.0f)
                forcedMovement.x -= 1.0f;
            else if (f->angle <= -135.0f || f->angle >= 135.0f)
                useForcedMovement = false;
            else
                forcedMovement.y += f->angle < 0.0f ? -1.0f : 1.0f;
        }
    }
    return useForcedMovement;
}

std::optional<ObjectAvoidanceResult> PlayerInputAIManager::CheckObjectAvoidance(
    const std::vector<Vector3>& corners) {
    // The own obstacle and the target's are not in the way: one is where the path starts, the other where
    // it ends.
    std::vector<engine::GameObject*> lifted;
    for (PlayerHealth* p : {playerHealth.get(), targetEnemy.get()})
        if (p)
            if (engine::GameObject* o = p->navigationObstacle.get(); o && o->activeSelf()) {
                // Only obstacles that were active are switched off and noted, so the loop at the
                // end does not turn on one that was inactive before. An early return between the
                // two would leave fighters without their obstacle.
                o->SetActive(false);
                lifted.push_back(o);
            }
    std::optional<ObjectAvoidanceResult> result;
    const Vector3 own = OwnPosition();
    // The path is tested segment by segment and the first hit ends the search. A hit 3.5 or more
    // away from the fighter gives no result, so a distant obstacle does not cause a detour yet.
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        engine::RaycastHit hit;
        if (!engine::Physics::Linecast(corners[i], corners[i + 1], hit, navigationMask,
                                       engine::QueryTriggerInteraction::Collide))
            continue;
        if (Vector3::Distance(hit.point, own) < 3.5f) {
            const Vector3 d = corners[i + 1] - corners[i];
            // The collider's position is handed on so that UpdatePath can place the detour beside
            // the middle of the obstacle; the hit point stands in when there is no collider.
            result = ObjectAvoidanceResult{hit.point, UnitOrZero(d),
                                           hit.collider ? hit.collider->transform()->position() : hit.point};
        }
        break;
    }
    for (engine::GameObject* o : lifted) o->SetActive(true);
    return result;
}

void PlayerInputAIManager::UpdatePath() {
    if (!moveTarget) {
        // Time keeps counting without a target, so after a full period of waiting a new target
        // gets its path in the same frame.
        elapsedFromLastPathUpdate += engine::Time::deltaTime();
        return;
    }
    if (!Tick(elapsedFromLastPathUpdate, pathUpdateFrequency)) return;
    const Vector3 own = OwnPosition(), target = moveTarget->position();
    AIPath direct;
    direct.pathEndPart.emplace();
    engine::NavMesh::CalculatePath(own, target, engine::NavMesh::AllAreas, *direct.pathEndPart);
    direct.fullPath = direct.pathEndPart->corners;
    direct.pathLength = CalculatePathDistance(direct.fullPath);
    const std::optional<ObjectAvoidanceResult> blocked = CheckObjectAvoidance(direct.fullPath);
    // Corner 0 is where the fighter stands, so following begins at corner 1. This applies equally
    // to the direct path and to a detour chosen below.
    currentPathTarget = 1;
    if (!blocked) {
        currentPath = std::move(direct);
        return;
    }
    std::optional<AIPath> candidates[2];
    for (int side = 0; side < 2; ++side) {
        // For a blocked direction of (0, 0, 1), side 0 turns to (1, 0, 0) and side 1 to (-1, 0,
        // 0), which puts the detour points 1.2 to the right and left of the obstacle's position.
        const Vector3 d = blocked->hitDirection;
        // +90 degrees about up (seen from above: clockwise), the right of the blocked direction, then -90.
        const Vector3 turned = side == 0 ? Vector3(d.z, 0.0f, -d.x) : Vector3(-d.z, 0.0f, d.x);
        const Vector3 detour = blocked->hitColliderPosition + turned * 1.2f;
        AIPath c;
        c.pathEndPart.emplace();
        engine::NavMesh::CalculatePath(detour, target, engine::NavMesh::AllAreas, *c.pathEndPart);
        // The leg from the detour to the target is checked first, and the leg from the fighter is
        // computed only if that one is complete. The second check covers both legs; the third also
        // rejects a detour that runs into an obstacle itself.
        if (c.validPath()) {
            c.pathStartPart.emplace();
            engine::NavMesh::CalculatePath(own, detour, engine::NavMesh::AllAreas, *c.pathStartPart);
        }
        if (c.validPath()) {
            c.BuildFullPath();
            c.objectAvoidanceResult = CheckObjectAvoidance(c.fullPath);
        }
        if (c.validPath()) candidates[side] = std::move(c);
    }
    // The shorter detour wins and a tie goes to side 1. If neither side is usable the path is
    // emptied, and DoPlayerMovement then does not walk forward until a later update finds one.
    if (candidates[0] && candidates[1])
        currentPath = candidates[0]->pathLength < candidates[1]->pathLength ? std::move(candidates[0])
                                                                            : std::move(candidates[1]);
    else if (candidates[0])
        currentPath = std::move(candidates[0]);
    else if (candidates[1])
        currentPath = std::move(candidates[1]);
    else
        currentPath.reset();
}

void PlayerInputAIManager::FollowCorners() {
    if (!currentPath) return;
    const auto& corners = currentPath->fullPath;
    if (currentPathTarget < 0 || size_t(currentPathTarget) >= corners.size()) return;
    const Vector3 own = Flat(OwnPosition());
    // Moves on to the first remaining corner farther away than corneringDistance, ignoring height.
    // With a distance of 0.5 and corners 1 to 3 lying 0.2, 0.4 and 1.5 away, corner 3 becomes the
    // target. If all are near, the index stays, and within one path it never goes back.
    for (size_t i = size_t(currentPathTarget); i < corners.size(); ++i)
        if (Vector3::Distance(Flat(corners[i]), own) > corneringDistance) {
            currentPathTarget = int(i);
            return;
        }
}

bool PlayerInputAIManager::CheckIfCanWalkInDirection(const Vector3& localDirection) {
    engine::Transform* facing = Facing();
    if (!facing) return false;
    // The direction is given in the fighter's own axes, x to the right and z forward, and its
    // length is the size of the step that is tested.
    const Vector3 world = facing->rotation() * localDirection;
    const Vector3 own = OwnPosition();
    // The ground under the fighter: the mesh point nearest below its reference point.
    float ground = 0.0f;
    // If no mesh point is found below, the ground height stays 0.
    engine::NavMeshHit under;
    if (engine::NavMesh::SamplePosition(own, under, engine::NavMesh::kSearchDown, 1))
        ground = under.position.y;
    // Samples just above the ground at the step's end. The mesh must lie within 0.1 of that point,
    // so a step over an edge or into a gap is refused.
    return engine::NavMesh::SamplePosition({own.x + world.x, ground + 0.05f, own.z + world.z}, testHit, 0.1f,
                                           1);
}

void PlayerInputAIManager::DoPlayerMovement() {
    // Giving way to friends comes before the approach to the target. If the mesh does not extend
    // that way the fighter stands still this frame rather than falling back to the normal
    // approach.
    if (GetObstacleAvoidanceMovement()) {
        if (CheckIfCanWalkInDirection({forcedMovement.y, 0.0f, forcedMovement.x})) {
            forwardMoveValue = forcedMovement.x;
            sideMoveValue = forcedMovement.y;
        } else {
            forwardMoveValue = sideMoveValue = 0.0f;
        }
    } else {
        forwardMoveValue = sideMoveValue = 0.0f;
        if (moveTarget) {
            // Between the minimum and maximum the fighter stands. With limits of 0.7 and 1.1 it
            // walks forward at 1.5, stands at 0.9 and backs away at 0.5, provided there is ground
            // behind it.
            const float d = Vector3::Distance(OwnPosition(), moveTarget->position());
            // An attack running within the own reach stands: walking on would carry the body past its blade
            // onto the opponent's.
            if (attacking && d <= weaponMaxDistanceWithMargin())
                forwardMoveValue = 0.0f;
            else if (d > GetMaxWalkDistance() && currentPath)
                forwardMoveValue = 1.0f;
            else if (d < GetMinWalkDistance() && CheckIfCanWalkInDirection({0.0f, 0.0f, -1.0f}))
                forwardMoveValue = -1.0f;
        }
    }
    // Must come after the forward value is set, because GetTurnValue looks at the next corner
    // while walking forward and at the target otherwise.
    turnValue = GetTurnValue();
    if (turnValue != oldTurnValue) SendTurn();
    if (forwardMoveValue != oldForwardMoveValue)
        SendAxis(oldForwardMoveValue, forwardMoveValue, "Move_Forward", "Move_Back", true);
    if (sideMoveValue != oldSideMoveValue)
        SendAxis(oldSideMoveValue, sideMoveValue, "Move_Right", "Move_Left", false);
}

float PlayerInputAIManager::GetTurnValue() {
    engine::Transform* facing = Facing();
    if (!moveTarget || !facing) return 0.0f;
    Vector3 aim = moveTarget->position();
    // The index is checked against the path size because a path can have fewer corners than the
    // starting index of 1 assumes.
    if (forwardMoveValue > 0.1f && currentPath && currentPathTarget >= 0 &&
        size_t(currentPathTarget) < currentPath->fullPath.size())
        aim = currentPath->fullPath[size_t(currentPathTarget)];
    const Vector3 own = OwnPosition();
    // A cosine of 0.998 is about 3.6 degrees. Inside that angle no turn is asked for, which keeps
    // the fighter from swinging back and forth around the exact direction.
    if (Vector3::Dot(FlatUnit(aim - own), facing->forward()) > 0.998f) return 0.0f;
    return Generic::AngleDir(facing->forward(), UnitOrZero(aim - own), facing->up());
}

void PlayerInputAIManager::SendTurn() {
    if (RotatePlayer* r = rotatePlayer.get()) r->rotationInputLeft = turnValue;
}

void PlayerInputAIManager::SendAxis(float oldValue, float value, const char* positive, const char* negative,
                                    bool vertical) {
    // Rolling feet take the value directly as a speed. Otherwise the axis is sent as button-like
    // actions, with the old direction ended before the new one starts: going from 1 to -1 ends
    // Move_Forward and then starts Move_Back.
    if (rollingFeet) {
        for (const auto& b : ballMovements)
            if (BallMovement* ball = b.get())
                (vertical ? ball->verticalSpeed : ball->horizontalSpeed) = value;
        return;
    }
    if (std::fabs(oldValue) > 0.1f)
        Action_performed(oldValue > 0.0f ? positive : negative, ActionType::End, value);
    if (std::fabs(value) > 0.1f)
        Action_performed(value > 0.0f ? positive : negative, ActionType::Start, value);
}

// ---- Combat: classification ----

void PlayerInputAIManager::FillWordLists() {
    // These are name parts looked up in a move's unlocalized name, written in lower case because
    // ContainsAny lowers just the name.
    attackWords = {"moveset_action_stab",         "moveset_action_attack_high",
                   "moveset_action_attack_right", "moveset_action_attack_left",
                   "moveset_action_attack_low",   "moveset_action_attack_special"};
    // Gathers the texts of the given keys in all languages, lowered for ContainsAny, so moves
    // named in another language can be recognised too.
    auto texts = [](std::initializer_list<const char*> keys) {
        std::vector<std::string> words;
        for (const char* key : keys)
            for (std::string& t : LocalizationHelpers::LocalizedTextForAllLanguages(key))
                words.push_back(Lower(t));
        return words;
    };
    blockWords = texts({"ai_trigger_word_block", "moveset_stance_block"});
    directionLeftWords = texts({"ai_trigger_word_direction_left"});
    directionRightWords = texts({"ai_trigger_word_direction_right"});
    directionLowWords = texts({"ai_trigger_word_direction_low"});
    directionHighWords = texts({"ai_trigger_word_direction_high"});
    directionCenterWords = texts({"ai_trigger_word_direction_center", "ai_trigger_word_stab"});
    // The texts of the trigger keys, which the text table leaves to the game; the built-in names hold these
    // words ("moveset_stance_block", "moveset_action_block_left", "moveset_action_stab", ...).
    blockWords.push_back("block");
    directionLeftWords.push_back("left");
    directionRightWords.push_back("right");
    directionLowWords.push_back("low");
    directionHighWords.push_back("high");
    directionCenterWords.push_back("center");
    directionCenterWords.push_back("stab");
}

void PlayerInputAIManager::FetchAnimations() {
    attackAnimations.clear();
    // The lists are filled once; attackWords being non-empty marks that as done, so later calls
    // reuse them.
    if (attackWords.empty()) FillWordLists();
    PlayerAnimator* animator = playerAnimator.get();
    if (!animator || !animator->moveSet) return;
    const MoveSet& set = *animator->moveSet;
    const Stance* defaultStance = nullptr;
    const Stance* blockStance = nullptr;
    // The first default stance and the first stance with a block word in its name are used; later
    // matches are ignored.
    for (const auto& s : set.stanceList) {
        if (!s) continue;
        if (!defaultStance && s->isDefault) defaultStance = s.get();
        if (!blockStance && ContainsAny(s->unlocalizedName(), blockWords)) blockStance = s.get();
    }
    if (defaultStance && blockStance) {
        // The input that enters the block stance is that of the default-stance move whose
        // stanceGuid points to it. DoBlock sends this action before the direction.
        BlockStance.clear();
        for (const auto& m : defaultStance->moveList)
            if (m && m->stanceGuid == blockStance->guid) {
                BlockStance = m->playerInput;
                break;
            }
    }
    if (defaultStance)
        for (const auto& m : defaultStance->moveList) {
            if (!m || !ContainsAny(m->unlocalizedName(), attackWords)) continue;
            AiAnimation a;
            a.actionName = m->playerInput;
            a.duration = m->duration;
            const std::string& n = m->unlocalizedName();
            // The order of the tests decides when a name holds several direction words: one with
            // both left and high counts as Left. A name with none of them becomes Default.
            a.attackDirection = ContainsAny(n, directionLeftWords)     ? AttackAnimationDirection::Left
                                : ContainsAny(n, directionRightWords)  ? AttackAnimationDirection::Right
                                : ContainsAny(n, directionLowWords)    ? AttackAnimationDirection::Low
                                : ContainsAny(n, directionHighWords)   ? AttackAnimationDirection::High
                                : ContainsAny(n, directionCenterWords) ? AttackAnimationDirection::Stab
                                                                       : AttackAnimationDirection::Default;
            // A held move lasts until its latest joint move plus 0.45 seconds, in place of the
            // move's own duration. A latest time of 0.8 gives 1.25.
            if (m->inputType == inputType::HoldDown && !m->jointMoveList.empty()) {
                double last = 0.0;
                for (const auto& k : m->jointMoveList)
                    if (k) last = std::max(last, k->executionTime);
                a.duration = float(last) + 0.45f;
            }
            attackAnimations.push_back(a);
        }
    if (blockStance) {
        // Returns the input of the first block-stance move whose name fits, or an empty string. An
        // empty entry means that direction cannot be blocked, and DoBlock treats it as no choice.
        auto first = [&](const std::vector<std::string>& words) {
            for (const auto& m : blockStance->moveList)
                if (m && !m->unlocalizedName().empty() && ContainsAny(m->unlocalizedName(), words))
                    return m->playerInput;
            return std::string();
        };
        BlockLeft = first(directionLeftWords);
        BlockCenter = first(directionCenterWords);
        BlockRight = first(directionRightWords);
        BlockHigh = first(directionHighWords);
        BlockLow = first(directionLowWords);
    }
}

// ---- Combat: blades and blocks ----

void PlayerInputAIManager::GetEnemyBlades() {
    // The blades and their sections are read when the target changes and kept while it stays the
    // same. Without a target the list is emptied.
    if (targetEnemy && targetEnemy.get() == previousEnemy.get()) return;
    enemyBlades.clear();
    PlayerHealth* target = targetEnemy.get();
    if (!target) return;
    Weapon* left = nullptr;
    for (Hand* hand : {target->leftHand.get(), target->rightHand.get()}) {
        IGrabbable* item = hand ? hand->currentlyGrabbedItem.get() : nullptr;
        auto* weapon = item ? dynamic_cast<Weapon*>(item->GetWeapon()) : nullptr;
        // A weapon held in both hands is listed once: the left hand is looked at first and its
        // weapon remembered. Items that are not weapons are passed over.
        if (!weapon || weapon == left) continue;
        if (hand == target->leftHand.get()) left = weapon;
        EnemyBlade blade;
        blade.weapon = weapon;
        blade.weaponSections = weapon->GetWeaponSections();
        enemyBlades.push_back(std::move(blade));
    }
}

// Updates the distance item of all the opponent's blades and returns the nearest. The pointer
// leads into enemyBlades, so it holds until GetEnemyBlades rebuilds the list; with no blades it is
// null.
EnemyBlade* PlayerInputAIManager::CalculateClosestWeaponPoint() {
    if (selfProtectionTransform1) protectionPoint1 = selfProtectionTransform1->position();
    if (selfProtectionTransform2) protectionPoint2 = selfProtectionTransform2->position();
    EnemyBlade* best = nullptr;
    for (EnemyBlade& b : enemyBlades) {
        b.CalculateClosestPointOnWeaponSections(protectionPoint1, protectionPoint2);
        if (!best || b.currentBladeDistanceItem.distanceBetweenPoints <
                         best->currentBladeDistanceItem.distanceBetweenPoints)
            best = &b;
    }
    return best;
}

AiBlockDirection PlayerInputAIManager::GetBlockDirection(const EnemyBlade& blade) {
    AiBlockDirection result = AiBlockDirection::None;
    const BladeDistanceItem& item = blade.currentBladeDistanceItem;
    engine::Transform* facing = Facing();
    if (item.distanceBetweenPoints < blockDistance && facing) {
        // The direction to the blade is split into three parts: e is how far up, f how far to the
        // right, and g how well it lines up with the facing direction when height is ignored.
        const Vector3 v = UnitOrZero(item.vectorFromProtectedPointToWeaponPoint);
        const float e = Vector3::Dot(v, facing->up());
        const float f = Vector3::Dot(v, facing->right());
        const float g = Vector3::Dot(FlatUnit(v), FlatUnit(facing->forward()));
        // The order of these tests matters. A level blade straight ahead and nearer than 1.0 is
        // Center. A raised one ahead is High, and High is kept above 0.5 even when the blade
        // drifts sideways. So 0.6 up and 0.8 to the right is High after High, but Right otherwise.
        if (std::fabs(e) < 0.3f && g > 0.95f && item.distanceBetweenPoints < 1.0f) {
            result = AiBlockDirection::Center;
            // Remembers on which side the blade lies, for DoBlock to use when the move set has no
            // center block.
            centerBlockSide = f > 0.0f ? AiBlockDirection::Right : AiBlockDirection::Left;
        } else if ((e >= 0.3f && g > 0.8f) ||
                   (e > 0.5f && previousAiBlockDirection == AiBlockDirection::High)) {
            result = AiBlockDirection::High;
        } else if (e < -0.3f) {
            result = AiBlockDirection::Low;
        } else if (f > 0.0f) {
            result = AiBlockDirection::Right;
        } else if (f < 0.0f) {
            result = AiBlockDirection::Left;
        }
    }
    previousAiBlockDirection = result;
    return result;
}

bool PlayerInputAIManager::CanCounterAttack(const EnemyBlade& blade) {
    // While blocking, a blade that has moved more than 0.05 beyond its closest approach is on its
    // way back. With a closest distance of 0.60 the counter becomes possible above 0.65, if the
    // attack delay is over and the enemy is in range.
    return isBlocking &&
           shortestBlockDistance + 0.05f < blade.currentBladeDistanceItem.distanceBetweenPoints &&
           CanAttack(false);
}

bool PlayerInputAIManager::CanAttackFirst(const EnemyBlade& blade) {
    const std::optional<float> d = GetDistanceToEnemy();
    const Weapon* w = blade.weapon.get();
    if (!d || !w) return false;
    // True when the own weapon is at least as long and the enemy stands outside its own padded
    // reach. With an enemy reach of 1.0 and a margin of 0.2, that means more than 1.2 away.
    return CanAttack(true) && weaponMaxDistance >= w->weaponMaxDistance &&
           w->weaponMaxDistance + weaponMaxDistanceMargin < *d;
}

void PlayerInputAIManager::DoBlock() {
    // A running attack leaves the block state untouched, so no block starts until the attack has
    // ended.
    if (attacking) return;
    EnemyBlade* blade = CalculateClosestWeaponPoint();
    std::string choice;
    if (blade) {
        const float bladeReach = blade->weapon ? blade->weapon->weaponMaxDistance : 0.0f;
        // Distance at which a blade is answered, never below 1.5 and widened by 0.5 if the blade
        // is at least as long as the own one. A reach of 1.6 with a margin of 0.2 against an own
        // reach of 1.2 gives 2.3. GetBlockDirection reads it, so it is set first.
        blockDistance = std::max(1.5f, bladeReach + weaponMaxDistanceMargin);
        if (bladeReach >= weaponMaxDistance) blockDistance += 0.5f;
        const float distance = blade->currentBladeDistanceItem.distanceBetweenPoints;
        // Tracks the closest approach during this block before CanCounterAttack compares against
        // it.
        if (isBlocking && distance < shortestBlockDistance) shortestBlockDistance = distance;
        if (!CanCounterAttack(*blade) && !CanAttackFirst(*blade)) {
            switch (GetBlockDirection(*blade)) {
                case AiBlockDirection::None:
                    break;
                case AiBlockDirection::High:
                    choice = BlockHigh;
                    break;
                case AiBlockDirection::Left:
                    choice = BlockLeft;
                    break;
                case AiBlockDirection::Right:
                    choice = BlockRight;
                    break;
                case AiBlockDirection::Low:
                    // A low blade is blocked just when no attack is possible, so attacking takes
                    // precedence over the low block.
                    if (!CanAttack(true)) choice = BlockLow;
                    break;
                case AiBlockDirection::Center:
                    if (!BlockCenter.empty()) {
                        choice = BlockCenter;
                    } else {
                        if (isBlocking) {
                            // Without a center block the fighter covers the middle by switching
                            // between left and right whenever more than 0.3 seconds have passed.
                            // The first side is the one the blade was seen on.
                            if (Now() - centerBlockStarted > 0.3f) {
                                choice = performedBlock == BlockRight ? BlockLeft : BlockRight;
                                centerBlockStarted = Now();
                            } else {
                                choice = performedBlock;
                            }
                        } else {
                            choice = centerBlockSide == AiBlockDirection::Left ? BlockLeft : BlockRight;
                            centerBlockStarted = Now();
                        }
                        // When an attack is possible this makeshift center block is given up,
                        // leaving the choice empty.
                        if (CanAttack(true)) choice.clear();
                    }
                    break;
            }
            // The same block kept longer than blockMaxDuration is dropped if an attack could
            // start, so two fighters do not stay locked in their guards.
            if (isBlocking && choice == performedBlock && Now() - blockStarted > blockMaxDuration &&
                CanAttack(false))
                choice.clear();
        }
        // A block just started holds, so a blade at the edge of blockDistance or straight ahead does not end
        // and restart the stance every frame.
        const bool holding = !performedBlock.empty() && Now() - blockStarted < kBlockHoldSeconds;
        // Within the hold time an empty choice becomes the current block, so even a counter-attack
        // waits until the hold is over. It also guarantees that the swap below never starts an
        // empty action.
        if (choice.empty() && holding) choice = performedBlock;
        // A change of direction during the hold swaps only the direction action. The stance stays
        // active and blockStarted is not renewed, so repeated swaps do not lengthen the hold.
        if (holding && choice != performedBlock) {
            Action_performed(performedBlock, ActionType::End, 0.0f);
            Action_performed(choice, ActionType::Start, 1.0f);
            performedBlock = choice;
        } else if (!choice.empty() && choice != performedBlock) {
            // Outside the hold the old direction and stance are ended first. Then the stance
            // starts before the direction, because the direction moves belong to the block stance.
            StopBlock();
            blockStarted = Now();
            shortestBlockDistance = distance;
            Action_performed(BlockStance, ActionType::Start, 1.0f);
            Action_performed(choice, ActionType::Start, 1.0f);
            performedBlock = choice;
        }
    }
    // Reached with an empty choice when there is no blade, no block is wanted or the direction has
    // no move; a missing blade releases the block even within the hold time.
    if (choice.empty() && !performedBlock.empty()) StopBlock();
    // Set after StopBlock, which clears the flag, so a freshly started block is not left marked as
    // inactive.
    isBlocking = !choice.empty();
}

void PlayerInputAIManager::StopBlock() {
    if (performedBlock.empty()) return;
    // Ends the direction before the stance, the reverse of how they were started. Without a
    // running block nothing is sent, so repeated calls do no harm.
    Action_performed(performedBlock, ActionType::End, 0.0f);
    Action_performed(BlockStance, ActionType::End, 0.0f);
    isBlocking = false;
    performedBlock.clear();
}

// ---- Combat: attacks ----

std::optional<float> PlayerInputAIManager::GetDistanceToEnemy() {
    PlayerHealth* target = targetEnemy.get();
    if (!target || !target->cameraPositionPoint) return std::nullopt;
    const int frame = engine::Time::frameCount();
    // Measured once per frame and shared by the range checks. Within Update the target is settled
    // before the first call, so the stored value belongs to the current enemy.
    if (lastDistanceToEnemyCalculated != frame) {
        distanceToEnemy =
            Vector3::Distance(OwnPosition(), target->cameraPositionPoint->transform()->position());
        lastDistanceToEnemyCalculated = frame;
    }
    return distanceToEnemy;
}

float PlayerInputAIManager::GetIsLookingAtEnemyDotProduct() {
    engine::Transform* facing = Facing();
    // Without a target or facing the last value is returned unchanged, so callers check for a
    // target themselves.
    if (!moveTarget || !facing) return lookingAtEnemyDotProduct;
    const int frame = engine::Time::frameCount();
    if (lastLookingAtEnemyDotProduct != frame) {
        lookingAtEnemyDotProduct =
            Vector3::Dot(FlatUnit(moveTarget->position() - OwnPosition()), facing->forward());
        lastLookingAtEnemyDotProduct = frame;
    }
    return lookingAtEnemyDotProduct;
}

float PlayerInputAIManager::AttackStartDistance() const {
    // Where it waits outside the opponent's reach it may start: the attack's walk in carries it across that
    // reach with its own blade already swinging, where walking in first met the resting blade with its body.
    const float reach = OpponentReach();
    // For an opponent with a longer weapon this matches the outer waiting distance of
    // GetMaxWalkDistance. With reaches of 1.0 and 1.5, a margin of 0.2 and a band of 0.3 it is
    // 2.0, so an attack can begin from where the fighter waits.
    const float keepOutEdge =
        reach > weaponMaxDistance ? reach + weaponMaxDistanceMargin + kKeepOutBand : 0.0f;
    return std::max(weaponMaxDistanceWithMargin(), keepOutEdge);
}

bool PlayerInputAIManager::EnemyInRange(bool checkMinimumDistance) {
    const std::optional<float> d = GetDistanceToEnemy();
    // No target counts as out of range. The minimum is tested on request, so a counter-attack can
    // still start when the enemy is very close.
    if (!d || *d >= AttackStartDistance()) return false;
    return !checkMinimumDistance || *d > weaponMinDistanceWithMargin();
}

bool PlayerInputAIManager::CanAttack(bool checkMinimumDistance) {
    // The delay counts from the planned end of the last attack, not from its start.
    return Now() > nextAttackAllowedTime + attackDelay && EnemyInRange(checkMinimumDistance);
}

void PlayerInputAIManager::GetUsableAttackList() {
    usableAnimations.clear();
    const std::optional<float> d = GetDistanceToEnemy();
    if (!d) return;
    const float looking = GetIsLookingAtEnemyDotProduct();
    for (const AiAnimation& a : attackAnimations) {
        const auto dir = a.attackDirection;
        // Leaves out swings towards a side where a friend stands close. If the filters leave no
        // attack, DoAttack simply tries again next frame.
        if (friendOnLeft && dir == AttackAnimationDirection::Left) continue;
        if (friendOnRight && dir == AttackAnimationDirection::Right) continue;
        // The remaining filters go by distance and aim: Default moves are left out in the last 0.2
        // of the padded reach, Low moves need the enemy within 0.2 of the padded minimum, and High
        // and Stab need the target within about 3.6 degrees.
        if (*d > weaponMaxDistanceWithMargin() - 0.2f && dir == AttackAnimationDirection::Default) continue;
        if (*d >= weaponMinDistanceWithMargin() + 0.2f && dir == AttackAnimationDirection::Low) continue;
        if (looking <= 0.998f &&
            (dir == AttackAnimationDirection::High || dir == AttackAnimationDirection::Stab))
            continue;
        usableAnimations.push_back(a);
    }
}

const AiAnimation* PlayerInputAIManager::GetAiAnimation(const std::string& action) const {
    // The result points into attackAnimations and holds until FetchAnimations rebuilds it. An
    // unknown action gives null.
    for (const AiAnimation& a : attackAnimations)
        if (a.actionName == action) return &a;
    return nullptr;
}

void PlayerInputAIManager::PerformAttack(const AiAnimation& attack) {
    attacking = true;
    // This time serves twice: DoAttack releases the attack after it, and CanAttack adds
    // attackDelay to it. An attack begun at 10.0 with duration 0.8 and a delay of 0.5 is released
    // after 10.8, and the next may start after 11.3.
    nextAttackAllowedTime = Now() + attack.duration;
    performedAttack = attack.actionName;
    Action_performed(attack.actionName, ActionType::Start, 1.0f);
}

void PlayerInputAIManager::StopAttack() {
    if (!attacking) return;
    attacking = false;
    // Sends the End that pairs with the Start of PerformAttack. The name must be cleared too,
    // since DoAttack refuses a new attack while it is set.
    if (performedAttack) Action_performed(*performedAttack, ActionType::End, 0.0f);
    performedAttack.reset();
}

void PlayerInputAIManager::DoAttack() {
    if (attackAnimations.empty()) return;
    if (targetEnemy && !isBlocking && CanAttack(false) && !attacking && !performedAttack) {
        // The enemy must be within about 16 degrees of straight ahead and no friend may be in
        // front. Returning here skips no release, as this branch is entered only when no attack is
        // running.
        if (GetIsLookingAtEnemyDotProduct() < 0.96f || friendInFront) return;
        GetUsableAttackList();
        if (!usableAnimations.empty()) {
            // The upper bound is the list size and the result is used as an index, so the range
            // must exclude it. The list is not empty here.
            const int pick = engine::Random::Global().Range(0, int(usableAnimations.size()));
            const AiAnimation chosen = usableAnimations[size_t(pick)];
            PerformAttack(chosen);
        }
    }
    if (attacking && nextAttackAllowedTime < Now()) StopAttack();
}

// ---- The continuous-attack variant ----

void PlayerInputAiManagerContinuousAttack::SetParameters(const CustomAiObject& data) {
    // Other kinds of settings leave the action name unchanged; the base class still takes over the
    // walk distances in either case.
    if (const auto* continuous = dynamic_cast<const ContinuousAttackAiObject*>(&data))
        continuousAction = continuous->ActionName;
    PlayerInputAIManager::SetParameters(data);
}

void PlayerInputAiManagerContinuousAttack::DoAttack() {
    const float now = Now();
    // Carries out the release set when the target was lost, before a new attack is considered. A
    // fighter with a target by then starts its wait in this same frame.
    if (endAt && engine::Time::time() >= *endAt) {
        endAt.reset();
        EndAttacking();
    }
    if (!attacking && targetEnemy) {
        // The wait starts in the first frame with a target and is not restarted while it runs. If
        // the action name is not among the attacks, nothing starts and the lookup repeats next
        // frame.
        if (!firstAttackAttemptTime) firstAttackAttemptTime = now;
        if (now > *firstAttackAttemptTime + waitBeforeAttacking)
            if (const AiAnimation* a = GetAiAnimation(continuousAction)) PerformAttack(*a);
    } else if (attacking && !targetEnemy && !ended) {
        // The attack is not limited by its duration here; it stays held until the target is gone
        // and then for one more second. The flag sets the deadline once: a target lost at 20.0
        // means release from 21.0, instead of a deadline that moves on every frame.
        ended = true;
        endAt = engine::Time::time() + 1.0;
    }
}

void PlayerInputAiManagerContinuousAttack::EndAttacking() {
    if (attacking) {
        attacking = false;
        // Mirrors StopAttack, ending the action that was started before its name is forgotten.
        if (performedAttack) Action_performed(*performedAttack, ActionType::End, 0.0f);
        performedAttack.reset();
    }
    // A later target gets its wait and its release again.
    ended = false;
    firstAttackAttemptTime.reset();
}

}  // namespace bw
