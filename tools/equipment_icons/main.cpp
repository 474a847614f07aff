// equipment_icons write [DIR] | check [DIR]: the loadout panel's icons, one PNG per equipment type and one
// for "None", drawn from the equipment templates by a small software rasteriser (flat-shaded triangles,
// depth-tested, 4 x 4 supersampled). write renders them into DIR (content/icons/equipment by default);
// check renders them again and compares them with DIR's files: a pixel channel may differ by at most
// kTolerance (rounding between compilers), any more, a missing file or a different size fails (exit 1).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "content/combat/combat_content.h"
#include "content/combat/equipment_templates.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "src/core/enum_descriptor.h"
#include "src/editor/equipment_panel.h"
#include "src/movesets/equipment_types.h"
#include "tools/common/png_store.h"
#include "tools/common/raster.h"

namespace {

using engine::Color32;
using engine::Vector3;

constexpr int kSize = 64;
// Samples per pixel side: drawing happens on a 256 x 256 grid, and each pixel averages 16 samples.
constexpr int kSamples = 4;
constexpr int kTolerance = 8;

// One flat-coloured face. Collect fills the corners in world space, and ToIconSpace then replaces
// them with icon-space positions.
struct Triangle {
    Vector3 a, b, c;
    engine::Color color;
};

// Pixels are stored row by row from the top left, the order ToTexture relies on when it flips the
// picture.
struct Image {
    std::vector<Color32> pixels = std::vector<Color32>(size_t(kSize * kSize));
};

// Flattens the meshes below the item into one list, applying each part's own transform so the
// parts sit together as in the assembled item.
std::vector<Triangle> Collect(engine::GameObject& item) {
    std::vector<Triangle> triangles;
    for (auto* filter : item.GetComponentsInChildren<engine::MeshFilter>(true)) {
        const engine::Mesh* mesh = filter->sharedMesh().get();
        if (!mesh) continue;
        // This light grey stays when a part has no renderer or no material.
        engine::Color color = engine::Color(0.75f, 0.75f, 0.78f, 1.0f);
        if (auto* renderer = filter->GetComponent<engine::MeshRenderer>())
            if (auto material = renderer->sharedMaterial()) color = material->color();
        const engine::Matrix4x4& m = filter->transform()->localToWorldMatrix();
        const std::vector<Vector3>& v = mesh->vertices();
        const std::vector<int> index = mesh->triangles();
        // The bound i + 2 leaves out an incomplete group of indices at the end.
        for (size_t i = 0; i + 2 < index.size(); i += 3)
            triangles.push_back({m.MultiplyPoint3x4(v[size_t(index[i])]),
                                 m.MultiplyPoint3x4(v[size_t(index[i + 1])]),
                                 m.MultiplyPoint3x4(v[size_t(index[i + 2])]), color});
    }
    return triangles;
}

/// Item space to icon space: x right, y up, z towards the viewer. The thinnest axis of the item's box faces
/// the viewer (a blade's flat); a long item lies on the diagonal with its +Z end (a blade's tip) top right.
std::vector<Triangle> ToIconSpace(std::vector<Triangle> triangles) {
    // The box starts inside out, so the first point sets both corners. With no triangles it stays
    // that way, and no point is mapped with it.
    Vector3 lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
    for (const Triangle& t : triangles)
        for (const Vector3& p : {t.a, t.b, t.c}) {
            lo = Vector3::Min(lo, p);
            hi = Vector3::Max(hi, p);
        }
    const Vector3 extent = hi - lo;
    const std::array<float, 3> e{extent.x, extent.y, extent.z};
    // On a tie the first axis wins, so a cube is viewed along x.
    const int depthAxis = int(std::min_element(e.begin(), e.end()) - e.begin());
    int longAxis = -1, shortAxis = -1;
    for (int a = 0; a < 3; ++a) {
        if (a == depthAxis) continue;
        // For extents 0.1, 0.3, 1.0 the depth axis is x. Then y becomes the long axis first, and
        // z, being longer, takes over and pushes y down to the short axis.
        if (longAxis < 0 || e[size_t(a)] > e[size_t(longAxis)]) {
            shortAxis = longAxis;
            longAxis = a;
        } else {
            shortAxis = a;
        }
    }
    // The item must be more than twice as long as it is wide; at exactly 2 to 1 it still stands
    // upright.
    const bool diagonal = e[size_t(longAxis)] > 2.0f * e[size_t(shortAxis)];
    const Vector3 centre = (lo + hi) * 0.5f;
    auto map = [&](Vector3 p) {
        const Vector3 q = p - centre;
        const std::array<float, 3> c{q.x, q.y, q.z};
        const float u = c[size_t(longAxis)], w = c[size_t(shortAxis)], d = c[size_t(depthAxis)];
        if (!diagonal) return Vector3(w, u, d);
        // A 45 degree turn that keeps lengths: the long axis's positive end (u = 1, w = 0) goes to
        // (0.707, 0.707), the top right.
        const float s = std::sqrt(0.5f);
        return Vector3((u - w) * s, (u + w) * s, d);
    };
    for (Triangle& t : triangles) {
        t.a = map(t.a);
        t.b = map(t.b);
        t.c = map(t.c);
    }
    return triangles;
}

// Scales the triangles to fit the icon, draws them into a depth-tested sample grid and averages
// that grid down to pixels. An empty list gives a fully transparent image.
Image Rasterise(const std::vector<Triangle>& triangles) {
    constexpr int n = kSize * kSamples;
    // The largest distance from the centre along x or y sets one scale for both axes, so
    // proportions are kept. The small starting value prevents a division by zero for an empty
    // list. A radius of 2 gives (128 - 12) / 2 = 58 samples per unit.
    float radius = 1e-4f;
    for (const Triangle& t : triangles)
        for (const Vector3& p : {t.a, t.b, t.c}) radius = std::max({radius, std::fabs(p.x), std::fabs(p.y)});
    // A margin of 3 icon pixels on each side.
    const float scale = (float(n) * 0.5f - 3.0f * kSamples) / radius;
    // Larger z is nearer the viewer, so the buffer starts at minus infinity and any finite depth
    // beats it.
    std::vector<float> depth(size_t(n * n), -std::numeric_limits<float>::infinity());
    std::vector<engine::Color> colour(size_t(n * n), engine::Color(0, 0, 0, 0));
    // Points from the item towards the light: left, up and to the front. The shade below runs from
    // 0.45 for a face edge-on to it up to 1 for one square to it.
    const Vector3 light = Vector3(-0.4f, 0.6f, 0.7f).normalized();
    for (const Triangle& t : triangles) {
        Vector3 normal = Vector3::Cross(t.b - t.a, t.c - t.a);
        // A triangle without area has no direction to normalise, so it is dropped before shading.
        if (normal.magnitude() < 1e-12f) continue;
        normal = normal.normalized();
        // Both faces lit alike: the templates' winding does not matter here.
        const float shade = 0.45f + 0.55f * std::fabs(Vector3::Dot(normal, light));
        // Moves the origin to the grid's centre and turns y over, since FillTriangle counts rows
        // downwards. z stays unscaled because it is only compared with other depths.
        auto px = [&](Vector3 p) { return Vector3(p.x * scale + n * 0.5f, n * 0.5f - p.y * scale, p.z); };
        const Vector3 a = px(t.a), b = px(t.b), c = px(t.c);
        tools::FillTriangle(a, b, c, n, n, [&](size_t i, float w0, float w1, float w2) {
            const float z = w0 * a.z + w1 * b.z + w2 * c.z;
            // At equal depth the triangle drawn first keeps the sample, so the order of the list
            // matters for coplanar faces.
            if (z <= depth[i]) return;
            depth[i] = z;
            colour[i] = engine::Color(t.color.r * shade, t.color.g * shade, t.color.b * shade, 1.0f);
        });
    }
    Image image;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const engine::Color& c = colour[size_t((y * kSamples + sy) * n + x * kSamples + sx)];
                    // Weighting by alpha keeps empty samples from darkening the edges. With 8 of
                    // 16 samples at red 0.6, r / a is 4.8 / 8 = 0.6, stored as 153, and the half
                    // coverage goes into alpha as 128.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            auto byte = [](float v) { return uint8_t(std::clamp(int(std::lround(v * 255.0f)), 0, 255)); };
            const float k = float(kSamples * kSamples);
            // An uncovered pixel has a = 0 and must skip the division by a.
            image.pixels[size_t(y * kSize + x)] =
                a > 0 ? Color32{byte(r / a), byte(g / a), byte(b / a), byte(a / k)} : Color32{0, 0, 0, 0};
        }
    return image;
}

/// "None": a ring crossed by a bar, in the panel's light grey.
Image DrawNone() {
    Image image;
    constexpr int n = kSize * kSamples;
    // In samples, with n = 256: the ring lies between radii 79.36 and 102.4, and bar is half the
    // stroke's width, 11.52.
    const float centre = n * 0.5f, outer = n * 0.40f, inner = n * 0.31f, bar = n * 0.045f;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float px = float(x * kSamples + sx) + 0.5f - centre;
                    const float py = float(y * kSamples + sy) + 0.5f - centre;
                    const float r = std::sqrt(px * px + py * py);
                    const bool ring = r <= outer && r >= inner;
                    // The product is the distance from the line px = py. As y grows downwards, the
                    // bar runs from top left to bottom right, and the radius limit ends it at the
                    // ring's inner edge.
                    const bool slash = r <= inner && std::fabs(px - py) * std::sqrt(0.5f) <= bar;
                    covered += ring || slash;
                }
            // The colour is the same in every pixel and only alpha carries the coverage, so 8 of
            // 16 samples give 128.
            image.pixels[size_t(y * kSize + x)] =
                Color32{200, 200, 205, uint8_t(std::lround(255.0 * covered / (kSamples * kSamples)))};
        }
    return image;
}

struct Icon {
    std::string name;
    Image image;
};

// Returns the "None" icon first, then one icon per equipment type in enum order. The names become
// the file names in Write and Check.
std::vector<Icon> RenderAll() {
    // Registration has to come before the loop, which instantiates the templates by name.
    bw::CombatContent::Register();
    bw::EquipmentTemplates::RegisterTemplates();
    std::vector<Icon> icons{{bw::EquipmentPanel::kNoneName, DrawNone()}};
    for (int t = 0; t < bw::kEquipmentTypeCount; ++t) {
        const auto type = bw::EquipmentType(t);
        engine::GameObject* item = engine::Templates::Instantiate(bw::EquipmentTemplates::TemplateName(type));
        std::vector<Triangle> triangles;
        if (item) {
            triangles = Collect(*item);
            // Collect has copied positions and colours by value, so the item can go before its
            // triangles are drawn.
            engine::DestroyImmediate(item);
        }
        // Reached for a template that gave no item as well as for one without geometry. It only
        // reports: a transparent icon is still added.
        if (triangles.empty())
            std::fprintf(stderr, "%s: the template has no mesh\n", bw::EnumName(type).c_str());
        icons.push_back({bw::EnumName(type), Rasterise(ToIconSpace(std::move(triangles)))});
    }
    return icons;
}

engine::Texture2D ToTexture(const Image& image) {
    engine::Texture2D texture(kSize, kSize);
    // Row 0 of the image is its top; the texture's y runs upwards.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            texture.SetPixel32(x, kSize - 1 - y, image.pixels[size_t(y * kSize + x)]);
    return texture;
}

// Stops at the first file that cannot be written; icons written before it stay in the folder.
bool Write(const std::filesystem::path& dir, const std::vector<Icon>& icons) {
    std::filesystem::create_directories(dir);
    for (const Icon& icon : icons)
        if (!tools::WritePng(dir / (icon.name + ".png"), ToTexture(icon.image))) return false;
    std::printf("wrote %zu icons to %s\n", icons.size(), dir.c_str());
    return true;
}

// Goes on after a mismatch, so one run lists every icon that differs.
bool Check(const std::filesystem::path& dir, const std::vector<Icon>& icons) {
    int faults = 0;
    for (const Icon& icon : icons) {
        const std::string fault =
            tools::ComparePng(dir / (icon.name + ".png"), ToTexture(icon.image), kTolerance);
        if (fault.empty()) continue;
        std::printf("%s\n", fault.c_str());
        ++faults;
    }
    if (faults == 0)
        std::printf("%zu icons match %s within %d per channel\n", icons.size(), dir.c_str(), kTolerance);
    return faults == 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "write" && mode != "check") {
        std::fprintf(stderr, "usage: equipment_icons write|check [DIR]\n");
        return 2;
    }
    // Without DIR the folder comes from a macro fixed when the tool is built.
    const std::filesystem::path dir = argc > 2 ? argv[2] : BLADEWORK_ICONS_DIR;
    engine::Engine::Reset();
    const std::vector<Icon> icons = RenderAll();
    const bool ok = mode == "write" ? Write(dir, icons) : Check(dir, icons);
    // The icons hold plain pixels and names, no engine objects, so they outlive this reset.
    engine::Engine::Reset();
    return ok ? 0 : 1;
}
