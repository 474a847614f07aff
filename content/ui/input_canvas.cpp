/*
 * Assembles the touch controls for a fight: a wide drag area for the camera, a joystick and four
 * buttons, all children of one canvas. Panel and Button are the shared builders; Create places the
 * pieces and connects the joystick's parts. Each widget's behaviour sits in the component on its
 * background image, so that image is what has to receive the pointer, while labels and joystick
 * graphics let it through.
 */
#include "content/ui/input_canvas.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_factory.h"
#include "src/input/button_handler.h"
#include "src/input/camera_touch_controller.h"
#include "src/input/simple_joystick.h"

namespace bw::InputCanvas {

namespace {

using engine::Color;
using engine::Vector2;

engine::Image* Panel(engine::Transform* parent, const char* name, Vector2 anchor, Vector2 position,
                     Vector2 size, Color color) {
    engine::Image* image = engine::UiFactory::CreatePanel(parent, name, size, color);
    image->rectTransform()->Place(anchor, position, size);
    return image;
}

ButtonHandler* Button(engine::Transform* parent, const char* name, const char* label, AttackEnum kind,
                      Vector2 anchor, Vector2 position, float side, Color color) {
    engine::Image* image = Panel(parent, name, anchor, position, {side, side}, color);
    auto* button = image->gameObject()->AddComponent<ButtonHandler>();
    button->attackEnum = kind;
    engine::Text* text =
        engine::UiFactory::CreateText(image->transform(), label, int(side / 4.5f), {side, side});
    text->alignment = engine::TextAnchor::MiddleCenter;
    // The label covers the whole button, so it would otherwise take the press before the image
    // that carries ButtonHandler.
    text->raycastTarget = false;
    return button;
}

}  // namespace

engine::GameObject* Create() {
    engine::Canvas* canvas = engine::UiFactory::CreateCanvas(kName, 5);
    engine::Transform* root = canvas->transform();

    // Nearly clear: the drag area must catch the pointer but not hide the fight.
    engine::Image* area =
        engine::UiFactory::CreatePanel(root, "CameraTouchArea", {0, 0}, Color(1, 1, 1, 0.02f));
    // With zero size, the panel fills exactly the span between its anchors: from 34% of the width
    // to the right edge, at full height. The buttons overlap it, so they are created later and
    // follow it in child order.
    area->rectTransform()->anchorMin = {0.34f, 0};
    area->rectTransform()->anchorMax = {1, 1};
    area->gameObject()->AddComponent<CameraTouchController>();

    // With the pivot centred below, the area spans x 20 to 440 and y 20 to 340 from the lower left
    // corner.
    engine::Image* stickArea =
        Panel(root, "JoystickArea", {0, 0}, {230, 180}, {420, 320}, Color(1, 1, 1, 0.04f));
    // The base moves relative to the area's centre.
    stickArea->rectTransform()->pivot = {0.5f, 0.5f};
    engine::Image* base = engine::UiFactory::CreatePanel(stickArea->transform(), "JoystickBG", {170, 170},
                                                         Color(0.9f, 0.92f, 1.0f, 0.18f));
    // Base and knob ignore the pointer so that a press on them still reaches the surrounding area,
    // where SimpleJoystick sits.
    base->raycastTarget = false;
    engine::Image* knob = engine::UiFactory::CreatePanel(base->transform(), "JoystickHandle", {76, 76},
                                                         Color(0.95f, 0.95f, 1.0f, 0.55f));
    knob->raycastTarget = false;
    auto* stick = stickArea->gameObject()->AddComponent<SimpleJoystick>();
    stick->dragArea = stickArea->rectTransform();
    stick->joystickBG = base->rectTransform();
    stick->joystickHandle = knob->rectTransform();

    const Color red(0.78f, 0.22f, 0.18f, 0.55f), blue(0.2f, 0.42f, 0.78f, 0.55f),
        gold(0.85f, 0.6f, 0.2f, 0.55f);
    // Offsets count from the anchored corner, so negative x moves left from the right edge. The
    // pause button hangs from the top corner and needs a negative y as well.
    Button(root, "AttackButton", "攻击", AttackEnum::Attack, {1, 0}, {-40, 40}, 140, red);
    Button(root, "SkillButton", "技能", AttackEnum::Skill, {1, 0}, {-200, 40}, 100, gold);
    Button(root, "BlockButton", "格挡", AttackEnum::Block, {1, 0}, {-60, 200}, 100, blue);
    Button(root, "PauseButton", "暂停", AttackEnum::Pause, {1, 1}, {-20, -20}, 64,
           Color(0.3f, 0.3f, 0.34f, 0.6f));
    return canvas->gameObject();
}

}  // namespace bw::InputCanvas
