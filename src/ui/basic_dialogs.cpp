/*
 * Runs the modal confirmation dialogs and the short-lived info messages. A confirmation wires both
 * buttons in Awake to one handler that hides or destroys its canvas. An info message is filled by
 * SetText, which also starts the removal timer, and can be closed earlier through DestroyPanel.
 */
#include "src/ui/basic_dialogs.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace bw {

void BasicConfirmDialog::Awake() {
    // Either button may be absent. The listener holds a Ref and checks it, so a click that arrives
    // after the dialog is gone does nothing.
    for (auto* button : {cancelButton.get(), okButton.get()})
        if (button)
            button->onClick.AddListener([self = engine::Ref<BasicConfirmDialog>(this)] {
                if (self) self->onClick();
            });
}

void BasicConfirmDialog::SetText(std::string_view text, std::string_view title, bool oneButton) {
    if (oneButton) SetOneButton();
    if (textField) textField->text = std::string(text);
    if (titleTextField) {
        if (title.empty())
            titleTextField->gameObject()->SetActive(false);
        else
            titleTextField->text = std::string(title);
    }
}

void BasicConfirmDialog::SetOneButton() {
    if (cancelButton) cancelButton->gameObject()->SetActive(false);
    if (!okButton) return;
    auto* rt = okButton->GetComponent<engine::RectTransform>();
    // Both anchors and the pivot sit at the bottom centre, so a zero position centres the button
    // whatever its width.
    rt->anchorMin = rt->anchorMax = {0.5f, 0};
    rt->pivot = {0.5f, 0};
    rt->anchoredPosition = {0, 0};
}

void BasicConfirmDialog::onClick() {
    // Without a canvas there is nothing to close, and the click has no effect here.
    if (!canvas) return;
    if (doNotDestroy)
        canvas->gameObject()->SetActive(false);
    else
        engine::Destroy(canvas->gameObject());
}

void BasicConfirmDialog::OnCloned(const engine::CloneMap& map) {
    canvas = map.Remap(canvas);
    textField = map.Remap(textField);
    titleTextField = map.Remap(titleTextField);
    okButton = map.Remap(okButton);
    cancelButton = map.Remap(cancelButton);
}

void BasicTextConfirmDialog::OnCloned(const engine::CloneMap& map) {
    // The base remaps the canvas, texts and buttons; leaving this call out would keep the copy's
    // references on the template's objects.
    BasicConfirmDialog::OnCloned(map);
    textInputField = map.Remap(textInputField);
}

void BasicInfoDialog::SetText(std::string_view text, float time, bool keepAcrossScenes) {
    if (textField) textField->text = std::string(text);
    displayTime = time;
    // Done before the timer starts, so a message can outlive a scene change and still expire on
    // time.
    if (keepAcrossScenes && canvas) engine::DontDestroyOnLoad(canvas->gameObject());
    if (displayTime > 0) SetupTimedDestroy();
}

void BasicInfoDialog::SetupTimedDestroy() {
    timers().After(
        displayTime, [this] { engine::Destroy(gameObject()); }, engine::TimeKind::Real);
}

void BasicInfoDialog::SetCanvasCamera(engine::Camera* newCamera) {
    if (!newCamera) newCamera = engine::Camera::main();
    if (!newCamera || !canvas) return;
    canvas->renderMode = engine::Canvas::RenderMode::ScreenSpaceOverlay;
    canvas->planeDistance = 0.5f;
    if (canvas->transform()->childCount() == 0) return;
    // Only the canvas's first child is fitted. For a camera drawing the left half of the screen,
    // rect runs from (0, 0) to (0.5, 1), and the child's anchors then span that same half.
    if (auto* first = canvas->transform()->GetChild(0)->GetComponent<engine::RectTransform>()) {
        first->anchorMin = newCamera->rect.min();
        first->anchorMax = newCamera->rect.max();
    }
}

void BasicInfoDialog::DestroyPanel() {
    if (canvas) engine::Destroy(canvas->gameObject());
}

void BasicInfoDialog::OnCloned(const engine::CloneMap& map) {
    canvas = map.Remap(canvas);
    textField = map.Remap(textField);
}

}  // namespace bw
