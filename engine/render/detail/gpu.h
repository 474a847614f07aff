#pragma once
// GPU bookkeeping shared by the render module's files; not for game code.
#include <cstdint>

namespace engine::detail {

/// Bumps each time a GL context is created, so resources made in an older context are recreated, never
/// deleted through the wrong context.
uint32_t GpuGeneration();
void BumpGpuGeneration();
/// True when GPU work can be issued (a context exists and is current).
bool GpuAvailable();

/// A GL object name tagged with the context it belongs to.
struct GpuHandle {
    unsigned id = 0;
    uint32_t generation = 0;
    bool valid() const { return id != 0 && generation == GpuGeneration() && GpuAvailable(); }
};

}  // namespace engine::detail

namespace engine::detail {
/// Reads RGBA8 pixels (rows from the bottom) of the active read target: RenderTexture::active() or the
/// screen. False without a GPU.
bool ReadActiveTarget(int x, int y, int width, int height, uint8_t* rgba);
}  // namespace engine::detail
