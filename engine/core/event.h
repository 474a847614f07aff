/*
 * Keeps a list of callbacks and calls them in the order they were subscribed. Removing one only
 * zeroes its id; zeroed entries are erased once no Invoke is running, so that indices do not shift
 * under a loop.
 */
#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace engine {

/// A multicast notification. Handlers added or removed while it fires take effect from the next Invoke.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Returns an id for Unsubscribe.
    int Subscribe(Handler handler) {
        int id = ++lastId_;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }

    void Unsubscribe(int id) {
        for (auto& h : handlers_)
            if (h.id == id) h.id = 0;
        if (depth_ == 0) Compact();
    }

    void Invoke(Args... args) {
        ++depth_;
        const size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i)
            if (handlers_[i].id != 0) handlers_[i].fn(args...);
        // The depth counts nested calls: when a handler fires the same event, the inner Invoke
        // goes from 2 to 1 and erases nothing, and the outer one reaches 0 and compacts.
        if (--depth_ == 0) Compact();
    }

    void Clear() {
        for (auto& h : handlers_) h.id = 0;
        if (depth_ == 0) Compact();
    }

    size_t size() const {
        size_t n = 0;
        for (auto& h : handlers_) n += h.id != 0;
        return n;
    }

private:
    struct Entry {
        int id;
        Handler fn;
    };
    void Compact() {
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> handlers_;
    int lastId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
