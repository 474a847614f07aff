/*
 * Tries out two ways of painting on a mesh. Start swaps the renderer's main texture for a copy,
 * and Update casts a ray from the mouse and passes what it hits to the PaintManager.
 * DrawTriangleOnMesh instead cuts a given triangle against the mesh, collects the cut's end points
 * as texture coordinates in drawPoints, and has DrawPoints turn them into black pixels. The
 * missing-texture warning is shared by CopyTexture and DrawPoints, so it is logged once for both.
 */
#include "src/devtools/simple_paint_test.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_control.h"
#include "engine/input/mouse.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/render/gizmos.h"
#include "engine/render/graphics.h"
#include "engine/render/material.h"
#include "src/combat/paint_manager.h"
#include "src/combat/paintable.h"

namespace bw {

using engine::Vector2;
using engine::Vector3;

namespace {

// Texture coordinates of p (in the triangle's plane) from its barycentric weights in a, b, c.
Vector2 UVInTriangle(const Vector3& p, const Vector3& a, const Vector3& b, const Vector3& c, Vector2 ua,
                     Vector2 ub, Vector2 uc) {
    // Writes p - a as v * e0 + w * e1 and solves for v and w from the dot products with both
    // edges.
    const Vector3 e0 = b - a, e1 = c - a, e2 = p - a;
    const float d00 = Vector3::Dot(e0, e0), d01 = Vector3::Dot(e0, e1), d11 = Vector3::Dot(e1, e1);
    const float d20 = Vector3::Dot(e2, e0), d21 = Vector3::Dot(e2, e1);
    const float denominator = d00 * d11 - d01 * d01;
    // A triangle with no area has no unique weights, so the first corner's coordinates stand in.
    if (std::fabs(denominator) < 1e-12f) return ua;
    const float v = (d11 * d20 - d01 * d21) / denominator, w = (d00 * d21 - d01 * d20) / denominator;
    // The three weights sum to 1. Halfway between b and c, v and w are both 0.5 and ua drops out.
    return ua * (1 - v - w) + ub * v + uc * w;
}

}  // namespace

void SimplePaintTest::Start() {
    CopyTexture();
    cam = engine::Ref<engine::Camera>(engine::Camera::main());
}

bool SimplePaintTest::CopyTexture() {
    std::shared_ptr<engine::Material> material = startRenderer ? startRenderer->material() : nullptr;
    auto source = material ? std::dynamic_pointer_cast<engine::Texture2D>(material->mainTexture()) : nullptr;
    if (!missingTexture_.Check(bool(source), *this, "SimplePaintTest", "renderer with a 2D main texture"))
        return false;
    const int w = source->width(), h = source->height();
    outArray = std::make_shared<engine::Texture2DArray>(w, h, 1, source->format(), true);
    outTex = std::make_shared<engine::Texture2D>(w, h, source->format(), true);
    // A source without a chain of its own gives level 0 only; the copy's chain is then rebuilt from it.
    const int sourceLevels = std::min(source->mipmapCount(), outArray->mipmapCount());
    // Each level halves the size but never goes below 1: level 7 of a 256 by 64 texture is 2 by 1.
    for (int m = 0; m < sourceLevels; ++m)
        engine::Graphics::CopyTexture(*source, 0, m, 0, 0, std::max(1, w >> m), std::max(1, h >> m),
                                      *outArray, 0, m, 0, 0);
    // The array is only a stepping stone; its levels all go on to the 2D copy, including those the
    // source could not fill.
    for (int m = 0; m < outArray->mipmapCount(); ++m)
        engine::Graphics::CopyTexture(*outArray, 0, m, *outTex, 0, m);
    // Levels are rebuilt only when the source had fewer than the copy; otherwise its own levels
    // are kept as copied.
    outTex->Apply(sourceLevels < outArray->mipmapCount());
    outTex->SetFilterMode(source->filterMode());
    outTex->SetWrapMode(source->wrapMode());
    // From here on, pixels written through this material's main texture land in the copy and leave
    // the source as it was.
    material->SetMainTexture(outTex);
    return true;
}

void SimplePaintTest::Update() {
    engine::Mouse* mouse = engine::Mouse::current();
    const engine::InputControl* left = mouse ? mouse->TryGetControl("leftButton") : nullptr;
    // Tests for held, not just pressed, so dragging paints every frame.
    if (!left || !left->isPressed()) return;
    engine::Log::Info("click");
    if (!missingCamera_.Check(bool(cam), *this, "SimplePaintTest", "main camera")) return;
    const engine::InputControl* position = mouse->TryGetControl("position");
    // Without a position control the ray goes through screen point (0, 0).
    const engine::Ray ray = cam->ScreenPointToRay(position ? position->ReadVector2() : Vector2{});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, hit, kRayLength)) return;
    engine::Log::Info("hit");
    engine::Gizmos::DrawRay(ray.origin, hit.point - ray.origin, engine::Color::red);
    // The object follows the hit point even when the surface turns out not to be paintable.
    transform()->SetPosition(hit.point);
    auto* paintable = hit.collider ? hit.collider->GetComponent<Paintable>() : nullptr;
    if (!paintable) return;
    engine::Log::Info("paint");
    PaintManager::instance()->paint(*paintable, hit.point, radius, hardness, strength, paintColor);
}

void SimplePaintTest::DrawTriangleOnMesh(const Vector3& p0, const Vector3& p1, const Vector3& p2) {
    if (!missingMesh_.Check(startMeshFilter && startMeshFilter->sharedMesh(), *this, "SimplePaintTest",
                            "mesh filter with a mesh"))
        return;
    // Mesh vertices are in local space, so the three corners are brought there once instead of
    // transforming every mesh vertex to world space.
    engine::Transform* space = startMeshFilter->transform();
    const Vector3 a = space->InverseTransformPoint(p0), b = space->InverseTransformPoint(p1),
                  c = space->InverseTransformPoint(p2);
    const engine::Mesh& mesh = *startMeshFilter->sharedMesh();
    tris = mesh.triangles();
    vectors = mesh.vertices();
    uvs = mesh.uv();
    // The bound skips an incomplete triple at the end of the index list.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        const size_t i0 = size_t(tris[t]), i1 = size_t(tris[t + 1]), i2 = size_t(tris[t + 2]);
        // A negative index has become a huge size_t by now, so this one test rejects it as well.
        if (i0 >= vectors.size() || i1 >= vectors.size() || i2 >= vectors.size()) continue;
        const IntersectionInfo cut =
            TriTriIntersection::TrisIntersect(a, b, c, vectors[i0], vectors[i1], vectors[i2]);
        if (!cut.intersects) continue;
        // The cut was found in local space and has to go back to world space for drawing.
        engine::Gizmos::DrawLine(space->TransformPoint(cut.intersectionPoint1),
                                 space->TransformPoint(cut.intersectionPoint2), engine::Color::black);
        // A mesh without enough texture coordinates still shows the cut line but adds no points to
        // paint.
        if (i0 >= uvs.size() || i1 >= uvs.size() || i2 >= uvs.size()) continue;
        for (const Vector3& p : {cut.intersectionPoint1, cut.intersectionPoint2})
            drawPoints.push_back(
                UVInTriangle(p, vectors[i0], vectors[i1], vectors[i2], uvs[i0], uvs[i1], uvs[i2]));
    }
    // Runs after the loop so that the points of all cuts share one texture upload.
    DrawPoints(*startMeshFilter);
}

void SimplePaintTest::DrawPoints(engine::MeshFilter& meshFilter) {
    if (drawPoints.empty()) return;
    auto* renderer = meshFilter.GetComponent<engine::Renderer>();
    std::shared_ptr<engine::Material> material = renderer ? renderer->material() : nullptr;
    auto texture = material ? std::dynamic_pointer_cast<engine::Texture2D>(material->mainTexture()) : nullptr;
    // Returning here keeps the collected points, so a later call can still draw them.
    if (!missingTexture_.Check(bool(texture), *this, "SimplePaintTest", "renderer with a 2D main texture"))
        return;
    const int w = texture->width(), h = texture->height();
    for (const Vector2& uv : drawPoints) {
        // At u = 0.5 and width 256 the centre is pixel 128, and a size of 2 covers 126 to 130. At
        // u = 1 the centre is 256, just outside, and the bounds test keeps only the part of the
        // square that lies on the texture.
        const int cx = int(uv.x * float(w)), cy = int(uv.y * float(h));
        for (int y = cy - size; y <= cy + size; ++y)
            for (int x = cx - size; x <= cx + size; ++x)
                if (x >= 0 && y >= 0 && x < w && y < h) texture->SetPixel(x, y, {0, 0, 0, 1});
    }
    // Emptied once drawn, or the next call would paint the same points again.
    drawPoints.clear();
    // SetPixel changes take effect on the displayed texture only after this call.
    texture->Apply();
}

// Passes both triangles on unchanged, so they must be given in the same space.
IntersectionInfo SimplePaintTest::CheckTriangle(const Vector3& v1, const Vector3& v2, const Vector3& v3,
                                                const Vector3& u0, const Vector3& u1, const Vector3& u2) {
    return TriTriIntersection::TrisIntersect(v1, v2, v3, u0, u1, u2);
}

}  // namespace bw
