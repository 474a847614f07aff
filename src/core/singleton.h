#pragma once
#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/core/component.h"
#include "engine/core/log.h"

namespace bw {

namespace detail {
/// T's full type name, e.g. "bw::PaintManager".
template <class T>
std::string FullTypeName() {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(T).name();
    std::free(demangled);
    return name;
}
}  // namespace detail

/// A component with one reachable instance that is found or created on first read and survives scene loads
/// (with keepAlive). Derive as `class PaintManager : public Singleton<PaintManager>`; an override of Awake
/// calls Singleton::Awake first.
template <class T>
class Singleton : public engine::Component {
public:
    /// The registered instance; when none, the first T in the loaded scenes, else a new object named after T.
    static T* instance() {
        if (!registered_) {
            if (T* found = engine::FindObjectOfType<T>()) {
                registered_ = engine::Ref<T>(found);
            } else {
                engine::GameObject* go = engine::GameObject::Create(detail::FullTypeName<T>());
                T* created = go->AddComponent<T>();
                if (!registered_) registered_ = engine::Ref<T>(created);
            }
        }
        return registered_.get();
    }
    static bool isInstanceAlive() { return bool(registered_); }

    /// Logs duplicates and registrations; nothing in the game turns it on.
    static inline bool verbose = false;
    /// Marks the instance's object to survive scene loads.
    static inline bool keepAlive = true;

    /// The creation step: a second instance destroys its own object; the first registers itself.
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (registered_ && registered_.get() != self) {
            if (verbose)
                engine::Log::Info("SingleAccessPoint, Destroy duplicate instance " + gameObject()->name() +
                                  " of " + registered_->gameObject()->name());
            engine::Destroy(gameObject());
            return;
        }
        registered_ = engine::Ref<T>(self);
        if (keepAlive) engine::DontDestroyOnLoad(gameObject());
        if (verbose) {
            if (!registered_)
                engine::Log::Error("SingleAccessPoint<" + detail::FullTypeName<T>() +
                                   "> instance is null after creation");
            else
                engine::Log::Info("SingleAccessPoint instance found " + detail::FullTypeName<T>());
        }
    }

private:
    static inline engine::Ref<T> registered_;
};

/// A plain object created on first read with T's parameterless constructor and kept for the whole run.
/// T may keep its constructor private and befriend Singleton2<T>.
template <class T>
class Singleton2 {
public:
    static T& Instance() {
        static T instance;
        return instance;
    }

protected:
    Singleton2() = default;
};

/// A component with one instance per scene: a second one destroys its object; the registration is cleared
/// when the instance is destroyed. Overrides of Awake/OnDestroy call the base first.
template <class T>
class OrlinSingleton : public engine::Component {
public:
    /// The registered instance, or null.
    static T* Instance() { return registered_.get(); }

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (registered_ && registered_.get() != self) {
            engine::Destroy(gameObject());
            return;
        }
        registered_ = engine::Ref<T>(self);
    }
    void OnDestroy() override {
        if (registered_.get() == static_cast<T*>(this)) registered_.reset();
    }

private:
    static inline engine::Ref<T> registered_;
};

}  // namespace bw
