#pragma once
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector2.h"

namespace engine {

class Button;
class Canvas;
class Dropdown;
class GameObject;
class Image;
class InputField;
class RectTransform;
class ScrollRect;
class Scrollbar;
class Slider;
class Text;
class Toggle;
class Transform;

/// Builds the standard controls with the built-in sprites and font, each anchored at its parent's centre
/// at (0, 0) with a usable size; callers place them through their RectTransform. The trees:
///   Button: Image + Button / "Text"
///   Toggle: Toggle / "Background" / "Checkmark", "Label"
///   Slider: Slider / "Background", "Fill Area" / "Fill", "Handle Slide Area" / "Handle"
///   Scrollbar: Image + Scrollbar / "Sliding Area" / "Handle"
///   Dropdown: Image + Dropdown / "Label", "Arrow", "Template" / "Viewport" / "Content" / "Item" /
///             "Item Background", "Item Checkmark", "Item Label"
///   InputField: Image + InputField / "Placeholder", "Text"
///   Scroll View: Image + ScrollRect / "Viewport" (RectMask2D) / "Content", "Scrollbar Vertical"
struct UiFactory {
    static inline Color panelColor{0.12f, 0.13f, 0.16f, 0.95f};
    static inline Color controlColor{0.26f, 0.28f, 0.33f, 1.0f};
    static inline Color accentColor{0.85f, 0.55f, 0.2f, 1.0f};
    static inline Color textColor{0.93f, 0.93f, 0.93f, 1.0f};

    /// A screen overlay canvas scaled with the screen (1520x720, match 0.5).
    static Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0);
    static RectTransform* CreateElement(const std::string& name, Transform* parent,
                                        Vector2 size = {100, 100});
    static Image* CreatePanel(Transform* parent, const std::string& name, Vector2 size,
                              Color color = panelColor);
    static Text* CreateText(Transform* parent, const std::string& text, int fontSize = 18,
                            Vector2 size = {300, 30});
    static Button* CreateButton(Transform* parent, const std::string& label, Vector2 size = {160, 36});
    static Toggle* CreateToggle(Transform* parent, const std::string& label, Vector2 size = {200, 30});
    static Slider* CreateSlider(Transform* parent, Vector2 size = {200, 20});
    static Scrollbar* CreateScrollbar(Transform* parent, bool vertical, Vector2 size = {20, 160});
    static Dropdown* CreateDropdown(Transform* parent, const std::vector<std::string>& options,
                                    Vector2 size = {200, 34});
    static InputField* CreateInputField(Transform* parent, const std::string& placeholder,
                                        Vector2 size = {240, 34});
    /// Content is anchored to the top, full width, and grows with a vertical layout group and fitter.
    static ScrollRect* CreateScrollView(Transform* parent, Vector2 size = {300, 200});
};

}  // namespace engine
