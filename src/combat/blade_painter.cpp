#include "src/combat/blade_painter.h"

#include <algorithm>

#include "src/combat/blade.h"
#include "src/combat/blade_paintable.h"

namespace bw {

void BladePainter::AddBladePaintable(const std::vector<engine::Ref<BladePaintable>>& newBladePaintables) {
    bladePaintables.insert(bladePaintables.end(), newBladePaintables.begin(), newBladePaintables.end());
}

void BladePainter::RemoveBladePaintable(
    const std::vector<engine::Ref<BladePaintable>>& removeBladePaintables) {
    for (const auto& p : removeBladePaintables) {
        auto it = std::find_if(bladePaintables.begin(), bladePaintables.end(),
                               [&](const engine::Ref<BladePaintable>& q) { return q.get() == p.get(); });
        if (it != bladePaintables.end()) bladePaintables.erase(it);
    }
}

bool BladePainter::DrawThisFrame() {
    return !blade || blade->BladeIsAwake();
}

void BladePainter::Start() {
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
