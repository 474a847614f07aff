/*
 * Sweeps a blade edge through space and hands the swept band to the meshes in its list. Each
 * physics step DoDraw checks the blade's sleep state, draws from the older edge to the current
 * one, then shifts the position history. Others keep the list up to date through AddBladePaintable
 * and RemoveBladePaintable.
 */
#include "src/combat/blade_painter.h"

#include <algorithm>
#include <cmath>

#include "src/combat/blade.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/blade_triangle.h"
#include "src/core/generic.h"

namespace bw {

void BladePainter::AddBladePaintable(const std::vector<engine::Ref<BladePaintable>>& newBladePaintables) {
    bladePaintables.insert(bladePaintables.end(), newBladePaintables.begin(), newBladePaintables.end());
}

void BladePainter::RemoveBladePaintable(
    const std::vector<engine::Ref<BladePaintable>>& removeBladePaintables) {
    for (const auto& p : removeBladePaintables) {
        // Only one entry goes per request, so a mesh that was added twice keeps being painted
        // until it has been removed twice.
        auto it = std::find_if(bladePaintables.begin(), bladePaintables.end(),
                               [&](const engine::Ref<BladePaintable>& q) { return q.get() == p.get(); });
        if (it != bladePaintables.end()) bladePaintables.erase(it);
    }
}

bool BladePainter::DrawThisFrame() {
    return !blade || blade->BladeIsAwake();
}

void BladePainter::DoDraw() {
    if (!DrawThisFrame()) return;
    if (!position0 || !position1) return;
    // Only the drawing depends on the list. The history below advances regardless, so a mesh added
    // later gets a band that starts from recent positions.
    if (!bladePaintables.empty()) DrawWithOlderPos();
    // Older must take the old value before old is overwritten. Drawing in step 5 thus finds old
    // from step 4 and older from step 3, and sweeps from 3 to 5.
    olderPosition0 = oldPosition0;
    olderPosition1 = oldPosition1;
    oldPosition0 = position0->position();
    oldPosition1 = position1->position();
}

namespace {

/// Unit vector from p towards older; zero when they (nearly) coincide.
engine::Vector3 DirectionTo(const engine::Vector3& p, const engine::Vector3& older) {
    engine::Vector3 d = older - p;
    float len = d.magnitude();
    // Avoids dividing by zero. A zero direction gives a dot product of 0, which selects the
    // positive width.
    return len <= 0.00001f ? engine::Vector3::zero : d / len;
}

}  // namespace

void BladePainter::DrawWithOlderPos() {
    const engine::Vector3 p0 = position0->position(), p1 = position1->position();
    const engine::Vector3 l0 = position0->localPosition(), l1 = position1->localPosition();
    const engine::Matrix4x4& m = transform()->localToWorldMatrix();
    const engine::Vector3 u0 = position0->up(), u1 = position1->up();
    // The sign makes the band reach past both ends. If the older point lies above, w0 is 0.03: the
    // current point moves down by it and the older one up.
    const float w0 =
        engine::Vector3::Dot(DirectionTo(p0, olderPosition0), u0) < 0 ? -drawerWidth : drawerWidth;
    const float w1 =
        engine::Vector3::Dot(DirectionTo(p1, olderPosition1), u1) < 0 ? -drawerWidth : drawerWidth;
    const engine::Vector3 a = m.MultiplyPoint3x4(engine::Vector3(l0.x, l0.y - w0, l0.z));
    const engine::Vector3 b = m.MultiplyPoint3x4(engine::Vector3(l1.x, l1.y - w1, l1.z));
    const engine::Vector3 c = olderPosition0 + w0 * u0;
    const engine::Vector3 d = olderPosition1 + w1 * u1;
    DrawTriangle(a, b, c, bladePaintables);
    DrawTriangle(c, d, b, bladePaintables);
}

void BladePainter::DrawTriangle(const engine::Vector3& p0, const engine::Vector3& p1,
                                const engine::Vector3& p2,
                                const std::vector<engine::Ref<BladePaintable>>& paintables) {
    const BladeTriangle triangle{p0, p1, p2};
    for (const auto& p : paintables)
        if (p) p->AddDrawableTriangle(triangle);
}

bool BladePainter::IsTriangle() const {
    if (!position0 || !position1) return false;
    float d[3] = {engine::Vector3::Distance(position0->position(), position1->position()),
                  engine::Vector3::Distance(position1->position(), oldPosition0),
                  engine::Vector3::Distance(oldPosition0, position0->position())};
    // With the longest side last, the points are collinear when the other two add up to it, as 1 +
    // 2 = 3.
    std::sort(d, d + 3);
    return !Generic::FloatEquals(d[0] + d[1], d[2]);
}

void BladePainter::Start() {
    // Both history steps start at the present edge, so the first sweep does not begin at the world
    // origin.
    if (position0) oldPosition0 = olderPosition0 = position0->position();
    if (position1) oldPosition1 = olderPosition1 = position1->position();
    if (paintAllAlwaysTEST)
        for (BladePaintable* p : engine::FindObjectsOfType<BladePaintable>())
            bladePaintables.push_back(engine::Ref<BladePaintable>(p));
}

void BladePainter::OnCloned(const engine::CloneMap& map) {
    position0 = map.Remap(position0);
    position1 = map.Remap(position1);
    blade = map.Remap(blade);
    for (auto& p : bladePaintables) p = map.Remap(p);
}

}  // namespace bw
