/*
 * Runs the destruction of a fighter's part, from registration at start to the effects that follow.
 * Awake links a part to its protecting bone, and Start links it to the fighter and, for a muscle,
 * to its joints. Destory then either waits for the bone or applies the consequences, shows the
 * effects, informs the network relay and lastly wakes the parts the bone protected. Client-only
 * peers never get past the first check in Destory; the relay calls the visual and bleeding methods
 * there directly.
 */
#include "src/combat/weapon_damageable_part.h"

#include "engine/core/game_object.h"
#include "engine/render/particle_system.h"
#include "src/combat/combat_layers.h"
#include "src/combat/combat_services.h"
#include "src/combat/sound_manager.h"
#include "src/combat/weapon_damageable_part_multiplayer_handler.h"
#include "src/fighter/joint_strength.h"
#include "src/fighter/player_health.h"

namespace bw {

void WeaponDamageablePart::Awake() {
    CombatLayers::SetTriggerKind(*gameObject(), CombatLayers::kOrganContact, CombatLayers::kOrganMeets);
    if (protectingBone) protectingBone->protectedOrgans.push_back(engine::Ref<WeaponDamageablePart>(this));
}

void WeaponDamageablePart::Start() {
    if (CombatServices::NetworkClientOnly()) disableLocalLogic = true;
    if (bloodFlowParticles) {
        bloodFlowParticles->SetActive(false);
        bloodFlowParticleSystem = bloodFlowParticles->GetComponentInChildren<engine::ParticleSystem>(true);
    }
    if (isMuscle()) FindJointStrengths();
    player = gameObject()->GetComponentInParent<PlayerHealth>(true);
    if (player && bloodVessel) player->bleedableOrgans.push_back(engine::Ref<IBleedableOrgan>(this));
}

void WeaponDamageablePart::FindJointStrengths() {
    if (!jointStrengthGameObject) jointStrengthGameObject = engine::Ref<engine::GameObject>(gameObject());
    std::vector<JointStrength*> found = jointStrengthGameObject->GetComponents<JointStrength>();
    // The parent is searched only when the object itself has no joint strength. Components
    // rejected by the name filter below still count as found, so a mismatch does not widen the
    // search.
    if (found.empty())
        if (engine::GameObject* parent = jointStrengthGameObject->ParentObject())
            found = parent->GetComponents<JointStrength>();
    // Emptied first so that a repeated search cannot list a joint twice, which would deal its
    // muscle damage twice.
    jointStrengths.clear();
    for (JointStrength* s : found) {
        if (jointStrengthLinkedGameObject && s->jointName != jointStrengthLinkedGameObject->name()) continue;
        jointStrengths.emplace_back(s);
        s->RegisterMuscle(engine::Ref<WeaponDamageablePart>(this));
    }
}

void WeaponDamageablePart::Update() {
    // A wait ends here if the bone did not break in the meantime. The part then needs a new hit,
    // even if the bone breaks later.
    destroyPendingProtectingBone = false;
    pendingDamageOrigin.reset();
}

void WeaponDamageablePart::Destory(std::optional<DamageOrigin> damageOrigin) {
    if (disableLocalLogic || destroyed) return;
    // One blow may reach the organ before its bone. The organ then stores the origin and returns;
    // if the bone breaks before the next Update, its own Destory calls CheckPendingDestruction and
    // the organ is destroyed with the stored origin.
    if (protectingBone && !protectingBone->destroyed) {
        pendingDamageOrigin = damageOrigin;
        destroyPendingProtectingBone = true;
        return;
    }
    const DamageOrigin origin = damageOrigin.value_or(DamageOrigin{});
    // Set before any consequence runs: a repeated call returns at the top, and the protected parts
    // checked at the end must already see this bone as destroyed.
    destroyed = true;
    if (player) {
        // Lethal wins over bloodVessel: a part with both flags kills the fighter and adds no
        // bleeding here.
        if (lethal)
            player->Die(deathReason);
        else if (bloodVessel)
            ActivateBleed();
    }
    if (isBone()) gameObject()->SetLayer(kBrokenBoneLayer);
    PlayDestroyVisuals(origin);
    if (isMuscle())
        for (const auto& strength : jointStrengths)
            if (strength) strength->DealMuscleDamage();
    if (weaponDamageablePartMultiplayerHandler) weaponDamageablePartMultiplayerHandler->Destroyed(id, origin);
    for (const auto& organ : protectedOrgans)
        if (organ) organ->CheckPendingDestruction();
}

void WeaponDamageablePart::CheckPendingDestruction() {
    if (destroyPendingProtectingBone && protectingBone && protectingBone->destroyed)
        Destory(pendingDamageOrigin);
}

void WeaponDamageablePart::ActivateBleed() {
    // The relay also calls this on clients, where destroyed stays false, so bleedActive is what
    // keeps a vessel from counting twice. Two vessels at the default rate raise bleedAmount from 0
    // to 0.0666 and then 0.1332.
    if (!bloodVessel || bleedActive || !player) return;
    bleedActive = true;
    player->bleedAmount += bleedPerSecond;
    player->StartBleeding();
}

void WeaponDamageablePart::PlayDestroyVisuals(std::optional<DamageOrigin> damageOrigin) {
    if (SoundManager* sounds = CombatServices::soundManager.get())
        sounds->PlaySoundForOrganDestoyed(transform()->position(), organType, damageOrigin);
    // A missing origin counts as a blade. With an environment sound type other than None the blood
    // flow is left alone, but the sound and the replay event still happen.
    const bool byBlade = !damageOrigin || damageOrigin->environmentSoundType == EnvironmentSoundType::None;
    if (bloodFlowParticles && byBlade) {
        bloodFlowParticles->SetActive(true);
        const bool fighterAlive = player && player->alive;
        // A vessel spurts only while its fighter lives; other parts bleed visibly on a dead
        // fighter too.
        if (bloodFlowParticleSystem && (fighterAlive || !bloodVessel)) bloodFlowParticleSystem->Play();
    }
    if (ICombatReplayRecorder* recorder = CombatServices::Replay())
        if (player) recorder->RecordDamageablePart(id, *player->gameObject(), false, damageOrigin);
}

void WeaponDamageablePart::StopDestroyEffect() {
    if (weaponDamageablePartMultiplayerHandler)
        weaponDamageablePartMultiplayerHandler->StopDestroyVisuals(id);
    // The local half is separate because StopDestroyOnClient calls it directly on the clients.
    StopDestroyVisuals();
}

void WeaponDamageablePart::StopDestroyVisuals() {
    if (bloodFlowParticleSystem) bloodFlowParticleSystem->Stop();
    if (ICombatReplayRecorder* recorder = CombatServices::Replay())
        if (player) recorder->RecordDamageablePart(id, *player->gameObject(), true, std::nullopt);
}

// Unlike StopDestroyVisuals, this records no replay event and also clears the particles.
void WeaponDamageablePart::ResetDestroyVisuals() {
    if (!bloodFlowParticleSystem) return;
    bloodFlowParticleSystem->Stop();
    bloodFlowParticleSystem->Clear();
}

void WeaponDamageablePart::SimulateDestroyVisuals(float time) {
    if (!bloodFlowParticles || !bloodFlowParticleSystem) return;
    engine::ParticleSystem& ps = *bloodFlowParticleSystem;
    // Collisions are off only during the fast-forward; the saved value is put back so that an
    // effect set up without them stays that way.
    const bool collisions = ps.collision.enabled;
    ps.collision.enabled = false;
    bloodFlowParticles->SetActive(true);
    ps.Simulate(time, false, true);
    ps.Play();
    ps.collision.enabled = collisions;
}

void WeaponDamageablePart::OnCloned(const engine::CloneMap& map) {
    player = map.Remap(player);
    bloodFlowParticles = map.Remap(bloodFlowParticles);
    bloodFlowParticleSystem = map.Remap(bloodFlowParticleSystem);
    protectingBone = map.Remap(protectingBone);
    // Copies re-register with their bone when they wake.
    protectedOrgans.clear();
    for (auto& s : jointStrengths) s = map.Remap(s);
    weaponDamageablePartMultiplayerHandler = map.Remap(weaponDamageablePartMultiplayerHandler);
    jointStrengthGameObject = map.Remap(jointStrengthGameObject);
    jointStrengthLinkedGameObject = map.Remap(jointStrengthLinkedGameObject);
    for (auto& p : bladePaintables_) p = map.Remap(p);
}

}  // namespace bw
