// Mip chains on the CPU, texture arrays and Graphics::CopyTexture between their levels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/graphics.h"
#include "engine/render/texture_2d.h"
#include "engine/render/texture_2d_array.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

using TextureCopy = bwtest::EngineTest;

// The longer side sets the number of levels: each level halves both sides, rounding down and never
// below 1. For 300 x 7 the widths run 300, 150, 75, 37, 18, 9, 4, 2, 1, which is nine levels,
// while the height reaches 1 at the third.
TEST_F(TextureCopy, MipChainsRunDownToOnePixelOnTheLongerSide) {
    struct Case {
        int w, h, levels, lastW, lastH;
    };
    for (const Case& c :
         {Case{512, 256, 10, 1, 1}, Case{1, 1, 1, 1, 1}, Case{300, 7, 9, 1, 1}, Case{4, 64, 7, 1, 1}}) {
        Texture2D t(c.w, c.h, TextureFormat::RGBA32, true);
        EXPECT_EQ(t.mipmapCount(), c.levels) << c.w << "x" << c.h;
        const auto& last = t.GetMipData(c.levels - 1);
        // RGBA32 takes 4 bytes a pixel, so a 1 x 1 level holds 4 bytes.
        EXPECT_EQ(last.size(), size_t(c.lastW * c.lastH * 4)) << c.w << "x" << c.h;
        EXPECT_EQ(Texture2DArray(c.w, c.h, 2, TextureFormat::RGBA32, true).mipmapCount(), c.levels);
    }
    EXPECT_EQ(Texture2D(512, 256).mipmapCount(), 1) << "no chain";
}

TEST_F(TextureCopy, LevelsAreBoxFilteredAfterApplyAndWrittenLevelsKeptUntilTheNextRebuild) {
    Texture2D t(4, 2, TextureFormat::RGBA32, true);
    t.SetPixel32(0, 0, Color32(200, 0, 0, 255));
    t.SetPixel32(1, 0, Color32(100, 0, 0, 255));
    t.Apply();
    ASSERT_EQ(t.mipmapCount(), 3);
    // Level 1 is 2 x 1, and its first pixel averages the 2 x 2 block at the origin, of which just
    // two pixels were given any red.
    EXPECT_EQ(t.GetMipData(1)[0], 75) << "(200 + 100 + 0 + 0) / 4";
    // Write a level by hand. Apply(false) has to keep it, while a plain Apply() rebuilds the chain
    // from level 0 and overwrites the 9.
    t.mipData(1)[0] = 9;
    t.Apply(false);
    EXPECT_EQ(t.GetMipData(1)[0], 9);
    t.Apply();
    EXPECT_EQ(t.GetMipData(1)[0], 75);
}

TEST_F(TextureCopy, CopiesEveryLevelThroughAnArrayLayerAndLeavesTheSourceAlone) {
    Texture2D source(512, 256, TextureFormat::RGBA32, true);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 512; ++x) source.SetPixel32(x, y, Color32(uint8_t(x), uint8_t(y), 40, 255));
    source.Apply();
    // A real copy of the bytes, taken after Apply() so that it reflects the finished texture.
    const std::vector<uint8_t> before = source.GetRawTextureData();
    Texture2DArray array(512, 256, 1, TextureFormat::RGBA32, true);
    Texture2D copy(512, 256, TextureFormat::RGBA32, true);
    // CopyTexture moves one level of one element per call, so the chain needs a loop. Going
    // through the array and back checks both directions.
    for (int m = 0; m < source.mipmapCount(); ++m) {
        ASSERT_TRUE(Graphics::CopyTexture(source, 0, m, array, 0, m)) << m;
        ASSERT_TRUE(Graphics::CopyTexture(array, 0, m, copy, 0, m)) << m;
    }
    for (int m = 0; m < source.mipmapCount(); ++m) EXPECT_EQ(copy.GetMipData(m), source.GetMipData(m)) << m;
    // The first byte was 0. If the copy shared storage with the source, this write would show in
    // the comparison below.
    copy.mipData(0)[0] = 1;
    EXPECT_EQ(source.GetRawTextureData(), before);
}

TEST_F(TextureCopy, CopiesARegionIntoPlace) {
    Texture2D from(4, 4), to(8, 8);
    from.Fill(Color::red);
    // The arguments are element, level, x, y, width and height of the source, then element, level,
    // x and y of the target. A 2 x 3 block from (1, 1) lands on x 5 to 6 and y 4 to 6.
    ASSERT_TRUE(Graphics::CopyTexture(from, 0, 0, 1, 1, 2, 3, to, 0, 0, 5, 4));
    int red = 0;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 5 && x < 7 && y >= 4 && y < 7;
            // Count red over the whole target: exactly 2 * 3 = 6 shows that nothing spilled
            // outside the block.
            red += to.GetPixel(x, y) == Color::red;
            if (inside) {
                EXPECT_EQ(to.GetPixel(x, y), Color::red) << x << "," << y;
            }
        }
    EXPECT_EQ(red, 6);
}

TEST_F(TextureCopy, ACopyWithinOneLevelReadsTheRegionBeforeWriting) {
    Texture2D t(4, 1);
    for (int x = 0; x < 4; ++x) t.SetPixel32(x, 0, Color32(uint8_t(x * 10), 0, 0, 255));
    // Shift three pixels right by one: 0, 10, 20, 30 becomes 0, 0, 10, 20. Copying pixel by pixel
    // from the left without a buffer would smear the first value over the whole row.
    ASSERT_TRUE(Graphics::CopyTexture(t, 0, 0, 0, 0, 3, 1, t, 0, 0, 1, 0));
    EXPECT_EQ(t.GetPixel32(0, 0).r, 0);
    EXPECT_EQ(t.GetPixel32(1, 0).r, 0);
    EXPECT_EQ(t.GetPixel32(2, 0).r, 10);
    EXPECT_EQ(t.GetPixel32(3, 0).r, 20);
}

TEST_F(TextureCopy, RefusesWhatDoesNotFitWithAReasonAndCopiesNothing) {
    std::vector<std::string> lines;
    const int sub = Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, LogType) { lines.emplace_back(m); });
    // The refusals below are expected, so keep them off stderr; the subscriber still receives
    // them.
    Log::SetStderrMinimum(LogType::Exception);
    Texture2D rgba(8, 8, TextureFormat::RGBA32, true), small(4, 4), r8(8, 8, TextureFormat::R8);
    // Layers 0 and 1 exist, and level 0 alone, as no chain was asked for.
    Texture2DArray array(8, 8, 2, TextureFormat::RGBA32, false);
    rgba.Fill(Color::red);
    struct Case {
        const char* what;
        bool ok;
    };
    // The calls run here, while the table is filled. The 8 x 8 chain has levels 0 to 3, so level 4
    // is past its end, and the region case reaches 6 + 4 = 10 in a texture 8 wide.
    const Case cases[] = {
        {"format", Graphics::CopyTexture(rgba, 0, 0, r8, 0, 0)},
        {"size", Graphics::CopyTexture(rgba, 0, 0, small, 0, 0)},
        {"level", Graphics::CopyTexture(rgba, 0, 4, small, 0, 0)},
        {"element of a 2D texture", Graphics::CopyTexture(rgba, 1, 0, array, 0, 0)},
        {"layer", Graphics::CopyTexture(rgba, 0, 0, array, 2, 0)},
        {"array level", Graphics::CopyTexture(rgba, 0, 1, array, 0, 1)},
        {"region", Graphics::CopyTexture(rgba, 0, 0, 6, 6, 4, 4, array, 0, 0, 0, 0)},
        {"negative region", Graphics::CopyTexture(rgba, 0, 0, -1, 0, 2, 2, array, 0, 0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.ok) << c.what;
    // One message per refusal: a silent refusal or a doubled report would break the count.
    EXPECT_EQ(lines.size(), std::size(cases));
    for (const auto& l : lines) EXPECT_EQ(l.rfind("CopyTexture: ", 0), 0u) << l;
    // The source is solid red, so even a partly done copy would leave non-zero bytes here.
    for (uint8_t b : array.GetMipData(0, 0)) ASSERT_EQ(b, 0);
    // The handler holds a reference to `lines`, so it must be removed before that vector goes
    // away.
    Log::messageReceived().Unsubscribe(sub);
}

}  // namespace
