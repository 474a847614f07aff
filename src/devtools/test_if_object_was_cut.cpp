/*
 * Each frame tests the target against two blade planes and draws the result as rays, without
 * changing the scene. The only state carried between frames is cleanCut.
 */
#include "src/devtools/test_if_object_was_cut.h"

#include "engine/physics/collider.h"
#include "engine/render/gizmos.h"

namespace bw {

using engine::Color;
using engine::Gizmos;
using engine::Vector3;

void TestIfObjectWasCut::Update() {
    auto* collider = cutTarget ? cutTarget->GetComponent<engine::Collider>() : nullptr;
    if (!missing_.Check(blade1 && line1Start && line1End && blade2 && line2Start && line2End && collider,
                        *this, "TestIfObjectWasCut", "blade, line end or target collider"))
        return;
    if (collider->bounds().Contains(line2End->position())) cleanCut = false;

    const Vector3 target = cutTarget->transform()->position();
    const Vector3 s1 = line1Start->position(), s2 = line2Start->position();
    const Vector3 n1 = blade1->forward(), n2 = blade2->forward();
    // Opposite signs mean the target is between the planes. With both normals along +x and planes
    // at x = 0 and x = 2, a target at x = 1 gives true and false, so green; at x = 3 both are
    // true, so red.
    const bool side1 = Vector3::Dot(n1, target - s1) > 0, side2 = Vector3::Dot(n2, target - s2) > 0;
    const Color between = side1 != side2 ? Color::green : Color::red;
    Gizmos::DrawRay(s1, n1, between);
    Gizmos::DrawRay(s2, n2, between);
    Gizmos::DrawRay(s1, line1End->position() - s1, Color::red);
    Gizmos::DrawRay(s2, line2End->position() - s2, Color::red);
    const Vector3 mid1 = (s1 + line1End->position()) * 0.5f, mid2 = (s2 + line2End->position()) * 0.5f;
    // Coinciding midpoints have no direction, so the ray gets zero length.
    const Vector3 across = (mid2 - mid1).magnitude() <= 1e-5f ? Vector3::zero : (mid2 - mid1).normalized();
    Gizmos::DrawRay(target, across, cleanCut ? Color::green : Color::red);
}

}  // namespace bw
