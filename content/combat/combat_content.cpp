#include "content/combat/combat_content.h"

#include "content/combat/fighter_combat_parts.h"
#include "src/combat/combat_layers.h"

namespace bw {

void CombatContent::Register() {
    CombatLayers::Setup();
    FighterCombatParts::Install();
}

}  // namespace bw
