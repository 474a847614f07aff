#include "content/combat/equipment_templates.h"

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "src/combat/armour.h"
#include "src/combat/blade.h"
#include "src/combat/blade_child.h"
#include "src/combat/blade_collider.h"
#include "src/combat/blade_painter.h"
#include "src/combat/equipment.h"
#include "src/combat/large_blade_trigger.h"
#include "src/combat/sound_material.h"
#include "src/combat/weapon.h"
#include "src/core/enum_descriptor.h"
#include "src/fighter/handle.h"

namespace bw {

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using T = EquipmentType;

std::shared_ptr<engine::Material> Paint(const engine::Color& c) {
    auto m = std::make_shared<engine::Material>("Standard");
    m->SetColor(c);
    return m;
}

const std::shared_ptr<engine::Material>& Steel() {
    static const auto m = Paint({0.78f, 0.8f, 0.84f, 1.0f});
    return m;
}
const std::shared_ptr<engine::Material>& DarkSteel() {
    static const auto m = Paint({0.45f, 0.47f, 0.5f, 1.0f});
    return m;
}
const std::shared_ptr<engine::Material>& Wood() {
    static const auto m = Paint({0.48f, 0.32f, 0.17f, 1.0f});
    return m;
}
const std::shared_ptr<engine::Material>& Leather() {
    static const auto m = Paint({0.33f, 0.2f, 0.1f, 1.0f});
    return m;
}
const std::shared_ptr<engine::Material>& Brass() {
    static const auto m = Paint({0.78f, 0.62f, 0.25f, 1.0f});
    return m;
}

GameObject* Child(GameObject& parent, const char* name, Vector3 position = Vector3::zero) {
    GameObject* g = GameObject::Create(name, parent.transform());
    g->transform()->SetLocalPosition(position);
    return g;
}

/// A box mesh of that size on its own child (meshes are scaled, colliders are sized).
void BoxMesh(GameObject& g, Vector3 size, const std::shared_ptr<engine::Material>& material) {
    GameObject* mesh = GameObject::Create("Mesh", g.transform());
    mesh->transform()->SetLocalScale(size);
    mesh->AddComponent<engine::MeshFilter>()->SetSharedMesh(
        engine::Primitives::SharedMesh(engine::PrimitiveType::Cube));
    mesh->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

/// A cylinder mesh along the object's local axis (0 X, 1 Y, 2 Z) of that length and radius.
void RodMesh(GameObject& g, int axis, float length, float radius,
             const std::shared_ptr<engine::Material>& material) {
    GameObject* mesh = GameObject::Create("Mesh", g.transform());
    // The primitive cylinder is 2 m tall along Y with radius 0.5.
    mesh->transform()->SetLocalScale(Vector3(radius * 2.0f, length * 0.5f, radius * 2.0f));
    if (axis == 0) mesh->transform()->SetLocalEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
    if (axis == 2) mesh->transform()->SetLocalEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    mesh->AddComponent<engine::MeshFilter>()->SetSharedMesh(
        engine::Primitives::SharedMesh(engine::PrimitiveType::Cylinder));
    mesh->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
}

engine::BoxCollider* Box(GameObject& g, Vector3 size) {
    auto* c = g.AddComponent<engine::BoxCollider>();
    c->SetSize(size);
    return c;
}

engine::CapsuleCollider* Capsule(GameObject& g, int direction, float height, float radius) {
    auto* c = g.AddComponent<engine::CapsuleCollider>();
    c->SetDirection(direction);
    c->SetHeight(height);
    c->SetRadius(radius);
    return c;
}

void Material(GameObject& g, SoundMaterialType type) {
    g.AddComponent<SoundMaterial>()->soundMaterialType = type;
}

/// The item root: inactive while it is built, so every component wakes with its fields set.
GameObject* Root(T type) {
    GameObject* root = GameObject::Create(std::string(EnumName(type)));
    root->SetActive(false);
    return root;
}

engine::Rigidbody* Body(GameObject& root, float mass) {
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(mass);
    return rb;
}

/// The handle along Z, centred at the origin, and the hold point at holdZ (the caller moves the origin
/// there).
Handle* AddHandle(GameObject& root, engine::Rigidbody* rb, float length, float radius, bool twoHanded,
                  float holdZ, bool wooden) {
    GameObject* handleObject = Child(root, "Handle");
    auto* capsule = Capsule(*handleObject, 2, length, radius);
    RodMesh(*handleObject, 2, length, radius, wooden ? Wood() : Leather());
    if (wooden) Material(*handleObject, SoundMaterialType::Wood);
    GameObject* hold = Child(root, "HoldPosition", Vector3(0.0f, 0.0f, holdZ));
    // Placement runs the start hold along the grip frame's Y; turned this way the handle (+Z) lies along
    // the grip frame's -Y. The fighter's grip frames carry the opposite quarter-turn, so the item keeps
    // its pose in the fist.
    hold->transform()->SetLocalRotation(Quaternion::Euler(90.0f, 0.0f, 0.0f));
    auto* handle = handleObject->AddComponent<Handle>();
    handle->weaponRigidbody = rb;
    handle->holdPosition = hold->transform();
    handle->handleColliders.emplace_back(capsule);
    handle->_isTwoHanded = twoHanded;
    return handle;
}

// ---- Bladed weapons ----

struct BladedSpec {
    T type;
    float mass;
    float handleLength;
    float handleRadius;
    bool twoHanded;
    /// Hold point along the handle, from its centre (+Z towards the blade).
    float holdZ;
    bool woodenShaft;
    /// The blade: length along Z, width along Y, thickness along X; its centre offset along Y (axe heads
    /// stand off the shaft) and where it starts along Z, from the handle's top end.
    float bladeLength;
    float bladeWidth;
    float bladeThickness;
    float bladeOffsetY;
    float bladeGap;
    /// Cross guard width (along X; 0: none).
    float guard;
    /// Edges painted: 1 (the +Y edge) or 2 (both).
    int edges;
    float maxDistance;
    float minDistance;
    float stabMultiplier = 2.0f;
    float slashMultiplier = 1.0f;
    float stabBoneMultiplier = 2.0f;
    float slashBoneMultiplier = 2.0f;
    /// A second blade at the other end of the handle (a twin blade).
    bool twin = false;
};

struct BladeParts {
    GameObject* solid;
    GameObject* trigger;
};

/// One blade: the solid tagged collider, its trigger, the large-blade trigger, painters and the tip.
/// `sign` is +1 for a blade along +Z, -1 for one along -Z (the twin blade's second).
BladeParts AddBlade(GameObject& root, const BladedSpec& s, float sign, const char* suffix) {
    const float start = s.handleLength * 0.5f + s.bladeGap;
    const float centreZ = sign * (start + s.bladeLength * 0.5f);
    const Vector3 centre(0.0f, s.bladeOffsetY, centreZ);
    const Vector3 size(s.bladeThickness, s.bladeWidth, s.bladeLength);
    const std::string n(suffix);

    GameObject* solid = Child(root, ("Blade" + n).c_str(), centre);
    solid->SetTag("BladeCollider");
    Box(*solid, size);
    BoxMesh(*solid, size, Steel());

    // The trigger reaches a little past the steel, so it enters flesh before the solid blade touches it.
    GameObject* trigger = Child(root, ("BladeTrigger" + n).c_str(), centre);
    Box(*trigger, size + Vector3(0.02f, 0.02f, 0.02f))->SetIsTrigger(true);
    GameObject* large = Child(root, ("LargeBladeTrigger" + n).c_str(), centre);
    Box(*large, size + Vector3(0.05f, 0.05f, 0.05f))->SetIsTrigger(true);

    for (int edge = 0; edge < s.edges; ++edge) {
        const float y = s.bladeOffsetY + (edge == 0 ? 0.5f : -0.5f) * s.bladeWidth;
        GameObject* painter = Child(root, ("BladePainter" + n + std::to_string(edge)).c_str());
        GameObject* p0 = Child(*painter, "Position0", Vector3(0.0f, y, sign * start));
        GameObject* p1 = Child(*painter, "Position1", Vector3(0.0f, y, sign * (start + s.bladeLength)));
        auto* bp = painter->AddComponent<BladePainter>();
        bp->position0 = p0->transform();
        bp->position1 = p1->transform();
    }
    return {solid, trigger};
}

GameObject* BuildBladed(const BladedSpec& s) {
    GameObject* root = Root(s.type);
    engine::Rigidbody* rb = Body(*root, s.mass);
    Material(*root, SoundMaterialType::Metal);
    Handle* handle =
        AddHandle(*root, rb, s.handleLength, s.handleRadius, s.twoHanded, s.holdZ, s.woodenShaft);

    if (s.guard > 0.0f) {
        GameObject* guard = Child(*root, "Guard", Vector3(0.0f, 0.0f, s.handleLength * 0.5f + 0.012f));
        Box(*guard, Vector3(s.guard, 0.03f, 0.024f));
        BoxMesh(*guard, Vector3(s.guard, 0.03f, 0.024f), Brass());
        handle->nonGrabbableTransforms.emplace_back(guard->transform());
    }
    if (!s.woodenShaft && !s.twin) {
        GameObject* pommel = Child(*root, "Pommel", Vector3(0.0f, 0.0f, -s.handleLength * 0.5f - 0.02f));
        pommel->AddComponent<engine::SphereCollider>()->SetRadius(0.03f);
        BoxMesh(*pommel, Vector3(0.05f, 0.05f, 0.04f), Brass());
    }

    const BladeParts main = AddBlade(*root, s, 1.0f, "");
    GameObject* tip = Child(
        *root, "BladeTip", Vector3(0.0f, s.bladeOffsetY, s.handleLength * 0.5f + s.bladeGap + s.bladeLength));
    GameObject* drag = Child(*root, "DragPoint", main.trigger->transform()->localPosition());
    GameObject* centreOfMass =
        Child(*root, "CenterOfMass", Vector3(0.0f, 0.0f, s.twin ? 0.0f : s.handleLength * 0.5f + 0.05f));

    auto* blade = main.trigger->AddComponent<Blade>();
    blade->dragPoint = drag->transform();
    blade->bladeTriggerCollider = main.trigger->GetComponent<engine::Collider>();
    blade->bladeTip = tip->transform();
    blade->stabMultiplier = s.stabMultiplier;
    blade->slashMultiplier = s.slashMultiplier;
    blade->stabBoneMultiplier = s.stabBoneMultiplier;
    blade->slashBoneMultiplier = s.slashBoneMultiplier;
    main.solid->AddComponent<BladeCollider>()->blade = blade;

    auto* weapon = root->AddComponent<Weapon>();
    weapon->bladeTrigger = blade;
    weapon->bladeColliders.emplace_back(main.solid->GetComponent<engine::Collider>());
    weapon->weaponMaxDistance = s.maxDistance;
    weapon->weaponMinDistance = s.minDistance;
    weapon->CenterOfMass = centreOfMass->transform();

    for (engine::Transform* t : root->transform()->children())
        if (t->gameObject()->name() == "LargeBladeTrigger")
            t->gameObject()->AddComponent<LargeBladeTrigger>()->weapon = weapon;

    if (s.twin) {
        // The second blade forwards to the first: one blade, one drag joint, painters of both ends.
        const BladeParts second = AddBlade(*root, s, -1.0f, "Back");
        auto* child = second.trigger->AddComponent<BladeChild>();
        child->blade = blade;
        second.solid->AddComponent<BladeCollider>()->blade = blade;
        weapon->bladeColliders.emplace_back(second.solid->GetComponent<engine::Collider>());
        for (engine::Transform* t : root->transform()->children()) {
            GameObject* g = t->gameObject();
            if (g->name() == "LargeBladeTriggerBack")
                g->AddComponent<LargeBladeTriggerChild>()->largeBladeTrigger =
                    root->transform()
                        ->Find("LargeBladeTrigger")
                        ->gameObject()
                        ->GetComponent<LargeBladeTrigger>();
            if (g->name().rfind("BladePainterBack", 0) == 0)
                child->bladePainters.emplace_back(g->GetComponent<BladePainter>());
        }
        // The front blade paints with its own painters only.
        for (engine::Transform* t : root->transform()->children()) {
            GameObject* g = t->gameObject();
            if (g->name().rfind("BladePainter", 0) == 0 && g->name().rfind("BladePainterBack", 0) != 0)
                blade->bladePainters.emplace_back(g->GetComponent<BladePainter>());
        }
    }
    // The item's origin is its hold point: placed at a hand's grip point it sits in the fist at once.
    for (engine::Transform* t : root->transform()->children())
        t->SetLocalPosition(t->localPosition() - Vector3(0.0f, 0.0f, s.holdZ));

    root->SetActive(true);
    return root;
}

// Reach (max/min) is what the AI keeps to, in metres between the fighters' hips, measured on the body: the AI
// stands within 0.2 of the maximum and attacks from up to 0.4 beyond it, and the built-in set's attacks land
// on a standing fighter all the way out to there. The multipliers, when given, are stab, slash, stab-bone and
// slash-bone (defaults 2, 1, 2, 2). The twin blade's hold point lies past the top of its short handle: its
// built-in set starts the fist 0.49 m below it, in the handle's middle.
const std::vector<BladedSpec>& BladedSpecs() {
    // clang-format off
    static const std::vector<BladedSpec> specs = {
        //  type           mass  handle radius  2-hand holdZ  wood   blade: len    width   thick   offY   gap    guard edges reach: max  min
        {T::Dagger,        0.4f, 0.16f, 0.017f, false, 0.0f,  false,        0.2f,  0.035f, 0.008f, 0.0f,  0.025f, 0.07f, 2,      0.55f, 0.05f},
        {T::Katar,         0.5f, 0.15f, 0.017f, false, 0.0f,  false,        0.22f, 0.05f,  0.008f, 0.0f,  0.01f,  0.0f,  2,      0.5f, 0.05f},
        {T::Gladius,       0.8f, 0.16f, 0.018f, false, 0.0f,  false,        0.5f,  0.05f,  0.008f, 0.0f,  0.025f, 0.08f, 2,      0.75f, 0.25f},
        {T::ShortSword,    0.9f, 0.17f, 0.018f, false, 0.0f,  false,        0.6f,  0.045f, 0.008f, 0.0f,  0.025f, 0.15f, 2,      0.85f, 0.35f},
        {T::Kilij,         1.0f, 0.18f, 0.018f, false, 0.0f,  false,        0.7f,  0.04f,  0.007f, 0.0f,  0.025f, 0.12f, 1,      0.95f, 0.45f},
        {T::Rapier,        1.0f, 0.18f, 0.016f, false, 0.0f,  false,        0.9f,  0.02f,  0.007f, 0.0f,  0.025f, 0.12f, 2,      1.1f, 0.6f, 2.5f, 1.0f, 2.5f, 1.5f},
        {T::Katana,        1.2f, 0.3f,  0.018f, true,  0.07f, false,        0.7f,  0.032f, 0.007f, 0.0f,  0.02f,  0.07f, 1,      1.0f, 0.5f},
        {T::Longsword,     1.4f, 0.32f, 0.018f, true,  0.08f, false,        0.9f,  0.045f, 0.008f, 0.0f,  0.025f, 0.22f, 2,      1.2f, 0.7f},
        {T::Claymore,      2.3f, 0.38f, 0.02f,  true,  0.1f,  false,        1.05f, 0.05f,  0.009f, 0.0f,  0.025f, 0.35f, 2,      1.9f, 1.5f},
        {T::Zweihander,    3.2f, 0.45f, 0.02f,  true,  0.13f, false,        1.25f, 0.055f, 0.01f,  0.0f,  0.025f, 0.45f, 2,      1.5f, 1.0f},
        {T::BeardedAxe,    1.0f, 0.55f, 0.018f, false, -0.15f, true,        0.16f, 0.12f,  0.01f,  0.07f, -0.16f, 0.0f,  1,      0.75f, 0.25f, 1.5f, 1.0f, 2.0f, 2.5f},
        {T::Bardiche,      2.8f, 1.4f,  0.02f,  true,  -0.2f, true,         0.55f, 0.12f,  0.01f,  0.08f, -0.5f,  0.0f,  1,      1.0f, 0.5f, 1.5f, 1.0f, 2.0f, 2.5f},
        {T::DaneAxe,       2.0f, 1.1f,  0.02f,  true,  -0.2f, true,         0.25f, 0.2f,   0.01f,  0.1f,  -0.25f, 0.0f,  1,      1.2f, 0.7f, 1.5f, 1.0f, 2.0f, 3.0f},
        {T::Twinblade,     2.0f, 0.5f,  0.02f,  true,  0.5f,  false,        0.6f,  0.04f,  0.008f, 0.0f,  0.02f,  0.0f,  1,      0.95f, 0.45f, 2.0f, 1.0f, 2.0f, 2.0f, true},
        {T::Naginata,      2.2f, 1.5f,  0.02f,  true,  0.2f,  true,         0.55f, 0.035f, 0.008f, 0.0f,  0.02f,  0.06f, 1,      1.5f, 1.0f},
        {T::Spear,         2.0f, 1.8f,  0.02f,  true,  0.2f,  true,         0.3f,  0.05f,  0.01f,  0.0f,  0.0f,   0.0f,  2,      1.0f, 0.5f, 2.5f, 1.0f, 2.5f, 2.0f},
        {T::Halberd,       3.0f, 1.6f,  0.021f, true,  0.2f,  true,         0.24f, 0.18f,  0.01f,  0.1f,  -0.3f,  0.0f,  1,      0.6f, 0.1f, 2.0f, 1.0f, 2.5f, 3.0f},
        {T::SteelSlab,     8.0f, 0.4f,  0.022f, true,  0.11f, false,        1.3f,  0.25f,  0.04f,  0.0f,  0.03f,  0.3f,  2,      2.0f, 1.5f, 1.0f, 0.5f, 3.0f, 3.0f},
    };
    // clang-format on
    return specs;
}

// ---- Shields ----

GameObject* BuildShield(T type) {
    const bool scutum = type == T::Scutum;
    GameObject* root = Root(type);
    engine::Rigidbody* rb = Body(*root, scutum ? 6.0f : 3.0f);
    Material(*root, SoundMaterialType::Wood);
    auto* shield = root->AddComponent<Equipment>();
    (void)shield;
    AddHandle(*root, rb, 0.16f, 0.018f, false, 0.0f, true);
    // The board stands in the YZ plane in front of the fist (+X), the grip running across its back.
    const Vector3 board = scutum ? Vector3(0.04f, 0.62f, 1.0f) : Vector3(0.03f, 0.62f, 0.62f);
    GameObject* face = Child(*root, "Board", Vector3(0.07f, 0.0f, 0.0f));
    Box(*face, board);
    BoxMesh(*face, board, Wood());
    GameObject* boss = Child(*root, "Boss", Vector3(0.1f, 0.0f, 0.0f));
    boss->AddComponent<engine::SphereCollider>()->SetRadius(0.06f);
    BoxMesh(*boss, Vector3(0.05f, 0.1f, 0.1f), DarkSteel());
    Material(*boss, SoundMaterialType::Metal);
    root->SetActive(true);
    return root;
}

// ---- Armour ----

struct ArmourPiece {
    enum class Shape { Box, CapsuleX, CapsuleY };
    Shape shape;
    /// Box size, or (length, radius, -) of a capsule.
    Vector3 size;
    /// Centre relative to the item's origin.
    Vector3 centre;
};

struct ArmourSpec {
    T type;
    /// Wear pose for the left side (or the centre): offset from the bone.
    Vector3 wear;
    std::vector<ArmourPiece> pieces;
};

const std::vector<ArmourSpec>& ArmourSpecs() {
    using S = ArmourPiece::Shape;
    static const std::vector<ArmourSpec> specs = {
        {T::GreatHelmet, {0.0f, 0.14f, 0.0f}, {{S::Box, {0.24f, 0.28f, 0.26f}, {}}}},
        {T::NasalSpangenhelm,
         {0.0f, 0.19f, 0.0f},
         {{S::Box, {0.23f, 0.14f, 0.25f}, {}}, {S::Box, {0.02f, 0.08f, 0.02f}, {0.0f, -0.09f, 0.13f}}}},
        {T::KettleHelmet,
         {0.0f, 0.2f, 0.0f},
         {{S::Box, {0.23f, 0.12f, 0.25f}, {}}, {S::Box, {0.36f, 0.02f, 0.38f}, {0.0f, -0.05f, 0.0f}}}},
        {T::Cuirass, {0.0f, 0.13f, 0.0f}, {{S::Box, {0.36f, 0.28f, 0.26f}, {}}}},
        {T::Plackart, {0.0f, 0.08f, 0.0f}, {{S::Box, {0.33f, 0.17f, 0.24f}, {}}}},
        {T::Faulds, {0.0f, -0.06f, 0.0f}, {{S::Box, {0.37f, 0.15f, 0.26f}, {}}}},
        {T::Rerebrace, {-0.14f, 0.0f, 0.0f}, {{S::CapsuleX, {0.24f, 0.065f, 0.0f}, {}}}},
        {T::Vambrace, {-0.13f, 0.0f, 0.0f}, {{S::CapsuleX, {0.22f, 0.058f, 0.0f}, {}}}},
        {T::Cuisses, {0.0f, -0.2f, 0.0f}, {{S::CapsuleY, {0.36f, 0.09f, 0.0f}, {}}}},
        {T::Greaves, {0.0f, -0.22f, 0.0f}, {{S::CapsuleY, {0.34f, 0.08f, 0.0f}, {}}}},
    };
    return specs;
}

GameObject* BuildArmour(const ArmourSpec& s) {
    GameObject* root = Root(s.type);
    Material(*root, SoundMaterialType::Metal);
    root->AddComponent<Equipment>();
    auto* armour = root->AddComponent<Armour>();
    armour->wearPosition = Child(*root, "WearPosition", s.wear)->transform();
    for (const ArmourPiece& p : s.pieces) {
        engine::Collider* collider = nullptr;
        switch (p.shape) {
            case ArmourPiece::Shape::Box: {
                auto* box = Box(*root, p.size);
                box->SetCenter(p.centre);
                collider = box;
                GameObject* plate = Child(*root, "Plate", p.centre);
                BoxMesh(*plate, p.size, Steel());
                break;
            }
            case ArmourPiece::Shape::CapsuleX:
            case ArmourPiece::Shape::CapsuleY: {
                const int axis = p.shape == ArmourPiece::Shape::CapsuleX ? 0 : 1;
                auto* capsule = Capsule(*root, axis, p.size.x, p.size.y);
                capsule->SetCenter(p.centre);
                collider = capsule;
                GameObject* plate = Child(*root, "Plate", p.centre);
                RodMesh(*plate, axis, p.size.x, p.size.y, Steel());
                break;
            }
        }
        armour->colliders.emplace_back(collider);
    }
    root->SetActive(true);
    return root;
}

}  // namespace

std::string EquipmentTemplates::TemplateName(EquipmentType type) {
    return std::string(kPrefix) + std::string(EnumName(type));
}

std::array<std::string, kEquipmentTypeCount> EquipmentTemplates::TemplateNames() {
    std::array<std::string, kEquipmentTypeCount> names;
    for (int i = 0; i < kEquipmentTypeCount; ++i) names[size_t(i)] = TemplateName(EquipmentType(i));
    return names;
}

void EquipmentTemplates::RegisterTemplates() {
    for (const BladedSpec& s : BladedSpecs())
        engine::Templates::Register(TemplateName(s.type), [&s] { return BuildBladed(s); });
    for (T type : {T::Shield, T::Scutum})
        engine::Templates::Register(TemplateName(type), [type] { return BuildShield(type); });
    for (const ArmourSpec& s : ArmourSpecs())
        engine::Templates::Register(TemplateName(s.type), [&s] { return BuildArmour(s); });
}

}  // namespace bw
