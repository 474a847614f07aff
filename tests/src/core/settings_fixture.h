#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "src/core/core_services.h"
#include "src/core/settings_helper.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// A fresh data folder, a hub with every record at its defaults (Engine::Reset), and the log lines of the
/// test.
class SettingsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrEnabled(false);
        logId_ = engine::Log::messageReceived().Subscribe(
            [this](std::string_view m, std::string_view, engine::LogType t) {
                if (t != engine::LogType::Log) problems.emplace_back(m);
            });
    }
    void TearDown() override {
        engine::Log::messageReceived().Unsubscribe(logId_);
        engine::Log::SetStderrEnabled(true);
        EngineTest::TearDown();
    }

    static std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void Write(const std::filesystem::path& p, const std::string& text) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    static std::string Golden(const std::string& name) {
        return Read(std::filesystem::path(BLADEWORK_SETTINGS_GOLDEN_DIR) / name);
    }

    /// The load said once what was wrong with path, and the copy it kept is named (by the copy's own line).
    void ExpectSaidOnceAndKept(const std::filesystem::path& path, const std::filesystem::path& bad) {
        int reasons = 0;
        bool copyNamed = false;
        std::string said;
        for (const std::string& p : problems) {
            said += p + "\n";
            if (p.rfind("Kept the unreadable", 0) == 0 || p.rfind("Moved the unreadable", 0) == 0)
                copyNamed = copyNamed || p.find(bad.string()) != std::string::npos;
            else if (p.find(path.string()) != std::string::npos)
                ++reasons;
        }
        EXPECT_EQ(reasons, 1) << said;
        EXPECT_TRUE(copyNamed) << said;
        EXPECT_EQ(problems.size(), 2u) << said;
    }

    /// Warnings and errors logged so far.
    std::vector<std::string> problems;

private:
    int logId_ = 0;
};

}  // namespace bwtest
