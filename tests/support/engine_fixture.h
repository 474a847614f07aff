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
        // Some tests restart by calling SetUp again: the folder of the first start goes too.
        RemoveDataDir();
        std::random_device rd;
        dataDir_ = std::filesystem::temp_directory_path() /
                   ("bladework-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
        std::filesystem::create_directories(dataDir_);
        engine::Paths::SetPersistentDataPath(dataDir_);
        engine::Prefs::Reload();
    }
    void TearDown() override {
        engine::Engine::Reset();
        RemoveDataDir();
    }
    ~EngineTest() override { RemoveDataDir(); }
    /// Runs n frames of frameTime seconds each.
    void RunFrames(int n, double frameTime = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) engine::Engine::RunFrame(frameTime);
    }
    const std::filesystem::path& dataDir() const { return dataDir_; }

private:
    void RemoveDataDir() {
        if (dataDir_.empty()) return;
        std::error_code ec;
        // A test may leave a folder read-only; give write access back so everything goes.
        std::filesystem::permissions(dataDir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        for (auto it = std::filesystem::recursive_directory_iterator(dataDir_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_directory(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dataDir_, ec);
        dataDir_.clear();
    }

    std::filesystem::path dataDir_;
};

}  // namespace bwtest
