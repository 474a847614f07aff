#pragma once
#include <array>
#include <string>

#include "src/movesets/equipment_types.h"

namespace bw {

/// The thirty equipment items of the catalogue as templates "Equipment/<type name>" (for example
/// "Equipment/Katana"): simple meshes, a rigid body with its mass, a handle with its hold point, and for
/// bladed weapons the blade trigger, a large-blade trigger, the solid "BladeCollider" blade, the drag point,
/// the tip, the edge painters and the reach; shields are wooden boards; armour pieces carry their wear pose
/// and colliders.
///
/// Item frame: the handle runs along local Z (its centre at the origin), the blade lies in the YZ plane
/// (edges along +/-Y, the tip towards +Z), so the drag joint's linear Z is the stab axis and its X the
/// blade's flat. Armour is authored for the left side (the body mounts mirror it) and has no rigid body of
/// its own: its colliders join the body of the bone it is worn on, so it moves with the limb and never
/// pushes it.
struct EquipmentTemplates {
    static constexpr const char* kPrefix = "Equipment/";

    /// "Equipment/" + the type's name.
    static std::string TemplateName(EquipmentType type);
    /// All thirty names in EquipmentType order: what a fighter template puts in PlayerHealth::equipmentList.
    static std::array<std::string, kEquipmentTypeCount> TemplateNames();
    /// Registers the thirty templates with engine::Templates; safe to call more than once.
    static void RegisterTemplates();
};

}  // namespace bw
