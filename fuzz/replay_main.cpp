// Without libFuzzer (g++ builds) the fuzz target replays every file of the folders and files it is given.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
// An empty file still runs the target, with size 0 and a data pointer that may be null.
void RunFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}
}  // namespace

int main(int argc, char** argv) {
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p(argv[i]);
        if (std::filesystem::is_directory(p)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(p))
                if (e.is_regular_file()) {
                    RunFile(e.path());
                    ++files;
                }
        } else if (std::filesystem::is_regular_file(p)) {
            RunFile(p);
            ++files;
        }
    }
    std::printf("replayed %d inputs\n", files);
    // Arguments that are neither a folder nor a regular file are skipped, so a run that found no
    // input at all must fail here.
    return files > 0 ? 0 : 1;
}
