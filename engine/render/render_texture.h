#pragma once
#include <memory>

#include "engine/render/detail/gpu.h"
#include "engine/render/texture.h"

namespace engine {

enum class RenderTextureFormat {
    ARGB32,  ///< 8 bits per channel colour (the default colour format)
    R8,      ///< one 8-bit channel
    Depth,   ///< depth only
};

/// A texture cameras and command buffers draw into. With antiAliasing > 1 drawing goes to a multisampled
/// buffer that is resolved into the sampled texture when it is next read (sampled, read back or blitted).
class RenderTexture : public Texture {
public:
    /// depthBits 0 (none), 16, 24 or 32.
    RenderTexture(int width, int height, int depthBits = 24,
                  RenderTextureFormat format = RenderTextureFormat::ARGB32);
    ~RenderTexture() override;

    RenderTextureFormat format() const { return format_; }
    int depth() const { return depthBits_; }
    /// Samples per pixel: 1, 2, 4 or 8 (clamped to what the GPU offers). Takes effect at the next Create.
    int antiAliasing() const { return samples_; }
    void SetAntiAliasing(int samples);
    void SetDepth(int depthBits);
    /// A new size releases the GPU buffers; they are made again at next use.
    void SetSize(int width, int height);

    /// Makes the GPU buffers now (otherwise done at first use). True without a GPU as well.
    bool Create();
    /// Frees the GPU buffers; the texture can be used again (it is created anew).
    void Release();
    bool IsCreated() const { return created_; }

    /// The target ReadPixels reads from; nullptr is the screen.
    static RenderTexture* active();
    static void SetActive(RenderTexture* texture);

    /// Pooled textures for passes that need scratch space in a frame.
    static std::shared_ptr<RenderTexture> GetTemporary(
        int width, int height, int depthBits = 0, RenderTextureFormat format = RenderTextureFormat::ARGB32,
        int antiAliasing = 1);
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);

    unsigned GetNativeTexture() override;

    // Renderer internals.
    /// The framebuffer to draw into (multisampled when antiAliasing > 1); 0 without a GPU.
    unsigned drawFramebuffer();
    /// The framebuffer holding the resolved colour; resolves pending multisampled drawing first.
    unsigned resolvedFramebuffer();
    /// The depth texture of a single-sampled target with depth (post effects read it); 0 otherwise.
    unsigned depthTexture() const { return depthTex_.valid() ? depthTex_.id : 0; }
    /// Called after drawing into drawFramebuffer: the resolve is due.
    void MarkDrawn() { resolvePending_ = samplesInUse_ > 1; }
    bool isSingleChannel() const override { return format_ == RenderTextureFormat::R8; }
    /// The texture stands for the window's own framebuffer (0): nothing is made for it and it has no texture.
    void SetWindowFramebuffer(bool on);
    bool isWindowFramebuffer() const { return window_; }

private:
    bool EnsureCreated();

    RenderTextureFormat format_;
    int depthBits_;
    int samples_ = 1;
    int samplesInUse_ = 1;
    bool created_ = false;
    bool resolvePending_ = false;
    bool window_ = false;
    detail::GpuHandle colorTex_, depthTex_, fbo_, msaaFbo_, msaaColor_, msaaDepth_, depthRb_;
};

}  // namespace engine
