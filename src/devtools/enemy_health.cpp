/*
 * Keeps the hit points of a test enemy. Damage drops its hit details and goes through MeleeDamage,
 * which calls Defeated, so overriding MeleeDamage changes both kinds of hit. OnStart runs after
 * the health and head are set.
 */
#include "src/devtools/enemy_health.h"

#include "engine/physics/rigidbody.h"

namespace bw {

engine::Ref<engine::Transform> EnemyHealth::FindPlayerHead() {
    engine::GameObject* head = engine::GameObject::FindWithTag(kPlayerHeadTag);
    return engine::Ref<engine::Transform>(head ? head->transform() : nullptr);
}

void EnemyHealth::Start() {
    currentHealth = startingHealth;
    playerHead = FindPlayerHead();
    OnStart();
}

void EnemyHealth::Update() {
    OnUpdate();
}

void EnemyHealth::Damage(int damage, const engine::Vector3&, const engine::Vector3&, const engine::Ray&) {
    MeleeDamage(damage);
}

void EnemyHealth::MeleeDamage(int damage) {
    currentHealth -= damage;
    // With 3 health, two hits of 2 leave 1 and then -1, so the test must include negatives.
    if (currentHealth <= 0) Defeated();
}

void EnemyHealth::Defeated() {
    alive = false;
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetUseGravity(true);
    if (pathfinder) pathfinder->SetEnabled(false);
}

void EnemyHealth::SetCollidingBlade(engine::GameObject* blade) {
    collidingBlade = engine::Ref<engine::GameObject>(blade);
}

}  // namespace bw
