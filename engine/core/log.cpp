/*
 * Prints log messages to stderr and passes them to listeners. The level functions all go through
 * Write, which holds one lock across both outputs, so messages from several threads go out one at
 * a time. The stderr switch and minimum are atomics, changed without that lock, and have no effect
 * on listeners.
 */
#include "engine/core/log.h"

#include <execinfo.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {
std::atomic<bool> g_stderr{true};
std::atomic<int> g_stderrMin{0};
// Recursive because listeners run while it is held: one that logs re-enters Write on the same
// thread.
std::recursive_mutex g_mutex;

std::string CaptureStackTrace() {
    void* frames[32];
    int n = backtrace(frames, 32);
    char** symbols = backtrace_symbols(frames, n);
    std::string out;
    // Skip the logger's own frames.
    for (int i = 3; i < n && symbols; ++i) {
        out += symbols[i];
        out += '\n';
    }
    // The strings share one block, so a single free is enough; it also accepts the null of a
    // failed call.
    free(symbols);
    return out;
}

// Error, Assert and Exception share the top rank, so a minimum of Warning (1) drops Log (0) and
// prints the rest.
int Rank(LogType t) {
    switch (t) {
        case LogType::Log:
            return 0;
        case LogType::Warning:
            return 1;
        default:
            return 2;
    }
}
}  // namespace

Event<std::string_view, std::string_view, LogType>& Log::messageReceived() {
    static Event<std::string_view, std::string_view, LogType> event;
    return event;
}

const char* Log::TypeName(LogType type) {
    switch (type) {
        case LogType::Log:
            return "Log";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Assert:
            return "Assert";
        case LogType::Exception:
            return "Exception";
    }
    return "Log";
}

void Log::Write(LogType type, std::string_view message) {
    std::lock_guard lock(g_mutex);
    if (g_stderr && Rank(type) >= g_stderrMin) {
        std::fprintf(stderr, "[%s] %.*s\n", TypeName(type), int(message.size()), message.data());
    }
    auto& event = messageReceived();
    // Capturing a trace is costly, so it is skipped without listeners, and plain Log messages pass
    // an empty one.
    if (event.size() > 0) {
        std::string trace = type == LogType::Log ? std::string() : CaptureStackTrace();
        event.Invoke(message, trace, type);
    }
}

void Log::Info(std::string_view m) {
    Write(LogType::Log, m);
}
void Log::Warning(std::string_view m) {
    Write(LogType::Warning, m);
}
void Log::Error(std::string_view m) {
    Write(LogType::Error, m);
}
void Log::Exception(std::string_view m) {
    Write(LogType::Exception, m);
}
void Log::Assert(bool cond, std::string_view m) {
    if (!cond) Write(LogType::Assert, std::string("Assertion failed: ") + std::string(m));
}
void Log::SetStderrEnabled(bool enabled) {
    g_stderr = enabled;
}
void Log::SetStderrMinimum(LogType type) {
    g_stderrMin = Rank(type);
}

}  // namespace engine
