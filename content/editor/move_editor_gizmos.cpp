/*
 * Builds the rotation and position gizmos from meshes and colliders, and the camera that draws
 * them over a viewport. Both builders model one shape along +Y and hang three turned copies of it
 * under an empty root, so moving or turning the root carries all three axes. What is drawn and
 * what is picked are separate shapes, the picked one thicker. Each object goes on the handle
 * layer, which AddOverlayCamera takes away from the viewport's camera and gives to a child camera
 * of its own.
 */
#include "content/editor/move_editor_gizmos.h"

#include <cmath>
#include <memory>
#include <vector>

#include "content/editor/move_editor_rigs.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/color.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "src/editor/overlay_camera.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

constexpr float kTube = 0.006f;
/// The picking tube is thicker than the drawn one, so a ring is easy to grab.
constexpr float kPickTube = 0.015f;

struct Axis {
    const char* name;
    engine::Color color;
    /// Turns the gizmo's +Y onto this axis.
    Quaternion fromUp;
};
// Turning by -90 degrees about Z takes +Y to +X, and by 90 degrees about X takes +Y to +Z; Y needs
// no turn.
const Axis kAxes[] = {{"X", engine::Color(0.95f, 0.2f, 0.2f, 1), Quaternion::Euler(0, 0, -90)},
                      {"Y", engine::Color(0.3f, 0.9f, 0.3f, 1), Quaternion::identity},
                      {"Z", engine::Color(0.25f, 0.45f, 1.0f, 1), Quaternion::Euler(90, 0, 0)}};

/// A torus about +Y: the ring of radius, the tube of tube.
void Torus(float radius, float tube, std::vector<Vector3>& vertices, std::vector<int>& triangles) {
    // Gives 48 * 8 = 384 vertices and 768 triangles. Indices count from 0, so both lists must come
    // in empty. The radius must not be zero, since the outward direction is taken from the ring's
    // centre line.
    constexpr int kAround = 48, kTubeSides = 8;
    for (int i = 0; i < kAround; ++i) {
        const float a = 2 * float(M_PI) * float(i) / kAround;
        const Vector3 centre(radius * std::cos(a), 0, radius * std::sin(a));
        const Vector3 out = centre.normalized();
        for (int j = 0; j < kTubeSides; ++j) {
            const float b = 2 * float(M_PI) * float(j) / kTubeSides;
            vertices.push_back(centre + out * (tube * std::cos(b)) + Vector3::up * (tube * std::sin(b)));
        }
    }
    for (int i = 0; i < kAround; ++i)
        for (int j = 0; j < kTubeSides; ++j) {
            // The modulo closes the ring and the tube without doubled vertices. For i = 47, j = 7:
            // a = 383, b = 7, c = 0 and d = 376, which joins the last section to the first.
            const int a = i * kTubeSides + j, b = ((i + 1) % kAround) * kTubeSides + j;
            const int c = ((i + 1) % kAround) * kTubeSides + (j + 1) % kTubeSides,
                      d = i * kTubeSides + (j + 1) % kTubeSides;
            // In this order (d - a) x (b - a) points out of the tube; reversing it would turn the
            // faces and their normals inwards.
            triangles.insert(triangles.end(), {a, d, b, b, d, c});
        }
}

// Makes a new material on each call, so recolouring one part leaves the others alone; an arrow's
// shaft and head have one each.
std::shared_ptr<engine::Material> AxisMaterial(const engine::Color& color) {
    auto material = std::make_shared<engine::Material>("Standard");
    material->SetColor("_Color", color);
    return material;
}

GameObject* Root(const char* name) {
    GameObject* root = GameObject::Create(name);
    root->SetLayer(MoveEditorRigs::kHandleLayer);
    return root;
}

GameObject* AxisChild(GameObject& root, const Axis& axis) {
    GameObject* child = GameObject::Create(axis.name, root.transform());
    child->SetLayer(MoveEditorRigs::kHandleLayer);
    child->transform()->SetLocalRotation(axis.fromUp);
    return child;
}

void Draw(GameObject& object, std::shared_ptr<engine::Mesh> mesh, const engine::Color& color) {
    object.AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    object.AddComponent<engine::MeshRenderer>()->SetMaterial(AxisMaterial(color));
}

}  // namespace

GameObject* MoveEditorGizmos::BuildRotationGizmo(const char* name) {
    MoveEditorRigs::SetupLayers();
    GameObject* root = Root(name);
    std::vector<Vector3> drawn, picked;
    std::vector<int> drawnTriangles, pickedTriangles;
    Torus(kSize, kTube, drawn, drawnTriangles);
    Torus(kSize, kPickTube, picked, pickedTriangles);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->SetVertices(drawn);
    mesh->SetTriangles(drawnTriangles);
    mesh->RecalculateNormals();
    // The three rings share this collision mesh as well as the drawn mesh, so a change to either
    // shows on all of them.
    auto collision = std::make_shared<engine::CollisionMesh>();
    collision->vertices = picked;
    collision->triangles = pickedTriangles;
    for (const Axis& axis : kAxes) {
        GameObject* ring = AxisChild(*root, axis);
        Draw(*ring, mesh, axis.color);
        ring->AddComponent<engine::MeshCollider>()->SetSharedMesh(collision);
    }
    return root;
}

GameObject* MoveEditorGizmos::BuildPositionGizmo(const char* name) {
    MoveEditorRigs::SetupLayers();
    GameObject* root = Root(name);
    const auto shaft = engine::Primitives::Cylinder(kTube, kSize);
    for (const Axis& axis : kAxes) {
        GameObject* arrow = AxisChild(*root, axis);
        GameObject* body = GameObject::Create("shaft", arrow->transform());
        body->SetLayer(MoveEditorRigs::kHandleLayer);
        // The shaft is centred on its own origin, so half its length, 0.09, makes it run from the
        // root to 0.18, where the head sits.
        body->transform()->SetLocalPosition(Vector3(0, kSize / 2, 0));
        Draw(*body, shaft, axis.color);
        GameObject* head = GameObject::Create("head", arrow->transform());
        head->SetLayer(MoveEditorRigs::kHandleLayer);
        head->transform()->SetLocalPosition(Vector3(0, kSize, 0));
        head->transform()->SetLocalScale(Vector3::one * 0.03f);
        Draw(*head, engine::Primitives::SharedMesh(engine::PrimitiveType::Sphere), axis.color);
        // The collider sits on the object named after the axis, not on the shaft or head, so a hit
        // gives the same names as on the rotation gizmo.
        auto* collider = arrow->AddComponent<engine::CapsuleCollider>();
        collider->SetDirection(1);
        collider->SetRadius(kPickTube);
        // The height includes the round caps: 0.18 + 2 * 0.015 = 0.21, centred at 0.09, reaches
        // from -0.015 to 0.195 and so a little past both ends of the arrow.
        collider->SetHeight(kSize + 2 * kPickTube);
        collider->SetCenter(Vector3(0, kSize / 2, 0));
    }
    return root;
}

engine::Camera* MoveEditorGizmos::AddOverlayCamera(engine::Camera& viewport) {
    const uint32_t layer = 1u << MoveEditorRigs::kHandleLayer;
    viewport.cullingMask &= ~layer;
    // As a child with no offset of its own, the overlay follows the viewport camera. The lens,
    // clip planes and rect are copied as they stand now, so the viewport should be set up first; a
    // different projection would shift the gizmos against the body.
    GameObject* object = GameObject::Create(viewport.gameObject()->name() + "Overlay", viewport.transform());
    auto* overlay = object->AddComponent<engine::Camera>();
    overlay->SetFieldOfView(viewport.fieldOfView());
    overlay->nearClipPlane = viewport.nearClipPlane;
    overlay->farClipPlane = viewport.farClipPlane;
    overlay->rect = viewport.rect;
    overlay->clearFlags = engine::CameraClearFlags::Depth;
    overlay->cullingMask = layer;
    // The higher depth makes this camera draw after the viewport; drawn earlier, its picture would
    // be painted over.
    overlay->depth = viewport.depth + 1;
    object->AddComponent<OverlayCamera>();
    return overlay;
}

}  // namespace bw
