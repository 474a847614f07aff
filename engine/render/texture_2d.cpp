/*
 * Holds an image in CPU memory, edits, loads, encodes and resizes it there, and uploads it to GL
 * when it is next asked for. Row 0 is the bottom row, so loading and encoding flip between this
 * order and the top-first order of image files. Pixel setters change data_ alone; Apply then marks
 * the GL copy and the mip levels as out of date, and GetNativeTexture does the upload. Lower mip
 * levels are derived from level 0 unless mipData handed one out for editing.
 */
#include "engine/render/texture_2d.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// Decoding through the reference decoders, which their projects fuzz continuously; stb only writes and
// resizes (its decoder crashes on damaged JPEG data).
#include <jpeglib.h>
#include <png.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/detail/mip_levels.h"
#include "engine/render/gl.h"

namespace engine {

using namespace gl;

namespace {

// RGB24 takes 4 bytes as well: its fourth byte is written as 255, so it uploads along the same
// path as RGBA32.
int BytesPerPixel(TextureFormat f) {
    return f == TextureFormat::R8 || f == TextureFormat::Alpha8 ? 1 : 4;
}

// Callback for the stb writers, which may deliver a file in several pieces; context is the output
// vector.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* bytes = static_cast<uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

enum class ImageKind { None, Png, Jpeg };

// Goes by the leading signature bytes, not by a file name. The size test comes first so that
// memcmp stays inside short input.
ImageKind KindOf(std::span<const uint8_t> bytes) {
    static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr uint8_t kJpeg[] = {0xFF, 0xD8, 0xFF};
    if (bytes.size() >= sizeof kPng && std::memcmp(bytes.data(), kPng, sizeof kPng) == 0)
        return ImageKind::Png;
    if (bytes.size() >= sizeof kJpeg && std::memcmp(bytes.data(), kJpeg, sizeof kJpeg) == 0)
        return ImageKind::Jpeg;
    return ImageKind::None;
}

// PNG stores its sizes with the highest byte first: 00 00 01 00 is 256.
uint32_t BigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// PNG through libpng's simplified reader: top row first, RGBA.
bool DecodePng(std::span<const uint8_t> bytes, std::vector<uint8_t>& rgba, std::string& why) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        // The format must be set before PNG_IMAGE_SIZE, which works out the buffer size from it.
        // The row stride of 0 below means tightly packed rows.
        image.format = PNG_FORMAT_RGBA;
        rgba.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return true;
    }
    why = std::string("the PNG data is damaged and cannot be decoded (") + image.message + ")";
    png_image_free(&image);
    return false;
}

// libjpeg reports errors through a callback that must not return: it jumps back to ReadJpeg.
struct JpegReader {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX] = {};
};

// libjpeg knows just the info struct, so client_data leads back to the reader that holds the jump
// buffer. The message is formatted before the jump, since ReadJpeg reports it afterwards.
[[noreturn]] void JpegFail(j_common_ptr info) {
    auto* reader = static_cast<JpegReader*>(info->client_data);
    (*info->err->format_message)(info, reader->message);
    std::longjmp(reader->jump, 1);
}

void JpegQuiet(j_common_ptr, int) {}

// Reads the size from the header; with rgba also decodes the picture (top row first, RGBA), which the
// caller has checked against the size limit.
bool ReadJpeg(std::span<const uint8_t> bytes, int& width, int& height, std::vector<uint8_t>* rgba,
              std::string& why) {
    JpegReader reader;
    reader.info.err = jpeg_std_error(&reader.errors);
    reader.errors.error_exit = JpegFail;
    reader.errors.emit_message = JpegQuiet;  // warnings about damaged data: what decodes is still used
    // The error handler and client_data are in place before any other libjpeg call, because each
    // of those may end in JpegFail.
    reader.info.client_data = &reader;
    // Nothing with a destructor lives between here and the jumps back.
    if (setjmp(reader.jump)) {
        jpeg_destroy_decompress(&reader.info);
        why = std::string("the JPEG data is damaged and cannot be decoded (") + reader.message + ")";
        return false;
    }
    jpeg_create_decompress(&reader.info);
    jpeg_mem_src(&reader.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&reader.info, TRUE);
    width = int(std::min<JDIMENSION>(reader.info.image_width, INT_MAX));
    height = int(std::min<JDIMENSION>(reader.info.image_height, INT_MAX));
    if (rgba) {
        // Has libjpeg write four bytes per pixel with opaque alpha, matching the row step of width
        // * 4 below.
        reader.info.out_color_space = JCS_EXT_RGBA;
        jpeg_start_decompress(&reader.info);
        rgba->resize(size_t(width) * size_t(height) * 4);
        // libjpeg advances output_scanline itself, so it serves both as loop counter and as index
        // of the next row.
        while (reader.info.output_scanline < reader.info.output_height) {
            JSAMPROW row = rgba->data() + size_t(reader.info.output_scanline) * size_t(width) * 4;
            jpeg_read_scanlines(&reader.info, &row, 1);
        }
        jpeg_finish_decompress(&reader.info);
    }
    jpeg_destroy_decompress(&reader.info);
    return true;
}

std::shared_ptr<Texture2D> SolidTexture(Color c, const char* name) {
    auto t = std::make_shared<Texture2D>(4, 4);
    t->name = name;
    t->Fill(c);
    t->Apply(false);
    return t;
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain) {
    Allocate(width, height, format, mipChain);
}

// gpu_ is not copied: two objects owning one GL name would both delete it. The copy uploads its
// own texture on first use.
Texture2D::Texture2D(const Texture2D& other)
    : Texture(other),
      format_(other.format_),
      mipChain_(other.mipChain_),
      bpp_(other.bpp_),
      data_(other.data_),
      mips_(other.mips_),
      mipsStale_(other.mipsStale_),
      customMips_(other.customMips_) {}

Texture2D::~Texture2D() {
    if (gpu_.valid()) glDeleteTextures(1, &gpu_.id);
}

void Texture2D::Allocate(int width, int height, TextureFormat format, bool mipChain) {
    // Sizes below 1 become 1, so data_ holds at least one pixel and the clamps in GetPixel32 have
    // a valid range.
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    format_ = format;
    mipChain_ = mipChain;
    bpp_ = BytesPerPixel(format);
    data_.assign(size_t(width_) * height_ * bpp_, 0);
    // Zeroed pixels would have alpha 0; RGB24 starts as opaque black instead.
    if (format == TextureFormat::RGB24)
        for (size_t i = 3; i < data_.size(); i += 4) data_[i] = 255;
    mips_.clear();
    mipsStale_ = true;
    customMips_ = false;
    gpuDirty_ = true;
    samplerDirty_ = true;
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
    Allocate(width, height, format, mipChain);
    if (gpu_.valid()) glDeleteTextures(1, &gpu_.id);
    // Clearing the handle makes GetNativeTexture create a new GL texture, which also drops the
    // channel swizzle a one-channel format had set.
    gpu_ = {};
}

// Coordinates outside the image read the nearest edge pixel, whereas SetPixel32 ignores them.
Color32 Texture2D::GetPixel32(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &data_[(size_t(y) * width_ + x) * bpp_];
    switch (format_) {
        case TextureFormat::R8:
            return {p[0], 0, 0, 255};
        case TextureFormat::Alpha8:
            return {255, 255, 255, p[0]};
        default:
            return {p[0], p[1], p[2], p[3]};
    }
}

Color Texture2D::GetPixel(int x, int y) const {
    return Color(GetPixel32(x, y));
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    // Pixel centres lie at half steps, hence the -0.5. With width 4, u = 0.5 gives fx = 1.5, an
    // even mix of pixels 1 and 2. At u = 0, fx is -0.5 and x0 is -1, which GetPixel clamps, so the
    // edge colour comes out unmixed. The wrap mode plays no part.
    float fx = std::clamp(u, 0.f, 1.f) * width_ - 0.5f;
    float fy = std::clamp(v, 0.f, 1.f) * height_ - 0.5f;
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    Color a = Color::Lerp(GetPixel(x0, y0), GetPixel(x0 + 1, y0), tx);
    Color b = Color::Lerp(GetPixel(x0, y0 + 1), GetPixel(x0 + 1, y0 + 1), tx);
    return Color::Lerp(a, b, ty);
}

// Changes the CPU copy alone; call Apply once after a batch of edits to have it uploaded.
void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &data_[(size_t(y) * width_ + x) * bpp_];
    switch (format_) {
        case TextureFormat::R8:
            p[0] = c.r;
            break;
        case TextureFormat::Alpha8:
            p[0] = c.a;
            break;
        case TextureFormat::RGB24:
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            break;
        case TextureFormat::RGBA32:
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            break;
    }
}

void Texture2D::SetPixel(int x, int y, Color c) {
    SetPixel32(x, y, Color32(c));
}

std::vector<Color> Texture2D::GetPixels() const {
    std::vector<Color> out;
    out.reserve(size_t(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(GetPixel(x, y));
    return out;
}

std::vector<Color32> Texture2D::GetPixels32() const {
    std::vector<Color32> out;
    out.reserve(size_t(width_) * height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.push_back(GetPixel32(x, y));
    return out;
}

bool Texture2D::SetPixels(const std::vector<Color>& pixels) {
    // The count must match exactly, and nothing is written otherwise. Pixels come row by row from
    // the bottom: in a 4x2 texture, index 5 is x = 1, y = 1.
    if (pixels.size() != size_t(width_) * height_) {
        Log::Error("Texture2D::SetPixels: " + std::to_string(pixels.size()) + " pixels for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel(x, y, pixels[size_t(y) * width_ + x]);
    return true;
}

bool Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != size_t(width_) * height_) {
        Log::Error("Texture2D::SetPixels32: " + std::to_string(pixels.size()) + " pixels for a " +
                   std::to_string(width_) + "x" + std::to_string(height_) + " texture");
        return false;
    }
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel32(x, y, pixels[size_t(y) * width_ + x]);
    return true;
}

void Texture2D::Fill(Color color) {
    Color32 c(color);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) SetPixel32(x, y, c);
}

void Texture2D::Apply(bool updateMipmaps) {
    gpuDirty_ = true;
    // Passing false keeps levels edited through mipData. Passing true gives them up, and they are
    // derived from level 0 again.
    if (updateMipmaps || !customMips_) {
        mipsStale_ = true;
        customMips_ = false;
    }
}

int Texture2D::mipmapCount() const {
    return mipChain_ ? detail::MipCount(width_, height_) : 1;
}

void Texture2D::EnsureMips() const {
    if (!mipsStale_) return;
    mipsStale_ = false;
    // Level 0 lives in data_, so mips_ is one shorter than the chain and level m sits at mips_[m -
    // 1].
    mips_.resize(size_t(mipmapCount() - 1));
    const std::vector<uint8_t>* above = &data_;
    for (int m = 1; m < mipmapCount(); ++m) {
        // Each level is averaged from the one above it, so the order from large to small matters.
        // The resize above settles the vector's storage first, which keeps the pointer in above
        // valid through the loop.
        mips_[size_t(m - 1)] = detail::DownsampleBox(*above, detail::MipSize(width_, m - 1),
                                                     detail::MipSize(height_, m - 1), bpp_);
        above = &mips_[size_t(m - 1)];
    }
}

// level must be below mipmapCount(); without a mip chain that leaves level 0.
const std::vector<uint8_t>& Texture2D::GetMipData(int level) const {
    if (level == 0) return data_;
    EnsureMips();
    return mips_[size_t(level - 1)];
}

std::vector<uint8_t>& Texture2D::mipData(int level) {
    gpuDirty_ = true;
    if (level == 0) return data_;
    // Fills all levels before one is handed out, so those the caller leaves alone hold derived
    // data. customMips_ then makes the upload use these levels instead of having GL generate them.
    EnsureMips();
    customMips_ = true;
    return mips_[size_t(level - 1)];
}

bool Texture2D::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    std::vector<uint8_t> out(size_t(width) * height * bpp_);
    // Resamples into a separate buffer, so a failure leaves the texture as it was. Strides of 0
    // mean packed rows.
    if (!stbir_resize_uint8(data_.data(), width_, height_, 0, out.data(), width, height, 0, bpp_)) {
        Log::Error("Texture2D::Resize failed");
        return false;
    }
    width_ = width;
    height_ = height;
    data_ = std::move(out);
    // The size has changed, so the old GL texture is dropped and GetNativeTexture makes another.
    if (gpu_.valid()) glDeleteTextures(1, &gpu_.id);
    gpu_ = {};
    gpuDirty_ = true;
    samplerDirty_ = true;
    return true;
}

bool Texture2D::LoadImage(std::span<const uint8_t> bytes) {
    std::string why;
    int w = 0, h = 0;
    // Size and type are settled before decoding, so the decoders below get a known kind of image
    // within kMaxImageSize.
    if (!CheckImage(bytes, &w, &h, &why)) {
        Log::Error("Texture2D::LoadImage: " + why);
        return false;
    }
    std::vector<uint8_t> rgba;
    const bool decoded =
        KindOf(bytes) == ImageKind::Png ? DecodePng(bytes, rgba, why) : ReadJpeg(bytes, w, h, &rgba, why);
    if (!decoded) {
        Log::Error("Texture2D::LoadImage: " + why);
        return false;
    }
    // Reached only after decoding has succeeded, so a damaged file leaves the old picture in
    // place. The format becomes RGBA32 whatever it was; the mip chain setting is kept.
    Reinitialize(w, h, TextureFormat::RGBA32, mipChain_);
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&data_[size_t(y) * row], rgba.data() + size_t(h - 1 - y) * row, row);
    Apply();
    return true;
}

bool Texture2D::CheckImage(std::span<const uint8_t> bytes, int* width, int* height, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (bytes.empty()) return fail("no data");
    const ImageKind kind = KindOf(bytes);
    if (kind == ImageKind::None) return fail("not a PNG or JPEG image");
    // The header alone, so a small file declaring a huge picture is refused before anything is allocated.
    int64_t w = 0, h = 0;
    if (kind == ImageKind::Png) {
        // After the 8 signature bytes and a 4-byte chunk length come the name IHDR at 12, the
        // width at 16 and the height at 20, so 24 bytes are needed.
        if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0)
            return fail("the PNG header is damaged");
        w = BigEndian32(bytes.data() + 16);
        h = BigEndian32(bytes.data() + 20);
    } else {
        int jw = 0, jh = 0;
        std::string why;
        // With a null buffer ReadJpeg stops after the header and decodes no pixels.
        if (!ReadJpeg(bytes, jw, jh, nullptr, why)) return fail(why);
        w = jw, h = jh;
    }
    if (w < 1 || h < 1 || w > kMaxImageSize || h > kMaxImageSize)
        return fail(std::to_string(w) + " x " + std::to_string(h) + " pixels is larger than " +
                    std::to_string(kMaxImageSize) + " x " + std::to_string(kMaxImageSize));
    if (width) *width = int(w);
    if (height) *height = int(h);
    return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const {
    // Top row first for the file; one channel formats widen to RGBA so every viewer shows them alike.
    std::vector<uint8_t> rgba(size_t(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Color32 c = GetPixel32(x, y);
            // Bottom row y = 0 goes to the last row of the output.
            uint8_t* p = &rgba[(size_t(height_ - 1 - y) * width_ + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    std::vector<uint8_t> out;
    stbi_write_png_to_func(AppendBytes, &out, width_, height_, 4, rgba.data(), width_ * 4);
    return out;
}

std::vector<uint8_t> Texture2D::EncodeToJPG(int quality) const {
    std::vector<uint8_t> rgb(size_t(width_) * height_ * 3);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            Color32 c = GetPixel32(x, y);
            uint8_t* p = &rgb[(size_t(height_ - 1 - y) * width_ + x) * 3];
            // JPEG has no alpha: it is dropped, not blended, so transparent pixels show their
            // stored colour.
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func(AppendBytes, &out, width_, height_, 3, rgb.data(), std::clamp(quality, 1, 100));
    return out;
}

std::shared_ptr<Texture2D> Texture2D::LoadFromFile(const std::filesystem::path& path) {
    std::string why;
    auto text = Files::ReadText(path, &why);
    if (!text) {
        Log::Error("Texture file " + path.string() + " cannot be read: " + why);
        return nullptr;
    }
    // The 2x2 size is a placeholder that LoadImage replaces. If it fails, its own message gives
    // the reason and the one below adds the path.
    auto tex = std::make_shared<Texture2D>(2, 2);
    tex->name = path.stem().string();
    auto* bytes = reinterpret_cast<const uint8_t*>(text->data());
    if (!tex->LoadImage({bytes, text->size()})) {
        Log::Error("Texture file is not a readable PNG or JPEG: " + path.string());
        return nullptr;
    }
    return tex;
}

bool Texture2D::SavePNG(const std::filesystem::path& path) const {
    auto png = EncodeToPNG();
    // The encoder's result is judged by its output: no bytes means it failed, and the file on disk
    // is not touched.
    if (png.empty()) {
        Log::Error("PNG encoding failed for " + path.string());
        return false;
    }
    return Files::WriteAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

void Texture2D::ReadPixels(const Rect& source, int destX, int destY, bool) {
    int sx = int(std::lround(source.x)), sy = int(std::lround(source.y));
    int w = int(std::lround(source.width)), h = int(std::lround(source.height));
    if (w <= 0 || h <= 0) return;
    // One RGBA buffer serves any texture format, as SetPixel32 converts each pixel and drops those
    // that fall outside. The result reaches the GPU after Apply.
    std::vector<uint8_t> rgba(size_t(w) * h * 4, 0);
    detail::ReadActiveTarget(sx, sy, w, h, rgba.data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            SetPixel32(destX + x, destY + y, {p[0], p[1], p[2], p[3]});
        }
}

const std::shared_ptr<Texture2D>& Texture2D::whiteTexture() {
    // Built on the first call and shared by every caller, so an edit to it would show everywhere
    // it is used.
    static auto t = SolidTexture(Color::white, "white");
    return t;
}
const std::shared_ptr<Texture2D>& Texture2D::blackTexture() {
    static auto t = SolidTexture(Color::black, "black");
    return t;
}
const std::shared_ptr<Texture2D>& Texture2D::clearTexture() {
    static auto t = SolidTexture(Color::clear, "clear");
    return t;
}

unsigned Texture2D::GetNativeTexture() {
    if (!detail::GpuAvailable()) return 0;
    if (!gpu_.valid()) {
        gpu_ = {};
        glGenTextures(1, &gpu_.id);
        gpu_.generation = detail::GpuGeneration();
        // A fresh GL texture has neither pixels nor sampler settings, so both flags are raised
        // even when the CPU data did not change.
        gpuDirty_ = true;
        samplerDirty_ = true;
    }
    // Binds on every call, not just for uploads: ApplySamplerState works on the bound texture. It
    // stays bound to the active unit afterwards.
    glBindTexture(GL_TEXTURE_2D, gpu_.id);
    if (gpuDirty_) {
        gpuDirty_ = false;
        // Rows are packed without padding. A one-channel texture 5 pixels wide has 5-byte rows,
        // while GL's default alignment of 4 would step 8 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (bpp_ == 1) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width_, height_, 0, GL_RED, GL_UNSIGNED_BYTE, data_.data());
            // Shaders then sample what GetPixel returns: (r, 0, 0, 1) or (1, 1, 1, a).
            const bool alpha = format_ == TextureFormat::Alpha8;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, alpha ? GL_ONE : GL_RED);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, alpha ? GL_ONE : GL_ZERO);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, alpha ? GL_ONE : GL_ZERO);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, alpha ? GL_RED : GL_ONE);
        } else {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         data_.data());
        }
        // Edited levels are uploaded one by one, since glGenerateMipmap would overwrite them with
        // averages of level 0.
        if (mipChain_ && customMips_) {
            EnsureMips();
            for (int m = 1; m < mipmapCount(); ++m)
                glTexImage2D(GL_TEXTURE_2D, m, bpp_ == 1 ? GL_R8 : GL_RGBA8, detail::MipSize(width_, m),
                             detail::MipSize(height_, m), 0, bpp_ == 1 ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE,
                             mips_[size_t(m - 1)].data());
        } else if (mipChain_) {
            glGenerateMipmap(GL_TEXTURE_2D);
        }
    }
    ApplySamplerState(mipChain_);
    return gpu_.id;
}

}  // namespace engine
