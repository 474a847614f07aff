/*
 * Awake stores a new seat and the preview fighter in the panel without redrawing it; without a
 * panel it does nothing.
 */
#include "src/editor/equipment_editor_manager.h"

#include <memory>

#include "src/editor/equipment_panel.h"
#include "src/modes/lobby_player.h"

namespace bw {

void EquipmentEditorManager::Awake() {
    EquipmentPanel* panel = equipmentPanel.get();
    if (!panel) return;
    panel->SetLobbyPlayer(std::make_shared<LobbyPlayer>());
    panel->SetPlayerHealth(playerHealth.get());
}

}  // namespace bw
