#pragma once
#include <span>
#include <string>

#include "engine/math/vector2.h"
#include "engine/ui/text.h"

namespace engine {
class Button;
class Transform;
}  // namespace engine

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

/// Adds entries to the game's string table (Simplified Chinese), making that locale when there is none.
void AddStringTable(std::span<const UiStringEntry> entries);

/// Controls the kit styles: a named text in the palette's font and colour, and a themed button.
engine::Text* KitLabel(engine::Transform* parent, const std::string& name, const std::string& text, int size,
                       engine::Vector2 box, engine::TextAnchor anchor = engine::TextAnchor::MiddleLeft);
engine::Button* KitButton(engine::Transform* parent, const std::string& name, const std::string& text,
                          engine::Vector2 size);

}  // namespace bw
