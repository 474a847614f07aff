#pragma once
#include <filesystem>

namespace engine {

/// Where the game keeps its files. The persistent data folder is $XDG_DATA_HOME/bladework
/// (default ~/.local/share/bladework), overridden by BLADEWORK_DATA_DIR or --data-dir.
struct Paths {
    static std::filesystem::path PersistentDataPath();
    static void SetPersistentDataPath(const std::filesystem::path& path);
    /// The authored content folder: BLADEWORK_CONTENT_DIR, else the source tree's content/ compiled in.
    static std::filesystem::path ContentPath();
    static void SetContentPath(const std::filesystem::path& path);
};

}  // namespace engine
