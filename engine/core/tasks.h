#pragma once
#include <chrono>
#include <functional>
#include <future>

namespace engine {

/// Work on a worker thread; the main thread polls IsDone() or joins with Get().
template <class T>
class Task {
public:
    Task() = default;
    explicit Task(std::future<T> f) : future_(std::move(f)) {}
    bool valid() const { return future_.valid(); }
    bool IsDone() const {
        return future_.valid() && future_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    T Get() { return future_.get(); }
    void Wait() const { future_.wait(); }

private:
    std::future<T> future_;
};

struct Tasks {
    template <class F>
    static auto Run(F&& fn) -> Task<decltype(fn())> {
        return Task<decltype(fn())>(std::async(std::launch::async, std::forward<F>(fn)));
    }
};

}  // namespace engine
