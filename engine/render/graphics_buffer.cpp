/*
 * Keeps the buffer's bytes in CPU memory and copies them to GL lazily. SetData changes only the
 * CPU copy and notes what is stale: everything (dirty_) or one byte range. GetTextureBuffer and
 * GetUniformBuffer create the GL objects on first use, upload what is stale and return the id, or
 * 0 without a GPU or data. Both share one GL buffer, so switching between them recreates it.
 */
#include "engine/render/graphics_buffer.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl.h"

namespace engine {

using namespace gl;

// A negative count becomes 0 and a stride below 1 becomes 1, so the size computed below cannot be
// negative. The contents start as zeros.
GraphicsBuffer::GraphicsBuffer(Target target, int count, int stride)
    : target_(target), count_(std::max(count, 0)), stride_(std::max(stride, 1)) {
    if (target == Target::Structured && stride_ % 4 != 0)
        Log::Warning("GraphicsBuffer: a structured buffer's stride should be a multiple of 4 bytes");
    data_.assign(size_t(count_) * size_t(stride_), 0);
}

GraphicsBuffer::~GraphicsBuffer() {
    Release();
}

void GraphicsBuffer::SetData(const void* data, size_t bytes) {
    if (bytes > data_.size()) {
        Log::Error("GraphicsBuffer::SetData: " + std::to_string(bytes) + " bytes for a buffer of " +
                   std::to_string(data_.size()));
        bytes = data_.size();
    }
    if (bytes) std::memcpy(data_.data(), data, bytes);
    dirty_ = true;
}

void GraphicsBuffer::SetData(const void* data, size_t offset, size_t bytes) {
    // Comparing with size - offset avoids the overflow that offset + bytes could have; the first
    // test keeps that subtraction from wrapping. In a 64-byte buffer, 32 bytes at offset 48 are
    // cut to 16.
    if (offset > data_.size() || bytes > data_.size() - offset) {
        Log::Error("GraphicsBuffer::SetData: " + std::to_string(bytes) + " bytes at " +
                   std::to_string(offset) + " for a buffer of " + std::to_string(data_.size()));
        offset = std::min(offset, data_.size());
        bytes = data_.size() - offset;
    }
    if (!bytes) return;
    std::memcpy(data_.data() + offset, data, bytes);
    if (dirty_) return;  // all of it goes up anyway
    if (dirtyBegin_ == dirtyEnd_) {
        dirtyBegin_ = offset;
        dirtyEnd_ = offset + bytes;
    } else {
        // A single range covers all partial writes: bytes 0 to 16 and then 48 to 64 make the next
        // upload send 0 to 64.
        dirtyBegin_ = std::min(dirtyBegin_, offset);
        dirtyEnd_ = std::max(dirtyEnd_, offset + bytes);
    }
}

void GraphicsBuffer::Release() {
    if (buffer_.valid()) glDeleteBuffers(1, &buffer_.id);
    if (texture_.valid()) glDeleteTextures(1, &texture_.id);
    buffer_ = texture_ = {};
    // With no data left, both Get functions return 0 and later SetData calls are cut to nothing.
    data_.clear();
    count_ = 0;
}

unsigned GraphicsBuffer::GetTextureBuffer() {
    if (!detail::GpuAvailable() || data_.empty()) return 0;
    if (!buffer_.valid() || uploadedAsUniform_) {
        if (buffer_.valid()) glDeleteBuffers(1, &buffer_.id);
        buffer_ = {};
        glGenBuffers(1, &buffer_.id);
        buffer_.generation = detail::GpuGeneration();
        // A new buffer has no storage and is not attached to the texture yet; only the full upload
        // below does both.
        dirty_ = true;
        uploadedAsUniform_ = false;
    }
    if (!texture_.valid()) {
        texture_ = {};
        glGenTextures(1, &texture_.id);
        texture_.generation = detail::GpuGeneration();
        dirty_ = true;
    }
    if (dirty_) {
        dirty_ = false;
        dirtyBegin_ = dirtyEnd_ = 0;
        glBindBuffer(GL_TEXTURE_BUFFER, buffer_.id);
        glBufferData(GL_TEXTURE_BUFFER, GLsizeiptr(data_.size()), data_.data(), GL_DYNAMIC_DRAW);
        glBindTexture(GL_TEXTURE_BUFFER, texture_.id);
        // A stride that is a multiple of 16 gives four floats per texel, any other gives one:
        // stride 64 takes 4 texels per element, stride 12 takes 3.
        glTexBuffer(GL_TEXTURE_BUFFER, stride_ % 16 == 0 ? GL_RGBA32F : GL_R32F, buffer_.id);
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
    } else if (dirtyEnd_ > dirtyBegin_) {
        glBindBuffer(GL_TEXTURE_BUFFER, buffer_.id);
        // The storage stays the same, so the texture remains attached and needs no new glTexBuffer
        // call.
        glBufferSubData(GL_TEXTURE_BUFFER, GLintptr(dirtyBegin_), GLsizeiptr(dirtyEnd_ - dirtyBegin_),
                        data_.data() + dirtyBegin_);
        glBindBuffer(GL_TEXTURE_BUFFER, 0);
        dirtyBegin_ = dirtyEnd_ = 0;
    }
    return texture_.id;
}

unsigned GraphicsBuffer::GetUniformBuffer() {
    if (!detail::GpuAvailable() || data_.empty()) return 0;
    if (!buffer_.valid() || !uploadedAsUniform_) {
        if (buffer_.valid()) glDeleteBuffers(1, &buffer_.id);
        buffer_ = {};
        glGenBuffers(1, &buffer_.id);
        buffer_.generation = detail::GpuGeneration();
        dirty_ = true;
        uploadedAsUniform_ = true;
    }
    // Unlike the texture path, a partial change also uploads the whole buffer here.
    if (dirty_ || dirtyEnd_ > dirtyBegin_) {
        dirty_ = false;
        dirtyBegin_ = dirtyEnd_ = 0;
        glBindBuffer(GL_UNIFORM_BUFFER, buffer_.id);
        glBufferData(GL_UNIFORM_BUFFER, GLsizeiptr(data_.size()), data_.data(), GL_DYNAMIC_DRAW);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    }
    return buffer_.id;
}

}  // namespace engine
