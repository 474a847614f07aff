#pragma once

namespace bw {

/// The UI kit's authored content, registered by the composition root:
/// - sprites "Icons/UI/Panel", "Icons/UI/Button", "Icons/UI/Button9" (nine-sliced), "Icons/UI/DownArrow",
///   generated, and the font "Fonts/TTF" (the system CJK font);
/// - the game's string table (the default table "", Simplified Chinese) with the text of every enum
///   description key;
/// - templates, each a tree the kit components style when created:
///   "UI/BasicConfirmDialog": Canvas + BasicCanvas + BasicConfirmDialog / "Dim", "Panel" (BasicPanel) /
///       "Title", "Text", "Buttons" / "OkButton", "CancelButton"
///   "UI/BasicTextConfirmDialog": the same with "Panel/InputField" and BasicTextConfirmDialog
///   "UI/BasicInfoDialog": Canvas + BasicCanvas + BasicInfoDialog / "Area" / "Panel" (BasicOverlayPanel) /
///   "Text" "UI/TooltipManager": Canvas + TooltipManager / "TooltipPanel" (BasicOverlayPanel) / "Text"
///   "UI/EquipmentButton": Button + BasicButton / "Text", "BottomText" / "Text"
///   "UI/Controls/Button", "Toggle", "Slider", "Scrollbar", "Dropdown" (its "Template" with a "Scrollbar"),
///       "InputField", "ScrollView", "Text": the toolkit's standard trees with their Basic component
///   "UI/Rows/ButtonOptionSelect", "ButtonIntOptionSelect", "SliderAndTextSelect", "TextOptionSelect",
///       "ToggleOptionSelect", "DisableableToggle", "MultiselectItem": one settings row each, 620 x 40,
///       "Title" on the left and the row's controls on the right.
void RegisterUiKitContent();

/// Text keys of the game's string table and their Simplified Chinese texts.
struct UiStringEntry {
    const char* key;
    const char* text;
};
const UiStringEntry* UiStringTable(int& count);

}  // namespace bw
