#include "content/ui/hud_canvas_template.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/templates.h"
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

Image* Arrow(Transform* panel, const char* name, float degrees) {
    auto* rt = UiFactory::CreateElement(name, panel, {44, 44});
    rt->transform()->SetLocalEulerAngles({0, 0, degrees});
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->sprite = Resources::Load<Sprite>("Icons/UI/DownArrow");
    image->raycastTarget = false;
    return image;
}

GameObject* BuildHudCanvas() {
    Canvas* canvas = UiFactory::CreateCanvas("HudCanvas", 10);
    GameObject* root = canvas->gameObject();
    root->SetActive(false);
    auto* panel = UiFactory::CreateElement("HudPanel", root->transform(), {0, 0});
    panel->Stretch();
    auto* hud = root->AddComponent<HudCanvas>();
    hud->hudCanvas = canvas;
    hud->hudPanel = panel;
    // The sprite points down; the others turn it about the pivot.
    hud->upAttackImage = Arrow(panel->transform(), "UpArrow", 180);
    hud->downAttackImage = Arrow(panel->transform(), "DownArrow", 0);
    hud->leftAttackImage = Arrow(panel->transform(), "LeftArrow", -90);
    hud->rightAttackImage = Arrow(panel->transform(), "RightArrow", 90);
    Color on = BasicUI::UISettings::BasicTextColor();
    on.a = 0.9f;
    Color off = Color::white;
    off.a = 0.12f;
    hud->onColor = on;
    hud->offColor = off;
    for (Image* image : {hud->upAttackImage.get(), hud->downAttackImage.get(), hud->leftAttackImage.get(),
                         hud->rightAttackImage.get()})
        image->color = off;
    root->SetActive(true);
    return root;
}

}  // namespace

void RegisterHudCanvasTemplate() { Templates::Register(PlayerInputManager::kHudCanvasTemplate, BuildHudCanvas); }

}  // namespace bw
