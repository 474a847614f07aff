/*
 * Sets up an item's body and replay recording when it starts, passes its collisions to the sound
 * manager, and remaps its references when cloned.
 */
#include "src/combat/equipment.h"

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "src/combat/combat_services.h"
#include "src/combat/sound_manager.h"

namespace bw {

void Equipment::Start() {
    thisRigidBody = GetComponent<engine::Rigidbody>();
    if (CenterOfMass && thisRigidBody) thisRigidBody->SetCenterOfMass(CenterOfMass->localPosition());
    // The flag is read once, here, so SetAnimationOnly keeps a copy out of the recording only when
    // called before Start.
    if (ICombatReplayRecorder* recorder = CombatServices::Replay())
        if (!animationOnly) recorder->AddEquipmentToRecording(*this);
}

void Equipment::OnCollisionEnter(const engine::Collision& collision) {
    if (SoundManager* sounds = CombatServices::soundManager.get())
        sounds->PlaySoundForCollision(collision, gameObject(), std::nullopt);
}

void Equipment::OnCloned(const engine::CloneMap& map) {
    thisRigidBody = map.Remap(thisRigidBody);
    CenterOfMass = map.Remap(CenterOfMass);
}

}  // namespace bw
