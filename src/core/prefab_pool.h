#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleSystem;
}

namespace bw {

/// One pooled instance: the object, its particle system (if any) and when it goes back to the pool.
struct PrefabPoolObject {
    engine::Ref<engine::GameObject> gameObject;
    engine::Ref<engine::ParticleSystem> particleSystem;
    /// Game time at which the pool takes it back; unset with remove false keeps it out indefinitely.
    std::optional<float> removeAtTime;
    /// Return it at the next frame.
    bool remove = false;

    /// Activates the instance and clears removeAtTime and remove; the caller then sets one of them.
    void Enable();
    void Disable();
};

/// A pool of short-lived effect objects made from one template, so hot paths take and return instances
/// instead of creating and destroying them. The pool grows without limit when it runs dry.
class PrefabPool : public engine::Cloneable<PrefabPool> {
public:
    PrefabPool() = default;
    /// A copy gets the settings, not the instances (it makes its own when it starts).
    PrefabPool(const PrefabPool& other);

    /// Name of the registered template to pool (engine::Templates).
    std::string prefab;
    /// Instances made when the pool starts.
    int objectCount = 64;
    std::vector<std::unique_ptr<PrefabPoolObject>> pool_prefabPoolObject;
    std::vector<std::unique_ptr<PrefabPoolObject>> activePrefabPoolObjects;

    /// Takes an instance for use (the last free one, or a new one when none is free); it stays inactive
    /// until the caller enables it. Null, logged, when the template cannot be instantiated.
    PrefabPoolObject* GetPrefabPoolObjectFromPool();
    /// Deactivates the instance and puts it back on the free list.
    void ReturnPrefabPoolObjectToPool(PrefabPoolObject* object);

    void Start() override;
    /// Returns every instance whose removal time has come or that is marked for removal.
    void Update() override;

private:
    std::unique_ptr<PrefabPoolObject> MakeInstance();
    bool started_ = false;
};

}  // namespace bw
