#pragma once
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input_system.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/window.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

namespace window_detail {
// Closes the window before static destructors run, so nothing touches GL after the context is gone.
class WindowEnvironment : public ::testing::Environment {
public:
    void TearDown() override { engine::RenderPipeline::Shutdown(); }
};
[[maybe_unused]] inline auto* const environment = ::testing::AddGlobalTestEnvironment(new WindowEnvironment);
}  // namespace window_detail

/// A hidden window of Width x Height opened once per test program, with the real input system behind it:
/// SDL events pushed here go through the window's pump in the engine's input slot. Skips without a display.
template <int Width, int Height>
class WindowTest : public EngineTest {
protected:
    static constexpr int kWidth = Width;
    static constexpr int kHeight = Height;

    static bool window() {
        static bool ok = [] {
            engine::RenderPipeline::Options o;
            o.window.width = kWidth;
            o.window.height = kHeight;
            o.window.hidden = true;
            o.window.vSyncCount = 0;
            return engine::RenderPipeline::Initialize(o);
        }();
        return ok;
    }
    void SetUp() override {
        EngineTest::SetUp();
        if (!window()) GTEST_SKIP() << "no display";
        engine::InputSystem::Reset();
        engine::InputSettings settings;
        settings.headless = false;
        engine::InputSystem::Initialize(settings);
        Install();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    /// What a fixture adds on top of the input system, before the queue is emptied.
    virtual void Install() {}

    static Uint32 WindowId() {
        return SDL_GetWindowID(static_cast<SDL_Window*>(engine::Window::nativeHandle()));
    }
};

}  // namespace bwtest
