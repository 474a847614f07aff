#pragma once
#include <cstdint>
#include <string>

namespace engine {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class TextureWrapMode { Repeat, Clamp, Mirror };

/// Base of sampled images. Pixel data lives on the CPU side; the GPU copy is made on first use when a GL
/// context exists (the null backend never makes one).
class Texture {
public:
    Texture() = default;
    Texture(const Texture& other);
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture() = default;

    int width() const { return width_; }
    int height() const { return height_; }
    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode mode);
    TextureWrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(TextureWrapMode mode);

    std::string name;

    /// The GL texture name to sample, with pending changes uploaded; 0 without a GPU.
    virtual unsigned GetNativeTexture() = 0;
    /// True when the texture holds one channel that shaders should read as coverage (glyph atlases).
    virtual bool isSingleChannel() const { return false; }

protected:
    /// Applies filter and wrap to the texture bound at GL_TEXTURE_2D when they changed.
    void ApplySamplerState(bool hasMipmaps);

    int width_ = 0;
    int height_ = 0;
    FilterMode filter_ = FilterMode::Bilinear;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    bool samplerDirty_ = true;
};

}  // namespace engine
