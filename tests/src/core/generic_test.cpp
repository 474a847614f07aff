/*
 * Pins down the numeric, geometric, text, image, identity and file helpers with fixed inputs and
 * exact expected results. Most tests need no fixture and call the static helpers directly; those
 * that touch the disk use the engine fixture and its data folder. Out-parameters such as the line
 * positions and the parsed number are preset to values the call must replace, so a helper that
 * leaves them alone is noticed. Several tests with refused input mute stderr logging for that
 * stretch and then switch it on again, since the switch is shared by the whole process.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>

#include "engine/core/log.h"
#include "src/core/generic.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

using engine::Vector3;

TEST(GenericTolerance, DoubleToleranceIsTheWidenedFloat) {
    // The widened single-precision 0.005 is a little below the double 0.005.
    EXPECT_FALSE(Generic::DoubleEquals(0.0, 0.0049999999));
    // 0.005f widened to double is about 0.00499999989, so 0.0049999998 falls inside the tolerance
    // and 0.0049999999 outside.
    EXPECT_TRUE(Generic::DoubleEquals(0.0, 0.0049999998));
}

TEST(GenericTolerance, CompareDouble) {
    struct Case {
        double x, y;
        int expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN has a fixed place here: below 0.0 from either side and equal to itself, where plain <, >
    // and == with NaN would all be false.
    const Case cases[] = {{0.51, 0.5, 1}, {1.0, 1.0, 0}, {nan, 0.0, -1}, {0.0, nan, 1}, {nan, nan, 0}};
    for (const Case& c : cases) EXPECT_EQ(Generic::CompareDouble(c.x, c.y), c.expected) << c.x << " " << c.y;
    EXPECT_TRUE(Generic::DoubleIsGreaterThan(0.51, 0.5));
    EXPECT_FALSE(Generic::DoubleIsGreaterThan(0.503, 0.5));
}

TEST(GenericAngles, ClampRotation) {
    // An axis with one bound only is re-expressed but not clamped; values re-expressed only once.
    Vector3 r = Generic::ClampRotation(Vector3(270, 720, 5), -45.0f, 45.0f, 0.0f, std::nullopt, 10.0f, 20.0f);
    // x: 270 becomes -90 and is raised to -45. y: 720 loses 360 once and stays 360, as it has only
    // a lower bound. z: 5 is raised to 10.
    EXPECT_EQ(r, Vector3(-45, 360, 10));
    // 180 itself stays positive; only larger values have 360 taken off, so 181 gives -179.
    EXPECT_EQ(Generic::ConvertToNegativeAndPositiveRotation(Vector3(180, 181, 359)), Vector3(180, -179, -1));
}

TEST(GenericGeometry, ClosestPointsOnTwoLines) {
    Vector3 c1, c2;
    float s = 7, t = 7;
    // Line 1 along x through the origin, line 2 along z through (3, 1, -2): closest at (3,0,0) and (3,1,0).
    ASSERT_TRUE(Generic::ClosestPointsOnTwoLines(c1, c2, s, t, Vector3(0, 0, 0), Vector3(1, 0, 0),
                                                 Vector3(3, 1, -2), Vector3(0, 0, 1), false));
    EXPECT_EQ(c1, Vector3(3, 0, 0));
    EXPECT_EQ(c2, Vector3(3, 1, 0));
    // s and t are multiples of the direction vectors: 0 + 3 * 1 reaches x = 3, and -2 + 2 * 1
    // reaches z = 0.
    EXPECT_FLOAT_EQ(s, 3.0f);
    EXPECT_FLOAT_EQ(t, 2.0f);
    // As segments each position is clamped to 0..1 on its own.
    ASSERT_TRUE(Generic::ClosestPointsOnTwoLines(c1, c2, s, t, Vector3(0, 0, 0), Vector3(1, 0, 0),
                                                 Vector3(3, 1, -2), Vector3(0, 0, 1), true));
    // s = 3 and t = 2 are both cut to 1, which gives (0,0,0) + (1,0,0) and (3,1,-2) + (0,0,1).
    EXPECT_EQ(c1, Vector3(1, 0, 0));
    EXPECT_EQ(c2, Vector3(3, 1, -1));
}

TEST(GenericGeometry, SidesPlanesAndRects) {
    // The sign tells the side as seen along the first vector with the third as up: 1 for right, -1
    // for left, 0 for straight ahead.
    EXPECT_EQ(Generic::AngleDir(Vector3::forward, Vector3::right, Vector3::up), 1.0f);
    EXPECT_EQ(Generic::AngleDir(Vector3::forward, Vector3::left, Vector3::up), -1.0f);
    EXPECT_EQ(Generic::AngleDir(Vector3::forward, Vector3::forward, Vector3::up), 0.0f);
    // The plane y = 2 (normal up, distance -2) crossed by the line through (1,0,0) and (1,4,0).
    EXPECT_EQ(Generic::PointOnPlaneBetweenTwoPoints(Vector3::up, -2.0f, Vector3(1, 0, 0), Vector3(1, 4, 0)),
              Vector3(1, 2, 0));
    EXPECT_TRUE(Generic::rectOverlaps({0, 0, 10, 10}, {5, 5, 10, 10}));
    EXPECT_FALSE(Generic::rectOverlaps({0, 0, 10, 10}, {10, 0, 10, 10}));
}

TEST(GenericText, ConvertToRoundedFloat) {
    struct Case {
        const char* text;
        bool ok;
        float value;
        const char* newText;
    };
    // Ties follow the stored binary value: 0.125 is exact and goes to the even 0.12, the float
    // nearest to 0.135 lies just above the middle and gives 0.14, and the one nearest to 2.675
    // lies just below and gives 2.67. Refused text sets the value to 0 and is handed back
    // unchanged.
    const Case cases[] = {
        {"1,5", true, 1.5f, "1,5"},        {"0.125", true, 0.12f, "0.12"}, {"0.135", true, 0.14f, "0.14"},
        {"-2.555", true, -2.56f, "-2.56"}, {"abc", false, 0.0f, "abc"},    {"", false, 0.0f, ""},
        {"1.2.3", false, 0.0f, "1.2.3"},   {"inf", false, 0.0f, "inf"},    {" 7 ", true, 7.0f, "7.00"},
        {"2.675", true, 2.67f, "2.67"},
    };
    for (const Case& c : cases) {
        float value = -1;
        std::string newText;
        EXPECT_EQ(Generic::ConvertToRoundedFloat(c.text, value, newText), c.ok) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
        EXPECT_EQ(newText, c.newText) << c.text;
    }
}

TEST(GenericText, LocalizedListJoinsThroughTheSeparatorKeys) {
    engine::Log::SetStderrEnabled(false);
    EXPECT_EQ(Generic::GetLocalizedList({}), "");
    // Blank words are dropped before joining, so a single real word is left and its text stands
    // alone.
    EXPECT_EQ(Generic::GetLocalizedList({"  ", "txt_name_king", "\t"}), "国王");
    // The separator's text takes no arguments, so two or more words give the separator's own text.
    EXPECT_EQ(Generic::GetLocalizedList({"txt_name_king", "txt_name_coward"}), "敌人们");
    // Three words end in the comma separator's key (absent from the table) then "and".
    EXPECT_EQ(Generic::GetLocalizedList({"txt_name_king", "txt_name_coward", "txt_name_bee"}), "敌人们");
    engine::Log::SetStderrEnabled(true);
}

TEST(GenericImages, AcceptsOnlyPngAndJpegSignatures) {
    struct Case {
        std::vector<uint8_t> bytes;
        bool ok;
    };
    const Case cases[] = {
        {{0xFF, 0xD8, 0xFF, 0xE1, 0x00}, true},
        {{0xFF, 0xD8, 0xFF, 0xE0}, true},
        {{0xFF, 0xD8, 0xFF, 0xDB}, false},
        {{0x89, 0x50, 0x4E, 0x47, 0x0D}, true},
        {{}, false},
    };
    engine::Log::SetStderrEnabled(false);
    for (const Case& c : cases) EXPECT_EQ(Generic::CheckBytesAreAcceptableImage(c.bytes), c.ok);
    engine::Log::SetStderrEnabled(true);
}

TEST(GenericImages, JpegQualityLadder) {
    // A fake encoder: size 1000 bytes per quality point; records the qualities it was asked for.
    std::vector<int> asked;
    auto bySize = [&](int quality) -> std::optional<std::vector<uint8_t>> {
        asked.push_back(quality);
        return std::vector<uint8_t>(size_t(quality) * 1000);
    };
    // 90000, 80000 and 70000 bytes are too many; 60000 equals the limit and is accepted, so lower
    // qualities are not asked for.
    auto r = Generic::EncodeWithJpgQualityLadder(bySize, 60000);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 60000u);
    EXPECT_EQ(asked, (std::vector<int>{90, 80, 70, 60}));

    asked.clear();
    r = Generic::EncodeWithJpgQualityLadder(bySize, 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 20000u);  // the quality-20 result even though it is still too long
    EXPECT_EQ(asked, (std::vector<int>{90, 80, 70, 60, 50, 40, 30, 20}));

    auto never = [](int) -> std::optional<std::vector<uint8_t>> { return std::nullopt; };
    EXPECT_FALSE(Generic::EncodeWithJpgQualityLadder(never, 100));

    engine::Log::SetStderrEnabled(false);
    auto throwsAt70 = [](int quality) -> std::optional<std::vector<uint8_t>> {
        if (quality == 70) throw std::runtime_error("encoder broke");
        return std::vector<uint8_t>(size_t(quality) * 1000);
    };
    // Qualities 90 and 80 give results that are too long, then 70 throws. The exception does not
    // reach the caller, which gets the last finished result of 80000 bytes.
    r = Generic::EncodeWithJpgQualityLadder(throwsAt70, 100);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->size(), 80000u);
    engine::Log::SetStderrEnabled(true);
}

TEST(GenericIdentity, GuidsAreLowerCaseHexInGroups) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        std::string g = Generic::NewGuid();
        ASSERT_EQ(g.size(), 36u);
        for (size_t k = 0; k < g.size(); ++k) {
            // 32 hex digits in groups of 8, 4, 4, 4 and 12 plus four dashes make the 36
            // characters.
            if (k == 8 || k == 13 || k == 18 || k == 23)
                EXPECT_EQ(g[k], '-');
            else
                EXPECT_TRUE((g[k] >= '0' && g[k] <= '9') || (g[k] >= 'a' && g[k] <= 'f')) << g;
        }
        seen.insert(g);
    }
    EXPECT_EQ(seen.size(), 200u);
}

TEST(GenericFiles, SafeFileNameComponents) {
    struct Case {
        const char* text;
        const char* safe;
    };
    // Only the first dot of a leading ".." is encoded, which is enough to stop it meaning the
    // parent folder. The percent sign is encoded too, so "a/b" and "a%2Fb" cannot end up with the
    // same name. Valid UTF-8 passes through, while a stray byte such as 0xFF becomes %FF.
    const Case cases[] = {
        {"Sword", "Sword"},
        {"剑盾", "剑盾"},
        {"../evil", "%2E.%2Fevil"},
        {"a/b", "a%2Fb"},
        {"a\\b", "a%5Cb"},
        {"a%2Fb", "a%252Fb"},
        {"..", "%2E."},
        {".", "%2E"},
        {"", "_"},
        {"tab\there", "tab%09here"},
        {"bad\xFFutf8", "bad%FFutf8"},
    };
    for (const Case& c : cases) {
        std::string safe = Generic::SafeFileNameComponent(c.text);
        EXPECT_EQ(safe, c.safe) << c.text;
        EXPECT_EQ(safe.find('/'), std::string::npos);
        EXPECT_NE(safe, "..");
    }
    // Names that differ only in what had to be encoded stay distinct.
    EXPECT_NE(Generic::SafeFileNameComponent("a/b"), Generic::SafeFileNameComponent("ab"));
    EXPECT_NE(Generic::SafeFileNameComponent("a/b"), Generic::SafeFileNameComponent("a%2Fb"));
    // Long names are cut but keep a hash of the whole text.
    std::string longA(10000, 'a'), longB = longA + "b";
    std::string safeA = Generic::SafeFileNameComponent(longA), safeB = Generic::SafeFileNameComponent(longB);
    EXPECT_LE(safeA.size(), 150u);
    EXPECT_NE(safeA, safeB);
}

class GenericFileTest : public bwtest::EngineTest {};

TEST_F(GenericFileTest, UniqueFilePathsAndBackups) {
    std::filesystem::path folder = dataDir() / "MoveSets";
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(Generic::SaveJsonToFile(folder / "a_0.json", "{}"));
    ASSERT_TRUE(Generic::SaveJsonToFile(folder / "a_1.json", "{}"));
    // The underscore before the number is added even when the prefix already ends in one, so "a_"
    // yields "a__0" and does not collide with the existing a_0.
    EXPECT_EQ(Generic::GetUniqueFilePath(folder, "a_"), folder / "a__0.json");
    EXPECT_EQ(Generic::GetUniqueFilePath(folder, "../a"), folder / "%2E.%2Fa_0.json");

    ASSERT_TRUE(Generic::SaveJsonToFile(folder / "MoveSet_x.json", "{\"name\":\"x\"}"));
    auto backup = Generic::CreateBackupForMovesetFile(folder / "MoveSet_x.json");
    ASSERT_TRUE(backup);
    EXPECT_EQ(*backup, folder / "MoveSet_x_0.json");
    EXPECT_EQ(Generic::LoadJsonFromFile(*backup), "{\"name\":\"x\"}");
    EXPECT_FALSE(Generic::CreateBackupForMovesetFile(folder / "missing.json"));
    EXPECT_FALSE(Generic::CreateBackupForMovesetFile(""));
    EXPECT_FALSE(Generic::CreateBackupForMovesetFile(folder));
}

TEST_F(GenericFileTest, FileOperationsNeverThrow) {
    engine::Log::SetStderrEnabled(false);
    std::filesystem::path file = dataDir() / "x.json";
    EXPECT_EQ(Generic::LoadJsonFromFile(file), "");
    ASSERT_TRUE(Generic::SaveJsonToFile(file, "{\"a\":1}"));
    EXPECT_EQ(Generic::LoadJsonFromFile(file), "{\"a\":1}");
    // Writing below a path that is a file fails and leaves the file as it was.
    EXPECT_FALSE(Generic::SaveJsonToFile(file / "y.json", "{}"));
    EXPECT_EQ(Generic::LoadJsonFromFile(file), "{\"a\":1}");
    // A failed write must not leave a temporary file behind.
    for (auto& entry : std::filesystem::directory_iterator(dataDir()))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    Generic::DeleteFile(file);
    // An empty path must be ignored quietly; an exception here would fail the test.
    Generic::DeleteFile("");
    EXPECT_FALSE(std::filesystem::exists(file));
    engine::Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace bw
