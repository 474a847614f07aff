#pragma once
#include <string>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

/// A value handle to a loaded (or once loaded) scene; stays safe to hold after the scene is unloaded.
class Scene {
public:
    Scene() = default;
    explicit Scene(int handle) : handle_(handle) {}

    int handle() const { return handle_; }
    bool IsValid() const;
    bool isLoaded() const;
    /// Empty for an invalid handle.
    const std::string& name() const;
    /// Index in the build list, -1 when the scene is not in it.
    int buildIndex() const;
    /// Root objects in their sibling order.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const;

    bool operator==(const Scene& o) const { return handle_ == o.handle_; }

private:
    int handle_ = 0;
};

}  // namespace engine
