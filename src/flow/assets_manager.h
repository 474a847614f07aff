#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "src/core/singleton.h"

namespace engine {
class GameObject;
}

namespace bw {

/// A resource of the application as the cache holds it: its text asset and whether a template of that name
/// is registered. A path that names neither is cached too (as nothing found).
struct LoadedAsset {
    std::string path;
    std::optional<std::string> text;
    bool isTemplate = false;

    bool found() const { return text.has_value() || isTemplate; }
    /// A fresh copy of the template; null when the path names none.
    engine::GameObject* Instantiate() const;
};

/// A cache of resources by path, loaded on first request.
class AssetsManager : public Singleton2<AssetsManager> {
public:
    std::map<std::string, std::shared_ptr<const LoadedAsset>> assetsCache;

    /// The cached resource of path; the first request loads and caches it (also when nothing was found).
    std::shared_ptr<const LoadedAsset> GetAsset(const std::string& path);

private:
    friend class Singleton2<AssetsManager>;
    AssetsManager() = default;
};

}  // namespace bw
