#pragma once
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "src/modes/map_layers.h"

namespace engine {
class Camera;
}

namespace bw {

class PlayerHealth;

/// The overview camera: it aims at the fighters' centre and, while two or more live, stands beside the line
/// between the two farthest apart, far enough back that both fit its horizontal field of view, raised by 30
/// degrees; it glides there and keeps in front of map parts (layer 16). Metres and degrees.
class CameraFollowPlayers : public engine::Cloneable<CameraFollowPlayers> {
public:
    /// Glide rate per second of position and rotation.
    float smoothSpeed = 3.0f;
    /// Nearest distance from the centre.
    float minDistance = 3.0f;
    std::vector<engine::Ref<PlayerHealth>> targets;
    /// The average of the targets' camera position points.
    engine::Vector3 center;
    engine::Ref<PlayerHealth> longestDistanceTarget1;
    engine::Ref<PlayerHealth> longestDistanceTarget2;
    float longestDistance = 0.0f;
    engine::Ref<engine::Camera> objectCamera;
    /// Degrees; recomputed from the camera before the first frame.
    float horizontalFov = 80.0f;
    /// Jump instead of gliding on the next frame; set whenever the component is enabled.
    bool forcePosition = false;
    bool forceRotation = false;
    float cameraDistanceFromWall = 0.1f;
    float triangleSide = 0.0f;
    std::vector<engine::Ref<PlayerHealth>> aliveTargets;
    /// Where an offline fight that is not a replay takes its fighters (the referee's registered ones), read
    /// every frame into a list the camera keeps, so a steady frame allocates nothing; empty: an offline
    /// overview has no targets.
    std::function<void(std::vector<PlayerHealth*>& fighters)> offlineTargets;

    /// Layer of the parts the camera must not pass behind ("MapPart").
    static constexpr int kWallLayer = MapLayers::kMapPart;
    static constexpr int kMaxWallHits = 8;

    void Start() override;
    void OnEnable() override;
    void LateUpdate() override;

    /// Refills targets.
    void UpdateTargets();
    /// The camera point after the wall test from the look-at point.
    engine::Vector3 CheckCameraPositionForCollisions(const engine::Vector3& lookAtTarget,
                                                     const engine::Vector3& cameraPoint) const;
    /// The distance from the centre at which a span of `distance` (plus 4 m) fits a field of view of fov.
    float GetCameraDistance(float distance, float fov);
    /// Side a of a triangle with side c opposite angle cAngle, a opposite aAngle (degrees).
    static float GetTriangleSide(float cLength, float aAngle, float cAngle);
    /// The median onto side a of a triangle with sides a, b, c.
    static float GetTriangleMedian(float a, float b, float c);

    void UpdateCameraStuff();
    engine::Vector3 GetCenter() const;
    void GetLongestDistancePair();
    engine::Vector3 GetCameraTargetPos();
    void SetCameraPosition(const engine::Vector3& targetPositionForCamera);
    engine::Quaternion GetCameraTargetRotation() const;
    void RotateCamera(const engine::Quaternion& rotation);

private:
    std::vector<PlayerHealth*> offlineScratch_;
};

}  // namespace bw
