#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "src/core/singleton.h"

namespace bw {

/// Names one added listener; RemoveEventListener takes it back (a callable has no identity to compare).
struct EventListenerToken {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

/// One event's listeners, all of one shape (no arguments, one, or two).
class IEventInfo {
public:
    virtual ~IEventInfo() = default;
    virtual std::type_index shape() const = 0;
    virtual bool Remove(uint64_t id) = 0;
    virtual bool Has(uint64_t id) const = 0;
    virtual bool empty() const = 0;
};

template <class... Args>
class EventInfo final : public IEventInfo {
public:
    using Callback = std::function<void(Args...)>;
    std::vector<std::pair<uint64_t, std::shared_ptr<Callback>>> actions;

    std::type_index shape() const override { return typeid(EventInfo); }
    bool Remove(uint64_t id) override {
        for (auto it = actions.begin(); it != actions.end(); ++it)
            if (it->first == id) {
                actions.erase(it);
                return true;
            }
        return false;
    }
    bool Has(uint64_t id) const override {
        for (const auto& action : actions)
            if (action.first == id) return true;
        return false;
    }
    bool empty() const override { return actions.empty(); }
};

/// A string-keyed event bus, created on first use. Main thread only. A listener may add, remove or trigger
/// listeners while it runs: a trigger calls the listeners present when it began that are still present.
/// Using one event name with callbacks of different shapes is refused and logged.
class EventCenter : public Singleton2<EventCenter> {
public:
    std::map<std::string, std::unique_ptr<IEventInfo>, std::less<>> actionDic;
    std::map<std::string, std::any, std::less<>> argDic;

    /// Adds the callback to the event's entry, creating the entry on first use. An empty token when refused.
    template <class... Args>
    EventListenerToken AddEventListener(const std::string& actionName,
                                        std::type_identity_t<std::function<void(Args...)>> action) {
        if (!action) return {};
        auto& slot = actionDic[actionName];
        if (!slot) slot = std::make_unique<EventInfo<Args...>>();
        auto* info = As<Args...>(actionName, slot.get());
        if (!info) return {};
        const uint64_t id = ++lastId_;
        info->actions.emplace_back(id, std::make_shared<std::function<void(Args...)>>(std::move(action)));
        return {id};
    }
    EventListenerToken AddEventListener(const std::string& actionName, std::function<void()> action) {
        return AddEventListener<>(actionName, std::move(action));
    }

    /// Removes the listener from an existing entry; false when it is not there.
    bool RemoveEventListener(const std::string& actionName, EventListenerToken token);

    /// Calls the event's listeners when the entry exists and holds any. Name the argument types when they are
    /// not exactly the listeners' (TriggerEventListener<std::string>(name, "text")).
    template <class... Args>
    void TriggerEventListener(const std::string& actionName, Args... args) {
        auto it = actionDic.find(actionName);
        if (it == actionDic.end()) return;
        auto* info = As<Args...>(actionName, it->second.get());
        if (!info || info->actions.empty()) return;
        const auto snapshot = info->actions;
        for (const auto& [id, callback] : snapshot)
            if (StillListening(actionName, id)) (*callback)(args...);
    }

    /// Removes the entry.
    void ClearEventListener(const std::string& actionName);
    bool EventExist(const std::string& actionName) const;
    /// Removes every entry.
    void DeleteEventListener();

    // A named value store beside the bus.
    template <class T>
    void SetStructValue(const std::string& name, T value) {
        argDic[name] = std::move(value);
    }
    template <class T>
    std::optional<T> GetStructValue(const std::string& name) const {
        auto it = argDic.find(name);
        if (it == argDic.end()) return std::nullopt;
        if (const T* value = std::any_cast<T>(&it->second)) return *value;
        return std::nullopt;
    }
    template <class T>
    void SetClassValue(const std::string& name, std::shared_ptr<T> value) {
        argDic[name] = std::move(value);
    }
    template <class T>
    std::shared_ptr<T> GetClassValue(const std::string& name) const {
        auto value = GetStructValue<std::shared_ptr<T>>(name);
        return value ? *value : nullptr;
    }

private:
    friend class Singleton2<EventCenter>;
    EventCenter() = default;

    template <class... Args>
    EventInfo<Args...>* As(const std::string& actionName, IEventInfo* info) {
        if (info->shape() == typeid(EventInfo<Args...>)) return static_cast<EventInfo<Args...>*>(info);
        engine::Log::Error("EventCenter: the event \"" + actionName + "\" has listeners of another shape");
        return nullptr;
    }
    bool StillListening(const std::string& actionName, uint64_t id) const;

    uint64_t lastId_ = 0;
};

}  // namespace bw
