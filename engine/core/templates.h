#pragma once
#include <functional>
#include <string>

namespace engine {

class GameObject;
class Transform;

/// Authored objects as builder functions registered by resource name ("Managers/PlayersManager").
struct Templates {
    using Builder = std::function<GameObject*()>;
    static void Register(const std::string& name, Builder builder);
    static bool Has(const std::string& name);
    /// A fresh copy named "<root name>(Clone)", under parent when given; nullptr (logged) for an unknown
    /// name.
    static GameObject* Instantiate(const std::string& name, Transform* parent = nullptr);
    /// Clones a live object with its hierarchy and components; the copy is named "<name>(Clone)".
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = true);
};

/// Shorthand for Templates::Instantiate of a live object.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

}  // namespace engine
