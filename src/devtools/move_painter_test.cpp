/*
 * Moves an object straight from keyboard state while the frame rate runs uncapped. Start saves the
 * screen settings before changing them, and OnDestroy puts them back. Update handles the jump
 * before the nudges, so Space pressed together with a new direction key still jumps along the
 * earlier direction.
 */
#include "src/devtools/move_painter_test.h"

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_control.h"
#include "engine/input/keyboard.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/screen.h"

namespace bw {

void MovePainterTest::Start() {
    targetFrameRate_ = engine::Screen::targetFrameRate();
    vSyncCount_ = engine::Screen::vSyncCount();
    // Tells OnDestroy that the saved values are real; without Start it would write the defaults.
    changedScreen_ = true;
    engine::Screen::SetTargetFrameRate(-1);
    engine::Screen::SetVSyncCount(0);
    if (transform()->childCount() > 0) transform()->GetChild(0)->gameObject()->SetActive(true);
    if (auto* body = GetComponentInChildren<engine::Rigidbody>()) body->SetIsKinematic(true);
}

void MovePainterTest::Update() {
    engine::Keyboard* keyboard = engine::Keyboard::current();
    if (!keyboard) return;
    // A control the keyboard does not have reads as not held.
    auto held = [keyboard](const char* key) {
        const engine::InputControl* c = keyboard->TryGetControl(key);
        return c && c->isPressed();
    };
    engine::Transform* t = transform();
    if (const engine::InputControl* space = keyboard->TryGetControl("space");
        space && space->wasPressedThisFrame()) {
        t->Translate(moveVector * 0.75f, engine::Space::World);
        move = false;
    }
    const struct {
        const char* key;
        engine::Vector3 direction;
    } nudges[] = {{"d", {1, 0, 0}}, {"a", {-1, 0, 0}}, {"w", {0, 1, 0}}, {"s", {0, -1, 0}}};
    // Held keys add up: D and W together move diagonally, but W comes later in the table and
    // becomes the remembered direction.
    for (const auto& n : nudges)
        if (held(n.key)) {
            // The step is per frame and not scaled by time, so the speed follows the frame rate.
            t->Translate(n.direction * 0.01f, engine::Space::World);
            moveVector = n.direction;
            move = false;
        }
}

void MovePainterTest::OnDestroy() {
    if (!changedScreen_) return;
    engine::Screen::SetTargetFrameRate(targetFrameRate_);
    engine::Screen::SetVSyncCount(vSyncCount_);
}

}  // namespace bw
