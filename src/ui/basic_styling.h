#pragma once
#include "engine/core/component.h"
#include "engine/ui/layout.h"
#include "src/ui/ui_helpers.h"

namespace bw {

// Kit components that only style: each finds its control on its own object when created and restyles it
// from the palette once. Those that work on an image add one when the object has none.

/// Scales the canvas with the screen (1520 x 720, match 0.5) and draws it pixel-perfect.
class BasicCanvas : public engine::Cloneable<BasicCanvas> {
public:
    void Awake() override;
};

/// The camera clears to the background colour.
class BasicCameraBackground : public engine::Cloneable<BasicCameraBackground> {
public:
    void Awake() override;
};

class BasicBackground : public engine::Cloneable<BasicBackground> {
public:
    void Awake() override;
};

/// Background colour over the sprite it has.
class BasicBackgroundMenu : public engine::Cloneable<BasicBackgroundMenu> {
public:
    void Awake() override;
};

class BasicBackgroundMainMenu : public engine::Cloneable<BasicBackgroundMainMenu> {
public:
    void Awake() override;
};

class BasicPanel : public engine::Cloneable<BasicPanel> {
public:
    void Awake() override;
};

class BasicSubPanel : public engine::Cloneable<BasicSubPanel> {
public:
    enum class SubPanelType { None = 0, TableTitleRow = 1 };
    SubPanelType subPanelType = SubPanelType::None;
    void Awake() override;
};

class BasicOverlayPanel : public engine::Cloneable<BasicOverlayPanel> {
public:
    void Awake() override;
};

/// The scroll-view colour at alpha 0.95, no sprite.
class BasicModernPanel : public engine::Cloneable<BasicModernPanel> {
public:
    void Awake() override;
};

/// Its image and the "Viewport" child's, clamped movement, sensitivity 10, themed scrollbars.
class BasicScrollView : public engine::Cloneable<BasicScrollView> {
public:
    bool transparent = false;
    /// The outer image at alpha 0.95.
    bool chatBox = false;
    void Awake() override;
};

class BasicScrollbar : public engine::Cloneable<BasicScrollbar> {
public:
    void Awake() override;
};

/// Themed in the button colour; its list scrolls clamped at sensitivity 10; no arrow when it starts
/// non-interactable.
class BasicDropdown : public engine::Cloneable<BasicDropdown> {
public:
    void Awake() override;
};

/// The palette font and text colour, best fit from 6 up to its size.
class BasicText : public engine::Cloneable<BasicText> {
public:
    Utils::FontType fontType = Utils::FontType::Options;
    void Awake() override;
};

/// The child named "Placeholder" is the placeholder, any other text the text (the last found wins); both
/// get the palette, inset 5, 2, -5, -2, aligned at textAnchor.
class BasicInputField : public engine::Cloneable<BasicInputField> {
public:
    Utils::FontType fontType = Utils::FontType::Options;
    engine::TextAnchor textAnchor = engine::TextAnchor::MiddleLeft;
    void Awake() override;
};

/// The rich-text field; chatBox keeps the offsets and shows white text on a 0.95 background.
class BasicGlimInputField : public engine::Cloneable<BasicGlimInputField> {
public:
    bool chatBox = false;
    void Awake() override;
};

/// An icon button: keeps its icon sprite, tints it in the text colour.
class BasicIconButton : public engine::Cloneable<BasicIconButton> {
public:
    Utils::ButtonState buttonState = Utils::ButtonState::Basic;
    Utils::FontType fontType = Utils::FontType::Basic;
    int fontSize = 0;
    void Awake() override;
};

}  // namespace bw
