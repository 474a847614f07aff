#include "src/core/custom_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace bw {
namespace fs = std::filesystem;
namespace {

// The open file, shared by the main thread and every thread that logs.
struct Sink {
    std::mutex mutex;
    std::FILE* file = nullptr;
    std::function<std::tm()> clock;
    /// Lines lost since the write error was reported (a full disk fails every line; it is said once).
    long lostLines = 0;
};

Sink& TheSink() {
    static Sink sink;
    return sink;
}

std::tm SystemLocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Caller holds the sink's lock.
std::tm NowLocked(Sink& sink) {
    return sink.clock ? sink.clock() : SystemLocalTime();
}

std::string Format(const std::tm& t, const char* format) {
    char buf[64];
    size_t n = std::strftime(buf, sizeof buf, format, &t);
    return std::string(buf, n);
}

void ReportLostLocked(Sink& sink) {
    if (sink.lostLines > 0)
        std::fprintf(stderr, "[Error] %ld more log lines could not be written to the log file\n",
                     sink.lostLines);
    sink.lostLines = 0;
}

// Writes and flushes; a failure goes to stderr, since logging it would come straight back here. The first
// failure is reported with its reason, the lines lost after it are counted and reported when writing works
// again or the file closes.
void WriteLocked(Sink& sink, const std::string& text) {
    if (!sink.file) return;
    if (std::fputs(text.c_str(), sink.file) < 0 || std::fflush(sink.file) != 0) {
        std::clearerr(sink.file);
        if (sink.lostLines++ == 0)
            std::fprintf(stderr, "[Error] Could not write the log file: %s\n", std::strerror(errno));
        return;
    }
    if (sink.lostLines > 1) {
        --sink.lostLines;  // the first one was reported by its own line
        ReportLostLocked(sink);
    }
    sink.lostLines = 0;
}

void CloseLocked(Sink& sink) {
    if (!sink.file) return;
    std::fclose(sink.file);
    sink.file = nullptr;
    if (sink.lostLines > 1) {
        --sink.lostLines;
        ReportLostLocked(sink);
    }
    sink.lostLines = 0;
}

void Forward(std::string_view message, std::string_view trace, engine::LogType type) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    if (!sink.file) return;
    std::string line = "\n " + Format(NowLocked(sink), "%Y-%m-%d %H:%M:%S") + " " +
                       engine::Log::TypeName(type) + " \n " + std::string(message) + "\n " +
                       std::string(trace) + "\n";
    WriteLocked(sink, line);
}

// Subscribing while a worker's message runs through the event would race it, and the engine fires the event
// on every logging thread; before main there are no other threads, so the one subscription is made here and
// loggers only attach and detach the file.
[[maybe_unused]] const int kForwarder = engine::Log::messageReceived().Subscribe(Forward);

// The time in a log file's name as a sortable number (seconds), or nullopt for names not of our form.
std::optional<std::pair<std::time_t, int>> TimeInName(const std::string& name) {
    std::tm t{};
    int run = 0;
    int consumed = 0;
    if (std::sscanf(name.c_str(), "log%4d-%2d-%2d_%2d-%2d-%2d%n", &t.tm_year, &t.tm_mon, &t.tm_mday,
                    &t.tm_hour, &t.tm_min, &t.tm_sec, &consumed) != 6)
        return std::nullopt;
    std::string rest = name.substr(size_t(consumed));
    if (rest != ".txt" && std::sscanf(rest.c_str(), "_%d.txt", &run) != 1) return std::nullopt;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    t.tm_isdst = -1;
    // Exactly the name the game would give that time and run ("log 1-..." or "..._01.txt" are not ours).
    if (run < 0 || CustomLog::FileName(t, run) != name) return std::nullopt;
    std::time_t when = std::mktime(&t);
    if (when == std::time_t(-1)) return std::nullopt;
    return std::pair{when, run};
}

}  // namespace

void CustomLog::SetClock(std::function<std::tm()> localNow) {
    Sink& sink = TheSink();
    std::lock_guard lock(sink.mutex);
    sink.clock = std::move(localNow);
}

std::string CustomLog::FileName(const std::tm& localTime, int run) {
    std::string name = "log" + Format(localTime, "%Y-%m-%d_%H-%M-%S");
    if (run > 0) name += "_" + std::to_string(run);
    return name + ".txt";
}

void CustomLog::RotateLogFiles(const fs::path& folder) {
    struct Entry {
        fs::path path;
        std::time_t when;
        int run;
    };
    std::vector<Entry> files;
    try {
        for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
            // Only the names the game writes: a player's own "logbook.txt" beside them is not a log to
            // rotate.
            auto named = TimeInName(e.path().filename().string());
            std::error_code ec;
            if (!named || !e.is_regular_file(ec)) continue;
            files.push_back({e.path(), named->first, named->second});
        }
        if (files.size() <= size_t(kKeptLogFiles)) return;
        std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) {
            if (a.when != b.when) return a.when < b.when;
            if (a.run != b.run) return a.run < b.run;
            return a.path < b.path;
        });
        for (size_t i = 0; i + kKeptLogFiles < files.size(); ++i) fs::remove(files[i].path);
    } catch (const std::exception& e) {
        engine::Log::Info(std::string("Could not rotate the log files: ") + e.what());
    }
}

void CustomLog::InitializeCustomLogger() {
    if (!useCustomLog) return;
    if (customLogger && customLogger.get() != this) {
        engine::Destroy(this);
        return;
    }
    customLogger = engine::Ref<CustomLog>(this);
    if (customLogging) return;

    fs::path folder = engine::Paths::PersistentDataPath() / "Logs";
    logPath = folder.string() + "/";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        engine::Log::Error("Could not make the log folder " + folder.string() +
                           "; the log goes to stderr only");
        return;
    }
    RotateLogFiles(folder);

    std::string failure;
    {
        Sink& sink = TheSink();
        std::lock_guard lock(sink.mutex);
        std::tm start = NowLocked(sink);
        int fd = -1;
        fs::path file;
        for (int run = 0; run < 1000 && fd < 0; ++run) {
            file = folder / FileName(start, run);
            fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0644);
            if (fd < 0 && errno != EEXIST) break;
        }
        std::FILE* out = fd >= 0 ? ::fdopen(fd, "a") : nullptr;
        if (out) {
            CloseLocked(sink);
            sink.file = out;
            logPath = file.string();
            WriteLocked(sink, "\n\n=============== Game started ================\n\n\n");
        } else {
            failure = "Could not open the log file " + file.string() + " (" + std::strerror(errno) +
                      "); the log goes to stderr only";
            if (fd >= 0) ::close(fd);
        }
    }
    // Outside the lock: the message comes back through Forward.
    if (!failure.empty()) {
        engine::Log::Error(failure);
        return;
    }
    customLogging = true;
    engine::DontDestroyOnLoad(gameObject());
    engine::Log::Info("Custom debugger has been setup");
}

void CustomLog::OnDestroy() {
    if (customLogging) {
        Sink& sink = TheSink();
        std::lock_guard lock(sink.mutex);
        CloseLocked(sink);
        customLogging = false;
    }
    if (customLogger.get() == this) customLogger.reset();
}

}  // namespace bw
