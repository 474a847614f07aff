/*
 * Sets up the physics layers, then registers the equipment templates, keeping no state.
 */
#include "content/combat/combat_content.h"

#include "content/combat/equipment_templates.h"
#include "src/combat/combat_layers.h"

namespace bw {

void CombatContent::Register() {
    CombatLayers::Setup();
    EquipmentTemplates::RegisterTemplates();
}

}  // namespace bw
