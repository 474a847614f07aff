#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Camera;
class ConfigurableJoint;
class Rigidbody;
}  // namespace engine

namespace bw {

class PlayerHealth;

/// Rolling feet: the ball under a foot is pushed in the direction of the walking input, seen from the
/// fighter's camera point; while no input is given the ball's joint locks its angular motions (the wheel
/// brakes). Only when the match turns rolling feet on; otherwise it does nothing after its start.
class BallMovement : public engine::Cloneable<BallMovement> {
public:
    engine::Ref<PlayerHealth> player;
    /// The pushed body, the component's own.
    engine::Ref<engine::Rigidbody> rb;
    /// Size of the push in newtons per second of frame: the force is speed x kAuthoredFrameTime.
    float speed = 30000.0f;
    /// The component's own joint.
    engine::Ref<engine::ConfigurableJoint> joint;
    /// The camera handed over by the fighter root; the push direction does not depend on it.
    engine::Ref<engine::Camera> userCamera;
    bool rollingFeet = false;
    /// Forward (+) / back (-) and right (+) / left (-) input; only their direction matters.
    float verticalSpeed = 0.0f;
    float horizontalSpeed = 0.0f;
    /// The push along the input, applied at every physics step until the next frame: a continuous force of
    /// speed x a 60 Hz frame's time, so it rolls the same at any frame rate.
    engine::Vector3 push;
    static constexpr float kAuthoredFrameTime = 1.0f / 60.0f;

    void SetVerticalSpeed(float value) { verticalSpeed = value; }
    void SetHorizontalSpeed(float value) { horizontalSpeed = value; }
    void SetCamera(engine::Camera* newCamera);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    void SetAngularMotions(bool locked);
};

}  // namespace bw
