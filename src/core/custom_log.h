#pragma once
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace bw {

/// Copies every engine log message into a file of its own per run: persistent data folder / "Logs" /
/// "log<yyyy-MM-dd_HH-mm-ss>.txt" (local time of the start; "_1", "_2", ... for a second run in the same
/// second). The folder keeps the 4 newest of the game's own "log*.txt" files besides the new one; other files
/// there are never touched.
///
/// Threading: engine messages arrive on whichever thread logs, workers too. The file is shared with them
/// under a lock, and the subscription to the engine log is made once before main, so that starting or closing
/// the file never races a worker's message. A failed write goes to stderr, never back into the log.
class CustomLog : public engine::Component {
public:
    /// The logger of the run; a second one destroys itself.
    static inline engine::Ref<CustomLog> customLogger;
    /// Files kept from earlier runs besides the new one.
    static constexpr int kKeptLogFiles = 4;

    /// Whether this logger may write a file (authored).
    bool useCustomLog = false;
    /// A file is being written.
    bool customLogging = false;
    /// The folder, then the file being written.
    std::string logPath;

    /// Starts the log file (the main menu on its first visit). Without a folder or a file it can open,
    /// logging stays on stderr, said in one line.
    void InitializeCustomLogger();
    /// Unsubscribes and closes the file.
    void OnDestroy() override;

    /// The local time of the start and of every line; tests fix it. Unset: the system clock.
    static void SetClock(std::function<std::tm()> localNow);
    /// "log" + yyyy-MM-dd_HH-mm-ss + ("_" + run when run > 0) + ".txt".
    static std::string FileName(const std::tm& localTime, int run);
    /// Deletes the oldest of the game's log files so that kKeptLogFiles remain. Ordered by the time in the
    /// name, else by the modification time (creation times are not kept everywhere). Errors are logged and
    /// stop the rotation, never the start.
    static void RotateLogFiles(const std::filesystem::path& folder);
};

}  // namespace bw
