/*
 * Replaces files through a temp file and a rename, reads regular files up to a size limit, and
 * keeps copies of files that could not be used. KeepBadCopy reads the file, looks for a copy with
 * equal bytes and otherwise writes one through WriteAtomic; a file too big to copy goes to
 * SetAside, which renames it. RemoveStaleTempFiles deletes what an interrupted WriteAtomic left
 * behind, so its name check must match the names built there.
 */
#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "engine/core/log.h"

namespace engine::Files {
namespace fs = std::filesystem;

namespace {

// Must stay a single digit: RemoveStaleTempFiles accepts exactly one character after ".bad.", so
// it would not recognise the temp files of a copy numbered 10.
constexpr int kNumberedBadCopies = 9;
// A bigger file is renamed aside rather than copied: copying it would cost every start time and disk.
constexpr uintmax_t kMaxBadCopyBytes = 16u << 20;
// A temp file untouched this long belongs to no write in progress (a write is one write and an fsync).
constexpr auto kStaleTempAge = std::chrono::minutes(1);
constexpr char kTempLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
constexpr size_t kTempSuffixLength = 6;

// write may take fewer bytes than asked, so the loop goes on from the count so far and retries
// after a signal. On false, errno holds the reason for the caller.
bool WriteAll(int fd, std::string_view data) {
    size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += size_t(n);
    }
    return true;
}

}  // namespace

// The temp file sits in the target's own folder because rename does not work across file systems.
// Until the rename succeeds, path keeps its old content; after a failure the temp file is unlinked
// and the reason logged.
bool WriteAtomic(const fs::path& path, std::string_view data) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // A temp name of this write's own, as mkstemp makes them, but created with the usual mode (0666 less the
    // umask) rather than mkstemp's private one, since it becomes the file.
    std::string tmp;
    int fd = -1;
    static thread_local std::mt19937_64 random{std::random_device{}() ^ uint64_t(::getpid())};
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = path.string() + ".tmp.";
        for (size_t i = 0; i < kTempSuffixLength; ++i)
            tmp += kTempLetters[random() % (sizeof kTempLetters - 1)];
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Log::Error("Could not write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    std::string why;
    // The flush comes before the rename so that the new name does not reach the disk ahead of its
    // data. The first error is kept, as later calls may change errno.
    if (!WriteAll(fd, data) || ::fsync(fd) != 0) why = std::strerror(errno);
    if (::close(fd) != 0 && why.empty()) why = std::strerror(errno);
    if (why.empty() && std::rename(tmp.c_str(), path.c_str()) != 0) why = std::strerror(errno);
    if (!why.empty()) {
        Log::Error("Could not write " + path.string() + ": " + why);
        ::unlink(tmp.c_str());
        return false;
    }
    return true;
}

// An empty file gives an empty string, not nullopt. Nothing is logged here: the reason goes to
// *error, if given, and the caller decides how to report it.
std::optional<std::string> ReadText(const fs::path& path, std::string* error, uintmax_t maxBytes) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // Non-blocking, so a FIFO opens at once (and is refused below) instead of waiting for a writer.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    // The checks use the open descriptor rather than the path, so they describe the very file that
    // is read. st starts zeroed, so a failed fstat is reported as "not a regular file".
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(folder ? "it is a folder, not a file" : "it is not a regular file");
    }
    auto tooBig = [&](uintmax_t size) {
        return fail("it is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                    " a file of its kind may have");
    };
    if (uintmax_t(st.st_size) > maxBytes) {
        ::close(fd);
        return tooBig(uintmax_t(st.st_size));
    }
    std::string text;
    if (uintmax_t(st.st_size) <= kMaxBadCopyBytes) text.reserve(size_t(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            std::string why = std::strerror(errno);
            ::close(fd);
            return fail(why);
        }
        text.append(buffer, size_t(n));
        if (text.size() > maxBytes) {  // it grew while being read
            ::close(fd);
            return tooBig(text.size());
        }
    }
    ::close(fd);
    return text;
}

std::optional<uintmax_t> RegularFileSize(const fs::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return uintmax_t(st.st_size);
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

namespace {

fs::path BadName(const fs::path& path, int n) {
    fs::path name = path;
    name += n == 0 ? std::string(".bad") : ".bad." + std::to_string(n);
    return name;
}

// Looks at a symbolic link itself, unlike Exists, so a link with no target still counts as a taken
// name.
bool Present(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// The name the next copy of path takes: ".bad", else the first free numbered one, else the oldest numbered
// one. nullopt when every name is taken by something that is not a file.
std::optional<fs::path> NextBadName(const fs::path& path) {
    if (!Present(BadName(path, 0))) return BadName(path, 0);
    std::optional<fs::path> oldest;
    fs::file_time_type oldestTime{};
    for (int n = 1; n <= kNumberedBadCopies; ++n) {
        const fs::path candidate = BadName(path, n);
        if (!Present(candidate)) return candidate;
        std::error_code ec;
        const auto time = fs::last_write_time(candidate, ec);
        // Only a name that leads to a regular file may be reused; a folder there is passed over.
        // The plain ".bad" name is not a candidate, so later copies do not replace that one.
        if (!ec && fs::is_regular_file(candidate, ec) && (!oldest || time < oldestTime)) {
            oldest = candidate;
            oldestTime = time;
        }
    }
    if (!oldest) Log::Error("Could not keep " + path.string() + " as a .bad copy: no room for another copy");
    return oldest;
}

// The copy already holding exactly these bytes, if any (sizes first, so most copies are never read).
std::optional<fs::path> CopyHolding(const fs::path& path, const std::string& text) {
    for (int n = 0; n <= kNumberedBadCopies; ++n) {
        const fs::path candidate = BadName(path, n);
        if (RegularFileSize(candidate) != uintmax_t(text.size())) continue;
        if (ReadText(candidate, nullptr, text.size()) == text) return candidate;
    }
    return std::nullopt;
}

}  // namespace

// True means the bytes are held under a .bad name, whether new or already there. path stays in
// place unless it exceeds the copy limit, in which case SetAside has moved it away.
bool KeepBadCopy(const fs::path& path) {
    if (std::optional<uintmax_t> size = RegularFileSize(path); size && *size > kMaxBadCopyBytes)
        return SetAside(path);
    std::string why;
    auto text = ReadText(path, &why, kMaxBadCopyBytes);
    if (!text) {
        Log::Error("Could not keep " + path.string() + " as a .bad copy: " + why);
        return false;
    }
    // Without this check, starting repeatedly with the same broken file would fill the ten names
    // with equal copies and push out different ones.
    if (std::optional<fs::path> kept = CopyHolding(path, *text)) {
        Log::Info("The unreadable " + path.filename().string() + " is already kept as " + kept->string());
        return true;
    }
    std::optional<fs::path> target = NextBadName(path);
    if (!target) return false;
    if (!WriteAtomic(*target, *text)) {
        Log::Error("Could not keep " + path.string() + " as " + target->filename().string());
        return false;
    }
    Log::Warning("Kept the unreadable " + path.filename().string() + " as " + target->string());
    return true;
}

// Renaming needs neither a read nor disk space for a second copy. When all names are taken, the
// rename replaces the oldest numbered copy that NextBadName chose.
bool SetAside(const fs::path& path) {
    std::optional<fs::path> target = NextBadName(path);
    if (!target) return false;
    if (std::rename(path.c_str(), target->c_str()) != 0) {
        Log::Error("Could not move " + path.string() + " aside as " + target->filename().string() + ": " +
                   std::strerror(errno));
        return false;
    }
    Log::Warning("Moved the unreadable " + path.filename().string() + " aside as " + target->string());
    return true;
}

void RemoveStaleTempFiles(const fs::path& path) {
    const std::string own = path.filename().string();
    // "<own>[.bad[.N]].tmp.XXXXXX", XXXXXX from the letters WriteAtomic uses.
    auto ours = [&](const std::string& name) {
        static constexpr std::string_view kTmp = ".tmp.";
        if (!name.starts_with(own) || name.size() < own.size() + kTmp.size() + kTempSuffixLength)
            return false;
        const std::string_view suffix = std::string_view(name).substr(name.size() - kTempSuffixLength);
        if (suffix.find_first_not_of(kTempLetters) != std::string_view::npos) return false;
        // For own "save.json" and the name "save.json.bad.3.tmp.aB3xYz", middle has 26 - 9 - 6 - 5
        // = 6 characters, ".bad.3"; without ".bad" it is ".3", which passes. The length check
        // above keeps this subtraction from wrapping.
        std::string_view middle = std::string_view(name).substr(
            own.size(), name.size() - own.size() - kTempSuffixLength - kTmp.size());
        if (name.compare(name.size() - kTempSuffixLength - kTmp.size(), kTmp.size(), kTmp) != 0) return false;
        if (middle.empty()) return true;
        if (!middle.starts_with(".bad")) return false;
        middle.remove_prefix(4);
        if (middle.empty()) return true;
        if (middle.size() != 2 || middle[0] != '.') return false;
        return middle[1] >= '1' && char(middle[1]) <= char('0' + kNumberedBadCopies);
    };
    std::error_code ec;
    // A bare file name has an empty parent path, which cannot be listed, so the current folder
    // stands in. If listing fails, ec ends the loop.
    fs::directory_iterator it(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code entry;
        if (!ours(name) || !it->is_regular_file(entry) || it->is_symlink(entry)) continue;
        const auto modified = it->last_write_time(entry);
        // A file whose time could not be read is kept, and so is one changed 30 seconds ago, since
        // its write may still be running.
        if (entry || fs::file_time_type::clock::now() - modified < kStaleTempAge) continue;
        if (fs::remove(it->path(), entry)) Log::Info("Removed the stale temp file " + it->path().string());
    }
}

}  // namespace engine::Files
