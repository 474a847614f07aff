#pragma once
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "src/input/input_services.h"

namespace engine {
class Camera;
class Canvas;
class Image;
class RectTransform;
}  // namespace engine

namespace bw {

class IPlayerInputManager;

/// One human fighter's in-fight HUD: four attack-direction arrows around the centre of that player's part of
/// the screen. The arrow of the current aiming direction is lit while the player aimed with the mouse in the
/// last kShowSeconds of game time; a dead fighter's HUD stays dark.
///
/// Authored: the canvas, the panel the arrows sit in, the four arrow images and the two colours (the
/// "UI/HudCanvas" template). The input manager that creates the HUD hands it itself and its camera.
class HudCanvas : public engine::Cloneable<HudCanvas>, public IHudCanvas {
public:
    /// How long after the last mouse aim the arrow stays lit, in seconds of game time.
    static constexpr float kShowSeconds = 5.0f;
    /// The arrows' distance from the panel's centre, as a share of the panel's smaller side.
    static constexpr float kArrowDistance = 0.25f;

    engine::Ref<engine::Canvas> hudCanvas;
    /// The player's camera; its viewport rectangle is the panel's.
    engine::Ref<engine::Camera> hudCamera;
    engine::Ref<engine::RectTransform> hudPanel;
    engine::Ref<IPlayerInputManager> playerInputManager;
    engine::Ref<engine::Image> upAttackImage, downAttackImage, leftAttackImage, rightAttackImage;
    engine::Color onColor = engine::Color::white;
    engine::Color offColor{1, 1, 1, 0.15f};
    bool forceDisableAttackDirection = false;
    /// The player setting, read by LoadSettings.
    bool showAttackDirectionOption = true;

    void SetPlayerInputManager(IPlayerInputManager* manager) override;
    void SetupCamera(engine::Camera* camera) override;
    void SetForceDisableAttackDirection(bool value) override;
    void LoadSettings() override;
    /// Fits the panel to the camera's viewport and places the arrows around its centre.
    void UpdateCanvasSize();

    void Start() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    void SetAllArrows(const engine::Color& color);
};

}  // namespace bw
