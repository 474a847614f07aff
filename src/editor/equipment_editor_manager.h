#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace bw {

class EquipmentPanel;
class PlayerHealth;

/// A loadout panel on its own (the loadout gallery): when created it gives the panel a fresh seat and its
/// preview fighter.
class EquipmentEditorManager : public engine::Component {
public:
    engine::Ref<PlayerHealth> playerHealth;
    engine::Ref<EquipmentPanel> equipmentPanel;

    void Awake() override;
};

}  // namespace bw
