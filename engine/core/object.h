#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/ref.h"

namespace engine {

class GameObject;

/// Base of scene objects and components: a name, an instance id and the life block weak handles watch.
class Object {
public:
    virtual ~Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }
    uint64_t GetInstanceID() const { return id_; }
    /// True from Destroy() until the object is gone at the end of the frame.
    bool isDestroyRequested() const { return destroyRequested_; }

    const std::shared_ptr<LifeBlock>& lifeBlock() const { return life_; }

protected:
    Object();

private:
    friend class Engine;
    friend class GameObject;
    friend class Component;
    friend void Destroy(Object*, float);
    std::string name_;
    uint64_t id_;
    std::shared_ptr<LifeBlock> life_;
    bool destroyRequested_ = false;
};

/// Destroys a game object (with its children) or a component at the end of the frame, or after delay seconds
/// of game time. From the call on, it gets no calls but OnDisable and OnDestroy; handles test absent once it
/// is gone.
void Destroy(Object* object, float delaySeconds = 0.f);
/// Destroys at once; for tools and tests, never from inside a lifecycle call of the same object.
void DestroyImmediate(Object* object);
/// Moves a root object (its root, for a child) to the persistent scene so single loads keep it.
void DontDestroyOnLoad(GameObject* object);

template <class T>
Ref<T>::Ref(T* target) {
    if (!target) return;
    const Object* o;
    if constexpr (std::is_base_of_v<Object, T>)
        o = static_cast<const Object*>(target);
    else
        o = dynamic_cast<const Object*>(target);
    if (!o) return;
    life_ = o->lifeBlock();
    ptr_ = target;
}

}  // namespace engine
