#pragma once
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/timers.h"

namespace engine {

class GameObject;
class Transform;
class Timers;
class Collision;
class Collider;
class Camera;

/// Maps the objects of a cloned hierarchy to their copies, so a clone's handles into its own
/// hierarchy point at the copies (handles to anything outside stay as they were).
class CloneMap {
public:
    void Add(const Object* source, Object* copy) { map_[source] = copy; }
    template <class T>
    Ref<T> Remap(const Ref<T>& ref) const;
    template <class T>
    T* Remap(T* ptr) const;

private:
    std::unordered_map<const Object*, Object*> map_;
};

/// A behaviour attached to a game object and driven by the engine's lifecycle, in creation order within each
/// phase: Awake (when created on an active object, or first activated), OnEnable, Start (before its first
/// FixedUpdate/Update), FixedUpdate per physics step, contact and trigger calls after the step, Update per
/// frame, timed calls and routines, LateUpdate, the render slots and OnGUI, then at the end of the frame
/// OnDisable and OnDestroy for destroyed objects.
class Component : public Object {
public:
    Component();
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    const std::string& name() const;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    /// Delayed and repeating calls and per-frame routines owned by this component.
    Timers& timers();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnGUI() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider*) {}
    virtual void OnTriggerStay(Collider*) {}
    virtual void OnTriggerExit(Collider*) {}
    /// The object or an ancestor got a new parent.
    virtual void OnTransformParentChanged() {}
    /// The object's layer changed (colliders refilter at once).
    virtual void OnLayerChanged() {}

    /// A copy for Instantiate of a live object; components that can be cloned derive from Cloneable.
    virtual std::unique_ptr<Component> Clone() const;
    /// Called on each copy after the whole hierarchy is cloned.
    virtual void OnCloned(const CloneMap&) {}

    bool hasAwoken() const { return awoken_; }
    bool hasStarted() const { return started_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Transform;
    GameObject* gameObject_ = nullptr;
    std::unique_ptr<Timers> timers_;
    size_t registryIndex_ = SIZE_MAX;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // between OnEnable and OnDisable
    bool queuedForStart_ = false;
};

/// Gives Derived a Clone() through its copy constructor.
template <class Derived, class Base = Component>
class Cloneable : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

template <class T>
Ref<T> CloneMap::Remap(const Ref<T>& ref) const {
    T* p = ref.get();
    return Ref<T>(Remap(p));
}

template <class T>
T* CloneMap::Remap(T* ptr) const {
    if (!ptr) return nullptr;
    const Object* o;
    if constexpr (std::is_base_of_v<Object, T>)
        o = ptr;
    else
        o = dynamic_cast<const Object*>(ptr);
    auto it = map_.find(o);
    if (it == map_.end()) return ptr;
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<T*>(it->second);
    else
        return dynamic_cast<T*>(it->second);
}

}  // namespace engine

#include "engine/core/game_object.h"
