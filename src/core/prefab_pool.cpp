/*
 * Each instance is owned by exactly one of two lists, free or active, and moves between them as a
 * unique_ptr. Start fills the free list, a taker gets a raw pointer into the active list, and
 * Update or an explicit return moves the instance back.
 */
#include "src/core/prefab_pool.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"

namespace bw {

void PrefabPoolObject::Enable() {
    if (gameObject) gameObject->SetActive(true);
    // A returned instance keeps the time or flag that brought it back; left in place, the next
    // Update would take it back again at once.
    removeAtTime.reset();
    remove = false;
}

void PrefabPoolObject::Disable() {
    if (gameObject) gameObject->SetActive(false);
}

PrefabPool::PrefabPool(const PrefabPool& other)
    : Cloneable(other), prefab(other.prefab), objectCount(other.objectCount) {}

std::unique_ptr<PrefabPoolObject> PrefabPool::MakeInstance() {
    engine::GameObject* instance = engine::Templates::Instantiate(prefab, transform());
    if (!instance) {
        engine::Log::Error("PrefabPool on " + name() + ": template \"" + prefab +
                           "\" cannot be instantiated");
        return nullptr;
    }
    instance->SetActive(false);
    auto object = std::make_unique<PrefabPoolObject>();
    object->gameObject = instance;
    object->particleSystem = instance->GetComponentInChildren<engine::ParticleSystem>(true);
    return object;
}

void PrefabPool::Start() {
    // A second call would add another objectCount instances.
    if (started_) return;
    started_ = true;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    const size_t count = size_t(std::max(objectCount, 0));
    pool_prefabPoolObject.reserve(count);
    activePrefabPoolObjects.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        auto object = MakeInstance();
        // One failed attempt ends the filling, so a bad template is logged once here rather than
        // once per instance.
        if (!object) break;
        pool_prefabPoolObject.push_back(std::move(object));
    }
}

PrefabPoolObject* PrefabPool::GetPrefabPoolObjectFromPool() {
    std::unique_ptr<PrefabPoolObject> object;
    if (!pool_prefabPoolObject.empty()) {
        object = std::move(pool_prefabPoolObject.back());
        pool_prefabPoolObject.pop_back();
    } else {
        object = MakeInstance();
        if (!object) return nullptr;
    }
    // The move passes on ownership without moving the object itself, so pointers already handed
    // out survive a reallocation of either list.
    activePrefabPoolObjects.push_back(std::move(object));
    return activePrefabPoolObjects.back().get();
}

void PrefabPool::ReturnPrefabPoolObjectToPool(PrefabPoolObject* object) {
    auto it = std::find_if(activePrefabPoolObjects.begin(), activePrefabPoolObjects.end(),
                           [&](const auto& o) { return o.get() == object; });
    // An object that is not active, such as one returned twice, is ignored and cannot enter the
    // free list twice.
    if (it == activePrefabPoolObjects.end()) return;
    std::unique_ptr<PrefabPoolObject> owned = std::move(*it);
    activePrefabPoolObjects.erase(it);
    owned->Disable();
    pool_prefabPoolObject.push_back(std::move(owned));
}

void PrefabPool::Update() {
    const double now = engine::Time::time();
    // Walking backwards keeps erasing simple: with three active and index 1 erased, the old index
    // 2 slides to 1, but it was already checked and the loop goes on to 0.
    for (size_t i = activePrefabPoolObjects.size(); i-- > 0;) {
        PrefabPoolObject& o = *activePrefabPoolObjects[i];
        if ((o.removeAtTime && double(*o.removeAtTime) <= now) || o.remove) {
            std::unique_ptr<PrefabPoolObject> owned = std::move(activePrefabPoolObjects[i]);
            activePrefabPoolObjects.erase(activePrefabPoolObjects.begin() + std::ptrdiff_t(i));
            owned->Disable();
            pool_prefabPoolObject.push_back(std::move(owned));
        }
    }
}

}  // namespace bw
