/*
 * Builds the test swords out of primitive shapes and puts one into a fighter's hand.
 * RegisterTemplates registers Build under two names, one for each grip length. Build lays the
 * parts along the item's Z axis around the middle of the grip, all under one root with the rigid
 * body, and fills in the Handle that PutInHand later looks up. PutInHand turns the item first,
 * then moves it, stills it, switches off collisions with the fighter's body and only then asks the
 * hand to grip.
 */
#include "content/weapons/test_sword.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "src/fighter/hand.h"
#include "src/fighter/handle.h"
#include "src/fighter/player_health.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Vector3;

std::shared_ptr<engine::Material> ColorMaterial(const engine::Color& c) {
    auto m = std::make_shared<engine::Material>("Standard");
    m->SetColor(c);
    return m;
}

// Takes over the mesh but shares the material, so a later change to that material shows on every
// object using it.
void AddMesh(GameObject& g, std::shared_ptr<engine::Mesh> mesh,
             const std::shared_ptr<engine::Material>& material) {
    g.AddComponent<engine::MeshFilter>()->SetSharedMesh(std::move(mesh));
    g.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

}  // namespace

GameObject* TestSword::Build(bool twoHanded) {
    const float grip = twoHanded ? 0.5f : 0.25f;
    const float bladeLength = twoHanded ? 0.95f : 0.75f;
    const float guardZ = grip * 0.5f + 0.015f;

    GameObject* root = GameObject::Create(twoHanded ? "TestLongsword" : "TestSword");
    // The root stays inactive until all colliders and Handle fields are in place; the matching
    // SetActive(true) has to remain the last step.
    root->SetActive(false);
    auto* rb = root->AddComponent<engine::Rigidbody>();
    rb->SetMass(twoHanded ? 2.0f : 1.2f);
    rb->SetAngularDrag(0.05f);

    // Made on the first call and shared by all swords built afterwards.
    static const auto steel = ColorMaterial({0.78f, 0.8f, 0.84f, 1.0f});
    static const auto leather = ColorMaterial({0.35f, 0.2f, 0.1f, 1.0f});
    static const auto brass = ColorMaterial({0.75f, 0.6f, 0.25f, 1.0f});

    GameObject* handleObject = GameObject::Create("Handle", root->transform());
    auto* capsule = handleObject->AddComponent<engine::CapsuleCollider>();
    capsule->SetDirection(2);
    capsule->SetRadius(0.02f);
    capsule->SetHeight(grip);
    // The capsule mesh runs along Y, the handle along Z: the mesh sits on a turned child.
    GameObject* gripMesh = GameObject::Create("MeshGrip", handleObject->transform());
    gripMesh->transform()->SetLocalEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    AddMesh(*gripMesh, engine::Primitives::Capsule(0.02f, grip), leather);

    GameObject* hold = GameObject::Create("HoldPosition", root->transform());

    GameObject* guard = GameObject::Create("Guard", root->transform());
    guard->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, guardZ));
    guard->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.18f, 0.03f, 0.03f));
    AddMesh(*guard, engine::Primitives::Box(Vector3(0.18f, 0.03f, 0.03f)), brass);

    GameObject* blade = GameObject::Create("Blade", root->transform());
    blade->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, guardZ + 0.015f + bladeLength * 0.5f));
    blade->SetTag("BladeCollider");
    blade->AddComponent<engine::BoxCollider>()->SetSize(Vector3(0.05f, 0.008f, bladeLength));
    AddMesh(*blade, engine::Primitives::Box(Vector3(0.05f, 0.008f, bladeLength)), steel);

    GameObject* pommel = GameObject::Create("Pommel", root->transform());
    // The pommel's centre lies 0.02 past the grip's end and its radius is 0.03, so it overlaps the
    // handle by 0.01 and leaves no gap.
    pommel->transform()->SetLocalPosition(Vector3(0.0f, 0.0f, -grip * 0.5f - 0.02f));
    pommel->AddComponent<engine::SphereCollider>()->SetRadius(0.03f);
    AddMesh(*pommel, engine::Primitives::Sphere(0.03f), brass);

    auto* handle = handleObject->AddComponent<Handle>();
    // The Handle sits on the child object while the body is on the root, so the link is set by
    // hand.
    handle->weaponRigidbody = rb;
    handle->holdPosition = hold->transform();
    handle->physicalHoldRotation = Vector3(0.0f, 0.0f, 0.0f);
    handle->handleColliders.emplace_back(capsule);
    handle->nonGrabbableTransforms.emplace_back(guard->transform());
    handle->_isTwoHanded = twoHanded;

    root->SetActive(true);
    return root;
}

void TestSword::RegisterTemplates() {
    engine::Templates::Register(kTemplate, [] { return Build(false); });
    engine::Templates::Register(kTwoHandedTemplate, [] { return Build(true); });
}

bool TestSword::PutInHand(GameObject& item, Hand& hand, PlayerHealth& fighter) {
    Handle* handle = item.GetComponentInChildren<Handle>();
    // Both checks come before any change, so a false from here leaves the item where it was.
    if (!handle || !hand.spawnPosition) return false;
    // The item sits as the hand will hold it: the hold point on the grip point, the item turned like the
    // hand.
    const engine::Quaternion rotation = hand.transform()->rotation();
    item.transform()->SetRotation(rotation);
    // The offset from item root to hold point in world space, which depends on the rotation just
    // set. Passing a local position through the item's transform requires the hold point to be a
    // direct child of the root, as Build makes it.
    const Vector3 holdOffset = item.transform()->TransformPoint(handle->holdPosition->localPosition()) -
                               item.transform()->position();
    item.transform()->SetPosition(hand.spawnPosition->position() - holdOffset);
    if (engine::Rigidbody* rb = item.GetComponent<engine::Rigidbody>()) {
        rb->SetVelocity(Vector3::zero);
        rb->SetAngularVelocity(Vector3::zero);
    }
    // A fighter's own weapon never collides with its own body.
    if (GameObject* body = fighter.physicalPlayer.get())
        for (engine::Collider* mine : item.GetComponentsInChildren<engine::Collider>())
            for (engine::Collider* part : body->GetComponentsInChildren<engine::Collider>())
                if (!part->isTrigger()) engine::Physics::IgnoreCollision(mine, part, true);
    hand.SetGrabbedItem(handle);
    // The hand may refuse, so success is read back from what it now holds.
    return hand.currentlyGrabbedItem.get() == handle;
}

}  // namespace bw
