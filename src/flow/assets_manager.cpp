/*
 * Resolves a path once, as template or text, and shares the cached result with later callers.
 */
#include "src/flow/assets_manager.h"

#include "engine/core/resources.h"
#include "engine/core/templates.h"

namespace bw {

engine::GameObject* LoadedAsset::Instantiate() const {
    return isTemplate ? engine::Templates::Instantiate(path) : nullptr;
}

std::shared_ptr<const LoadedAsset> AssetsManager::GetAsset(const std::string& path) {
    if (auto it = assetsCache.find(path); it != assetsCache.end()) return it->second;
    auto asset = std::make_shared<LoadedAsset>();
    asset->path = path;
    asset->isTemplate = engine::Templates::Has(path);
    // A registered template wins: text under the same path is not loaded, and text stays empty.
    if (!asset->isTemplate) asset->text = engine::Resources::LoadText(path);
    assetsCache.emplace(path, asset);
    return asset;
}

}  // namespace bw
