#pragma once
#include <string>
#include <vector>

namespace engine {

/// The desktop stand-in for the Android activity the game can call into by method name. Nothing is
/// called; every query answers "-1" (the game's "unknown"), and calls are recorded for tests and logs.
struct AndroidBridge {
    static constexpr const char* kUnknown = "-1";
    static bool isAvailable() { return false; }
    static std::string CallString(const std::string& method, const std::vector<std::string>& args = {});
    static int CallInt(const std::string& method, const std::vector<std::string>& args = {});
    static void Call(const std::string& method, const std::vector<std::string>& args = {});
    static const std::vector<std::string>& calls();
};

}  // namespace engine
