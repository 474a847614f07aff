#pragma once
#include <string_view>

#include "engine/core/component.h"

namespace engine {
class Button;
class Camera;
class Canvas;
class InputField;
class Text;
}  // namespace engine

namespace bw {

/// A question with OK and Cancel (or OK alone). Both buttons close the dialog; an owner adds its own action
/// to okButton after SetText, so OK first closes and then runs that action in the same click. The component
/// and its canvas sit on the template's root.
class BasicConfirmDialog : public engine::Cloneable<BasicConfirmDialog> {
public:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> textField;
    engine::Ref<engine::Text> titleTextField;
    engine::Ref<engine::Button> okButton;
    engine::Ref<engine::Button> cancelButton;
    /// Closing only hides the dialog, so its owner can show it again by reactivating the canvas.
    bool doNotDestroy = false;

    /// An empty title hides the title line.
    void SetText(std::string_view text, std::string_view title = {}, bool oneButton = false);
    /// OK alone, centred at the bottom.
    void SetOneButton();
    /// Closes the dialog (hides it with doNotDestroy, else destroys it).
    void onClick();

    void Awake() override;
    void OnCloned(const engine::CloneMap& map) override;
};

/// The confirmation with a one-line field whose text the owner reads when OK is pressed.
class BasicTextConfirmDialog : public engine::Cloneable<BasicTextConfirmDialog, BasicConfirmDialog> {
public:
    engine::Ref<engine::InputField> textInputField;
    void OnCloned(const engine::CloneMap& map) override;
};

/// A transient message that removes itself after displayTime seconds of real time (time scale and pauses
/// do not stretch it); 0 or less keeps it until DestroyPanel.
class BasicInfoDialog : public engine::Cloneable<BasicInfoDialog> {
public:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> textField;
    /// Seconds of real time.
    float displayTime = 1;

    void SetText(std::string_view text, float displayTime = 1, bool keepAcrossScenes = false);
    void SetupTimedDestroy();
    /// Places the message inside one camera's part of a split screen (null: the main camera; none: no
    /// change).
    void SetCanvasCamera(engine::Camera* newCamera);
    void DestroyPanel();

    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
