/*
 * Collects debug line segments in one process-wide list, which lines() exposes and EndFrame
 * prunes. Cubes and spheres are broken into segments that go through DrawLine, so its cap and
 * expiry rule hold for them too. Nothing here draws: the visible flag is only stored and does not
 * stop recording.
 */
#include "engine/render/gizmos.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace engine {

namespace {
struct GizmoState {
    std::vector<Gizmos::Line> lines;
    bool visible = false;
};
GizmoState& G() {
    static GizmoState g;
    return g;
}
}  // namespace

void Gizmos::DrawLine(const Vector3& from, const Vector3& to, const Color& c, float duration,
                      bool depthTest) {
    auto& lines = G().lines;
    // A runaway caller must not grow the list without bound.
    if (lines.size() >= 200000) return;
    // A negative duration counts as 0, so the line expires at the current game time and the next
    // EndFrame drops it.
    lines.push_back({from, to, c, Time::time() + std::max(duration, 0.f), depthTest});
}

void Gizmos::DrawWireCube(const Vector3& center, const Vector3& size, const Color& c, float duration) {
    Vector3 e = size * 0.5f;
    Vector3 p[8];
    // Bits 0, 1 and 2 of i pick the sign of x, y and z: corner 5 (binary 101) is +x, -y, +z. The
    // edges below join corners that differ in exactly one bit.
    for (int i = 0; i < 8; ++i)
        p[i] = center + Vector3{(i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z};
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                              {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& ed : edges) DrawLine(p[ed[0]], p[ed[1]], c, duration);
}

void Gizmos::DrawWireSphere(const Vector3& center, float radius, const Color& c, float duration) {
    const int n = 24;
    // One closed ring of 24 segments around each axis, so a sphere adds up to 72 lines to the
    // list.
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * Mathf::PI * i / n, a1 = 2 * Mathf::PI * (i + 1) / n;
            auto pt = [&](float a) {
                float s = std::sin(a) * radius, k = std::cos(a) * radius;
                return axis == 0   ? center + Vector3{0, s, k}
                       : axis == 1 ? center + Vector3{s, 0, k}
                                   : center + Vector3{s, k, 0};
            };
            DrawLine(pt(a0), pt(a1), c, duration);
        }
}

bool Gizmos::visible() {
    return G().visible;
}
void Gizmos::SetVisible(bool visible) {
    G().visible = visible;
}
const std::vector<Gizmos::Line>& Gizmos::lines() {
    return G().lines;
}
void Gizmos::Clear() {
    G().lines.clear();
}

void Gizmos::EndFrame() {
    const double now = Time::time();
    std::erase_if(G().lines, [now](const Line& l) { return l.expires <= now; });
}

}  // namespace engine
