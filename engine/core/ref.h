#pragma once
#include <memory>
#include <type_traits>

namespace engine {

class Object;

/// Shared between an object and every handle to it; cleared when the object is destroyed.
struct LifeBlock {
    Object* object = nullptr;
};

/// A weak handle to a scene object, a component or an interface a component implements.
/// It tests as absent once its target is destroyed; never dangles.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target);  // defined in object.h, which knows Object
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }

    template <class U>
    bool operator==(const Ref<U>& o) const {
        return get() == o.get();
    }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    std::shared_ptr<LifeBlock> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
