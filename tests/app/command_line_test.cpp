// The executable's command line: a value it cannot use is refused with a message and exit code 2 before
// anything runs or is written; a failed save of the preferences at exit gives exit code 1.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/engine_fixture.h"

namespace {

struct Outcome {
    // No process can exit with -1, since exit statuses run from 0 to 255, so a run that never
    // started cannot pass for an expected code.
    int exitCode = -1;
    std::string output;
};

// Runs the program through the shell with cwd as its current folder and collects the exit code and
// all output. Paths and arguments are put in single quotes as they are, so none may contain a
// single quote itself. BLADEWORK_EXECUTABLE must be a string literal, because it is joined to its
// neighbours at compile time. The dummy SDL audio driver lets the run do without a sound device.
Outcome Bladework(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    // The data folder also comes from the environment, so a run that ignored --data-dir writes there, in
    // sight.
    std::string command = "cd '" + cwd.string() + "' && SDL_AUDIODRIVER=dummy BLADEWORK_DATA_DIR='" +
                          (cwd / "env-data").string() + "' '" BLADEWORK_EXECUTABLE "'";
    for (const std::string& a : args) command += " '" + a + "'";
    // Errors join normal output in one stream, so a test finds a message whichever of the two it
    // was written to.
    command += " 2>&1";
    Outcome run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    // Closing waits for the program to end and yields its status. It comes after reading to the
    // end of the stream, so a program with much output is not cut off or left blocked on a full
    // pipe.
    const int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

using CommandLine = bwtest::EngineTest;

// Runs each bad command line in the same folder and checks that folder once at the end. The
// environment's data folder would lie inside it as well, so a stray write by any of the cases
// would show.
TEST_F(CommandLine, ValuesThatCannotBeUsedAreRefusedWithExitCode2) {
    struct Case {
        std::vector<std::string> args;
        // Only a part of the message, searched for anywhere in the output, so the wording around
        // it may change.
        const char* message;
    };
    // Some values are numbers but not whole ones, others are too large: 1e19 is beyond a signed
    // 64-bit integer and the value of twenty nines beyond an unsigned one. An option's name is not
    // accepted as another option's value, and "--seed 1" with "--seed=2" counts as a repeat
    // although the forms differ.
    const std::vector<Case> cases = {
        {{"--frames", "nan"}, "--frames needs a whole number"},
        {{"--frames", "inf"}, "--frames needs a whole number"},
        {{"--frames", "1e19"}, "--frames needs a whole number"},
        {{"--frames", "1.5"}, "--frames needs a whole number"},
        {{"--frames", "0x10"}, "--frames needs a whole number"},
        {{"--frames", "-1"}, "--frames needs a whole number"},
        {{"--frames", "99999999999999999999"}, "--frames needs a whole number"},
        {{"--frames", "1", "--frame-time", "nan"}, "--frame-time needs"},
        {{"--frames", "1", "--frame-time", "1e-300"}, "--frame-time needs"},
        {{"--frames", "1", "--frame-time", "inf"}, "--frame-time needs"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "1", "--data-dir"}, "--data-dir needs a value"},
        {{"--data-dir", "--frames", "1"}, "--data-dir needs a value"},
        {{"--frames", "1", "--data-dir", ""}, "--data-dir needs a folder"},
        {{"--after", "nan"}, "--after needs"},
        {{"--frames", "1", "--fast"}, "Unknown option --fast"},
        {{"--fight", "--sead", "3"}, "Unknown option --sead"},
        {{"--fight", "--map", "map_Nowhere"}, "--map: no fight map named 'map_Nowhere'"},
        {{"--fight", "--map", "MainMenu"}, "--map: no fight map named 'MainMenu'"},
        {{"--fight", "--seat", "robot"}, "--seat needs human"},
        // Both kinds of seat name the built-in sets, in alphabetical order.
        {{"--fight", "--seat", "ai:moveset_none"},
         "no built-in move set named 'moveset_none'; the sets are moveset_basic_bardiche, "
         "moveset_basic_daggers, "
         "moveset_basic_daneaxe"},
        {{"--fight", "--seat", "human:moveset_none"},
         "no built-in move set named 'moveset_none'; the sets are moveset_basic_bardiche, "
         "moveset_basic_daggers, "
         "moveset_basic_daneaxe"},
        {{"--fight", "--seat", "human:moveset_basic_katana"}, "at least two seats"},
        {{"--fight", "--seat", "ai:moveset_basic_katana"}, "at least two seats"},
        {{"--fight", "--seat", "human", "--seat", "human", "--seat", "human", "--seat", "human", "--seat",
          "human"},
         "at most 4 seats"},
        {{"--fight", "--seed", "-1"}, "--seed needs a whole number"},
        {{"--fight", "--seed", "1.5"}, "--seed needs a whole number"},
        {{"--fight", "--time-scale", "nan"}, "--time-scale needs"},
        {{"--fight", "--time-scale", "1e-8"}, "--time-scale needs 0.01 to 4"},
        {{"--fight", "--time-scale", "1e-300"}, "--time-scale needs 0.01 to 4"},
        {{"--fight", "--frames", "5"}, "--frames does not apply to --fight"},
        {{"--fight", "--map", "map_HighRing", "--map", "map_Colonnade"},
         "--map given twice ('map_HighRing', then 'map_Colonnade')"},
        {{"--fight", "--seed", "1", "--seed=2"}, "--seed given twice"},
        {{"--fight", "--max-seconds", "0"}, "--max-seconds needs"},
        {{"--fight", "--max-seconds"}, "--max-seconds needs a value"},
        {{"--frames", "1", "--seed", "4"}, "--seed belongs to --fight"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--headless"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // The checks in this loop do not stop it, so the trace tells which command line a failure
        // belongs to.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Outcome run = Bladework(args, dataDir());
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // The code alone would not show which rule refused the arguments; the message ties the
        // refusal to the intended one.
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
    // Nothing ran, so nothing was written: not the data folder, not the current one.
    std::vector<std::string> written;
    // The folder must already exist, or the iterator throws, and it must have been empty before
    // the first case.
    for (const auto& e : std::filesystem::directory_iterator(dataDir())) written.push_back(e.path().string());
    EXPECT_TRUE(written.empty()) << ::testing::PrintToString(written);
}

TEST_F(CommandLine, AGoodRunExitsWith0AndAFailedSaveWith1) {
    const Outcome good =
        Bladework({"--headless", "--frames", "2", "--data-dir", (dataDir() / "data").string()}, dataDir());
    EXPECT_EQ(good.exitCode, 0) << good.output;
    // Checked before the verbose run, which uses the same folder and could otherwise have been the
    // one to write the file.
    EXPECT_TRUE(std::filesystem::exists(dataDir() / "data" / "prefs.json"));
    // The terminal shows warnings and errors only; --verbose every line. The cut demos' switch is known.
    EXPECT_EQ(good.output.find("[Log]"), std::string::npos) << good.output;
    const Outcome verbose = Bladework({"--headless", "--frames", "2", "--verbose", "--demo-script",
                                       "--data-dir", (dataDir() / "data").string()},
                                      dataDir());
    EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("[Log]"), std::string::npos) << verbose.output;

    // The data folder lies under a file, so prefs.json cannot be written.
    std::FILE* blocker = std::fopen((dataDir() / "file").c_str(), "w");
    // Without this file the last run could create its folder normally, and the failure it is meant
    // to provoke would not happen.
    ASSERT_TRUE(blocker);
    std::fclose(blocker);
    // A folder cannot be created beneath a regular file, whatever rights the user has, so the save
    // fails even for an administrator.
    const Outcome failed = Bladework(
        {"--headless", "--frames", "2", "--data-dir", (dataDir() / "file" / "data").string()}, dataDir());
    // Code 1 sets a failed save apart from refused arguments, which give 2.
    EXPECT_EQ(failed.exitCode, 1) << failed.output;
    EXPECT_NE(failed.output.find("could not be saved"), std::string::npos) << failed.output;
}

TEST_F(CommandLine, TheDeveloperScenesRunHeadlessWithTheirScriptAndDebugLines) {
    struct Case {
        const char* scene;
        const char* line;  // one the scene's components log
    };
    // Both scenes use the same data folder, so the second starts with whatever the first one
    // saved.
    for (const Case& c : {Case{"DevTests", "[Log] paint"}, Case{"DevProbes", "[Log] 135"}}) {
        // Their lines are log lines: the terminal shows them with --verbose.
        const Outcome run =
            Bladework({"--headless", "--scene", c.scene, "--debug-lines", "--demo-script", "--verbose",
                       "--frames", "120", "--data-dir", (dataDir() / "data").string()},
                      dataDir());
        EXPECT_EQ(run.exitCode, 0) << c.scene << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << c.scene << run.output;
        // The text is searched for in the whole output, so any line with these words fails the
        // scene, whichever component wrote it.
        EXPECT_EQ(run.output.find("has no "), std::string::npos) << c.scene << ": a reference is missing\n"
                                                                 << run.output;
    }
}

}  // namespace

namespace {

// Cuts the text at the first ", wall time" and drops all that follows, later lines included: "a,
// wall time 2 s" and a next line "b" leave just "a". Text without the marker comes back unchanged.
std::string WithoutWallTime(std::string text) {
    const size_t at = text.find(", wall time");
    return at == std::string::npos ? text : text.substr(0, at);
}

TEST_F(CommandLine, TheHeadlessFightEndsWithAResultThatTheSeedDecides) {
    // No seats are named, so the two AI fighters and the rapier set checked below have to come
    // from the program itself.
    const std::vector<std::string> args = {
        "--headless", "--fight", "--seed", "1", "-replay", "--data-dir", (dataDir() / "data").string()};
    const Outcome first = Bladework(args, dataDir());
    ASSERT_EQ(first.exitCode, 0) << first.output;
    // The result's title is the fixed table's "title_winner"; each name goes with its seat.
    EXPECT_NE(first.output.find("Result: 胜利者\n"), std::string::npos) << first.output;
    // The seat number is left out, because the test asks only that an AI wins, not which one.
    EXPECT_NE(first.output.find("Winner: AI (seat"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("AI (seat 1)"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("AI (seat 2)"), std::string::npos) << first.output;
    // The line break matters: without it the search would also hit the "Winner:" line expected
    // above.
    EXPECT_EQ(first.output.find("Win\n"), std::string::npos) << "no English result: " << first.output;
    EXPECT_NE(first.output.find("moveset_basic_rapier"), std::string::npos) << first.output;
    const Outcome again = Bladework(args, dataDir());
    // The second run has the same arguments and the data folder the first one left behind, so its
    // output must not depend on what was saved there. Wall time differs from run to run and is cut
    // off before comparing.
    EXPECT_EQ(WithoutWallTime(again.output), WithoutWallTime(first.output));
    // Time scale 0 is normal speed, not a refusal.
    const Outcome normalSpeed = Bladework({"--headless", "--fight", "--time-scale", "0", "--max-seconds", "1",
                                           "--data-dir", (dataDir() / "data").string()},
                                          dataDir());
    // One second may or may not be enough to decide the fight, so both a result (0) and a time-out
    // (3) pass; a refusal would be 2.
    EXPECT_TRUE(normalSpeed.exitCode == 0 || normalSpeed.exitCode == 3) << normalSpeed.output;
    EXPECT_NE(normalSpeed.output.find("Result: "), std::string::npos) << normalSpeed.output;
    // Called off after a second of game time: a time-out, exit code 3.
    const Outcome short_ = Bladework(
        {"--headless", "--fight", "--max-seconds", "1", "--seat", "ai:moveset_basic_rapier", "--seat",
         "ai:moveset_basic_kilij", "--map", "map_HighRing", "--data-dir", (dataDir() / "data").string()},
        dataDir());
    EXPECT_EQ(short_.exitCode, 3) << short_.output;
    EXPECT_NE(short_.output.find("Result: time-out"), std::string::npos) << short_.output;
    // The seat's move set is reported even though the fight has no winner.
    EXPECT_NE(short_.output.find("moveset_basic_kilij"), std::string::npos) << short_.output;
}

}  // namespace

namespace {

TEST_F(CommandLine, AHeadlessStartWithSwitchesWritesTheStartUpToItsLogFile) {
    const std::filesystem::path data = dataDir() / "data";
    const Outcome run = Bladework(
        {"--headless", "--frames", "60", "-replay", "-netstat", "--data-dir", data.string()}, dataDir());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::filesystem::path> logs;
    std::error_code ec;
    // With an error code the iterator does not throw when the Logs folder is missing; the list
    // stays empty and the size check below fails with the program's output.
    for (const auto& e : std::filesystem::directory_iterator(data / "Logs", ec)) logs.push_back(e.path());
    // Stops the test here on any other count, because the next line reads the first entry.
    ASSERT_EQ(logs.size(), 1u) << run.output;
    std::FILE* file = std::fopen(logs[0].c_str(), "r");
    ASSERT_TRUE(file);
    std::string text;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, file)) text.append(buffer, n);
    std::fclose(file);
    size_t at = 0;
    for (const char* line :
         {"Main menu", "Initialize settings", "Load audio settings", "Load general settings"}) {
        // Each search starts where the previous line was found, which enforces the order: with
        // "Load audio settings" at 500, a "Load general settings" that occurs only at 300 is not
        // found. The assertion that follows ends the test before a failed position could be used
        // as a start.
        at = text.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << " missing or out of order in\n" << text;
    }
}

}  // namespace
