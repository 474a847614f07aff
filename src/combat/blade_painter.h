#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class Transform;
}

namespace bw {

class Blade;
class BladePaintable;

/// One edge segment of a blade, between position0 and position1. The blade hands it the meshes it is inside
/// of; the weapon builds its sections (which the AI reads) from the painters. Every physics step in which
/// the blade is awake, the edge is swept from where it was two painted steps ago to where it is now, and the
/// band, widened at both ends, goes to those meshes as two world-space triangles.
class BladePainter : public engine::Cloneable<BladePainter> {
public:
    /// How far the swept band is widened at each end, along the edge points' up axis (metres).
    float drawerWidth = 0.03f;
    /// The two points of the blade edge; children of the painter's object.
    engine::Ref<engine::Transform> position0;
    engine::Ref<engine::Transform> position1;
    /// The meshes the blade is in now; filled and emptied by the blade.
    std::vector<engine::Ref<BladePaintable>> bladePaintables;
    /// When true at start, every BladePaintable in the scene is put in the list.
    bool paintAllAlwaysTEST = false;
    /// Edge points after the last painted step and one painted step before that (world).
    engine::Vector3 oldPosition0, oldPosition1, olderPosition0, olderPosition1;
    /// Whose sleep state gates painting; set by the blade when it starts. Absent: always paint.
    engine::Ref<Blade> blade;

    BladePainter() { bladePaintables.reserve(32); }

    /// Appends the whole list (duplicates stay).
    void AddBladePaintable(const std::vector<engine::Ref<BladePaintable>>& newBladePaintables);
    /// Removes the first occurrence of each.
    void RemoveBladePaintable(const std::vector<engine::Ref<BladePaintable>>& removeBladePaintables);
    /// Whether this physics step paints: the blade is awake, or there is no blade.
    bool DrawThisFrame();

    /// One painting step; runs once per physics step. Asleep: nothing, and the stored positions stay.
    void DoDraw();
    /// Builds the quad A-B-D-C between the current and the older edge and hands out its two triangles.
    void DrawWithOlderPos();
    /// Every paintable of the list gets the triangle (paintables that are gone are skipped).
    static void DrawTriangle(const engine::Vector3& p0, const engine::Vector3& p1, const engine::Vector3& p2,
                             const std::vector<engine::Ref<BladePaintable>>& paintables);
    /// Whether the current edge points and oldPosition0 span a triangle (not collinear within
    /// Generic::FloatEquals).
    bool IsTriangle() const;

    void Start() override;
    void FixedUpdate() override { DoDraw(); }
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
