/*
 * Exercises the image helpers with real pixel data and files under the test's data folder:
 * shrinking, saving and loading PNG, reading a render target back, and fitting a JPEG into the
 * byte limit. Results of one helper are fed to another, so a saved texture is loaded again and the
 * encoded bytes go through the signature check, the decoder and the validator. The fixture mutes
 * stderr logging around each test, as several inputs are meant to be refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/math/random.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "src/core/generic.h"
#include "src/core/validation_helpers.h"
#include "tests/support/engine_fixture.h"

namespace bw {
namespace {

using engine::Texture2D;

class GenericImagesTest : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::SetStderrEnabled(false);
    }
    // Runs even when an ASSERT ends the test early, so logging is switched back on for whatever
    // test comes next.
    void TearDown() override {
        engine::Log::SetStderrEnabled(true);
        EngineTest::TearDown();
    }
};

TEST_F(GenericImagesTest, ResizeLeavesItsInputAlone) {
    auto tall = std::make_shared<Texture2D>(300, 3000);
    tall->Fill(engine::Color::blue);
    auto resized = Generic::ResizeTexture2D(tall, 1024);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->width(), 300);
    EXPECT_EQ(resized->height(), 1024);
    EXPECT_EQ(resized->GetPixel32(150, 500).b, 255);
    EXPECT_EQ(tall->height(), 3000);

    auto small = std::make_shared<Texture2D>(1024, 300);
    // Compares the shared pointers, not the pixels: a texture whose sides are at most 1024 is
    // returned as it is, without a copy.
    EXPECT_EQ(Generic::ResizeTexture2D(small, 1024), small);
}

TEST_F(GenericImagesTest, ImagesFromFiles) {
    Texture2D red(4, 3);
    red.Fill(engine::Color::red);
    std::filesystem::path png = dataDir() / "Textures" / "PlayerTexture.png";
    ASSERT_TRUE(Generic::SaveTexture2DToFileAsPNG(png, red));
    auto loaded = Generic::GetImageFromPath(png);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 4);
    EXPECT_EQ(loaded->height(), 3);
    EXPECT_EQ(loaded->GetPixel32(1, 1).r, 255);

    std::filesystem::path tiny = dataDir() / "tiny.jpg";
    ASSERT_TRUE(engine::Files::WriteAtomic(tiny, std::string("\xFF\xD8\xFF", 3)));
    EXPECT_FALSE(Generic::GetImageFromPath(tiny));
    // The right signature but no image behind it.
    ASSERT_TRUE(engine::Files::WriteAtomic(tiny, std::string("\xFF\xD8\xFF\xE1garbage", 11)));
    EXPECT_FALSE(Generic::GetImageFromPath(tiny));
    EXPECT_FALSE(Generic::GetImageFromPath(dataDir() / "missing.png"));
    // The parent of this path is a regular file, so the folder cannot be created and the save
    // reports false.
    EXPECT_FALSE(Generic::SaveTexture2DToFileAsPNG(tiny / "below_a_file.png", red));

    // A render target is saved at its full size (headless it reads back black) and stops being the target.
    engine::RenderTexture rt(8, 4);
    std::filesystem::path shot = dataDir() / "shot.png";
    Generic::SaveRenderTexture(rt, shot);
    EXPECT_EQ(engine::RenderTexture::active(), nullptr);
    auto saved = Generic::GetImageFromPath(shot);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width(), 8);
    EXPECT_EQ(saved->height(), 4);
}

TEST_F(GenericImagesTest, JpegOfTheCustomTextureFitsTheLimit) {
    // Noise compresses badly, so the ladder has to step down from quality 90.
    Texture2D noise(512, 512);
    engine::Random rng(7);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
            noise.SetPixel32(
                x, y,
                {uint8_t(rng.Range(0, 256)), uint8_t(rng.Range(0, 256)), uint8_t(rng.Range(0, 256)), 255});
    // Makes sure the first quality step is too big; otherwise the check below could pass without
    // the ladder stepping down.
    EXPECT_GT(noise.EncodeToJPG(90).size(), size_t(ValidationHelpers::customPlayerTextureMaxBytes));
    auto bytes = Generic::Texture2DToJpgEncodedByteArray(noise);
    ASSERT_TRUE(bytes);
    // The ladder may hand back an oversized quality-20 result, so the limit has to be checked
    // here.
    EXPECT_LE(bytes->size(), size_t(ValidationHelpers::customPlayerTextureMaxBytes));
    EXPECT_TRUE(Generic::CheckBytesAreAcceptableImage(*bytes));

    Texture2D loaded(2, 2);
    ASSERT_TRUE(loaded.LoadImage(*bytes));
    EXPECT_TRUE(ValidationHelpers::ValidateTexture(&loaded, *bytes));
    // A null texture is accepted together with no bytes, as the last line shows, but not with
    // bytes.
    EXPECT_FALSE(ValidationHelpers::ValidateTexture(nullptr, *bytes));
    Texture2D big(1025, 10);
    EXPECT_FALSE(ValidationHelpers::ValidateTexture(&big, *bytes));
    EXPECT_TRUE(ValidationHelpers::ValidateTexture(nullptr, {}));
}

}  // namespace
}  // namespace bw
