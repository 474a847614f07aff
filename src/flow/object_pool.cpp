/*
 * Lends out instances of a template and takes them back for reuse, oldest first. The queue holds
 * idle instances only, so one that is lent out is no longer tracked until ReturnObjectToPool puts
 * it back.
 */
#include "src/flow/object_pool.h"

#include "engine/core/log.h"
#include "engine/core/templates.h"

namespace bw {

void ObjectPool::Start() {
    if (prefab.empty()) engine::Log::Warning("ObjectPool on " + gameObject()->name() + " has no template");
    objectQueue.clear();
    Grow();
}

// Adds a whole batch of poolSize inactive instances; without a usable template, or with a poolSize
// of 0, the queue stays as it was.
void ObjectPool::Grow() {
    if (prefab.empty() || !engine::Templates::Has(prefab)) return;
    for (int i = 0; i < poolSize; ++i) {
        engine::GameObject* instance = engine::Templates::Instantiate(prefab, transform());
        if (!instance) return;
        instance->SetActive(false);
        objectQueue.emplace_back(instance);
        ++made_;
    }
}

engine::GameObject* ObjectPool::GetObjectFromPool(bool isActivated) {
    // Instances destroyed behind the pool's back are dropped.
    while (!objectQueue.empty() && !objectQueue.front()) objectQueue.pop_front();
    // Growth happens only when nothing idle is left: with a poolSize of 5, the sixth object out at
    // once creates five more.
    if (objectQueue.empty()) Grow();
    while (!objectQueue.empty() && !objectQueue.front()) objectQueue.pop_front();
    if (objectQueue.empty()) {
        engine::Log::Warning("ObjectPool on " + gameObject()->name() + " cannot make \"" + prefab + "\"");
        return nullptr;
    }
    engine::GameObject* object = objectQueue.front().get();
    objectQueue.pop_front();
    object->SetActive(isActivated);
    return object;
}

engine::GameObject* ObjectPool::GetObjectFromPool() {
    return GetObjectFromPool(true);
}

void ObjectPool::ReturnObjectToPool(engine::GameObject* object) {
    if (!object) return;
    object->SetActive(false);
    objectQueue.emplace_back(object);
}

}  // namespace bw
