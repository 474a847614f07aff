#pragma once
#include "content/ui/ui_kit_content.h"

namespace bw {

/// The same-device lobby's authored content:
/// - scenes "LobbyLocalSettings" (the match settings panel over the map's picture, Continue to the lobby),
///   "LobbyLocal" (four seats: "Camera1".."Camera4", "CanvasHolder", a floor and light per seat, the
///   lobby manager) and "LobbyMoveEditor" (one canvas as the editor's picker);
/// - templates "UI/PlayerMoveSetCanvas" (Canvas + PlayerCanvasController / "InputsPanel" with
///   "PlayerTitleText", the list, the buttons and "PanelsHolder", and "PressAnyButtonPanel"),
///   "UI/MoveSetButton", "UI/CommunityMoveSetButton", "UI/LobbyEventSystem", "UI/LobbyPlayerInput",
///   "UI/GameSettingsPanel", "UI/EquipmentSelectDialog", "UI/EquipmentSelectButton";
/// - each map option's picture (content/maps/pictures, drawn from the map by tools/map_pictures);
/// - the lobby's texts in the game's string table.
struct LobbyScenes {
    static constexpr const char* kSeatCanvas = "UI/PlayerMoveSetCanvas";
    static constexpr const char* kSettingsPanel = "UI/GameSettingsPanel";
    /// Each map option's picture: "Maps/Pictures/<map scene>", read from content/maps/pictures.
    static constexpr const char* kMapPicturePrefix = "Maps/Pictures/";
    static constexpr const char* kMapPictureFolder = "maps/pictures";
    static void Register();

    using StringEntry = UiStringEntry;
    static const StringEntry* StringTable(int& count);
};

}  // namespace bw
