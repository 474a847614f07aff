#pragma once
#include "content/ui/ui_kit_content.h"

namespace bw {

/// The equipment loadout panel's authored content, registered once (safe to call again):
/// - templates
///   "UI/LoadoutPanel": RectTransform + BasicPanel + EquipmentPanel /
///       "Title",
///       "Positions" / 14 "Position_<EquipmentPosition>" ("UI/EquipmentButton" + "RawImage"), each with a
///           "Label" above it,
///       "ItemsTitle", "EquipmentSelectPanel" / "Scroll View" (BasicScrollView) / "Viewport" / "Content",
///       "StartHoldRight" / "Title", "Reverse" (Toggle), "Position" (Slider), and "StartHoldLeft" alike,
///       "ClearAllButton", "Total"
///     Edge buttons: Left = HandLeft, Right = HandRight, Top = Helmet, BottomLeft = ArmLeft,
///     BottomCenter = the clear button, BottomRight = ArmRight.
///   "UI/LoadoutItemButton": Button + BasicButton / "Points", "Text", "RawImage" (the points label comes
///       first: the kit's equipment-button styling writes the first text it finds)
/// - the icons "Icons/Equipment/<EquipmentType>" and "Icons/Equipment/None", read from content/icons/
/// - the panel's labels in the game's string table.
struct LoadoutPanelTemplate {
    static constexpr const char* kPanel = "UI/LoadoutPanel";
    static constexpr const char* kItemButton = "UI/LoadoutItemButton";
    /// Folder of the icon files, under the content folder.
    static constexpr const char* kIconFolder = "icons/equipment";

    static void Register();

    using StringEntry = UiStringEntry;
    /// Text keys the panel shows that the fixed table lacks, with their Simplified Chinese texts.
    static const StringEntry* StringTable(int& count);
};

}  // namespace bw
