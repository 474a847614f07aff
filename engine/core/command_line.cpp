/*
 * Holds one process-wide argument list, replaced as a whole by Set and searched from front to back
 * by Has and Value, so the first match wins.
 */
#include "engine/core/command_line.h"

namespace engine {
namespace {
std::vector<std::string>& Args() {
    static std::vector<std::string> args;
    return args;
}
}  // namespace

void CommandLine::Set(int argc, char** argv) {
    std::vector<std::string> a;
    for (int i = 0; i < argc; ++i) a.emplace_back(argv[i]);
    Set(std::move(a));
}
void CommandLine::Set(std::vector<std::string> args) {
    Args() = std::move(args);
}
const std::vector<std::string>& CommandLine::GetArgs() {
    return Args();
}

bool CommandLine::Has(std::string_view flag) {
    for (auto& a : Args())
        if (a == flag) return true;
    return false;
}

std::optional<std::string> CommandLine::Value(std::string_view flag) {
    auto& args = Args();
    for (size_t i = 0; i < args.size(); ++i) {
        // The next argument is returned whatever it looks like, even another switch; a flag in
        // last place has no value here.
        if (args[i] == flag && i + 1 < args.size()) return args[i + 1];
        // For "-replay", the argument "-replay=a" gives "a", "-replay=" gives an empty string, and
        // "-replayer" fails on the character after the prefix.
        if (args[i].size() > flag.size() && args[i].compare(0, flag.size(), flag) == 0 &&
            args[i][flag.size()] == '=')
            return args[i].substr(flag.size() + 1);
    }
    return std::nullopt;
}

}  // namespace engine
