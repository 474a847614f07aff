// moveset_tool normalize FILE: reads a move-set file and prints it back in the file form, so a person can
// check a hand-edited move set. Errors go to stderr with a non-zero exit.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "src/movesets/move_set_json.h"

namespace {

int Usage() {
    std::cerr << "usage: moveset_tool normalize FILE\n"
                 "  prints the move set in FILE back in the file form\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::SetStderrEnabled(false);
    if (argc != 3 || std::string_view(argv[1]) != "normalize") return Usage();
    const char* path = argv[2];
    std::optional<std::string> text = engine::Files::ReadText(path);
    if (!text) {
        std::cerr << "moveset_tool: " << path << ": cannot read the file\n";
        return 1;
    }
    bw::MoveSetReadResult<bw::MoveSet> result = bw::MoveSetJson::ReadMoveSet(*text);
    if (!result) {
        std::cerr << "moveset_tool: " << path << ": " << result.error << "\n";
        return 1;
    }
    std::cout << bw::MoveSetJson::Write(*result.value, bw::MoveSetJsonForm::File) << "\n";
    return std::cout.good() ? 0 : 1;
}
