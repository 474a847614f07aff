/*
 * Draws the four-arrow aim HUD in code and registers its builder under the key that
 * PlayerInputManager publishes. The builder makes a canvas, a stretched panel and one arrow per
 * direction, then hands them all to HudCanvas. Each arrow looks in Resources for its sprite first
 * and draws one only if none is found; a drawn sprite is registered under the same name, so later
 * lookups can find it.
 */
#include "content/ui/hud_canvas_template.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/templates.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"
#include "src/input/player_input_manager.h"
#include "src/ui/hud_canvas.h"
#include "src/ui/ui_settings.h"

namespace bw {

namespace {

using namespace engine;

constexpr int kArrowSize = 48;

/// A white triangle pointing along (dx, dy) with soft edges (texture y up); the canvas draws images
/// unrotated, so each direction has its own sprite.
std::shared_ptr<Sprite> ArrowSprite(const std::string& name, float dx, float dy) {
    auto tex = std::make_shared<Texture2D>(kArrowSize, kArrowSize);
    const float c = kArrowSize * 0.5f, tip = 18, back = -8;
    for (int y = 0; y < kArrowSize; ++y)
        for (int x = 0; x < kArrowSize; ++x) {
            // Measured from the texture's middle to the pixel's centre: column 0 gives -23.5 and
            // column 47 gives 23.5, which keeps the arrow symmetric.
            const float px = x + 0.5f - c, py = y + 0.5f - c;
            const float along = px * dx + py * dy, across = std::fabs(px * dy - py * dx);
            // Negative inside the triangle, positive outside: the largest of three edge tests
            // decides. The tip lies 18 pixels ahead of the centre and the base 8 behind, where the
            // half width is (18 + 8) * 0.62, about 16. A pixel with d = 0 gets alpha 0.5, which
            // gives a one-pixel soft edge.
            const float d = std::max({along - tip, across - (tip - along) * 0.62f, back - along});
            tex->SetPixel(x, y, Color(1, 1, 1, std::clamp(0.5f - d, 0.0f, 1.0f)));
        }
    tex->Apply();
    auto sprite = Sprite::Create(tex, {}, name);
    Resources::Register<Sprite>(name, sprite);
    return sprite;
}

Image* Arrow(Transform* panel, const char* name, float dx, float dy) {
    auto* rt = UiFactory::CreateElement(name, panel, {kArrowSize, kArrowSize});
    auto* image = rt->gameObject()->AddComponent<Image>();
    const std::string spriteName = std::string("Icons/UI/Hud") + name;
    image->sprite = Resources::Load<Sprite>(spriteName);
    if (!image->sprite) image->sprite = ArrowSprite(spriteName, dx, dy);
    // The arrows are display only, so they must not take presses meant for something under them.
    image->raycastTarget = false;
    return image;
}

GameObject* BuildHudCanvas() {
    Canvas* canvas = UiFactory::CreateCanvas("HudCanvas", 10);
    GameObject* root = canvas->gameObject();
    // Stays inactive until HudCanvas has its canvas, panel, arrows and colours, so that nothing
    // tied to activation meets unfilled references.
    root->SetActive(false);
    auto* panel = UiFactory::CreateElement("HudPanel", root->transform(), {0, 0});
    panel->Stretch();
    auto* hud = root->AddComponent<HudCanvas>();
    hud->hudCanvas = canvas;
    hud->hudPanel = panel;
    hud->upAttackImage = Arrow(panel->transform(), "UpArrow", 0, 1);
    hud->downAttackImage = Arrow(panel->transform(), "DownArrow", 0, -1);
    hud->leftAttackImage = Arrow(panel->transform(), "LeftArrow", -1, 0);
    hud->rightAttackImage = Arrow(panel->transform(), "RightArrow", 1, 0);
    Color on = BasicUI::UISettings::BasicTextColor();
    on.a = 0.9f;
    Color off = Color::white;
    off.a = 0.22f;
    hud->onColor = on;
    hud->offColor = off;
    for (Image* image : {hud->upAttackImage.get(), hud->downAttackImage.get(), hud->leftAttackImage.get(),
                         hud->rightAttackImage.get()})
        image->color = off;
    root->SetActive(true);
    return root;
}

}  // namespace

void RegisterHudCanvasTemplate() {
    Templates::Register(PlayerInputManager::kHudCanvasTemplate, BuildHudCanvas);
}

}  // namespace bw
