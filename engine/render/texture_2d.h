#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/render/detail/gpu.h"
#include "engine/render/texture.h"

namespace engine {

enum class TextureFormat {
    RGBA32,  ///< 8 bits per channel
    RGB24,   ///< stored as RGBA with alpha 1
    R8,      ///< one channel, read back as (r, 0, 0, 1)
    Alpha8,  ///< one channel of coverage, read back as (1, 1, 1, a)
};

/// A 2D image readable and writable on the CPU. Rows run bottom to top (y = 0 is the bottom row, as texture
/// coordinates run); PNG and JPEG files are flipped on the way in and out. Changes reach the GPU at Apply.
class Texture2D : public Texture {
public:
    Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);
    Texture2D(const Texture2D& other);
    ~Texture2D() override;

    TextureFormat format() const { return format_; }
    bool mipChain() const { return mipChain_; }

    /// Coordinates are clamped to the image.
    Color GetPixel(int x, int y) const;
    Color32 GetPixel32(int x, int y) const;
    /// Bilinear sample at texture coordinates u, v in 0..1 (clamped).
    Color GetPixelBilinear(float u, float v) const;
    /// Out-of-range coordinates are ignored.
    void SetPixel(int x, int y, Color color);
    void SetPixel32(int x, int y, Color32 color);
    /// Row by row from the bottom.
    std::vector<Color> GetPixels() const;
    std::vector<Color32> GetPixels32() const;
    /// Sizes other than width * height are refused with a log line.
    bool SetPixels(const std::vector<Color>& pixels);
    bool SetPixels32(const std::vector<Color32>& pixels);
    /// Fills every pixel.
    void Fill(Color color);
    /// Raw bytes: 4 per pixel (RGBA) or 1 (R8, Alpha8), rows from the bottom.
    const std::vector<uint8_t>& GetRawTextureData() const { return data_; }
    std::vector<uint8_t>& rawTextureData() { return data_; }
    int bytesPerPixel() const { return bpp_; }

    /// Marks the pixels for upload at next use and rebuilds the mip chain from level 0, when there is one;
    /// with updateMipmaps false, levels written through mipData since the last rebuild are kept.
    void Apply(bool updateMipmaps = true);

    /// Levels of the mip chain: 1 + floor(log2(max(width, height))) with one, else 1. Level m is
    /// max(1, width >> m) x max(1, height >> m).
    int mipmapCount() const;
    /// One level's bytes, rows from the bottom (level 0 is GetRawTextureData). Levels above 0 are
    /// box-filtered from level 0 on first read after an Apply that rebuilds them. Out-of-range levels are the
    /// caller's fault (Graphics::CopyTexture checks them).
    const std::vector<uint8_t>& GetMipData(int level) const;
    /// Writable level; the texture uploads it as it stands at next use.
    std::vector<uint8_t>& mipData(int level);

    /// New size and format with every pixel cleared to (0, 0, 0, 0).
    void Reinitialize(int width, int height, TextureFormat format, bool mipChain);
    void Reinitialize(int width, int height) { Reinitialize(width, height, format_, mipChain_); }
    /// Rescales the picture to the new size (box/bilinear filtering) and applies it.
    bool Resize(int width, int height);

    /// Largest width or height LoadImage accepts: 8192 x 8192 RGBA is 256 MB, already far beyond any texture
    /// the game or a mod needs.
    static constexpr int kMaxImageSize = 8192;

    /// Decodes PNG (libpng) or JPEG (libjpeg) bytes into this texture (size and RGBA32 format taken from the
    /// image) and applies it. Other formats (told by their first bytes) and images wider or taller than
    /// kMaxImageSize are refused from the header, before decoding. Bad data leaves the texture unchanged and
    /// returns false with a log line.
    bool LoadImage(std::span<const uint8_t> bytes);
    /// What LoadImage checks before decoding: PNG or JPEG by their first bytes, a readable header and the
    /// size limit. False with the reason in `error`; the size otherwise.
    static bool CheckImage(std::span<const uint8_t> bytes, int* width, int* height, std::string* error);
    std::vector<uint8_t> EncodeToPNG() const;
    /// quality 1..100.
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
    /// Decodes a PNG or JPEG file; nullptr (logged) when missing or unreadable.
    static std::shared_ptr<Texture2D> LoadFromFile(const std::filesystem::path& path);
    /// Writes a PNG through a temporary file; false (logged) on failure.
    bool SavePNG(const std::filesystem::path& path) const;

    /// Copies the rectangle source (pixels, bottom-left origin) of the active render target
    /// (RenderTexture::active(), else the screen) to (destX, destY) of this texture. Call Apply to upload.
    /// Without a GPU the rectangle reads as transparent black.
    void ReadPixels(const Rect& source, int destX, int destY, bool recalculateMipMaps = true);

    /// Shared 4x4 textures: opaque white, opaque black, (0.5, 0.5, 1) for normals, transparent.
    static const std::shared_ptr<Texture2D>& whiteTexture();
    static const std::shared_ptr<Texture2D>& blackTexture();
    static const std::shared_ptr<Texture2D>& clearTexture();

    unsigned GetNativeTexture() override;
    bool isSingleChannel() const override {
        return format_ == TextureFormat::R8 || format_ == TextureFormat::Alpha8;
    }

private:
    void Allocate(int width, int height, TextureFormat format, bool mipChain);
    void EnsureMips() const;

    TextureFormat format_;
    bool mipChain_;
    int bpp_ = 4;
    std::vector<uint8_t> data_;
    // Levels 1.. of the chain, built on demand; customMips_ while some were written directly.
    mutable std::vector<std::vector<uint8_t>> mips_;
    mutable bool mipsStale_ = true;
    bool customMips_ = false;
    detail::GpuHandle gpu_;
    bool gpuDirty_ = true;
};

}  // namespace engine
