#pragma once
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

/// Assets by name. Text assets come from what the game compiled in, else from the content folder
/// ("CommunityMovesets/x" finds x.json or x.txt there). Typed assets (textures, fonts, clips) are registered
/// by name.
struct Resources {
    static void RegisterText(const std::string& path, std::string text);
    static std::optional<std::string> LoadText(const std::string& path);
    /// Every text asset directly in folder, sorted by name: (name without extension, text).
    static std::vector<std::pair<std::string, std::string>> LoadAllText(const std::string& folder);

    template <class T>
    static void Register(const std::string& name, std::shared_ptr<T> asset) {
        RegisterAny(name, std::type_index(typeid(T)), std::move(asset));
    }
    template <class T>
    static std::shared_ptr<T> Load(const std::string& name) {
        std::any a = LoadAny(name, std::type_index(typeid(T)));
        if (!a.has_value()) return nullptr;
        return std::any_cast<std::shared_ptr<T>>(a);
    }
    static void Clear();

private:
    static void RegisterAny(const std::string& name, std::type_index type, std::any asset);
    static std::any LoadAny(const std::string& name, std::type_index type);
};

}  // namespace engine
