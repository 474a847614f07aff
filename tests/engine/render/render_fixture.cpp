/*
 * Starts one hidden-window renderer for the whole test process, closes it through a global test
 * environment, and offers helpers that turn screen pixels into simple colour answers.
 */
#include "tests/engine/render/render_fixture.h"

#include <cmath>

#include "engine/core/transform.h"

namespace bwtest {

namespace {
// Closes the window before static destructors run, so nothing touches GL after the context is gone.
class RenderEnvironment : public ::testing::Environment {
public:
    void TearDown() override { engine::RenderPipeline::Shutdown(); }
};
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new RenderEnvironment);
}  // namespace

bool RenderTest::gpu() {
    // The static runs the lambda on the first call and keeps its result, so a failed start is not
    // tried again and later tests skip too.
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

engine::Color32 PixelOf(const engine::Texture2D& screen, const engine::Camera& camera,
                        const engine::Vector3& world) {
    engine::Vector3 s = camera.WorldToScreenPoint(world);
    return screen.GetPixel32(int(std::floor(s.x)), int(std::floor(s.y)));
}

float Brightness(engine::Color32 c) {
    return (float(c.r) + float(c.g) + float(c.b)) / 3.f;
}

char Hue(engine::Color32 c) {
    const int r = c.r, g = c.g, b = c.b;
    // Yellow goes first because it can overlap with red: (200, 90, 0) also has r > 2 * g.
    if (r > 2 * b && g > 2 * b && r > 60 && g > 60) return 'y';
    if (r > 2 * g && r > 2 * b) return 'r';
    if (g > 2 * r && g > 2 * b) return 'g';
    if (b > 2 * r && b > 2 * g) return 'b';
    return '?';
}

}  // namespace bwtest
