#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A control's notification: listeners run in the order they were added; listeners added or removed while
/// it fires take effect from the next Invoke.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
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
        ++depth_;
        const size_t n = listeners_.size();
        for (size_t i = 0; i < n; ++i)
            if (listeners_[i].id) listeners_[i].fn(args...);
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
};

}  // namespace engine
