/*
 * Scales the spring and damper of a joint's angular drives by a percentage. Start reads the
 * joint's full values, and damage or a direct percentage then applies a share of them through
 * SetStrength. Until the full values are set they are zero, so any percentage gives a drive
 * without spring or damper.
 */
#include "src/fighter/joint_strength.h"

#include "engine/physics/configurable_joint.h"

namespace bw {

void JointStrength::SetStrength(float power, float damper) {
    engine::ConfigurableJoint* j = joint.get();
    if (!j) return;
    engine::JointDrive drive;
    drive.positionSpring = power;
    drive.positionDamper = damper;
    drive.maximumForce = 3.4028235e38f;
    j->SetAngularXDrive(drive);
    j->SetAngularYZDrive(drive);
}

void JointStrength::SetStrengthPercent(float powerPercent) {
    currentPercent = powerPercent;
    SetStrength(powerPercent / 100.0f * totalMaxPower, powerPercent / 100.0f * totalMaxDamper);
}

void JointStrength::DealMuscleDamage() {
    // With the default list, four hits give 10, 5, 2.5 and 1 percent; a fifth returns here and
    // changes nothing.
    if (instancesOfDamage >= int(strengthPercentsForDamageInstances.size())) return;
    const float p = strengthPercentsForDamageInstances[size_t(instancesOfDamage)];
    currentPercent = p;
    SetStrength(p / 100.0f * totalMaxPower, p / 100.0f * totalMaxDamper);
    ++instancesOfDamage;
}

void JointStrength::RegisterMuscle(engine::Ref<WeaponDamageablePart> part) {
    muscleList.push_back(std::move(part));
}

void JointStrength::Start() {
    instancesOfDamage = 0;
    currentPercent = 100.0f;
    if (!joint) joint = GetComponent<engine::ConfigurableJoint>();
    if (engine::ConfigurableJoint* j = joint.get()) {
        // Only the X drive is read, but SetStrength writes both drives, so an authored YZ drive
        // that differs takes on the X values at the first change.
        totalMaxPower = j->angularXDrive().positionSpring;
        totalMaxDamper = j->angularXDrive().positionDamper;
    }
}

void JointStrength::Update() {
    if (!updateStrengthPercent) return;
    SetStrength(currentPercent / 100.0f * totalMaxPower, currentPercent / 100.0f * totalMaxDamper);
    updateStrengthPercent = false;
}

void JointStrength::OnCloned(const engine::CloneMap& map) {
    joint = map.Remap(joint);
}

}  // namespace bw
