/*
 * Builds the main action wrapper from its definition and ties the definition's maps to the members
 * declared in the class. Each map passes through one macro for the lookup and one for the
 * callbacks, both given the same action list, so the two stay in step only while they name the
 * same list.
 */
#include "src/input/user_controls.h"

#include "src/input/input_definitions.h"

namespace bw {

// The braces after the base initialiser are the constructor's body: the lookups run once the base
// has been built from the definition.
UserControls::UserControls()
    : InputActionWrapper(
          UserControlsDefinition()){BW_LOOKUP_INPUT_MAP(PlayerActionMap,
                                                        BW_USER_CONTROLS_PLAYERACTIONMAP_ACTIONS)
                                        BW_LOOKUP_INPUT_MAP(MoveEditorMap,
                                                            BW_USER_CONTROLS_MOVEEDITORMAP_ACTIONS)
                                            BW_LOOKUP_INPUT_MAP(ReplayMap, BW_USER_CONTROLS_REPLAYMAP_ACTIONS)
                                                BW_LOOKUP_INPUT_MAP(Generic, BW_USER_CONTROLS_GENERIC_ACTIONS)
                                                    BW_LOOKUP_INPUT_MAP(General,
                                                                        BW_USER_CONTROLS_GENERAL_ACTIONS)}

      UserControls::~UserControls() = default;

void UserControls::Dispose() {
    // A map added to the class belongs in this list too, or Dispose leaves its callbacks out. The
    // base is disposed last.
    for (MapCallbacks* c : {&PlayerActionMapRefs_.callbacks, &MoveEditorMapRefs_.callbacks,
                            &ReplayMapRefs_.callbacks, &GenericRefs_.callbacks, &GeneralRefs_.callbacks})
        c->Forget();
    InputActionWrapper::Dispose();
}

BW_DEFINE_INPUT_MAP_CALLBACKS(UserControls, PlayerActionMap, IPlayerActionMapActions,
                              BW_USER_CONTROLS_PLAYERACTIONMAP_ACTIONS)
BW_DEFINE_INPUT_MAP_CALLBACKS(UserControls, MoveEditorMap, IMoveEditorMapActions,
                              BW_USER_CONTROLS_MOVEEDITORMAP_ACTIONS)
BW_DEFINE_INPUT_MAP_CALLBACKS(UserControls, ReplayMap, IReplayMapActions, BW_USER_CONTROLS_REPLAYMAP_ACTIONS)
BW_DEFINE_INPUT_MAP_CALLBACKS(UserControls, Generic, IGenericActions, BW_USER_CONTROLS_GENERIC_ACTIONS)
BW_DEFINE_INPUT_MAP_CALLBACKS(UserControls, General, IGeneralActions, BW_USER_CONTROLS_GENERAL_ACTIONS)

}  // namespace bw
