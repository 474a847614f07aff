#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The process's arguments, all of argv including argv[0]. The game's own single-dash switches
/// ("-replay", "-netstat", ...) are kept as they stand.
struct CommandLine {
    static void Set(int argc, char** argv);
    static void Set(std::vector<std::string> args);
    static const std::vector<std::string>& GetArgs();
    /// True when an argument equals flag exactly.
    static bool Has(std::string_view flag);
    /// The argument after flag, or the part after "flag=".
    static std::optional<std::string> Value(std::string_view flag);
};

}  // namespace engine
