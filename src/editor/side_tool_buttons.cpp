/*
 * Opens and closes sliding side panels, keeping one tool active at a time. Start wires each button
 * to DisplaySideTool, which first closes the active tool through HideSideTool and then slides in
 * the clicked one. The active tool is known by its address within sideTools, so that vector must
 * not be resized or reallocated while a tool is open.
 */
#include "src/editor/side_tool_buttons.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"
#include "src/ui/ui_helpers.h"

namespace bw {

using Utils::ButtonState;
using Utils::UIHelpers;

void SideToolButtons::Start() {
    activeSideTool = nullptr;
    for (size_t i = 0; i < sideTools.size(); ++i)
        if (engine::Button* b = sideTools[i].button.get())
            b->onClick.AddListener([this, i] {
                // The listener keeps an index and looks the pair up at the click, so it holds no
                // reference into the vector.
                if (i < sideTools.size()) DisplaySideTool(sideTools[i]);
            });
}

void SideToolButtons::OnDestroy() {
    KillRunningTween();
}

void SideToolButtons::OnCloned(const engine::CloneMap& map) {
    for (SideToolPair& p : sideTools) {
        p.button = map.Remap(p.button);
        p.panel = map.Remap(p.panel);
    }
    // A pointer taken over from the source would lead into the source's sideTools. The tween is
    // released without a Kill, as it moves the source's panel.
    activeSideTool = nullptr;
    runningTween.reset();
}

void SideToolButtons::DisplaySideTool(const SideToolPair& pair) {
    KillRunningTween();
    if (activeSideTool) {
        // Compared before HideSideTool, which clears activeSideTool.
        const bool same = activeSideTool == &pair;
        HideSideTool();
        if (same) return;
    }
    if (engine::RectTransform* panel = pair.panel.get()) {
        runningTween =
            engine::Tween::AnchoredMove(panel, {kShownX, panel->anchoredPosition.y}, kSlideSeconds);
        runningTween->Play();
    }
    UIHelpers::SetButtonColor(pair.button.get(), ButtonState::Selected);
    // Set even when the pair has no panel, so a second click still resets the button's colour.
    activeSideTool = &pair;
}

void SideToolButtons::HideSideTool() {
    if (activeSideTool) {
        if (engine::RectTransform* panel = activeSideTool->panel.get()) {
            runningTween =
                engine::Tween::AnchoredMove(panel, {kHiddenX, panel->anchoredPosition.y}, kSlideSeconds);
            runningTween->Play();
        }
        UIHelpers::SetButtonColor(activeSideTool->button.get(), ButtonState::Basic);
    }
    activeSideTool = nullptr;
}

void SideToolButtons::SetCanvasVisible(bool visible) {
    gameObject()->SetActive(visible);
}

void SideToolButtons::KillRunningTween() {
    if (runningTween) runningTween->Kill();
    runningTween.reset();
}

}  // namespace bw
