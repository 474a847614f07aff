/*
 * Places and turns the overview camera once per frame, after the fighters have moved. A frame
 * works out the centre, then the farthest living pair, then a goal that the wall test may pull in,
 * and then moves the camera and turns it from where it now stands. The steps hand results on
 * through center, longestDistance and the two pair references, so their order matters. With no
 * fighter left in targets the camera holds still.
 */
#include "src/modes/camera_follow_players.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "src/fighter/player_health.h"

namespace bw {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Shorter vectors count as having no direction, which avoids dividing by a length near zero.
constexpr float kShortest = 0.00001f;
constexpr float kLookHeight = 1.0f;
constexpr float kSpanMargin = 4.0f;
constexpr float kRaise = 30.0f;

Vector3 PointOf(const PlayerHealth& fighter) {
    const engine::GameObject* point = fighter.cameraPositionPoint.get();
    return point ? point->transform()->position() : fighter.transform()->position();
}
}  // namespace

void CameraFollowPlayers::Start() {
    objectCamera = GetComponent<engine::Camera>();
    if (const engine::Camera* camera = objectCamera.get())
        horizontalFov =
            engine::Camera::VerticalToHorizontalFieldOfView(camera->fieldOfView(), camera->aspect());
}

void CameraFollowPlayers::OnEnable() {
    // Each flag is spent by the first move or turn that follows, so the jump waits until there is
    // a target to show.
    forcePosition = true;
    forceRotation = true;
}

void CameraFollowPlayers::UpdateTargets() {
    // Replays and networked spectating add their own sources; an offline fight names its fighters here.
    targets.clear();
    // Without a source the list stays empty. LateUpdate therefore calls this only when a source is
    // set; otherwise it would wipe targets added from elsewhere.
    if (!offlineTargets) return;
    offlineScratch_.clear();
    offlineTargets(offlineScratch_);
    for (PlayerHealth* fighter : offlineScratch_)
        if (fighter) targets.emplace_back(fighter);
}

float CameraFollowPlayers::GetTriangleSide(float cLength, float aAngle, float cAngle) {
    // Law of sines; cAngle must lie strictly between 0 and 180, where its sine is not zero.
    return std::sin(aAngle * Mathf::Deg2Rad) * cLength / std::sin(cAngle * Mathf::Deg2Rad);
}

float CameraFollowPlayers::GetTriangleMedian(float a, float b, float c) {
    // The max keeps rounding in a nearly flat triangle from giving the root a negative number.
    return 0.5f * std::sqrt(std::max(0.0f, 2.0f * b * b + 2.0f * c * c - a * a));
}

float CameraFollowPlayers::GetCameraDistance(float distance, float fov) {
    // The camera is the tip of a triangle with two equal sides whose base is the span, so the
    // median onto the base is the viewing distance. A span of 10 at 90 degrees has sides of about
    // 7.07 and a distance of 5; a span of 4 would give 2 and is raised to minDistance.
    triangleSide = GetTriangleSide(distance, (180.0f - fov) / 2.0f, fov);
    return std::max(GetTriangleMedian(distance, triangleSide, triangleSide), minDistance);
}

Vector3 CameraFollowPlayers::GetCenter() const {
    Vector3 sum;
    int count = 0;
    // Dead fighters still count towards the centre, while the pair search below takes living ones
    // only.
    for (const auto& target : targets)
        if (const PlayerHealth* fighter = target.get()) {
            sum += PointOf(*fighter);
            ++count;
        }
    return count ? sum / float(count) : Vector3::zero;
}

void CameraFollowPlayers::GetLongestDistancePair() {
    aliveTargets.clear();
    for (const auto& target : targets)
        if (PlayerHealth* fighter = target.get(); fighter && fighter->alive)
            aliveTargets.emplace_back(fighter);
    // Cleared first, so that a fight down to one living fighter leaves no stale pair for
    // GetCameraTargetPos.
    longestDistanceTarget1 = nullptr;
    longestDistanceTarget2 = nullptr;
    longestDistance = 0.0f;
    if (aliveTargets.size() < 2) return;
    for (size_t i = 0; i < aliveTargets.size(); ++i)
        for (size_t j = i; j < aliveTargets.size(); ++j) {
            const float d = Vector3::Distance(PointOf(*aliveTargets[i]), PointOf(*aliveTargets[j]));
            // The strict comparison keeps a fighter paired with itself (distance 0) from winning;
            // fighters all on one spot leave the pair empty.
            if (d > longestDistance) {
                longestDistance = d;
                longestDistanceTarget1 = aliveTargets[i];
                longestDistanceTarget2 = aliveTargets[j];
            }
        }
}

Vector3 CameraFollowPlayers::CheckCameraPositionForCollisions(const Vector3& lookAtTarget,
                                                              const Vector3& cameraPoint) const {
    const Vector3 ray = cameraPoint - lookAtTarget;
    const float distance = ray.magnitude();
    if (distance < kShortest) return cameraPoint;
    const Vector3 direction = ray / distance;
    // The ray reaches past the camera by the wall gap, so a wall just behind it counts too: with
    // the camera at 10 and a gap of 0.1, a wall at 10.05 moves it to 9.95.
    const float length = distance + cameraDistanceFromWall;
    const auto hits = engine::Physics::RaycastAll(lookAtTarget, direction, length, engine::Physics::AllLayers,
                                                  engine::QueryTriggerInteraction::Ignore, kMaxWallHits);
    const engine::RaycastHit* nearest = nullptr;
    for (const engine::RaycastHit& hit : hits)
        if (hit.layer == kWallLayer && hit.distance < length &&
            (!nearest || hit.distance < nearest->distance))
            nearest = &hit;
    if (!nearest) return cameraPoint;
    // Stepping back from so near a wall would put the camera behind the look-at point.
    if (nearest->distance <= cameraDistanceFromWall) return lookAtTarget;
    return nearest->point - direction * cameraDistanceFromWall;
}

Vector3 CameraFollowPlayers::GetCameraTargetPos() {
    const PlayerHealth* first = longestDistanceTarget1.get();
    // Without a pair the camera keeps its place, apart from the wall test, and only turns after
    // the centre.
    if (!first || !longestDistanceTarget2)
        return CheckCameraPositionForCollisions(center, transform()->position());
    const float m = GetCameraDistance(longestDistance + kSpanMargin, horizontalFov);
    Vector3 flat = PointOf(*first) - center;
    flat.y = 0.0f;
    flat = flat.magnitude() < kShortest ? Vector3::zero : flat.normalized();
    // Turns the pair's level line sideways, then tilts it up about that line: a line along (1, 0,
    // 0) becomes (0, 0, 1), then about (0, 0.5, 0.87). With m at 10 the camera stands 5 above look
    // height and 8.7 to the side.
    Vector3 direction = Quaternion::AngleAxis(-90.0f, Vector3::up) * flat;
    direction = Quaternion::AngleAxis(-kRaise, flat) * direction;
    const Vector3 goal(center.x + m * direction.x, kLookHeight + m * direction.y, center.z + m * direction.z);
    return CheckCameraPositionForCollisions(center, goal);
}

void CameraFollowPlayers::SetCameraPosition(const Vector3& targetPositionForCamera) {
    engine::Transform* t = transform();
    if (forcePosition) {
        forcePosition = false;
        t->SetPosition(targetPositionForCamera);
        return;
    }
    // Covers a share of the remaining way: speed 3 and a 0.02 s frame give 6 percent. The clamp
    // stops a long frame from overshooting.
    t->SetPosition(Vector3::Lerp(t->position(), targetPositionForCamera,
                                 Mathf::Clamp01(smoothSpeed * engine::Time::deltaTime())));
}

Quaternion CameraFollowPlayers::GetCameraTargetRotation() const {
    const Vector3 look(center.x, kLookHeight, center.z);
    // Reads the position just set, so the view stays on the centre during a glide.
    return Quaternion::LookRotation(look - transform()->position(), Vector3::up);
}

void CameraFollowPlayers::RotateCamera(const Quaternion& rotation) {
    engine::Transform* t = transform();
    if (forceRotation) {
        forceRotation = false;
        t->SetRotation(rotation);
        return;
    }
    t->SetRotation(Quaternion::Slerp(t->rotation(), rotation, smoothSpeed * engine::Time::deltaTime()));
}

void CameraFollowPlayers::UpdateCameraStuff() {
    center = GetCenter();
    GetLongestDistancePair();
    SetCameraPosition(GetCameraTargetPos());
    RotateCamera(GetCameraTargetRotation());
}

void CameraFollowPlayers::LateUpdate() {
    // Fighters register as they start, after the camera was set up.
    if (offlineTargets) UpdateTargets();
    bool any = false;
    for (const auto& target : targets) any = any || bool(target);
    if (any) UpdateCameraStuff();
}

}  // namespace bw
