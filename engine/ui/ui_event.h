#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// A control's notification: listeners run in the order they were added; listeners added or removed while
/// it fires take effect from the next Invoke. A listener may destroy the control that owns the event (a
/// dialog's button closing the dialog outside a frame, where destruction does not wait): the listeners still
/// run from a copy, and the event's own state is left alone.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    UiEvent() = default;
    UiEvent(const UiEvent& o) : listeners_(o.listeners_), lastId_(o.lastId_) {}
    UiEvent& operator=(const UiEvent& o) {
        listeners_ = o.listeners_;
        lastId_ = o.lastId_;
        return *this;
    }
    int AddListener(Listener l) {
        listeners_.push_back({++lastId_, std::move(l)});
        return lastId_;
    }
    void RemoveListener(int id) {
        for (auto& e : listeners_)
            if (e.id == id) e.id = 0;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : listeners_) e.id = 0;
        Compact();
    }
    void Invoke(Args... args) {
        const std::weak_ptr<char> alive = alive_;
        const std::vector<Entry> running = listeners_;
        ++depth_;
        for (size_t i = 0; i < running.size(); ++i) {
            // A listener removed while the event fires is skipped, as long as the event is still there to say
            // so.
            const bool removed = alive.expired() ? running[i].id == 0 : listeners_[i].id == 0;
            if (!removed) running[i].fn(args...);
        }
        if (alive.expired()) return;
        --depth_;
        Compact();
    }
    int listenerCount() const {
        int n = 0;
        for (auto& e : listeners_) n += e.id != 0;
        return n;
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    void Compact() {
        if (depth_ == 0) std::erase_if(listeners_, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> listeners_;
    int lastId_ = 0;
    int depth_ = 0;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace engine
