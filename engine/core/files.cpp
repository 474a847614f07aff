#include "engine/core/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "engine/core/log.h"

namespace engine::Files {
namespace fs = std::filesystem;

namespace {

constexpr int kNumberedBadCopies = 9;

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

bool WriteAtomic(const fs::path& path, std::string_view data) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // A temp name of this write's own, as mkstemp makes them, but created with the usual mode (0666 less the
    // umask) rather than mkstemp's private one, since it becomes the file.
    std::string tmp;
    int fd = -1;
    static thread_local std::mt19937_64 random{std::random_device{}() ^ uint64_t(::getpid())};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmp = path.string() + ".tmp.";
        for (int i = 0; i < 6; ++i) tmp += kLetters[random() % (sizeof kLetters - 1)];
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        Log::Error("Could not write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    std::string why;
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

std::optional<std::string> ReadText(const fs::path& path, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const bool folder = S_ISDIR(st.st_mode);
        ::close(fd);
        return fail(folder ? "it is a folder, not a file" : "it is not a regular file");
    }
    std::string text;
    text.reserve(size_t(st.st_size));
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
    }
    ::close(fd);
    return text;
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool KeepBadCopy(const fs::path& path) {
    std::string why;
    auto text = ReadText(path, &why);
    if (!text) {
        Log::Error("Could not keep " + path.string() + " as a .bad copy: " + why);
        return false;
    }
    fs::path target = path;
    target += ".bad";
    std::error_code taken;
    if (fs::exists(fs::symlink_status(target, taken))) {
        // The first free numbered copy, else the oldest numbered one.
        std::optional<fs::path> oldest;
        fs::file_time_type oldestTime{};
        bool found = false;
        for (int n = 1; n <= kNumberedBadCopies && !found; ++n) {
            fs::path candidate = path;
            candidate += ".bad." + std::to_string(n);
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(candidate, ec))) {
                target = candidate;
                found = true;
                break;
            }
            const auto time = fs::last_write_time(candidate, ec);
            if (!ec && fs::is_regular_file(candidate, ec) && (!oldest || time < oldestTime)) {
                oldest = candidate;
                oldestTime = time;
            }
        }
        if (!found) {
            if (!oldest) {
                Log::Error("Could not keep " + path.string() + " as a .bad copy: no room for another copy");
                return false;
            }
            target = *oldest;
        }
    }
    if (!WriteAtomic(target, *text)) {
        Log::Error("Could not keep " + path.string() + " as " + target.filename().string());
        return false;
    }
    Log::Warning("Kept the unreadable " + path.filename().string() + " as " + target.string());
    return true;
}

}  // namespace engine::Files
