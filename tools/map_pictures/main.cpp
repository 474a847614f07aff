// map_pictures write [DIR] | check [DIR]: the match settings' map pictures, one PNG per fight map, drawn
// from the map scene itself through its "Main Camera" by a small software rasteriser (flat-shaded triangles
// lit by the map's sun and ambient light, clipped at the near plane, depth-tested, 3 x 3 supersampled, over
// the camera's sky colour). write renders them into DIR (content/maps/pictures by default); check renders
// them again and compares them with DIR's files: a pixel channel may differ by at most kTolerance, any
// more, a missing file or a different size fails (exit 1).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "content/maps/fight_maps.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/math/matrix4x4.h"
#include "engine/math/vector4.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_2d.h"
#include "tools/common/png_store.h"
#include "tools/common/raster.h"

namespace {

using engine::Color;
using engine::Vector3;

constexpr int kWidth = 320, kHeight = 180;
constexpr int kSamples = 3;
constexpr int kTolerance = 8;

struct Triangle {
    Vector3 a, b, c;  // camera space: x right, y up, depth along +z (the camera's forward)
    Color color;
};

/// Every drawn mesh of the scene as camera-space triangles, each with its lit colour.
std::vector<Triangle> Collect(const engine::Camera& camera) {
    // With no light in the scene, a white sun shining straight down stands in. Otherwise the loop
    // takes the first light found and stops, so further lights add nothing to the picture.
    Vector3 sun = Vector3(0, -1, 0);
    Color sunColor = Color::white;
    for (auto* light : engine::FindObjectsOfType<engine::Light>()) {
        sun = light->transform()->forward();
        sunColor = light->color * light->intensity;
        break;
    }
    const Color ambient = engine::RenderSettings::ambientLight;
    const engine::Matrix4x4 view = camera.worldToCameraMatrix();
    std::vector<Triangle> triangles;
    for (auto* filter : engine::FindObjectsOfType<engine::MeshFilter>()) {
        const engine::Mesh* mesh = filter->sharedMesh().get();
        auto* renderer = filter->GetComponent<engine::MeshRenderer>();
        // A mesh filter whose mesh is absent, or whose renderer is absent or disabled, contributes
        // no triangles. One without a material is still drawn, in the grey set below.
        if (!mesh || !renderer || !renderer->enabled()) continue;
        Color color(0.7f, 0.7f, 0.7f, 1.0f);
        if (auto material = renderer->sharedMaterial()) color = material->color();
        const engine::Matrix4x4& model = filter->transform()->localToWorldMatrix();
        const std::vector<Vector3>& v = mesh->vertices();
        const std::vector<int> index = mesh->triangles();
        for (size_t i = 0; i + 2 < index.size(); i += 3) {
            const Vector3 wa = model.MultiplyPoint3x4(v[size_t(index[i])]);
            const Vector3 wb = model.MultiplyPoint3x4(v[size_t(index[i + 1])]);
            const Vector3 wc = model.MultiplyPoint3x4(v[size_t(index[i + 2])]);
            Vector3 normal = Vector3::Cross(wb - wa, wc - wa);
            // The cross product's length is twice the triangle's area, so a collapsed triangle is
            // dropped here, before its normal would be divided by a length near zero.
            if (normal.magnitude() < 1e-12f) continue;
            normal = normal.normalized();
            // fabs lights a face equally from either side, so the winding order of a mesh doesn't
            // matter. A normal 60 degrees off the sun's line gives 0.5: with surface 0.7, ambient
            // 0.2 and sun 1.0 a channel becomes 0.7 * (0.2 + 0.5) = 0.49.
            const float lit = std::max(0.0f, std::fabs(Vector3::Dot(normal, -sun)));
            const Color shade(color.r * (ambient.r + sunColor.r * lit),
                              color.g * (ambient.g + sunColor.g * lit),
                              color.b * (ambient.b + sunColor.b * lit), 1.0f);
            // The lighting above is done in world space, where the sun's direction is given; only
            // the stored corners are moved into camera space.
            triangles.push_back(
                {view.MultiplyPoint3x4(wa), view.MultiplyPoint3x4(wb), view.MultiplyPoint3x4(wc), shade});
        }
    }
    return triangles;
}

/// The polygon's part in front of the near plane.
std::vector<Vector3> ClipNear(const std::vector<Vector3>& polygon, float nearPlane) {
    std::vector<Vector3> out;
    // Walks the edges in order, keeping inside points and adding one where an edge crosses the
    // plane, so the outline's order survives. A triangle comes out with 0, 3 or 4 points.
    for (size_t i = 0; i < polygon.size(); ++i) {
        const Vector3 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
        const bool pIn = p.z >= nearPlane, qIn = q.z >= nearPlane;
        if (pIn) out.push_back(p);
        // The ends lie on different sides, so q.z - p.z is not zero. With the plane at 0.3, p.z =
        // 0.1 and q.z = 0.5 the factor is 0.5 and the new point is the middle of the edge.
        if (pIn != qIn) out.push_back(p + (q - p) * ((nearPlane - p.z) / (q.z - p.z)));
    }
    return out;
}

engine::Texture2D Rasterise(const std::vector<Triangle>& triangles, const engine::Camera& camera) {
    constexpr int w = kWidth * kSamples, h = kHeight * kSamples;
    // The floor of 0.01 keeps every clipped depth above zero, which the divisions by p.z in
    // project rely on.
    const float nearPlane = std::max(0.01f, camera.nearClipPlane);
    const float tanHalf = std::tan(camera.fieldOfView() * 0.5f * 3.14159265f / 180.0f);
    const float aspect = float(kWidth) / float(kHeight);
    std::vector<float> depth(size_t(w * h), std::numeric_limits<float>::infinity());
    std::vector<Color> colour(size_t(w * h), camera.backgroundColor);
    auto project = [&](Vector3 p) {
        const float x = p.x / (p.z * tanHalf * aspect), y = p.y / (p.z * tanHalf);
        // Maps -1..1 to sample positions with y turned downwards, so the view's centre lands at
        // (480, 270). z carries 1 / depth, because that, unlike depth itself, varies linearly
        // across the screen.
        return Vector3((x + 1.0f) * 0.5f * float(w), (1.0f - y) * 0.5f * float(h), 1.0f / p.z);
    };
    for (const Triangle& t : triangles) {
        const std::vector<Vector3> clipped = ClipNear({t.a, t.b, t.c}, nearPlane);
        std::vector<Vector3> screen;
        for (const Vector3& p : clipped) screen.push_back(project(p));
        // Splits the convex outline into a fan around its first point: four points give 0-1-2 and
        // 0-2-3, and an outline clipped away entirely gives no pass.
        for (size_t k = 1; k + 1 < screen.size(); ++k) {
            const Vector3 a = screen[0], b = screen[k], c = screen[k + 1];
            tools::FillTriangle(a, b, c, w, h, [&](size_t i, float w0, float w1, float w2) {
                // Screen-space interpolation of 1/z, the nearer surface wins.
                const float z = 1.0f / (w0 * a.z + w1 * b.z + w2 * c.z);
                // On equal depth the earlier triangle stays, so the order of the list decides
                // between coinciding surfaces. Midway between depths 1 and 3 the value is 1 / ((1
                // + 1/3) / 2) = 1.5, not 2.
                if (z >= depth[i]) return;
                depth[i] = z;
                colour[i] = t.color;
            });
        }
    }
    engine::Texture2D texture(kWidth, kHeight);
    auto byte = [](float v) { return uint8_t(std::clamp(int(std::lround(v * 255.0f)), 0, 255)); };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float r = 0, g = 0, b = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const Color& c = colour[size_t((y * kSamples + sy) * w + x * kSamples + sx)];
                    r += c.r, g += c.g, b += c.b;
                }
            const float k = float(kSamples * kSamples);
            // Row 0 of the drawing is its top; the texture's y runs upwards.
            texture.SetPixel32(x, kHeight - 1 - y,
                               engine::Color32{byte(r / k), byte(g / k), byte(b / k), 255});
        }
    return texture;
}

struct Picture {
    std::string map;
    engine::Texture2D texture{1, 1};
};

std::vector<Picture> RenderAll() {
    bw::FightMaps::Register();
    std::vector<Picture> pictures;
    for (const std::string& map : bw::FightMaps::Names()) {
        engine::SceneManager::LoadScene(map);
        // The scene is read after one step of 1/60 s, so the picture shows the state that frame
        // leaves behind.
        engine::Engine::RunFrame(1.0 / 60.0);
        engine::GameObject* cameraObject = engine::GameObject::Find("Main Camera");
        engine::Camera* camera = cameraObject ? cameraObject->GetComponent<engine::Camera>() : nullptr;
        // A map without a camera is left out and the rest still render; main notices the shorter
        // list and fails the run.
        if (!camera) {
            std::fprintf(stderr, "%s: no \"Main Camera\"\n", map.c_str());
            continue;
        }
        camera->SetAspect(float(kWidth) / float(kHeight));
        pictures.push_back({map, Rasterise(Collect(*camera), *camera)});
    }
    return pictures;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode != "write" && mode != "check") {
        std::fprintf(stderr, "usage: map_pictures write|check [DIR]\n");
        return 2;
    }
    const std::filesystem::path dir = argc > 2 ? argv[2] : BLADEWORK_MAP_PICTURES_DIR;
    engine::Engine::Reset();
    const std::vector<Picture> pictures = RenderAll();
    // Starts at 1 when some map gave no picture, however many are lacking, so the exit code is 1
    // even if the remaining pictures all pass.
    int faults = pictures.size() == bw::FightMaps::Names().size() ? 0 : 1;
    if (mode == "write") std::filesystem::create_directories(dir);
    for (const Picture& p : pictures) {
        const std::filesystem::path file = dir / (p.map + ".png");
        if (mode == "write") {
            faults += !tools::WritePng(file, p.texture);
            continue;
        }
        // An empty string means the picture matches; otherwise the text is printed and the loop
        // goes on, so one run reports each differing map.
        const std::string fault = tools::ComparePng(file, p.texture, kTolerance);
        if (!fault.empty()) std::printf("%s\n", fault.c_str());
        faults += !fault.empty();
    }
    if (faults == 0)
        std::printf("%s %zu map pictures %s %s\n", mode == "write" ? "wrote" : "checked", pictures.size(),
                    mode == "write" ? "to" : "against", dir.c_str());
    engine::Engine::Reset();
    return faults == 0 ? 0 : 1;
}
