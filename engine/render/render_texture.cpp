/*
 * Manages the GL objects behind a texture that can be drawn into: a single-sampled framebuffer
 * with sampled colour and depth textures, plus a multisampled framebuffer when more than one
 * sample is in use. Setters only store the new value and release the old buffers, so the next
 * request for a framebuffer or texture rebuilds them through EnsureCreated. Drawing goes to
 * drawFramebuffer, the caller then reports it with MarkDrawn, and the next read through
 * resolvedFramebuffer or GetNativeTexture copies the samples across. Temporary textures are
 * recycled through a pool shared by the whole process.
 */
#include "engine/render/render_texture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace engine {

using namespace gl;

namespace {

// Non-owning; the destructor of the texture it points to resets it, so it cannot dangle.
RenderTexture* activeTexture = nullptr;

// The pool keeps its own reference, so a texture outlives the caller that borrowed it and can be
// handed out again while inUse is false.
struct TemporaryEntry {
    std::shared_ptr<RenderTexture> texture;
    bool inUse = false;
};
std::vector<TemporaryEntry>& TemporaryPool() {
    static std::vector<TemporaryEntry> pool;
    return pool;
}

// Rounds down to a supported format: 32 and above give 32F, 24 to 31 give 24, and anything lower
// gives 16. Callers test for zero bits first, because zero would also give 16.
GLenum DepthFormat(int bits) {
    return bits >= 32 ? GL_DEPTH_COMPONENT32F : bits >= 24 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16;
}

// Creating and resolving happen in the middle of passes; the caller's framebuffers are put back.
struct FramebufferRestore {
    GLint draw = 0, read = 0;
    FramebufferRestore() {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &draw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    }
    // Draw and read bindings are put back separately because they can differ, as they do during a
    // resolve.
    ~FramebufferRestore() {
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(draw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
    }
};

// Resetting the handle makes a repeated Release harmless. A handle that is no longer valid is just
// forgotten, without a GL call.
void Delete(detail::GpuHandle& h, void (*del)(GLsizei, const GLuint*)) {
    if (h.valid()) del(1, &h.id);
    h = {};
}

}  // namespace

// Makes no GL objects, so it works before a GPU exists. A Depth target needs a depth buffer, so
// asking for 0 bits gives 16; sizes below 1 become 1.
RenderTexture::RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
    : format_(format),
      depthBits_(format == RenderTextureFormat::Depth ? std::max(depthBits, 16) : depthBits) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

RenderTexture::~RenderTexture() {
    Release();
    if (activeTexture == this) activeTexture = nullptr;
}

void RenderTexture::SetAntiAliasing(int samples) {
    // Rounds down to a power of two from 1 to 8: 3 becomes 2, 6 becomes 4, and 0 or less becomes
    // 1.
    samples = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 1;
    if (samples == samples_) return;
    samples_ = samples;
    Release();
}

void RenderTexture::SetDepth(int depthBits) {
    if (depthBits == depthBits_) return;
    depthBits_ = depthBits;
    Release();
}

void RenderTexture::SetSize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // An unchanged size returns early, keeping both the buffers and the picture in them; a real
    // change loses the contents.
    if (width == width_ && height == height_) return;
    width_ = width;
    height_ = height;
    Release();
}

bool RenderTexture::Create() {
    return EnsureCreated();
}

void RenderTexture::Release() {
    if (detail::GpuAvailable()) {
        Delete(colorTex_, glDeleteTextures);
        Delete(depthTex_, glDeleteTextures);
        Delete(fbo_, glDeleteFramebuffers);
        Delete(msaaFbo_, glDeleteFramebuffers);
        Delete(msaaColor_, glDeleteRenderbuffers);
        Delete(msaaDepth_, glDeleteRenderbuffers);
        Delete(depthRb_, glDeleteRenderbuffers);
    } else {
        colorTex_ = depthTex_ = fbo_ = msaaFbo_ = msaaColor_ = msaaDepth_ = depthRb_ = {};
    }
    created_ = false;
    // The undelivered samples went with the multisampled buffer, so nothing is left to resolve.
    resolvePending_ = false;
}

void RenderTexture::SetWindowFramebuffer(bool on) {
    if (on == window_) return;
    // Also clears created_, which may have been set while no framebuffer existed, so leaving
    // window mode leads to a real build at next use.
    Release();
    window_ = on;
}

// Builds the buffers unless they are there already. Without a GPU, or when standing for the
// window, it reports success with no handles, so callers must test those cases themselves before
// using an id.
bool RenderTexture::EnsureCreated() {
    if (!detail::GpuAvailable() || window_) {
        created_ = true;
        return true;
    }
    // created_ alone is not enough: it is also set when there was no GPU, and then no framebuffer
    // was made.
    if (created_ && fbo_.valid()) return true;
    // Comes before the bindings are saved: deleting a bound framebuffer sets its binding back to
    // 0, so the restore never brings back a deleted id.
    Release();
    FramebufferRestore restore;
    auto gen = [](detail::GpuHandle& h, void (*fn)(GLsizei, GLuint*)) {
        fn(1, &h.id);
        h.generation = detail::GpuGeneration();
    };
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // samples_ keeps the request and samplesInUse_ what is really used: 8 asked on a GPU offering
    // 4 gives 4.
    samplesInUse_ = std::min(samples_, std::max(1, int(maxSamples)));

    const bool depthOnly = format_ == RenderTextureFormat::Depth;
    GLenum internal = format_ == RenderTextureFormat::R8 ? GL_R8 : GL_RGBA8;

    gen(fbo_, glGenFramebuffers);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_.id);
    if (!depthOnly) {
        gen(colorTex_, glGenTextures);
        glBindTexture(GL_TEXTURE_2D, colorTex_.id);
        glTexImage2D(GL_TEXTURE_2D, 0, internal, width_, height_, 0, internal == GL_R8 ? GL_RED : GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        // A new GL texture starts with a mipmapped minifying filter, but only level 0 is allocated
        // here, so the sampler settings must be applied afresh.
        samplerDirty_ = true;
        ApplySamplerState(false);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_.id, 0);
    } else {
        // With no colour attachment, the framebuffer must not name a colour buffer to draw to or
        // read from.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    if (depthBits_ > 0) {
        // A depth texture so post effects and shadow lookups can sample it.
        gen(depthTex_, glGenTextures);
        glBindTexture(GL_TEXTURE_2D, depthTex_.id);
        glTexImage2D(GL_TEXTURE_2D, 0, DepthFormat(depthBits_), width_, height_, 0, GL_DEPTH_COMPONENT,
                     depthBits_ >= 32 ? GL_FLOAT : GL_UNSIGNED_INT, nullptr);
        // Nearest filtering keeps depths of neighbouring texels from being blended, and needs no
        // mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTex_.id, 0);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    // The single-sampled framebuffer stays as the resolve target, so it must be complete before
    // the multisampled one is added. Depth targets skip this step.
    if (ok && samplesInUse_ > 1 && !depthOnly) {
        gen(msaaFbo_, glGenFramebuffers);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_.id);
        gen(msaaColor_, glGenRenderbuffers);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_.id);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samplesInUse_, internal, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_.id);
        if (depthBits_ > 0) {
            gen(msaaDepth_, glGenRenderbuffers);
            glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_.id);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samplesInUse_, DepthFormat(depthBits_), width_,
                                             height_);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_.id);
        }
        ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    } else {
        // Makes drawFramebuffer choose fbo_ and MarkDrawn leave no resolve due, even if samples_
        // is higher.
        samplesInUse_ = 1;
    }
    if (!ok) {
        Log::Error("RenderTexture " + std::to_string(width_) + "x" + std::to_string(height_) +
                   " could not be created on this GPU");
        // Drops the half-built set, so a later use tries again from the start.
        Release();
        return false;
    }
    created_ = true;
    return true;
}

RenderTexture* RenderTexture::active() {
    return activeTexture;
}
void RenderTexture::SetActive(RenderTexture* texture) {
    activeTexture = texture;
}

// Reuses a free entry only when size, depth, format and sample count all match. Nothing is
// cleared, so a reused texture can still hold old pixels.
std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format, int antiAliasing) {
    for (auto& e : TemporaryPool()) {
        auto& t = *e.texture;
        if (!e.inUse && t.width() == width && t.height() == height && t.depth() == depthBits &&
            t.format() == format && t.antiAliasing() == antiAliasing) {
            e.inUse = true;
            return e.texture;
        }
    }
    auto t = std::make_shared<RenderTexture>(width, height, depthBits, format);
    t->SetAntiAliasing(antiAliasing);
    t->name = "Temporary";
    TemporaryPool().push_back({t, true});
    return t;
}

// Frees the entry for reuse; a texture that is not in the pool changes no entry. Above 16 entries,
// free ones that only the pool still references are dropped, so one the caller is still holding
// survives this sweep.
void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    auto& pool = TemporaryPool();
    for (auto& e : pool)
        if (e.texture == texture) e.inUse = false;
    // Keep the pool small: textures of sizes no longer used are dropped.
    if (pool.size() > 16)
        std::erase_if(pool, [](const TemporaryEntry& e) { return !e.inUse && e.texture.use_count() == 1; });
}

unsigned RenderTexture::drawFramebuffer() {
    // EnsureCreated also succeeds without a GPU, hence the separate check after it.
    if (window_ || !EnsureCreated() || !detail::GpuAvailable()) return 0;
    return samplesInUse_ > 1 ? msaaFbo_.id : fbo_.id;
}

unsigned RenderTexture::resolvedFramebuffer() {
    if (window_ || !EnsureCreated() || !detail::GpuAvailable()) return 0;
    if (resolvePending_) {
        resolvePending_ = false;
        FramebufferRestore restore;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_.id);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo_.id);
        // Copies colour only; multisampled depth stays behind. Source and destination rectangles
        // are the same size, as a multisample resolve requires.
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    return fbo_.id;
}

unsigned RenderTexture::GetNativeTexture() {
    if (!detail::GpuAvailable() || window_) return 0;
    // Called for its side effects: it builds the buffers if needed and resolves pending drawing,
    // so the sampled texture is current.
    resolvedFramebuffer();
    // Depth targets have no colour texture, and a failed build leaves none either, so both give 0.
    if (!colorTex_.valid()) return 0;
    glBindTexture(GL_TEXTURE_2D, colorTex_.id);
    ApplySamplerState(false);
    return colorTex_.id;
}

}  // namespace engine
