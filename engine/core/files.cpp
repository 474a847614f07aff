#include "engine/core/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine::Files {
namespace fs = std::filesystem;

bool WriteAtomic(const fs::path& path, std::string_view data) {
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    fs::path tmp = path;
    tmp += ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("Could not write " + path.string() + ": " + std::strerror(errno));
        return false;
    }
    size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(fd, data.data() + written, data.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            Log::Error("Could not write " + path.string() + ": " + std::strerror(errno));
            ::close(fd);
            fs::remove(tmp, ec);
            return false;
        }
        written += size_t(n);
    }
    bool ok = ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        Log::Error("Could not write " + path.string() + ": " + std::strerror(errno));
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::optional<std::string> ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool KeepBadCopy(const fs::path& path) {
    auto text = ReadText(path);
    if (!text) return false;
    fs::path bad = path;
    bad += ".bad";
    return WriteAtomic(bad, *text);
}

}  // namespace engine::Files
