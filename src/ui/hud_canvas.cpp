/*
 * Lights one of four arrow images for the direction a player aims in and fits them to that
 * player's viewport. SetupCamera and LoadSettings lay out the panel through UpdateCanvasSize, and
 * Update then repaints the arrows from the input manager. A forced disable or a switched-off
 * setting makes Update return early, so the methods that set either must dim the arrows
 * themselves.
 */
#include "src/ui/hud_canvas.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "src/core/settings_helper.h"
#include "src/fighter/fighter_services.h"

namespace bw {

void HudCanvas::SetPlayerInputManager(IPlayerInputManager* manager) {
    playerInputManager = manager;
}

void HudCanvas::SetupCamera(engine::Camera* camera) {
    hudCamera = camera;
    UpdateCanvasSize();
}

void HudCanvas::SetForceDisableAttackDirection(bool value) {
    forceDisableAttackDirection = value;
    if (value) SetAllArrows(offColor);
}

void HudCanvas::LoadSettings() {
    UpdateCanvasSize();
    showAttackDirectionOption = SettingsHelper::GetShowAttackDirection();
    if (!showAttackDirectionOption) SetAllArrows(offColor);
}

void HudCanvas::UpdateCanvasSize() {
    engine::RectTransform* panel = hudPanel.get();
    if (!panel) return;
    // Without a camera the panel keeps its anchors, but the arrows are still placed.
    if (engine::Camera* camera = hudCamera.get()) {
        const engine::Rect& view = camera->rect;
        panel->anchorMin = {view.x, view.y};
        panel->anchorMax = {view.x + view.width, view.y + view.height};
        // Zero size and position offsets make the panel match its anchor rectangle exactly; this
        // has to be done before rect() is read below.
        panel->sizeDelta = {0, 0};
        panel->anchoredPosition = {0, 0};
    }
    const engine::Rect box = panel->rect();
    // For a 960 by 1080 panel s is 0.25 * 960 = 240, so the arrows sit 240 units from the centre.
    const float s = kArrowDistance * std::min(box.width, box.height);
    const struct {
        engine::Image* image;
        engine::Vector2 at;
    } arrows[] = {{upAttackImage.get(), {0, s}},
                  {downAttackImage.get(), {0, -s}},
                  {leftAttackImage.get(), {-s, 0}},
                  {rightAttackImage.get(), {s, 0}}};
    for (const auto& a : arrows)
        if (a.image)
            if (auto* rt = a.image->GetComponent<engine::RectTransform>()) rt->anchoredPosition = a.at;
}

void HudCanvas::Start() {
    LoadSettings();
    // Without an input manager Update never repaints, so this arrow then stays lit.
    if (showAttackDirectionOption && upAttackImage) upAttackImage->color = onColor;
}

void HudCanvas::Update() {
    if (forceDisableAttackDirection || !showAttackDirectionOption) return;
    IPlayerInputManager* input = playerInputManager.get();
    if (!input) return;
    SetAllArrows(offColor);
    // After a mouse aim at time 8 an arrow is lit until just before 13 (8 + 5); from then on all
    // four stay off, as they were cleared above.
    if (engine::Time::time() >= double(input->lastMouseActionTime()) + double(kShowSeconds)) return;
    engine::Image* lit = nullptr;
    switch (input->GetAttackDirection()) {
        case AttackDirection::Up:
            lit = upAttackImage.get();
            break;
        case AttackDirection::Down:
            lit = downAttackImage.get();
            break;
        case AttackDirection::Left:
            lit = leftAttackImage.get();
            break;
        case AttackDirection::Right:
            lit = rightAttackImage.get();
            break;
    }
    if (lit) lit->color = onColor;
}

void HudCanvas::SetAllArrows(const engine::Color& color) {
    for (engine::Image* image :
         {upAttackImage.get(), downAttackImage.get(), leftAttackImage.get(), rightAttackImage.get()})
        if (image) image->color = color;
}

void HudCanvas::OnCloned(const engine::CloneMap& map) {
    // The camera and the input manager are not remapped: they come from outside through
    // SetupCamera and SetPlayerInputManager.
    hudCanvas = map.Remap(hudCanvas);
    hudPanel = map.Remap(hudPanel);
    upAttackImage = map.Remap(upAttackImage);
    downAttackImage = map.Remap(downAttackImage);
    leftAttackImage = map.Remap(leftAttackImage);
    rightAttackImage = map.Remap(rightAttackImage);
}

}  // namespace bw
