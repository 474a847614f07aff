// Graphics::CopyTexture: level-by-level copies between the CPU sides of 2D textures and texture arrays.
#include <cstring>
#include <string>

#include "engine/core/log.h"
#include "engine/render/detail/mip_levels.h"
#include "engine/render/graphics.h"
#include "engine/render/texture_2d.h"
#include "engine/render/texture_2d_array.h"

namespace engine {

namespace detail {

// Halves an image by averaging 2 x 2 blocks, each channel on its own. The source rows are tightly
// packed, so a row is w * bpp bytes with no padding.
std::vector<uint8_t> DownsampleBox(const std::vector<uint8_t>& src, int w, int h, int bpp) {
    const int nw = MipSize(w, 1), nh = MipSize(h, 1);
    std::vector<uint8_t> out(size_t(nw) * size_t(nh) * size_t(bpp));
    for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x)
            for (int c = 0; c < bpp; ++c) {
                int sum = 0, n = 0;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const int sx = x * 2 + dx, sy = y * 2 + dy;
                        // A source 1 pixel wide or high still gives an output of 1, so the second
                        // sample falls outside and is left out of the average. The sample at dx =
                        // dy = 0 is inside, so n is at least 1 at the division.
                        if (sx >= w || sy >= h) continue;
                        sum += src[(size_t(sy) * size_t(w) + size_t(sx)) * size_t(bpp) + size_t(c)];
                        ++n;
                    }
                // Adding n / 2 rounds to nearest: samples 1, 2, 2, 2 sum to 7, and (7 + 2) / 4
                // gives 2 where plain division would give 1.
                out[(size_t(y) * size_t(nw) + size_t(x)) * size_t(bpp) + size_t(c)] =
                    uint8_t((sum + n / 2) / n);
            }
    return out;
}

}  // namespace detail

namespace {

// A borrowed view of one level. The pointers lead into the texture's own vector, so they hold only
// until that vector is resized or replaced.
struct Level {
    // The level's first byte: `out` only where the level is written.
    const uint8_t* in = nullptr;
    uint8_t* out = nullptr;
    int width = 0, height = 0, bpp = 0;
    TextureFormat format = TextureFormat::RGBA32;
};

// The level's bytes, or none (with the reason) when the texture has no such element or level.
bool FindLevel(Texture& t, int element, int mip, bool write, Level& out, std::string& why) {
    if (auto* t2 = dynamic_cast<Texture2D*>(&t)) {
        if (element != 0 || mip < 0 || mip >= t2->mipmapCount()) {
            why = "a 2D texture has element 0 and levels 0.." + std::to_string(t2->mipmapCount() - 1);
            return false;
        }
        // Only the destination goes through mipData, which makes a Texture2D upload the level at
        // next use. A source is read through GetMipData, which may first build the chain.
        if (write)
            out.in = out.out = t2->mipData(mip).data();
        else
            out.in = t2->GetMipData(mip).data();
        out.bpp = t2->bytesPerPixel();
        out.format = t2->format();
    } else if (auto* ta = dynamic_cast<Texture2DArray*>(&t)) {
        if (element < 0 || element >= ta->depth() || mip < 0 || mip >= ta->mipmapCount()) {
            why = "the array has layers 0.." + std::to_string(ta->depth() - 1) + " and levels 0.." +
                  std::to_string(ta->mipmapCount() - 1);
            return false;
        }
        if (write)
            out.in = out.out = ta->mipData(element, mip).data();
        else
            out.in = ta->GetMipData(element, mip).data();
        out.bpp = ta->bytesPerPixel();
        out.format = ta->format();
    } else {
        why = "only 2D textures and texture arrays are copied";
        return false;
    }
    out.width = detail::MipSize(t.width(), mip);
    out.height = detail::MipSize(t.height(), mip);
    return true;
}

// Touching the far edge is allowed: in a level 4 wide, x = 3 with w = 1 fits and w = 2 does not.
// An empty region passes too, and then the copy succeeds without moving a byte.
bool Inside(int x, int y, int w, int h, const Level& l) {
    return w >= 0 && h >= 0 && x >= 0 && y >= 0 && x + w <= l.width && y + h <= l.height;
}

}  // namespace

bool Graphics::CopyTexture(Texture& src, int srcElement, int srcMip, int srcX, int srcY, int srcWidth,
                           int srcHeight, Texture& dst, int dstElement, int dstMip, int dstX, int dstY) {
    Level from, to;
    std::string why;
    // The source is resolved first, and a failure there short-circuits, so the destination is not
    // opened for writing.
    if (!FindLevel(src, srcElement, srcMip, false, from, why) ||
        !FindLevel(dst, dstElement, dstMip, true, to, why)) {
        Log::Error("CopyTexture: " + why);
        return false;
    }
    // Bytes are moved without conversion, so an equal pixel size is not enough: R8 to Alpha8 is
    // refused although both take 1 byte.
    if (from.format != to.format) {
        Log::Error("CopyTexture: the two textures differ in format");
        return false;
    }
    if (!Inside(srcX, srcY, srcWidth, srcHeight, from) || !Inside(dstX, dstY, srcWidth, srcHeight, to)) {
        Log::Error("CopyTexture: a " + std::to_string(srcWidth) + " x " + std::to_string(srcHeight) +
                   " region does not fit level " + std::to_string(srcMip) + " (" +
                   std::to_string(from.width) + " x " + std::to_string(from.height) + ") or level " +
                   std::to_string(dstMip) + " (" + std::to_string(to.width) + " x " +
                   std::to_string(to.height) + ")");
        return false;
    }
    const size_t row = size_t(srcWidth) * size_t(from.bpp);
    // A copy within one level may overlap itself: read the region out first.
    std::vector<uint8_t> region(row * size_t(srcHeight));
    // Rows are found with the full level width as stride, then packed tightly. In an RGBA level 8
    // wide, srcX = 2 and srcY = 1 start at byte (1 * 8 + 2) * 4 = 40.
    for (int y = 0; y < srcHeight; ++y)
        std::memcpy(region.data() + size_t(y) * row,
                    from.in + (size_t(srcY + y) * size_t(from.width) + size_t(srcX)) * size_t(from.bpp), row);
    for (int y = 0; y < srcHeight; ++y)
        std::memcpy(to.out + (size_t(dstY + y) * size_t(to.width) + size_t(dstX)) * size_t(to.bpp),
                    region.data() + size_t(y) * row, row);
    return true;
}

// Copies a whole level. The level numbers may differ as long as the sizes agree: level 1 of a 64 x
// 64 texture fits level 0 of a 32 x 32 one.
bool Graphics::CopyTexture(Texture& src, int srcElement, int srcMip, Texture& dst, int dstElement,
                           int dstMip) {
    const int w = detail::MipSize(src.width(), srcMip), h = detail::MipSize(src.height(), srcMip);
    if (w != detail::MipSize(dst.width(), dstMip) || h != detail::MipSize(dst.height(), dstMip)) {
        Log::Error("CopyTexture: the two levels differ in size");
        return false;
    }
    return CopyTexture(src, srcElement, srcMip, 0, 0, w, h, dst, dstElement, dstMip, 0, 0);
}

}  // namespace engine
