/*
 * Checks Texture2D from encoded bytes to pixels and back: PNG and JPEG round trips, refusal of
 * damaged or oversized images, pixel access by format, and scaling. Gradient supplies the
 * pictures, and results are compared with its pixels or with a copy taken beforehand. A refused
 * image has to leave the size and pixels of the target as they were. Error texts are gathered
 * through a log subscription that ends before the vector it fills goes out of scope.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/texture_2d.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// A picture whose rows and columns all differ, so flips and swaps show.
std::shared_ptr<Texture2D> Gradient(int w, int h) {
    // Both sides must be at least 2, since the ramps divide by w - 1 and h - 1. With w = 16,
    // column 1 gets 17 and column 15 gets 255. The fixed blue of 77 and alpha of 200 reveal
    // swapped channels or lost alpha.
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            t->SetPixel32(x, y, Color32(uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 77, 200));
    return t;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    // A file that can't be read gives empty bytes and no failure here; a case using it then fails
    // on its expected reason.
    const std::string text = Files::ReadText(path).value_or("");
    return {text.begin(), text.end()};
}

using TextureTest = bwtest::EngineTest;

TEST_F(TextureTest, PngRoundTripKeepsEveryPixelAndTheRowOrder) {
    auto src = Gradient(16, 8);
    auto png = src->EncodeToPNG();
    // The PNG signature alone is 8 bytes, with the letters PNG from byte 1.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
    // Starts at 1 x 1, so LoadImage has to take the size from the data.
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    ASSERT_EQ(back.width(), 16);
    ASSERT_EQ(back.height(), 8);
    EXPECT_EQ(back.GetPixels32(), src->GetPixels32());
}

TEST_F(TextureTest, JpegQualityTradesSizeForFidelity) {
    auto src = Gradient(64, 64);
    auto low = src->EncodeToJPG(10), high = src->EncodeToJPG(95);
    EXPECT_LT(low.size(), high.size());
    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(high));
    const Color32 a = src->GetPixel32(40, 10), b = back.GetPixel32(40, 10);
    // JPEG is lossy, so even high quality is compared with a tolerance. The source alpha was 200
    // and comes back as 255.
    EXPECT_NEAR(a.r, b.r, 8);
    EXPECT_NEAR(a.g, b.g, 8);
    EXPECT_EQ(b.a, 255) << "JPEG has no alpha";
}

TEST_F(TextureTest, BadImageDataLeavesTheTextureUnchanged) {
    auto t = Gradient(4, 4);
    const auto before = t->GetPixels32();
    // No data at all, a PNG signature that goes wrong after four bytes, and bytes of no known
    // format.
    const std::vector<std::vector<uint8_t>> bad = {
        {}, {0x89, 'P', 'N', 'G', 1, 2, 3}, std::vector<uint8_t>(100, 0xAB)};
    for (const auto& bytes : bad) {
        EXPECT_FALSE(t->LoadImage(bytes));
        EXPECT_EQ(t->width(), 4);
        EXPECT_EQ(t->GetPixels32(), before);
    }
    // A truncated real PNG as well.
    auto png = Gradient(32, 32)->EncodeToPNG();
    // Cutting in half keeps the valid start, so the failure comes after the format has been
    // recognised.
    png.resize(png.size() / 2);
    EXPECT_FALSE(t->LoadImage(png));
    EXPECT_EQ(t->GetPixels32(), before);
    EXPECT_EQ(Texture2D::LoadFromFile(dataDir() / "missing.png"), nullptr);
}

// Files that crashed the decoder or made it allocate gigabytes, through the loader's real entry point: each
// is refused with a reason before anything large is allocated.
TEST_F(TextureTest, HostileFilesAreRefusedWithAReason) {
    const std::filesystem::path hostile = std::filesystem::path(BLADEWORK_TEST_DATA_DIR) / "hostile";
    // Takes the bytes by value, so one encoded picture can serve several cases. The PNG header
    // checksum is not redone, so the reason expected for those cases has to come from the size and
    // not from the checksum.
    auto patched = [](std::vector<uint8_t> bytes, size_t at, uint32_t width, uint32_t height, bool twoBytes) {
        // Both formats store the high byte first. 8193 is 0x2001, so a PNG gets 0, 0, 0x20, 0x01;
        // 20000 is 0x4E20, so a JPEG gets 0x4E, 0x20.
        auto put = [&](size_t i, uint32_t v) {
            if (twoBytes) {
                bytes[i] = uint8_t(v >> 8), bytes[i + 1] = uint8_t(v);
            } else {
                for (int k = 0; k < 4; ++k) bytes[i + k] = uint8_t(v >> (24 - 8 * k));
            }
        };
        put(at, twoBytes ? height : width);  // JPEG gives the height first, PNG the width
        put(at + (twoBytes ? 2 : 4), twoBytes ? width : height);
        return bytes;
    };
    std::vector<uint8_t> jpeg = Gradient(8, 8)->EncodeToJPG(50);
    // Look for the baseline frame header FF C0, starting after the two-byte start marker. From
    // there come 2 bytes of marker, 2 of length and 1 of precision, so the height is at +5 and the
    // width at +7. The last byte patched is at +8, hence the bound of 9.
    size_t sof = 2;
    while (sof + 9 < jpeg.size() && !(jpeg[sof] == 0xFF && jpeg[sof + 1] == 0xC0)) ++sof;
    ASSERT_LT(sof + 9, jpeg.size());
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    // In a PNG the width is at byte 16, after the 8-byte signature and the 4-byte length and
    // 4-byte type of the first chunk. The 8193 x 1 case has few pixels but one side over the
    // limit, so the sides must be checked apart from the pixel count.
    const std::vector<Case> cases = {
        {"png_null_reason.png", FileBytes(hostile / "png_null_reason.png"), "PNG data is damaged"},
        {"neither_png_nor_jpeg.bin", FileBytes(hostile / "neither_png_nor_jpeg.bin"), "not a PNG or JPEG"},
        // Found by the image fuzz target: the old decoder read outside its tables (SEGV).
        {"jpeg_undefined_huffman_table.jpg", FileBytes(hostile / "jpeg_undefined_huffman_table.jpg"),
         "JPEG data is damaged and cannot be decoded (Huffman table"},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a', 16, 0, 16, 0, 0, 0, 0, 0x3B}, "not a PNG or JPEG"},
        {"a JPEG declaring 20000 x 20000", patched(jpeg, sof + 5, 20000, 20000, true),
         "20000 x 20000 pixels"},
        {"a PNG declaring 16000 x 16000", patched(Gradient(4, 4)->EncodeToPNG(), 16, 16000, 16000, false),
         "16000 x 16000 pixels"},
        {"a PNG declaring 8193 x 1", patched(Gradient(4, 4)->EncodeToPNG(), 16, 8193, 1, false),
         "larger than 8192"},
        {"a PNG header only", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, "header is damaged"},
    };
    std::vector<std::string> errors;
    // Keep errors alone, so that other log messages don't disturb the exact counts below.
    const int sub = Log::messageReceived().Subscribe([&](std::string_view m, std::string_view, LogType t) {
        if (t == LogType::Error) errors.emplace_back(m);
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.clear();
        auto t = Gradient(4, 4);
        const auto before = t->GetPixels32();
        EXPECT_FALSE(t->LoadImage(c.bytes));
        EXPECT_EQ(t->GetPixels32(), before);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];

        // Send the same bytes through the file path too. The name is reused, so each case
        // overwrites the file of the one before.
        const std::filesystem::path file = dataDir() / "mod.png";
        ASSERT_TRUE(Files::WriteAtomic(file, std::string(c.bytes.begin(), c.bytes.end())));
        errors.clear();
        EXPECT_EQ(Texture2D::LoadFromFile(file), nullptr);
        // Loading from a file gives two errors where LoadImage gave one; the second names the
        // file, which the decoder's reason can't be relied on to do.
        ASSERT_EQ(errors.size(), 2u);
        EXPECT_NE(errors[1].find(file.string()), std::string::npos) << errors[1];
    }
    // A folder where a texture should be.
    std::filesystem::create_directories(dataDir() / "folder.png");
    errors.clear();
    EXPECT_EQ(Texture2D::LoadFromFile(dataDir() / "folder.png"), nullptr);
    // A folder has no bytes to decode, so a single error is expected here.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("folder"), std::string::npos) << errors[0];
    // The handler refers to `errors`, which is local to this test.
    Log::messageReceived().Unsubscribe(sub);

    // The largest size allowed still loads.
    Texture2D edge(1, 1);
    // One side is at the limit and the other is 2, so the edge is tested without a huge picture.
    EXPECT_TRUE(edge.LoadImage(Texture2D(Texture2D::kMaxImageSize, 2).EncodeToPNG()));
    EXPECT_EQ(edge.width(), Texture2D::kMaxImageSize);
}

TEST_F(TextureTest, SavePngWritesAFileThatLoadsBack) {
    auto src = Gradient(8, 8);
    // Nothing here creates the Textures folder; SavePNG has to cope with that.
    const auto path = dataDir() / "Textures" / "shot.png";
    ASSERT_TRUE(src->SavePNG(path));
    // No temporary file may be left beside the finished one.
    EXPECT_FALSE(Files::Exists(path.string() + ".tmp"));
    auto back = Texture2D::LoadFromFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetPixels32(), src->GetPixels32());
}

TEST_F(TextureTest, PixelAccessClampsReadsIgnoresOutOfRangeWritesAndFollowsTheFormat) {
    Texture2D t(4, 2);
    t.SetPixel(1, 1, Color(1, 0, 0, 1));
    // Outside the 4 x 2 picture, so the write is dropped, unlike a read, which clamps: y = 5 reads
    // row 1.
    t.SetPixel(9, 9, Color::white);
    EXPECT_EQ(t.GetPixel32(1, 1), Color32(255, 0, 0, 255));
    EXPECT_EQ(t.GetPixel32(1, 5), Color32(255, 0, 0, 255)) << "y clamps to the top row";
    // The picture has 4 * 2 = 8 pixels, so an array of 3 is refused.
    EXPECT_FALSE(t.SetPixels32(std::vector<Color32>(3)));

    Texture2D alpha(2, 2, TextureFormat::Alpha8), red(2, 2, TextureFormat::R8),
        rgb(2, 2, TextureFormat::RGB24);
    // One colour goes into three formats to show what the missing channels read back as: white for
    // the colour of Alpha8, 0 for green and blue of R8, and 255 for the alpha of R8 and RGB24.
    for (Texture2D* x : {&alpha, &red, &rgb}) x->SetPixel32(0, 0, Color32(10, 20, 30, 40));
    EXPECT_EQ(alpha.GetPixel32(0, 0), Color32(255, 255, 255, 40));
    EXPECT_EQ(red.GetPixel32(0, 0), Color32(10, 0, 0, 255));
    EXPECT_EQ(rgb.GetPixel32(0, 0), Color32(10, 20, 30, 255));
    EXPECT_EQ(alpha.bytesPerPixel(), 1);
}

TEST_F(TextureTest, ResizeScalesThePictureAndReinitializeClearsIt) {
    auto t = Gradient(64, 32);
    ASSERT_TRUE(t->Resize(16, 8));
    EXPECT_EQ(t->width(), 16);
    // Column 0 now stands for source columns 0 to 3, where red is 0 to 12; column 15 stands for 60
    // to 63, where it is 242 or more. The green check on the top row shows that the rows kept
    // their order.
    EXPECT_LT(t->GetPixel32(0, 4).r, 40);
    EXPECT_GT(t->GetPixel32(15, 4).r, 215);
    EXPECT_GT(t->GetPixel32(8, 7).g, 200);
    t->Reinitialize(3, 3);
    EXPECT_EQ(t->GetPixel32(1, 1), Color32(0, 0, 0, 0));
    // The centre falls between columns 3 and 4, with red 109 and 145: the mean of 127 is about
    // 0.5.
    EXPECT_NEAR(Gradient(8, 8)->GetPixelBilinear(0.5f, 0.5f).r, 0.5f, 0.05f);
}

}  // namespace
