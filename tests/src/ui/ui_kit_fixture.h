/*
 * Registers four named sprites with the resource system before each test, so that a load by one of
 * those paths finds a sprite. Tests fetch the same sprites by name to compare against, and check
 * colours channel by channel with a small tolerance.
 */
#pragma once
#include "engine/core/resources.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {

/// The UI fixture with the kit's sprites registered (plain white squares: only their names matter here).
class UiKitTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        for (const char* name :
             {"Icons/UI/Panel", "Icons/UI/Button", "Icons/UI/Button9", "Icons/UI/DownArrow"}) {
            auto tex = std::make_shared<engine::Texture2D>(4, 4);
            engine::Resources::Register<engine::Sprite>(name, engine::Sprite::Create(tex, {}, name));
        }
    }
    static std::shared_ptr<engine::Sprite> SpriteNamed(const char* name) {
        return engine::Resources::Load<engine::Sprite>(name);
    }
};

// The tolerance of 1e-4 absorbs float rounding, yet one step of an 8-bit channel (1/255, about
// 0.0039) still fails.
inline void ExpectColor(const engine::Color& actual, const engine::Color& expected, const char* what = "") {
    EXPECT_NEAR(actual.r, expected.r, 1e-4f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-4f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-4f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-4f) << what;
}

}  // namespace bwtest
