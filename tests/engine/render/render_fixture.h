#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/screen.h"
#include "engine/render/texture_2d.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {

/// A fresh engine with the GL renderer on a hidden window (one per test process). Without a display the
/// tests skip; the test script starts Xvfb, so there they run.
class RenderTest : public EngineTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    static bool gpu();
    void SetUp() override {
        EngineTest::SetUp();
        if (!gpu()) GTEST_SKIP() << "no display for OpenGL 3.3";
        engine::Screen::SetSize(kWidth, kHeight);
    }

    /// Runs frames and returns the screen as drawn.
    std::shared_ptr<engine::Texture2D> Frame(int frames = 1) {
        RunFrames(frames);
        return engine::RenderPipeline::CaptureScreen();
    }
};

/// The pixel where a camera shows a world point.
engine::Color32 PixelOf(const engine::Texture2D& screen, const engine::Camera& camera,
                        const engine::Vector3& world);
/// Mean of r, g, b in 0..255.
float Brightness(engine::Color32 c);
/// Which channel dominates clearly: 'r', 'g', 'b', 'y' (red and green), or '?'.
char Hue(engine::Color32 c);

}  // namespace bwtest
