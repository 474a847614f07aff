#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

/// Writes the whole file through a temp file of its own ("<name>.tmp.XXXXXX", created exclusively) in the
/// same folder and renames it over the target, so a crash never leaves half a file and two writers never
/// share a temp file. Creates missing parent folders. False (and logged) on failure.
bool WriteAtomic(const std::filesystem::path& path, std::string_view data);

/// The whole regular file, or nullopt when it is missing, unreadable or not a regular file (a folder, a
/// device); the reason goes to `error` when given.
std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error = nullptr);

bool Exists(const std::filesystem::path& path);

/// Keeps an unreadable file beside itself as "<name>.bad" before defaults are saved over it. An older copy
/// is never overwritten: the next one is "<name>.bad.1", ".bad.2" ... ".bad.9" (ten kept), after which the
/// oldest numbered copy is replaced. False (logged) when the copy could not be made; then the caller must
/// not write over the original.
bool KeepBadCopy(const std::filesystem::path& path);

}  // namespace engine::Files
