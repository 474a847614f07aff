/*
 * Finds or creates the one advertisement object when the component wakes.
 */
#include "src/flow/add_ad_manager.h"

#include "engine/core/log.h"
#include "src/flow/assets_manager.h"

namespace bw {

void AddADManager::Awake() {
    if (engine::GameObject* existing = engine::GameObject::Find(kTemplate)) {
        aDManager = engine::Ref<engine::GameObject>(existing);
        return;
    }
    auto asset = AssetsManager::Instance().GetAsset(kTemplate);
    engine::GameObject* created = asset->Instantiate();
    if (!created) {
        engine::Log::Warning(std::string("AddADManager: no \"") + kTemplate + "\" template");
        return;
    }
    // The template's name lets a later Awake find this object instead of creating another.
    created->SetName(kTemplate);
    engine::DontDestroyOnLoad(created);
    aDManager = engine::Ref<engine::GameObject>(created);
    // Await is static and set only on this path, not when an existing object was found.
    timers().After(kAwaitDelay, [] { Await = true; });
}

}  // namespace bw
