#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine::Files {

/// Writes the whole file through a temp file of its own ("<name>.tmp.XXXXXX", created exclusively) in the
/// same folder and renames it over the target, so a crash never leaves half a file and two writers never
/// share a temp file. Creates missing parent folders. False (and logged) on failure.
bool WriteAtomic(const std::filesystem::path& path, std::string_view data);

inline constexpr uintmax_t kNoSizeLimit = UINTMAX_MAX;

/// The whole regular file, or nullopt when it is missing, unreadable, not a regular file (a folder, a
/// device, a FIFO) or bigger than maxBytes (refused before reading); the reason goes to `error` when given.
std::optional<std::string> ReadText(const std::filesystem::path& path, std::string* error = nullptr,
                                    uintmax_t maxBytes = kNoSizeLimit);

/// The size of the regular file at path (symlinks followed); nullopt for anything else.
std::optional<uintmax_t> RegularFileSize(const std::filesystem::path& path);

bool Exists(const std::filesystem::path& path);

/// Keeps an unreadable file beside itself as "<name>.bad" before defaults are saved over it. An older copy
/// is never overwritten: the next one is "<name>.bad.1", ".bad.2" ... ".bad.9" (ten kept), after which the
/// oldest numbered copy is replaced. Bytes that already sit in one of those copies are not copied again, and
/// a file too big to copy cheaply is set aside (SetAside) instead. False (logged) when no copy could be
/// made; then the caller must not write over the original.
bool KeepBadCopy(const std::filesystem::path& path);

/// Renames the file (or the symlink itself) to the name KeepBadCopy would copy it to, so its bytes stay
/// beside it at no cost and the next load finds nothing to refuse. False (logged) when it could not be moved.
bool SetAside(const std::filesystem::path& path);

/// Removes the temp files a killed WriteAtomic of this file (or of its ".bad" copies) left behind: only
/// names of the form it writes, and only ones untouched for a minute, so another process's write in
/// progress is left alone.
void RemoveStaleTempFiles(const std::filesystem::path& path);

}  // namespace engine::Files
