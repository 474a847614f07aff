#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene.h"

namespace engine {

namespace detail {
/// Whether the components of each dynamic type seen so far are T's, for one T: a search over every
/// component of a scene then pays one table lookup, not a dynamic_cast, for each component that is no T.
class TypeVerdicts {
public:
    /// -1 for a type not seen yet, else whether it is a T.
    int Find(const std::type_info* type) const {
        if (slots_.empty()) return -1;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(type) & mask;; i = (i + 1) & mask) {
            if (!slots_[i].type) return -1;
            if (slots_[i].type == type) return slots_[i].yes;
        }
    }
    void Add(const std::type_info* type, bool yes);

private:
    static size_t Hash(const std::type_info* type) {
        return size_t(reinterpret_cast<uintptr_t>(type) >> 4) * 0x9E3779B1u;
    }
    struct Slot {
        const std::type_info* type = nullptr;
        bool yes = false;
    };
    std::vector<Slot> slots_;  // open addressing, a power of two, at most half full
    size_t count_ = 0;
};

/// c as a T, or null. A final T is matched by its exact type, which is much cheaper than a dynamic_cast:
/// the lookups a frame repeats for every element (a RectTransform, a fitter, a canvas group) are of final
/// types. Any other T remembers which dynamic types are no T.
template <class T>
T* ComponentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
        thread_local TypeVerdicts verdicts;
        const std::type_info* type = &typeid(*c);
        const int verdict = verdicts.Find(type);
        if (verdict == 0) return nullptr;
        T* t = dynamic_cast<T*>(c);
        if (verdict < 0) verdicts.Add(type, t != nullptr);
        return t;
    }
}
}  // namespace detail

/// A scene object: a name, tag, layer (0..31), active flag, a Transform and components.
/// Created in the active scene and owned by the engine; keep Ref<GameObject>, not pointers, across frames.
class GameObject : public Object {
public:
    /// A new active object at the origin of the active scene.
    static GameObject* Create(std::string name = "GameObject");
    /// The same, created under parent (local pose identity).
    static GameObject* Create(std::string name, Transform* parent);
    ~GameObject() override;

    Transform* transform() const { return transform_; }

    /// Adds a component; on an active object its Awake and OnEnable run at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    /// Adds an already built component (clones, factories).
    Component* AddComponentInstance(std::unique_ptr<Component> component) {
        Component* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->isDestroyRequested())
                if (auto* t = detail::ComponentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->isDestroyRequested())
                if (auto* t = detail::ComponentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    /// f(T*) for each component of type T, in order, without collecting them (f must not add or remove
    /// components).
    template <class T, class F>
    void ForEachComponent(F&& f) const {
        for (auto& c : components_)
            if (!c->isDestroyRequested())
                if (auto* t = detail::ComponentAs<T>(c.get())) f(t);
    }
    /// Depth first in sibling order, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject* g) {
            found = g->GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitHierarchy(includeInactive, [&](const GameObject* g) {
            for (auto* t : g->GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (includeInactive || g->activeInHierarchy())
                if (auto* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* g = this; g; g = g->ParentObject())
            if (includeInactive || g->activeInHierarchy())
                for (auto* t : g->GetComponents<T>()) out.push_back(t);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    int layer() const { return layer_; }
    /// 0..31; the object's colliders refilter at once.
    void SetLayer(int layer);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }

    Scene scene() const;

    /// The first active object with this name in any loaded scene, or nullptr.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    /// Visits this object and its descendants depth first; stop by returning false.
    void VisitHierarchy(bool includeInactive, const std::function<bool(const GameObject*)>& visit) const;
    GameObject* ParentObject() const;

private:
    friend class Engine;
    friend class Transform;
    friend class SceneManager;
    friend struct Templates;
    GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy();

    std::vector<std::unique_ptr<Component>> components_;
    Transform* transform_ = nullptr;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int scene_ = 0;
    size_t registryIndex_ = SIZE_MAX;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool building_ = false;  // lifecycle held back while a clone is assembled
};

/// Every live component of type T in the loaded scenes, in creation order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);
template <class T>
T* FindObjectOfType(bool includeInactive = false);

namespace detail {
const std::vector<Component*>& AllComponents();
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Component* c : detail::AllComponents()) {
        T* t = c ? detail::ComponentAs<T>(c) : nullptr;
        if (!t || c->isDestroyRequested()) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        out.push_back(t);
    }
    return out;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (Component* c : detail::AllComponents()) {
        T* t = c ? detail::ComponentAs<T>(c) : nullptr;
        if (!t || c->isDestroyRequested()) continue;
        if (!includeInactive && !c->gameObject()->activeInHierarchy()) continue;
        return t;
    }
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject_->GetComponentInParent<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInParent(bool includeInactive) const {
    return gameObject_->GetComponentsInParent<T>(includeInactive);
}

}  // namespace engine

#include "engine/core/transform.h"
