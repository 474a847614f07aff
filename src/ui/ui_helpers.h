#pragma once
#include <memory>
#include <optional>
#include <string_view>

#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {
class Button;
class Dropdown;
class GameObject;
class InputField;
class RectTransform;
class ScrollRect;
class Scrollbar;
class Slider;
class Text;
class Texture2D;
class Toggle;
}  // namespace engine

namespace bw {
struct EquipmentTypeItem;
}

namespace bw::Utils {

/// The fill of a themed button.
enum class ButtonState { Basic = 0, Selected = 1, Ready = 2, NotReady = 3 };

/// Both load "Fonts/" + BasicFontName, for every language.
enum class FontType { Basic = 0, Options = 1 };

/// One equipment button and the catalogue entry it stands for (null: none).
struct EquipmentButtonItem {
    engine::Ref<engine::Button> button;
    const EquipmentTypeItem* equipmentTypeItem = nullptr;
};

/// Stateless themers: each gives a control its whole state-colour set (multiplier 1, no fade) from one
/// palette colour, plus the sprites and child styling of its kind. A missing control, child or sprite skips
/// that step silently.
struct UIHelpers {
    static engine::Color GetColorForButtonState(ButtonState state);
    /// Hover and selection shade: near-white colours (luminance > 0.8) turn to their complementary hue at
    /// alpha 1; others move towards 1 by 30 % (luminance > 0.3) or 15 %, alpha included.
    static engine::Color HighlightColor(engine::Color color);
    /// 80 % of the way to opaque black.
    static engine::Color DisabledColor(engine::Color color);

    /// Empty override strings mean none.
    static void SetButtonColor(engine::Button* button, ButtonState state, std::string_view overrideColor = {},
                               std::string_view overrideTextColor = {});
    static void SetIconButtonColor(engine::Button* button, ButtonState state);
    static void SetSliderColor(engine::Slider* slider);
    static void SetToggleColor(engine::Toggle* toggle);
    /// Serves the rich-text field too (it is an InputField).
    static void SetInputFieldColor(engine::InputField* inputField, engine::Color basicColor);
    static void SetScrollbarColor(engine::Scrollbar* scrollbar);
    static void SetDropdownColor(engine::Dropdown* dropdown, engine::Color basicColor);
    /// The colour of the object's image; nothing without one.
    static void SetBackgroundColor(engine::GameObject* object, engine::Color color);

    /// -1 when the target is above the list's visible window, 1 below it, 0 in view (the top edge counts).
    static int scrollViewChildPosition(const engine::RectTransform* target,
                                       const engine::ScrollRect* scrollRect);
    /// Moves the list so a target out of view sits at its top; one in view leaves the list where it is.
    static void SnapScrollViewTo(const engine::RectTransform* target, engine::ScrollRect* scrollRect);

    /// Immediate-mode GUI rectangles (Gui space, origin top left) for the editor's box selection.
    static void DrawScreenRect(const engine::Rect& rect, const engine::Color& color);
    static void DrawScreenRectBorder(const engine::Rect& rect, float thickness, const engine::Color& color);
    /// The Gui rectangle between two screen points (origin bottom left).
    static engine::Rect GetScreenRect(engine::Vector2 screenPosition1, engine::Vector2 screenPosition2);

    /// Basic and Options set the font "Fonts/" + BasicFontName; other types or no text change nothing.
    static void SetTextFont(engine::Text* text, FontType fontType);
    /// Shows an equipment button's points (or "X" when the match disables its type); with interactible given
    /// it also re-themes the button and sets its interactable flag.
    static void UpdateEquipmentButtonVisuals(const EquipmentButtonItem& item,
                                             std::optional<bool> interactible);

    /// A 1x1 opaque white texture, made on first use and kept for the run.
    static const std::shared_ptr<engine::Texture2D>& DefaultTexture();

    /// The vertical position of an element's pivot in its parent's space (its anchor's place plus offsets).
    static float LocalY(const engine::RectTransform* rect);
};

}  // namespace bw::Utils
