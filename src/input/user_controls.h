#pragma once
#include "src/input/action_lists.h"
#include "src/input/input_map_macros.h"

namespace bw {

/// The main action definition ("UserControls"): PlayerActionMap (fighter controls), MoveEditorMap (move-set
/// editor shortcuts), ReplayMap (replay player shortcuts), Generic (menu and back) and General (chat,
/// restart, save replay, push-to-talk); no control schemes. Each consumer owns its own instance, created
/// disabled with the default bindings; it disables and disposes it when done.
class UserControls : public InputActionWrapper {
public:
    UserControls();
    ~UserControls() override;
    void Dispose() override;

    BW_DECLARE_INPUT_MAP(PlayerActionMap, IPlayerActionMapActions, BW_USER_CONTROLS_PLAYERACTIONMAP_ACTIONS)
    BW_DECLARE_INPUT_MAP(MoveEditorMap, IMoveEditorMapActions, BW_USER_CONTROLS_MOVEEDITORMAP_ACTIONS)
    BW_DECLARE_INPUT_MAP(ReplayMap, IReplayMapActions, BW_USER_CONTROLS_REPLAYMAP_ACTIONS)
    BW_DECLARE_INPUT_MAP(Generic, IGenericActions, BW_USER_CONTROLS_GENERIC_ACTIONS)
    BW_DECLARE_INPUT_MAP(General, IGeneralActions, BW_USER_CONTROLS_GENERAL_ACTIONS)
};

}  // namespace bw
