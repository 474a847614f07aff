/*
 * Resolves the data and content folders anew on each call: a path set in code wins, then the
 * environment, then a default.
 */
#include "engine/core/paths.h"

#include <cstdlib>
#include <optional>

#ifndef BLADEWORK_CONTENT_DIR
#define BLADEWORK_CONTENT_DIR "content"
#endif

namespace engine {
namespace {
std::optional<std::filesystem::path> g_data;
std::optional<std::filesystem::path> g_content;
}  // namespace

std::filesystem::path Paths::PersistentDataPath() {
    if (g_data) return *g_data;
    // An empty variable counts as unset. This one is used as given, while XDG_DATA_HOME gets a
    // subfolder: /x becomes /x/bladework.
    if (const char* env = std::getenv("BLADEWORK_DATA_DIR"); env && *env) return env;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "bladework";
    const char* home = std::getenv("HOME");
    // Without HOME the path is relative to the working directory.
    return std::filesystem::path(home && *home ? home : ".") / ".local/share/bladework";
}

void Paths::SetPersistentDataPath(const std::filesystem::path& path) {
    g_data = path;
}

std::filesystem::path Paths::ContentPath() {
    if (g_content) return *g_content;
    if (const char* env = std::getenv("BLADEWORK_CONTENT_DIR"); env && *env) return env;
    return BLADEWORK_CONTENT_DIR;
}

void Paths::SetContentPath(const std::filesystem::path& path) {
    g_content = path;
}

}  // namespace engine
