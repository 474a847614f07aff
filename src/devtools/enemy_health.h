#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "engine/render/ray.h"

namespace bw {

/// The health of a simple test enemy: hits take from `startingHealth`, and at 0 it is defeated and falls.
class EnemyHealth : public engine::Cloneable<EnemyHealth> {
public:
    static constexpr const char* kPlayerHeadTag = "PlayerHead";

    int startingHealth = 3;
    /// Set in the scene.
    engine::Ref<engine::GameObject> outBloodParticles, inBloodParticles;
    bool alive = true;
    engine::Ref<engine::Transform> playerHead;
    int currentHealth = 0;
    engine::Ref<engine::GameObject> collidingBlade;
    /// Disabled on defeat when present; the engine has no navigation agent, so it stays empty.
    engine::Ref<engine::Component> pathfinder;

    void Start() override;
    void Update() override;

    virtual void OnStart() {}
    virtual void OnUpdate() {}
    /// The hit information is not used.
    virtual void Damage(int damage, const engine::Vector3& HitPoint, const engine::Vector3& OutHit,
                        const engine::Ray& HitRay);
    virtual void MeleeDamage(int damage);
    virtual void Defeated();
    virtual void SetCollidingBlade(engine::GameObject* blade);

protected:
    /// The transform of the object tagged "PlayerHead"; none when the scene has none.
    static engine::Ref<engine::Transform> FindPlayerHead();
};

}  // namespace bw
