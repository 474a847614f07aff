/*
 * Gives UI tests a ready canvas and a hand-driven event system. SetUp builds both as scene
 * objects, the Element helpers hang rect transforms under the canvas, and Pointer turns one mouse
 * state into one input frame passed straight to events. A derived fixture that overrides SetUp or
 * TearDown has to call these versions, since the raw pointers below are filled in here.
 */
#pragma once
#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tween.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// An overlay canvas scaled like the game's (1520x720, match 0.5) on a screen of the given size, and an
/// event system driven by hand.
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::SetSize(1520, 720);
        canvasObject = engine::GameObject::Create("Canvas");
        canvas = canvasObject->AddComponent<engine::Canvas>();
        scaler = canvasObject->AddComponent<engine::CanvasScaler>();
        auto* es = engine::GameObject::Create("EventSystem");
        events = es->AddComponent<engine::EventSystem>();
        input = es->AddComponent<engine::ManualInputModule>();
    }
    // The screen size is static state that outlives the scene, so the 1280x720 size is put back
    // for tests that run later.
    void TearDown() override {
        EngineTest::TearDown();
        engine::Screen::SetSize(1280, 720);
    }

    /// A child element anchored at its parent's centre.
    engine::RectTransform* Element(const char* name, engine::Transform* parent, engine::Vector2 position,
                                   engine::Vector2 size) {
        auto* go = engine::GameObject::Create(name, parent);
        auto* rt = go->AddComponent<engine::RectTransform>();
        rt->anchoredPosition = position;
        rt->sizeDelta = size;
        return rt;
    }
    engine::RectTransform* Element(const char* name, engine::Vector2 position, engine::Vector2 size) {
        return Element(name, canvasObject->transform(), position, size);
    }

    /// One frame of input with the mouse at a screen point.
    void Pointer(engine::Vector2 screen, bool down, int id = -1) {
        // The frame carries one pointer, and only button 0 is filled in. Presses and releases come
        // from the difference between successive calls.
        engine::UiInputFrame f;
        engine::UiPointerInput p;
        p.pointerId = id;
        p.position = screen;
        p.down[0] = down;
        f.pointers.push_back(p);
        events->Process(f);
    }
    // The first call moves the pointer there with the button up, so the second is a fresh press
    // and the third releases over the same point.
    void Click(engine::Vector2 screen) {
        Pointer(screen, false);
        Pointer(screen, true);
        Pointer(screen, false);
    }
    static engine::Vector2 Center(const engine::RectTransform* rt) { return rt->screenRect().center(); }

    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    engine::CanvasScaler* scaler = nullptr;
    engine::EventSystem* events = nullptr;
    engine::ManualInputModule* input = nullptr;
};

}  // namespace bwtest
