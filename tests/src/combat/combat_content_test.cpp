/*
 * Checks the finished combat content: the equipment templates, the fighter's organs and muscles,
 * and where blood drops leave marks. Each test builds its scene through the fighter fixture, which
 * has already registered the templates and laid a floor whose top is at y = 0. The first test
 * instantiates each catalogue entry and inspects its parts without running a frame. The other two
 * spawn a fighter, advance fixed steps of 0.005 s and then read the resulting components, so what
 * they see depends on how many steps have run.
 */
#include <gtest/gtest.h>

#include <set>

#include "content/combat/equipment_templates.h"
#include "content/combat/fighter_wound_paint.h"
#include "engine/physics/capsule_collider.h"
#include "engine/render/particle_system.h"
#include "src/combat/armour.h"
#include "src/combat/blade.h"
#include "src/combat/blade_painter.h"
#include "src/combat/equipment.h"
#include "src/combat/large_blade_trigger.h"
#include "src/combat/particle_displayer.h"
#include "src/combat/particle_spawner.h"
#include "src/combat/sound_material.h"
#include "src/combat/weapon.h"
#include "src/combat/weapon_damageable_body_part.h"
#include "src/combat/weapon_damageable_part.h"
#include "src/combat/weapon_damageable_part_multiplayer_handler.h"
#include "src/core/enum_descriptor.h"
#include "src/core/generic.h"
#include "src/core/preference_store.h"
#include "src/fighter/handle.h"
#include "src/fighter/joint_strength.h"
#include "src/movesets/equipment_type_item.h"
#include "tests/src/combat/combat_fixture.h"

namespace bwtest {
namespace {

using bw::EquipmentType;
using engine::GameObject;

class CombatContentTest : public FighterCombatTest {};

// Sorts each catalogue entry into one of three groups by what the instance carries, then checks
// the parts that group needs. The scoped trace puts the equipment name into a failure message,
// which matters because one loop covers the whole catalogue.
TEST_F(CombatContentTest, EveryCatalogueItemHasAWorkingTemplate) {
    // The long-hilted blades and every pole take a second hand; short blades, the bearded axe and the shields
    // one.
    const std::set<EquipmentType> twoHanded = {
        EquipmentType::Katana,     EquipmentType::Longsword, EquipmentType::Claymore,
        EquipmentType::Zweihander, EquipmentType::Bardiche,  EquipmentType::DaneAxe,
        EquipmentType::Twinblade,  EquipmentType::Naginata,  EquipmentType::Spear,
        EquipmentType::Halberd,    EquipmentType::SteelSlab};
    // Each entry adds to exactly one of these, so their sum is the size of the catalogue.
    int weapons = 0, shields = 0, armour = 0;
    for (const bw::EquipmentTypeItem& entry : bw::EquipmentTypeItem::GetEquipmentTypeItems()) {
        const std::string name(bw::EnumName(entry.equipmentType));
        SCOPED_TRACE(name);
        // The instance's name is checked further down as the enum name plus "(Clone)", which ties
        // the template object's own name to the enum and not only to its lookup key.
        GameObject* item =
            engine::Templates::Instantiate(bw::EquipmentTemplates::TemplateName(entry.equipmentType));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->name(), name + "(Clone)");
        ASSERT_TRUE(item->GetComponent<bw::Equipment>());
        // The first listed position decides the group: weapons and shields must list the left hand
        // first, and an entry that starts with another position is treated as armour.
        const bool held = entry.equipmentPositions.front() == bw::EquipmentPosition::HandLeft;
        if (!held) {
            ++armour;
            auto* a = item->GetComponent<bw::Armour>();
            ASSERT_TRUE(a);
            EXPECT_TRUE(a->wearPosition);
            EXPECT_FALSE(a->colliders.empty());
            EXPECT_FALSE(item->GetComponent<engine::Rigidbody>());  // it rides on the bone's body
            continue;
        }
        auto* body = item->GetComponent<engine::Rigidbody>();
        ASSERT_TRUE(body);
        EXPECT_GT(body->mass(), 0.0f);
        EXPECT_TRUE(item->GetComponent<bw::SoundMaterial>());
        // The search may return a handle at some depth below the item, so the parent check that
        // follows pins it to a direct child.
        auto* handle = item->GetComponentInChildren<bw::Handle>();
        ASSERT_TRUE(handle);
        EXPECT_EQ(handle->transform()->parent(), item->transform());
        EXPECT_TRUE(handle->holdPosition);
        EXPECT_TRUE(handle->GetComponent<engine::CapsuleCollider>());
        // count gives 1 for a type in the set and 0 otherwise, so the test fails both for a long
        // weapon held in one hand and for a short one held in two.
        EXPECT_EQ(handle->IsTwoHanded(), twoHanded.count(entry.equipmentType) == 1);
        // One hand fits on every handle, two on a two-handed one.
        EXPECT_GE(handle->handleLength(), handle->IsTwoHanded() ? bw::Handle::kFit : 0.0f);
        auto* weapon = item->GetComponent<bw::Weapon>();
        // A held item without a Weapon component counts as a shield. A weapon template that lost
        // the component would land here too, and would then show up in the totals.
        if (!weapon) {
            ++shields;
            EXPECT_EQ(item->GetComponent<bw::SoundMaterial>()->soundMaterialType,
                      bw::SoundMaterialType::Wood);
            continue;
        }
        ++weapons;
        EXPECT_GT(weapon->weaponMaxDistance, weapon->weaponMinDistance);
        EXPECT_GT(weapon->weaponMinDistance, 0.0f);
        bw::Blade* blade = weapon->bladeTrigger.get();
        ASSERT_TRUE(blade);
        EXPECT_TRUE(blade->bladeTriggerCollider && blade->bladeTriggerCollider->isTrigger());
        EXPECT_TRUE(blade->bladeTip);
        EXPECT_TRUE(blade->dragPoint);
        EXPECT_EQ(blade->dragPoint->parent(), item->transform());
        // An assertion, because the loop below would pass without checking a thing if the list
        // were empty.
        ASSERT_FALSE(weapon->bladeColliders.empty());
        for (const auto& c : weapon->bladeColliders) {
            EXPECT_TRUE(c->CompareTag("BladeCollider"));
            EXPECT_FALSE(c->isTrigger());
        }
        EXPECT_TRUE(item->GetComponentInChildren<bw::LargeBladeTrigger>());
        // Each section is a stretch between two points. Both must exist before their positions are
        // read, and a length of 0.1 or less counts as collapsed.
        const auto& sections = weapon->GetWeaponSections();
        ASSERT_FALSE(sections.empty());
        for (const bw::WeaponSection& s : sections) {
            ASSERT_TRUE(s.point0 && s.point1);
            EXPECT_GT(engine::Vector3::Distance(s.point0->position(), s.point1->position()), 0.1f);
        }
    }
    // The loop sees only entries that exist, so these totals are what catches a dropped entry or
    // one that moved to another group: 18 + 2 + 10 = 30. Adding equipment means raising the
    // matching number.
    EXPECT_EQ(weapons, 18);
    EXPECT_EQ(shields, 2);
    EXPECT_EQ(armour, 10);
}

// Compares a spawned fighter with a table of organs, then checks the links that run the other way:
// muscles to joints, ids to the relay's list, and vessels to the fighter's bleedable organs.
TEST_F(CombatContentTest, FighterCarriesItsOrgansBehindTheirBones) {
    bw::PlayerHealth* f = Spawn();
    Steps();
    GameObject* root = f->gameObject();
    // Finds a part by object name anywhere under the root. The result is null both when no such
    // object exists and when the object has no damageable part.
    auto part = [&](const char* name) {
        GameObject* g = bw::Generic::FindChildObject(root->transform(), name);
        return g ? g->GetComponent<bw::WeaponDamageablePart>() : nullptr;
    };
    struct Expect {
        const char* bone;
        const char* name;
        bool lethal;
        bw::DeathReason reason;
        // Null here means that the organ must have no protecting bone, not that the check is
        // skipped.
        const char* protectingBone;
    };
    using R = bw::DeathReason;
    const Expect expected[] = {
        {"NECK", "Brain", true, R::Brain, "Skull"},
        {"SPINE2", "Heart", true, R::Heart, "Ribs"},
        {"SPINE2", "Lung_Right", true, R::Lung, "Ribs"},
        {"SPINE2", "Aorta", true, R::Aorta, "Ribs"},
        {"SPINE1", "SpinalCord", true, R::Spine, "Vertebrae"},
        {"SPINE1", "Liver", true, R::Liver, nullptr},
        {"SPINE1", "Kidney_Left", true, R::Kidney, nullptr},
        {"HIP_JOINT_RIGHT", "FemoralArtery_Right", false, R::Unknown, nullptr},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.name);
        bw::WeaponDamageablePart* p = part(e.name);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->transform()->parent()->gameObject()->name(), e.bone);
        EXPECT_EQ(p->lethal, e.lethal);
        EXPECT_EQ(p->deathReason, e.reason);
        EXPECT_EQ(p->player.get(), f);
        if (e.protectingBone) {
            ASSERT_TRUE(p->protectingBone);
            EXPECT_EQ(p->protectingBone->name(), e.protectingBone);
            EXPECT_TRUE(p->protectingBone->isBone());
        } else {
            EXPECT_FALSE(p->protectingBone);
        }
    }
    // Muscles serve their bone's child joints; a linked one only its own.
    ASSERT_EQ(part("Bicep_Left")->jointStrengths.size(), 1u);
    EXPECT_EQ(part("Bicep_Left")->jointStrengths[0]->jointName, "ELBOW_LEFT");
    ASSERT_EQ(part("Trapezius")->jointStrengths.size(), 1u);
    EXPECT_EQ(part("Trapezius")->jointStrengths[0]->jointName, "NECK");
    ASSERT_EQ(part("Glute_Right")->jointStrengths.size(), 1u);
    EXPECT_EQ(part("Glute_Right")->jointStrengths[0]->jointName, "HIP_JOINT_RIGHT");

    // Ids number the relay's list; the vessels joined the fighter's bleedable organs.
    const auto parts = root->GetComponentsInChildren<bw::WeaponDamageablePart>(true);
    auto* relay = root->GetComponent<bw::WeaponDamageablePartMultiplayerHandler>();
    ASSERT_TRUE(relay);
    // Equal sizes together with the slot check below prove that the ids run from 0 to size - 1
    // without gaps or repeats. If two parts both had id 0, slot 0 could match only one of them and
    // the other would fail.
    ASSERT_EQ(relay->weaponDamageableParts.size(), parts.size());
    size_t vessels = 0;
    for (bw::WeaponDamageablePart* p : parts) {
        EXPECT_EQ(relay->weaponDamageableParts[size_t(p->id)].get(), p);
        EXPECT_EQ(p->weaponDamageablePartMultiplayerHandler.get(), relay);
        // The flag adds 0 or 1, so the sum is the number of parts marked as vessels.
        vessels += p->bloodVessel;
    }
    EXPECT_EQ(f->bleedableOrgans.size(), vessels);
    // Flesh on every bone but the wrists (the hands are the wrists' flesh).
    for (int j = 0; j < bw::kJointTypeCount; ++j) {
        const std::string bone(bw::EnumName(bw::JointType(j)));
        GameObject* g = bw::Generic::FindChildObject(f->physicalPlayer->transform(), bone);
        // The right side is true when the name does not contain WRIST, so the test also fails if a
        // wrist does get a body part.
        EXPECT_EQ(bool(g->GetComponent<bw::WeaponDamageableBodyPart>()),
                  bone.find("WRIST") == std::string::npos)
            << bone;
    }
    // A part never touches the rest of its own body: the upper arm's bone and the chest, for one.
    auto* humerus = part("Humerus_Left")->GetComponent<engine::Collider>();
    auto* chest =
        bw::Generic::FindChildObject(root->transform(), "MeshSpine2")->GetComponent<engine::Collider>();
    EXPECT_TRUE(engine::Physics::GetIgnoreCollision(humerus, chest));
    // The bone is a solid collider, so only the ignored pair keeps it from pushing against the
    // chest. The heart is a trigger, which detects overlap without pushing.
    EXPECT_FALSE(humerus->isTrigger());
    EXPECT_TRUE(part("Heart")->GetComponent<engine::Collider>()->isTrigger());
    // Standing still, nothing is hurt.
    Steps(200);
    for (bw::WeaponDamageablePart* p : parts) EXPECT_FALSE(p->destroyed) << p->name();
    EXPECT_TRUE(f->alive);
}

// Runs two equal emitters, one above the fighter and one above bare floor, and demands marks from
// both, all of them at floor height.
TEST_F(CombatContentTest, BloodDropsPassAStandingAiFighterAndMarkOnlyTheFloor) {
    // Set before the decal store, the fighter and the emitters exist, so whatever reads the
    // preference on creation gets this value.
    bw::PreferenceStore::SetInt("BloodQuality", 1);
    auto* store = bw::FighterWoundPaint::CreateDecalStore()->GetComponent<bw::ParticleDisplayer>();
    bw::PlayerHealth* f = Spawn();
    f->navigationObstacle->SetActive(true);  // an AI seat keeps other paths away with it
    // Drops falling onto the fighter's head, and onto open floor beside it.
    auto drops = [](engine::Vector3 at) {
        GameObject* g = GameObject::Create("Drops");
        g->transform()->SetPosition(at);
        g->transform()->SetRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));  // +Z points down
        auto* ps = g->AddComponent<engine::ParticleSystem>();
        // Long enough to land: from 2.3 up, starting at 0.5 per second under 9.81 gravity, a drop
        // reaches the floor after about 0.64 s.
        ps->main.startLifetime = 2.0f;
        ps->main.startSpeed = 0.5f;
        ps->main.startSize = 0.02f;
        ps->main.gravityModifier = 1.0f;
        ps->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
        // Over the 200 steps below, which make one second, this yields about 200 drops per
        // emitter, far more than the 10 marks that each side must exceed.
        ps->emission.rateOverTime = 200.0f;
        ps->shape.angle = 10.0f;
        ps->shape.radius = 0.05f;
        ps->collision.enabled = true;
        // A drop loses its whole lifetime at its first hit, so one that struck the fighter could
        // not go on to mark the floor.
        ps->collision.lifetimeLoss = 1.0f;
        g->AddComponent<bw::ParticleSpawner>();
        return ps;
    };
    // The emitters stand 3 apart and their narrow cones spread much less than that, so x = 1.5
    // separates their marks cleanly.
    engine::ParticleSystem* onFighter = drops({0.0f, 2.3f, 0.0f});
    engine::ParticleSystem* onFloor = drops({3.0f, 2.3f, 0.0f});
    Steps(200);
    onFighter->Stop();
    onFloor->Stop();
    // The fighter walks off and dies elsewhere; what it stood in must not leave marks in the air.
    f->navigationObstacle->transform()->SetPosition({-4.0f, 0.0f, 0.0f});
    f->Die(bw::DeathReason::Unknown);
    // Two more seconds, the full lifetime of a drop, so those emitted just before the stop have
    // landed or expired when the marks are counted.
    Steps(400);
    int under = 0, beside = 0;
    for (const engine::Matrix4x4& m : store->matrices) {
        // The fourth column of a transform matrix is its translation, here the position of the
        // mark.
        const engine::Vector4 p = m.GetColumn(3);
        if (p.y < -50.0f) continue;  // a parked slot
        EXPECT_NEAR(p.y, 0.0f, 0.01f) << "a mark at " << p.x << ", " << p.y << ", " << p.z;
        (p.x > 1.5f ? beside : under) += 1;
    }
    EXPECT_GT(under, 10) << "drops through the fighter reach the floor";
    EXPECT_GT(beside, 10) << "drops on open floor mark it";
}

}  // namespace
}  // namespace bwtest
