/*
 * Shows one shared tooltip panel beside the pointer. A TooltipItem calls the static Show and Hide
 * as the pointer enters and leaves; these forward to the singleton that Awake registers and do
 * nothing while there is none. While showing is set, Update keeps the panel at the pointer.
 */
#include "src/ui/tooltip_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/render/gui.h"
#include "engine/render/screen.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace bw {

void TooltipManager::Awake() {
    // A second manager destroys its own object and returns before it touches its panel.
    if (singleton && singleton.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    singleton = this;
    HideTooltip();
}

void TooltipManager::Show(std::string_view text) {
    if (singleton) singleton->ShowTooltip(text);
}

void TooltipManager::Hide() {
    if (singleton) singleton->HideTooltip();
}

void TooltipManager::ShowTooltip(std::string_view text) {
    if (!tooltipPanel || !textField) return;
    tooltipPanel->gameObject()->SetActive(true);
    textField->text = std::string(text);
    // Measured after the text is set, since the preferred size depends on it.
    tooltipPanel->sizeDelta = {textField->preferredWidth() + kPadding,
                               textField->preferredHeight() + kPadding};
    showing = true;
    UpdatePosition();
}

void TooltipManager::HideTooltip() {
    if (tooltipPanel) tooltipPanel->gameObject()->SetActive(false);
    showing = false;
}

void TooltipManager::UpdatePosition() {
    if (!tooltipPanel) return;
    const engine::Vector2 gui = engine::Gui::pointerPosition();
    // GUI y counts down from the top, screen y up from the bottom: with a height of 1080, a GUI y
    // of 80 becomes 1000.
    const engine::Vector2 screen{gui.x + kPointerOffset, float(engine::Screen::height()) - gui.y};
    const engine::RectTransform* parent = tooltipPanel->parentRect();
    engine::Vector2 local;
    if (!parent ||
        !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(parent, screen, nullptr, local))
        return;
    const engine::Rect r = parent->rect();
    // anchoredPosition counts from the anchor point, not from the parent's origin: with xMin -400,
    // width 800 and anchor.x 0, a local x of 100 gives 500.
    const engine::Vector2 anchor = (tooltipPanel->anchorMin + tooltipPanel->anchorMax) * 0.5f;
    tooltipPanel->anchoredPosition =
        local - engine::Vector2(r.xMin() + r.width * anchor.x, r.yMin() + r.height * anchor.y);
}

void TooltipManager::Update() {
    if (showing) UpdatePosition();
}

void TooltipManager::OnCloned(const engine::CloneMap& map) {
    tooltipPanel = map.Remap(tooltipPanel);
    textField = map.Remap(textField);
}

void TooltipItem::OnPointerEnter(engine::PointerEventData&) {
    TooltipManager::Show(text);
}
void TooltipItem::OnPointerExit(engine::PointerEventData&) {
    TooltipManager::Hide();
}

}  // namespace bw
