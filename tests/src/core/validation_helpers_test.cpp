/*
 * Exercises the static validators that bound names, floats, textures and hold positions, feeding
 * them values around or past a limit and comparing the returned value or verdict. The cases are
 * independent; only the hold position test touches shared state, the log's stderr switch, which it
 * turns off and back on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "src/core/validation_helpers.h"

namespace bw {
namespace {

TEST(ValidationHelpers, StringLengthCountsUtf16Units) {
    EXPECT_EQ(ValidationHelpers::ValidatePlayerNameLength(std::string(65, 'n')), std::string(64, 'n'));
    // Each of these characters takes three bytes in UTF-8 but one unit, so a limit of 2 keeps six
    // bytes.
    EXPECT_EQ(ValidationHelpers::ValidateStringLength("短名字", 2), "短名");
    // An emoji takes two units: it fits exactly or is left out whole.
    EXPECT_EQ(ValidationHelpers::ValidateStringLength("a\xF0\x9F\x97\xA1", 3), "a\xF0\x9F\x97\xA1");
    EXPECT_EQ(ValidationHelpers::ValidateStringLength("a\xF0\x9F\x97\xA1", 2), "a");
    EXPECT_EQ(ValidationHelpers::ValidateStringLength("abc", 0), "");
}

TEST(ValidationHelpers, FloatInputFromPeers) {
    EXPECT_EQ(ValidationHelpers::ValidateFloatInput(1e30f), 1.0f);
    // NaN fails every ordered comparison, so a clamp made of comparisons alone would pass it on.
    EXPECT_EQ(ValidationHelpers::ValidateFloatInput(std::nanf("")), 0.0f);
}

TEST(ValidationHelpers, CustomPlayerTexture) {
    struct Case {
        bool hasTexture;
        int w, h;
        size_t bytes;
        bool valid;
    };
    const Case cases[] = {
        {true, 10, 1025, 1000, false},
        {true, 64, 64, 150001, false},
        {true, 64, 64, 0, false},
        {false, 0, 0, 1000, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.bytes, 0xAB);
        EXPECT_EQ(ValidationHelpers::ValidateTexture(c.hasTexture, c.w, c.h, bytes), c.valid)
            << c.w << "x" << c.h << " " << c.bytes;
    }
}

TEST(ValidationHelpers, StartHoldPositionWithinHandleLimits) {
    engine::Log::SetStderrEnabled(false);
    struct Case {
        float position;
        bool valid;
    };
    // Limits -0.3 .. 0.5, each widened by 0.02.
    const Case cases[] = {{0.0f, true},      {-0.32f, true},   {0.52f, true},   {0.52005f, true},
                          {-0.32005f, true}, {0.5203f, false}, {-0.33f, false}, {1.0f, false}};
    // 0.52005 still passes while 0.5203 fails, so the widened limit has a tolerance between
    // 0.00005 and 0.0003.
    for (const Case& c : cases)
        EXPECT_EQ(ValidationHelpers::ValidateEquipmentStartHoldPosition(c.position, -0.3f, 0.5f), c.valid)
            << c.position;
    engine::Log::SetStderrEnabled(true);
}

}  // namespace
}  // namespace bw
