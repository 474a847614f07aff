/*
 * Buffers wound triangles between rendered frames and sends them to the paint manager as one
 * batch. Start registers this mesh with its flesh parts; after that AddDrawableTriangle fills the
 * buffer and Update empties it through DrawPoints.
 */
#include "src/combat/blade_paintable.h"

#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "src/combat/i_paintable.h"
#include "src/combat/paint_manager.h"
#include "src/combat/weapon_damageable_body_part.h"

namespace bw {

void BladePaintable::AddDrawableTriangle(const BladeTriangle& triangle) {
    // The length grows in threes, so 993 is the last one accepted: it fills slots 993 to 995 and
    // leaves 996, where further triangles are dropped until the next DrawPoints.
    if (trianglePointLength > kMaxTrianglePoints - 4) return;
    trianglePoints[trianglePointLength] = engine::Vector4(triangle.p0.x, triangle.p0.y, triangle.p0.z, 0);
    trianglePoints[trianglePointLength + 1] = engine::Vector4(triangle.p1.x, triangle.p1.y, triangle.p1.z, 0);
    trianglePoints[trianglePointLength + 2] = engine::Vector4(triangle.p2.x, triangle.p2.y, triangle.p2.z, 0);
    trianglePointLength += 3;
}

void BladePaintable::DrawPoints() {
    if (trianglePointLength <= 0) return;
    if (paintable)
        PaintManager::instance()->paintTriangles(*paintable, trianglePoints.data(), trianglePointLength,
                                                 radius, hardness, strength, paintColor);
    // Reset even without a paintable, so triangles collected before one is set are discarded, not
    // painted later.
    trianglePointLength = 0;
}

void BladePaintable::Start() {
    trianglePoints.fill(engine::Vector4());
    trianglePointLength = 0;
    paintColor = engine::Color(0.3294117f, 0, 0, 1);
    meshRenderer = engine::Ref<engine::MeshRenderer>(GetComponent<engine::MeshRenderer>());
    if (auto* filter = GetComponent<engine::MeshFilter>()) mesh = filter->sharedMesh();

    // A filled list replaces the lookup on the parent; the two are not combined.
    if (weaponDamageableBodyPartsForActivatingPainter.empty()) {
        engine::GameObject* parent = gameObject()->ParentObject();
        if (!parent) return;
        if (auto* flesh = parent->GetComponent<WeaponDamageableBodyPart>())
            flesh->bladePaintables().push_back(engine::Ref<BladePaintable>(this));
        return;
    }
    for (const auto& flesh : weaponDamageableBodyPartsForActivatingPainter)
        if (flesh) flesh->bladePaintables().push_back(engine::Ref<BladePaintable>(this));
}

void BladePaintable::OnCloned(const engine::CloneMap& map) {
    for (auto& flesh : weaponDamageableBodyPartsForActivatingPainter) flesh = map.Remap(flesh);
    meshRenderer = map.Remap(meshRenderer);
}

}  // namespace bw
