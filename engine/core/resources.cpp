/*
 * Serves text and typed assets from two tables held for the whole run, with the content folder as
 * a second source for text. A text lookup or folder listing consults the table first, so
 * registered text hides a file of the same name. Text read from disk is not stored, so each call
 * sees the file as it is then. Typed assets have no fallback on disk.
 */
#include "engine/core/resources.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace engine {
namespace fs = std::filesystem;
namespace {
struct Store {
    std::map<std::string, std::string> texts;
    std::map<std::pair<std::string, std::type_index>, std::any> typed;
};
Store& S() {
    static Store s;
    return s;
}

// Judges the path by its spelling alone. An absolute path would replace the content folder when
// joined to it, and any ".." part is refused, even in "a/../b".
bool IsSafeRelative(const std::string& path) {
    fs::path p(path);
    if (p.is_absolute()) return false;
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
}  // namespace

void Resources::RegisterText(const std::string& path, std::string text) {
    S().texts[path] = std::move(text);
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    auto& texts = S().texts;
    // The match is exact, extension included: text registered as "a/x.json" is not found here by
    // "a/x".
    if (auto it = texts.find(path); it != texts.end()) return it->second;
    if (!IsSafeRelative(path)) return std::nullopt;
    const fs::path base = Paths::ContentPath() / path;
    // Extensions are appended, not replaced, so "v1.2" tries "v1.2", "v1.2.json", then "v1.2.txt".
    for (const char* ext : {"", ".json", ".txt"}) {
        fs::path candidate = base;
        candidate += ext;
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec))
            if (auto text = Files::ReadText(candidate)) return text;
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> Resources::LoadAllText(const std::string& folder) {
    std::map<std::string, std::string> found;
    // The trailing slash keeps folder "Moves" from matching "MovesOld/x".
    const std::string prefix = folder.empty() ? "" : folder + "/";
    for (auto& [path, text] : S().texts) {
        if (path.compare(0, prefix.size(), prefix) != 0) continue;
        std::string rest = path.substr(prefix.size());
        if (rest.find('/') != std::string::npos) continue;
        // emplace keeps the first entry, so of "a/x.json" and "a/x.txt" the former supplies "x".
        found.emplace(fs::path(rest).stem().string(), text);
    }
    if (IsSafeRelative(folder)) {
        std::error_code ec;
        const fs::path dir = Paths::ContentPath() / folder;
        if (fs::is_directory(dir, ec)) {
            // A bad entry (a symlink loop, a folder named like a text, no permission) is skipped, never
            // thrown.
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                const fs::path& file = it->path();
                const auto ext = file.extension().string();
                if (ext != ".json" && ext != ".txt") continue;
                const std::string stem = file.stem().string();
                if (found.count(stem)) continue;
                std::string why;
                if (auto text = Files::ReadText(file, &why))
                    found.emplace(stem, std::move(*text));
                else
                    Log::Warning("Skipped " + file.string() + ": " + why);
            }
            if (ec) Log::Warning("Could not list all of " + dir.string() + ": " + ec.message());
        }
    }
    return {found.begin(), found.end()};
}

void Resources::RegisterAny(const std::string& name, std::type_index type, std::any asset) {
    S().typed.insert_or_assign({name, type}, std::move(asset));
}

std::any Resources::LoadAny(const std::string& name, std::type_index type) {
    auto& typed = S().typed;
    // The type must match exactly; an asset registered as a derived type is not found under its
    // base.
    auto it = typed.find({name, type});
    return it == typed.end() ? std::any() : it->second;
}

void Resources::Clear() {
    S().texts.clear();
    S().typed.clear();
}

}  // namespace engine
