/*
 * Checks the file logger, from naming its file to clearing out old ones, running out of room and
 * being called by several threads, and then the post-processing manager and a render pass feature.
 * Messages are sent through engine::Log; a logger writes them to its file from
 * InitializeCustomLogger until its object is destroyed. The fixture fixes the clock, so file names
 * and time stamps are known in advance and loggers started one after another compete for the same
 * name.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/render_pipeline.h"
#include "src/core/custom_log.h"
#include "src/core/normal_render_pass_feature.h"
#include "src/core/post_processing_manager.h"
#include "src/core/preference_store.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

namespace fs = std::filesystem;

// std::tm counts years from 1900 and months from 0, so 2026 and 12 are stored as 126 and 11. A
// tm_isdst of -1 leaves daylight saving time open.
std::tm At(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return t;
}

class CustomLogTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrEnabled(false);
        bw::CustomLog::SetClock([] { return At(2026, 12, 27, 20, 15, 42); });
    }
    void TearDown() override {
        EngineTest::TearDown();  // destroys the loggers, which closes their files
        // The clock and the stderr switch are static and outlive the test, so both are put back
        // for the tests that follow.
        bw::CustomLog::SetClock(nullptr);
        engine::Log::SetStderrEnabled(true);
    }

    bw::CustomLog* StartLogger() {
        auto* log = engine::GameObject::Create("Logger")->AddComponent<bw::CustomLog>();
        // This flag has to be set before InitializeCustomLogger; without it the logger opens no
        // file.
        log->useCustomLog = true;
        log->InitializeCustomLogger();
        return log;
    }
    fs::path folder() const { return dataDir() / "Logs"; }
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder())) names.insert(e.path().filename().string());
        return names;
    }
    static std::string Read(const fs::path& p) {
        // Binary mode keeps the line ends as they were written, which the exact comparisons need.
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Writes a small file that holds its own name and moves its modification time ageSeconds into
    // the past.
    void Touch(const std::string& name, int ageSeconds = 0) {
        fs::create_directories(folder());
        std::ofstream(folder() / name) << name;
        fs::last_write_time(folder() / name,
                            fs::file_time_type::clock::now() - std::chrono::seconds(ageSeconds));
    }
};

TEST_F(CustomLogTest, WritesTheBannerThenEveryMessageWithItsTimeAndType) {
    bw::CustomLog* log = StartLogger();
    ASSERT_TRUE(log->customLogging);
    EXPECT_EQ(log->logPath, (folder() / "log2026-12-27_20-15-42.txt").string());
    engine::Log::Info("Round one");
    engine::Log::Warning("Blade stuck");
    engine::DestroyImmediate(log->gameObject());
    engine::Log::Info("after the file closed");

    const std::string text = Read(folder() / "log2026-12-27_20-15-42.txt");
    // An entry is a blank start, a line with time and type, the message, and then the stack trace.
    // The trace is empty for plain messages, which leaves a lone space on its line. The expected
    // text stops where the warning's trace begins, since that differs from build to build, and so
    // only the front of the file is compared.
    const std::string expected =
        "\n\n=============== Game started ================\n\n\n"
        "\n 2026-12-27 20:15:42 Log \n Custom debugger has been setup\n \n"
        "\n 2026-12-27 20:15:42 Log \n Round one\n \n"
        "\n 2026-12-27 20:15:42 Warning \n Blade stuck\n ";
    ASSERT_GT(text.size(), expected.size());
    EXPECT_EQ(text.substr(0, expected.size()), expected);  // a warning carries its stack trace
    EXPECT_EQ(text.find("after the file closed"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(CustomLogTest, ASecondRunInTheSameSecondGetsItsOwnFile) {
    // The first logger must be gone before the next one starts, because a second one beside a
    // living one would destroy itself.
    engine::DestroyImmediate(StartLogger()->gameObject());
    bw::CustomLog* second = StartLogger();
    EXPECT_EQ(fs::path(second->logPath).filename(), "log2026-12-27_20-15-42_1.txt");
    EXPECT_EQ(Files(), (std::set<std::string>{"log2026-12-27_20-15-42.txt", "log2026-12-27_20-15-42_1.txt"}));
}

TEST_F(CustomLogTest, KeepsTheFourNewestOfItsOwnFilesBesidesTheNewOne) {
    const struct {
        int existing;
        std::set<std::string> gone;
    } cases[] = {
        {4, {}},
        {7, {"log2026-01-01_09-00-00.txt", "log2026-01-01_09-00-00_1.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing);
        fs::remove_all(folder());
        // Oldest first. "log_crash.txt" is not a name the game writes: like the player's other files it
        // stays, however old.
        std::vector<std::string> names = {"log_crash.txt",
                                          "log2026-01-01_09-00-00.txt",
                                          "log2026-01-01_09-00-00_1.txt",
                                          "log2026-03-05_10-00-00.txt",
                                          "log2026-11-30_23-59-59.txt",
                                          "log2026-12-01_00-00-00.txt",
                                          "log2026-12-27_20-15-41.txt"};
        // Keeps the last c.existing names: with 4, the crash file and the two oldest logs drop
        // out, and nothing is left to delete.
        names.erase(names.begin(), names.end() - c.existing);
        for (const std::string& n : names) Touch(n, n == "log_crash.txt" ? 365 * 24 * 3600 : 0);
        // These four are older than the rest and three of them begin with log, yet they must stay:
        // neither age nor prefix is enough to get a file deleted.
        Touch("notes.txt", 400 * 24 * 3600);
        Touch("log-settings.json", 400 * 24 * 3600);
        Touch("logbook.txt", 400 * 24 * 3600);
        // The logger writes _1 and not _01, so this name is not one of its own either.
        Touch("log2026-01-01_09-00-00_01.txt", 400 * 24 * 3600);

        bw::CustomLog* log = StartLogger();
        std::set<std::string> expected(names.begin(), names.end());
        for (const std::string& g : c.gone) expected.erase(g);
        expected.insert({"notes.txt", "log-settings.json", "logbook.txt", "log2026-01-01_09-00-00_01.txt",
                         fs::path(log->logPath).filename().string()});
        EXPECT_EQ(Files(), expected);
        engine::DestroyImmediate(log->gameObject());
    }
}

// A full disk fails every line: the first failure is said with its reason, the rest are counted in one line
// when writing works again.
TEST_F(CustomLogTest, AFullDiskIsSaidOnceThenCounted) {
    bw::CustomLog* log = StartLogger();
    const uintmax_t written = fs::file_size(log->logPath);
    // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write fails with an error that the logger can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit unlimited {};
    ::getrlimit(RLIMIT_FSIZE, &unlimited);
    struct rlimit full = unlimited;
    // Only the soft limit is lowered; the hard limit stays, so the process may raise it again
    // below. The limit holds for the file behind the captured stderr as well, but the one error
    // line written under it is shorter than the log's banner and still fits.
    full.rlim_cur = written;  // not one byte more
    ::testing::internal::CaptureStderr();
    ::setrlimit(RLIMIT_FSIZE, &full);
    // Of the 152 lost lines the first is reported at once, which leaves 151 for the summary.
    for (int i = 0; i < 152; ++i) engine::Log::Info("lost line");
    ::setrlimit(RLIMIT_FSIZE, &unlimited);
    // The first write that succeeds brings out the count of lost lines.
    engine::Log::Info("written again");
    const std::string err = ::testing::internal::GetCapturedStderr();
    std::signal(SIGXFSZ, oldHandler);
    // The exact match also shows that the lost lines themselves are not copied to stderr.
    EXPECT_EQ(err,
              "[Error] Could not write the log file: File too large\n"
              "[Error] 151 more log lines could not be written to the log file\n");
    EXPECT_NE(Read(log->logPath).find("written again"), std::string::npos);
}

TEST_F(CustomLogTest, ASecondLoggerDestroysItself) {
    bw::CustomLog* first = StartLogger();
    auto* second = engine::GameObject::Create("Logger 2")->AddComponent<bw::CustomLog>();
    // The reference turns empty once the component is destroyed, whereas the plain pointer would
    // dangle.
    engine::Ref<bw::CustomLog> secondRef(second);
    second->useCustomLog = true;
    second->InitializeCustomLogger();
    // The second logger's removal is complete only after a frame has run.
    RunFrames(1);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(bw::CustomLog::customLogger.get(), first);
    EXPECT_EQ(Files().size(), 1u);
    engine::Log::Info("still written");
    EXPECT_NE(Read(first->logPath).find("still written"), std::string::npos);
}

TEST_F(CustomLogTest, WithoutAFolderItCanWriteTheLogStaysOnStderrAndSaysSo) {
    // An ordinary file now has the folder's name, so the folder cannot be created.
    std::ofstream(folder()) << "a file where the folder should be";
    std::vector<std::string> errors;
    // Subscribed before the logger starts, since the error comes during its start.
    int sub = engine::Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, engine::LogType t) {
            if (t == engine::LogType::Error) errors.emplace_back(m);
        });
    bw::CustomLog* log = StartLogger();
    engine::Log::messageReceived().Unsubscribe(sub);
    EXPECT_FALSE(log->customLogging);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("stderr"), std::string::npos) << errors[0];
}

TEST_F(CustomLogTest, AnUnauthorisedLoggerWritesNothing) {
    auto* log = engine::GameObject::Create("Logger")->AddComponent<bw::CustomLog>();
    log->InitializeCustomLogger();
    EXPECT_FALSE(log->customLogging);
    // Without useCustomLog not even the folder is made.
    EXPECT_FALSE(fs::exists(folder()));
}

// Workers log while the main thread opens and closes the file; the sanitizer build checks the sharing.
TEST_F(CustomLogTest, WorkersLoggingWhileTheFileOpensAndClosesDoNotRace) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w)
        workers.emplace_back([&, w] {
            for (int i = 0; !stop; ++i)
                engine::Log::Info("worker " + std::to_string(w) + " line " + std::to_string(i));
        });
    // Each round opens and closes a file while the three workers keep logging, so messages arrive
    // before, during and after both steps.
    for (int round = 0; round < 20; ++round) engine::DestroyImmediate(StartLogger()->gameObject());
    bw::CustomLog* last = StartLogger();
    // Gives the workers time to get lines into the last file, which is the one read below.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop = true;
    // The workers are joined before the last logger goes, so its file is complete when it is read.
    for (auto& t : workers) t.join();
    const std::string path = last->logPath;
    engine::DestroyImmediate(last->gameObject());
    const std::string text = Read(path);
    EXPECT_NE(text.find("\n worker "), std::string::npos);
    // The 21 loggers share one fixed second and get numbered names. Clearing out leaves the four
    // newest besides the last one, which makes 5.
    EXPECT_EQ(Files().size(), 5u);
}

using PostProcessingManagerTest = EngineTest;

TEST_F(PostProcessingManagerTest, BloomAndDepthOfFieldShowOnlyOnFightMapsAsThePreferencesSay) {
    auto* manager = engine::GameObject::Create("PostProcessing")->AddComponent<bw::PostProcessingManager>();
    RunFrames(1);
    ASSERT_EQ(bw::PostProcessingManager::singleton.get(), manager);
    // This is a reference to the pipeline's own settings, so the checks below see each change
    // without fetching them again.
    engine::PostProcessSettings& volume = engine::RenderPipeline::postProcessing();
    bw::PreferenceStore::SetInt("Bloom", 1);
    bw::PreferenceStore::SetInt("DepthOfField", 0);
    // Bloom is switched on in the preferences, so finding it off here is due to the scene and not
    // to the player's choice.
    manager->SetPostProcessingForScene("MainMenu");
    EXPECT_FALSE(volume.bloom.enabled);
    EXPECT_FALSE(volume.depthOfField.enabled);
    manager->SetPostProcessingForScene("map_X");
    EXPECT_TRUE(volume.bloom.enabled);
    EXPECT_FALSE(volume.depthOfField.enabled);
    // Both preferences are swapped, so the second map shows that each effect follows its own
    // setting.
    bw::PreferenceStore::SetInt("Bloom", 0);
    bw::PreferenceStore::SetInt("DepthOfField", 1);
    manager->SetPostProcessingForScene("map_ArenaOfBlades");
    EXPECT_FALSE(volume.bloom.enabled);
    EXPECT_TRUE(volume.depthOfField.enabled);
    bw::PostProcessingManager::LoadPostProcessingSettings();  // the test scene is no fight map
    // The DepthOfField preference is still 1, so only the scene can have switched it off.
    EXPECT_FALSE(volume.depthOfField.enabled);
}

TEST_F(PostProcessingManagerTest, ASecondManagerRemovesItsObject) {
    auto* first = engine::GameObject::Create("PostProcessing")->AddComponent<bw::PostProcessingManager>();
    RunFrames(1);
    engine::Ref<engine::GameObject> second(engine::GameObject::Create("PostProcessing 2"));
    second->AddComponent<bw::PostProcessingManager>();
    RunFrames(2);
    // The reference is to the object, so the extra manager takes its whole object with it and not
    // just the component.
    EXPECT_FALSE(second);
    EXPECT_EQ(bw::PostProcessingManager::singleton.get(), first);
}

TEST(NormalRenderPassFeature, MakesOnePassThatDoesNothing) {
    bw::NormalRenderPassFeature feature;
    // Create is what fills m_ScriptablePass; the test does not run the pass.
    feature.Create();
    EXPECT_TRUE(feature.m_ScriptablePass);
}

}  // namespace
}  // namespace bwtest
