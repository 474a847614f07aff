/*
 * Each Update call reads the bone's local rotation, picks the components through TargetFor and
 * passes the result to the joint as its drive target.
 */
#include "src/fighter/configurable_joint_script.h"

#include "engine/core/transform.h"
#include "engine/physics/configurable_joint.h"

namespace bw {

namespace {

float Pick(const std::string& which, bool invert, float x, float y, float z) {
    float v = which == "y" ? y : which == "z" ? z : x;
    // 0 - v rather than -v: a zero component stays +0.
    return invert ? 0.0f - v : v;
}

}  // namespace

ConfigurableJointScript::Components ConfigurableJointScript::TargetFor(float qx, float qy, float qz,
                                                                       float qw) const {
    // With "y" first and "x" second, and nothing inverted, (0.1, 0.2, 0.3, 0.9) becomes (0.2, 0.1,
    // 0.3, 0.9).
    return {Pick(firstRotation, invertFirst, qx, qy, qz), Pick(secondRotation, invertSecond, qx, qy, qz),
            Pick(thirdRotation, invertThird, qx, qy, qz), qw};
}

void ConfigurableJointScript::Update() {
    engine::ConfigurableJoint* joint = hj.get();
    engine::Transform* bone = target.get();
    // With either reference empty nothing is written, so the joint keeps the target it was last
    // given.
    if (!joint || !bone) return;
    const engine::Quaternion q = bone->localRotation();
    const Components c = TargetFor(q.x, q.y, q.z, q.w);
    joint->SetTargetRotation(engine::Quaternion(c.x, c.y, c.z, c.w));
}

void ConfigurableJointScript::OnCloned(const engine::CloneMap& map) {
    hj = map.Remap(hj);
    target = map.Remap(target);
}

}  // namespace bw
