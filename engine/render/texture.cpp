/*
 * Keeps a texture's filter and wrap settings and passes them to GL. The setters just raise
 * samplerDirty_ on a real change; ApplySamplerState does the GL calls later, when the texture is
 * bound.
 */
#include "engine/render/texture.h"

#include "engine/render/gl.h"

namespace engine {

using namespace gl;

// samplerDirty_ keeps its default of true, so the copy's own GL texture receives these settings on
// first use.
Texture::Texture(const Texture& other)
    : name(other.name),
      width_(other.width_),
      height_(other.height_),
      filter_(other.filter_),
      wrap_(other.wrap_) {}

void Texture::SetFilterMode(FilterMode mode) {
    if (filter_ != mode) samplerDirty_ = true;
    filter_ = mode;
}

void Texture::SetWrapMode(TextureWrapMode mode) {
    if (wrap_ != mode) samplerDirty_ = true;
    wrap_ = mode;
}

void Texture::ApplySamplerState(bool hasMipmaps) {
    if (!samplerDirty_) return;
    samplerDirty_ = false;
    GLint mag = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    // Without mipmaps the minifying filter must not be a mipmap one, or GL treats the texture as
    // incomplete. Trilinear then acts like Bilinear.
    GLint min = mag;
    if (hasMipmaps)
        min = filter_ == FilterMode::Point      ? GL_NEAREST_MIPMAP_NEAREST
              : filter_ == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                : GL_LINEAR_MIPMAP_LINEAR;
    GLint wrap = wrap_ == TextureWrapMode::Repeat  ? GL_REPEAT
                 : wrap_ == TextureWrapMode::Clamp ? GL_CLAMP_TO_EDGE
                                                   : GL_MIRRORED_REPEAT;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

}  // namespace engine
