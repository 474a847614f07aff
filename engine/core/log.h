#pragma once
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace engine {

enum class LogType { Log, Warning, Error, Assert, Exception };

/// The engine log: every message goes to stderr (unless switched off) and to messageReceived with its stack
/// trace.
struct Log {
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message);
    /// Logs "Assertion failed: <message>" when cond is false.
    static void Assert(bool cond, std::string_view message);
    static void Write(LogType type, std::string_view message);

    /// (message, stack trace, type); raised on the calling thread.
    static Event<std::string_view, std::string_view, LogType>& messageReceived();

    static void SetStderrEnabled(bool enabled);
    /// Messages below this level are not written to stderr (still raised as events).
    static void SetStderrMinimum(LogType type);
    static const char* TypeName(LogType type);
};

}  // namespace engine
