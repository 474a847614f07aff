#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/detail/gpu.h"

namespace engine {

/// A GPU buffer a material binds by name. GL 3.3 has no storage buffers, so:
/// - Structured: a texture buffer the shader declares as `samplerBuffer <name>` and reads with texelFetch,
/// one
///   vec4 per 16 bytes (a 64-byte matrix is four texels; see bw_FetchMatrix); when the shader has a uniform
///   block of that name instead, the data goes into a uniform buffer (at most 16 KB is portable);
/// - IndirectArguments: five uint32 (index count, instance count, index start, base vertex, start instance)
/// kept
///   on the CPU; an indirect draw with it becomes a plain instanced draw, since GL 3.3 has no indirect draws.
class GraphicsBuffer {
public:
    enum class Target { Structured, IndirectArguments, Constant };

    /// count elements of stride bytes each.
    GraphicsBuffer(Target target, int count, int stride);
    ~GraphicsBuffer();
    GraphicsBuffer(const GraphicsBuffer&) = delete;
    GraphicsBuffer& operator=(const GraphicsBuffer&) = delete;

    Target target() const { return target_; }
    int count() const { return count_; }
    int stride() const { return stride_; }

    /// Copies bytes into the buffer from its start; more than count * stride is cut (logged).
    void SetData(const void* data, size_t bytes);
    template <class T>
    void SetData(const std::vector<T>& values) {
        SetData(values.data(), values.size() * sizeof(T));
    }
    /// Copies bytes to offset; only the changed range goes to the GPU at the next use (a range past the end
    /// is cut, logged).
    void SetData(const void* data, size_t offset, size_t bytes);
    template <class T>
    void GetData(std::vector<T>& out) const {
        out.resize(data_.size() / sizeof(T));
        std::memcpy(out.data(), data_.data(), out.size() * sizeof(T));
    }
    const std::vector<uint8_t>& data() const { return data_; }

    /// Frees the GPU copy and the data; the buffer is then empty (count 0).
    void Release();
    bool IsValid() const { return count_ > 0; }

    // Renderer internals: the texture buffer's texture, or the uniform buffer, uploading changes first.
    unsigned GetTextureBuffer();
    unsigned GetUniformBuffer();

private:
    Target target_;
    int count_;
    int stride_;
    std::vector<uint8_t> data_;
    bool dirty_ = true;
    size_t dirtyBegin_ = 0, dirtyEnd_ = 0;  // bytes changed since the last upload, when not all of them
    detail::GpuHandle buffer_, texture_;
    bool uploadedAsUniform_ = false;
};

}  // namespace engine
