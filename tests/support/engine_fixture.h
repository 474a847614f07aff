#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/time.h"

namespace bwtest {

/// A fresh engine and an empty persistent data folder per test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Reset();
        std::random_device rd;
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("bladework-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dataDir_);
        engine::Paths::SetPersistentDataPath(dataDir_);
        engine::Prefs::Reload();
    }
    void TearDown() override {
        engine::Engine::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    /// Runs n frames of frameTime seconds each.
    void RunFrames(int n, double frameTime = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(frameTime);
    }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    std::filesystem::path dataDir_;
};

}  // namespace bwtest
