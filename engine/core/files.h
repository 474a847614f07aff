#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

/// Writes the whole file through "<name>.tmp" in the same folder and renames it over the target,
/// so a crash never leaves half a file. Creates missing parent folders. False (and logged) on failure.
bool WriteAtomic(const std::filesystem::path& path, std::string_view data);

/// The whole file, or nullopt when it is missing or unreadable.
std::optional<std::string> ReadText(const std::filesystem::path& path);

bool Exists(const std::filesystem::path& path);

/// Keeps an unreadable file beside itself as "<name>.bad" before defaults are saved over it.
bool KeepBadCopy(const std::filesystem::path& path);

}  // namespace engine::Files
