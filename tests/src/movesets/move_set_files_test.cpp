/*
 * Covers move sets on disk: the error backup written for a set, and the command line tool that
 * rewrites a hand-edited file in the normal form. The tool runs as a separate process through the
 * shell, with its two output streams sent to files that are read back once it has ended. Both
 * parts work in the fixture's data folder.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "src/core/generic.h"
#include "src/movesets/move_set_backup.h"
#include "src/movesets/move_set_json.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

class MoveSetFilesTest : public bwtest::EngineTest {};

TEST_F(MoveSetFilesTest, ErrorBackupIsNamedAfterTheMissingKey) {
    std::filesystem::path folder = dataDir() / "MoveSets";
    MoveSet m;
    m.guid = "g";
    m.name = "Broken save";
    engine::Log::SetStderrEnabled(false);
    ASSERT_TRUE(Generic::CreateErrorBackupForMovesetClass(m, folder));
    // The same set is backed up twice on purpose: the second call must take the next number, not
    // overwrite the first file.
    ASSERT_TRUE(Generic::CreateErrorBackupForMovesetClass(m, folder));
    // The backup uses the compact file form, so the empty creator is left out while both empty
    // lists stay.
    EXPECT_EQ(Generic::LoadJsonFromFile(folder / "txt_error_backup_filename_0.json"),
              R"({"guid":"g","name":"Broken save","stanceList":[],"defaultEquipment":[]})");
    EXPECT_TRUE(std::filesystem::exists(folder / "txt_error_backup_filename_1.json"));
    // A folder that cannot exist (its parent is a file) reports failure.
    ASSERT_TRUE(engine::Files::WriteAtomic(dataDir() / "file", "x"));
    EXPECT_FALSE(Generic::CreateErrorBackupForMovesetClass(m, dataDir() / "file" / "MoveSets"));
    engine::Log::SetStderrEnabled(true);
}

struct ToolRun {
    int exitCode;
    std::string out, err;
};

ToolRun RunTool(const std::filesystem::path& dir, const std::string& args) {
    std::filesystem::path out = dir / "tool.out", err = dir / "tool.err";
    std::string command =
        std::string(MOVESET_TOOL_PATH) + " " + args + " >" + out.string() + " 2>" + err.string();
    int status = std::system(command.c_str());
    // Reads in binary mode, so the bytes are compared exactly as the tool wrote them.
    auto slurp = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    // std::system returns a wait status, not the exit code itself. A tool ended by a signal gives
    // -1, which no check here expects.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

TEST_F(MoveSetFilesTest, ToolNormalizesHandEditedFiles) {
    std::filesystem::path file = dataDir() / "hand.json";
    // Spaces, long key names, a different member order and an angle of 190 all have to be evened
    // out: 190 - 360 gives -170.0, and duration 1 becomes 1.0.
    ASSERT_TRUE(engine::Files::WriteAtomic(
        file,
        "{\n  \"name\": \"Hand\", \"guid\": \"g\", \"stanceList\": [ { \"guid\": \"s\", \"moveList\": [ "
        "{ \"guid\": \"m\", \"duration\": 1, \"jointMoveList\": [ { \"joint\": 3, \"targetRotation\": { "
        "\"x\": 190 } } ] "
        "} ] } ]\n}\n"));
    ToolRun ok = RunTool(dataDir(), "normalize " + file.string());
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(
        ok.out,
        R"({"guid":"g","name":"Hand","stanceList":[{"guid":"s","moveList":[{"guid":"m","jointMoveList":[)"
        R"({"j":3,"tr":{"x":-170.0}}],"duration":1.0}]}],"defaultEquipment":[]})"
        "\n");

    ASSERT_TRUE(engine::Files::WriteAtomic(file, R"({"stanceList":[{"moveList":[{"inputType":7}]}]})"));
    // A refused file must leave standard output empty, so a caller that redirects it never gets
    // half a move set. The reason and the path to the value go to standard error.
    ToolRun bad = RunTool(dataDir(), "normalize " + file.string());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("stanceList[0].moveList[0].inputType: 7 is not a valid inputType value"),
              std::string::npos)
        << bad.err;

    // Exit code 1 stands for a file that is missing or refused, 2 for a call without a command.
    EXPECT_EQ(RunTool(dataDir(), "normalize " + (dataDir() / "missing.json").string()).exitCode, 1);
    EXPECT_EQ(RunTool(dataDir(), "").exitCode, 2);
}

}  // namespace
}  // namespace bw
