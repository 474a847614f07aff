/*
 * Runs a bw::HudCanvas frame by frame and checks its panel anchors, arrow positions and arrow
 * colours. The fixture gives the HUD four arrows, a fake input manager and a camera. Tests write
 * the aim direction and mouse time into the fake, run frames so that the HUD reads them, and
 * compare the lit arrows as letters. Layout is checked straight after SetupCamera, without a frame
 * in between.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "src/core/settings_helper.h"
#include "src/fighter/fighter_services.h"
#include "src/ui/hud_canvas.h"
#include "tests/src/ui/ui_kit_fixture.h"

namespace bwtest {
namespace {

using bw::AttackDirection;
using engine::Color;
using engine::Vector2;

/// The input manager as the HUD reads it: an aiming direction and the time of the last mouse aim.
class FakeAim : public engine::Component, public bw::IPlayerInputManager {
public:
    AttackDirection direction = AttackDirection::Up;
    // Far enough back that the five-second window is closed from the start: -100 + 5 is still
    // negative, so aiming lights nothing until a test sets a newer time.
    float lastMouse = -100;
    bool targetRotationInUse() const override { return false; }
    float lastMouseActionTime() const override { return lastMouse; }
    void HandlePlayerDeath() override {}
    AttackDirection GetAttackDirection() const override { return direction; }
    void UpdateTargetRotation() override {}
};

const Color kOn{0.2f, 0.9f, 0.8f, 1};
const Color kOff{1, 1, 1, 0.1f};

/// A HUD built as the template builds it (panel with four arrows under the canvas), woken once its fields
/// are set, and a full-screen camera.
class Hud : public UiKitTest {
protected:
    void SetUp() override {
        UiKitTest::SetUp();
        // The option outlives a single test and one test switches it off, so it is set before a
        // HUD exists and restored in TearDown.
        bw::SettingsHelper::SetShowAttackDirection(true);
        camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
        aim = engine::GameObject::Create("Input")->AddComponent<FakeAim>();
    }
    void TearDown() override {
        bw::SettingsHelper::SetShowAttackDirection(true);
        UiKitTest::TearDown();
    }
    bw::HudCanvas* MakeHud() {
        // An inactive canvas keeps the HUD asleep while its references and colours are unset;
        // SetActive(true) below wakes it with all of them in place.
        canvasObject->SetActive(false);
        auto* panel = Element("HudPanel", {0, 0}, {0, 0});
        panel->Stretch();
        hud = canvasObject->AddComponent<bw::HudCanvas>();
        hud->hudCanvas = canvas;
        hud->hudPanel = panel;
        auto arrow = [&](const char* name) {
            auto* image = Element(name, panel->transform(), {0, 0}, {40, 40})
                              ->gameObject()
                              ->AddComponent<engine::Image>();
            image->color = kOff;
            return image;
        };
        hud->upAttackImage = arrow("Up");
        hud->downAttackImage = arrow("Down");
        hud->leftAttackImage = arrow("Left");
        hud->rightAttackImage = arrow("Right");
        hud->onColor = kOn;
        hud->offColor = kOff;
        canvasObject->SetActive(true);
        hud->SetPlayerInputManager(aim);
        hud->SetupCamera(camera);
        return hud;
    }
    engine::Image* ArrowOf(AttackDirection d) const {
        switch (d) {
            case AttackDirection::Up:
                return hud->upAttackImage.get();
            case AttackDirection::Down:
                return hud->downAttackImage.get();
            case AttackDirection::Left:
                return hud->leftAttackImage.get();
            case AttackDirection::Right:
                return hud->rightAttackImage.get();
        }
        return nullptr;
    }
    /// Which arrows are lit, as "UDLR" letters.
    std::string Lit() const {
        std::string out;
        const char* letters = "UDLR";
        // The index serves as enum value and letter position, so AttackDirection must number Up,
        // Down, Left, Right as 0 to 3. A value outside the four would make ArrowOf return null,
        // which is dereferenced here.
        for (int d = 0; d < 4; ++d) {
            const Color c = ArrowOf(AttackDirection(d))->color;
            if (c.r == kOn.r && c.g == kOn.g && c.b == kOn.b && c.a == kOn.a) out += letters[d];
        }
        return out;
    }
    static Vector2 At(engine::Image* image) {
        return image->GetComponent<engine::RectTransform>()->anchoredPosition;
    }

    engine::Camera* camera = nullptr;
    FakeAim* aim = nullptr;
    bw::HudCanvas* hud = nullptr;
};

// The distance follows the smaller side in pixels: 760 x 360 gives 360 / 4 = 90, and 760 x 720
// gives 720 / 4 = 180. The wide half is also 360 high, so it gets 90 despite its full width.
TEST_F(Hud, FitsItsPlayersViewportAndPlacesTheArrowsAQuarterOfTheSmallerSideOut) {
    struct Case {
        engine::Rect viewport;
        float distance;
    } cases[] = {
        {{0, 0, 0.5f, 0.5f}, 90},   // a four-way split of 1520 x 720: 760 x 360
        {{0, 0, 1, 1}, 180},        // one player
        {{0.5f, 0, 0.5f, 1}, 180},  // a two-way split: 760 x 720
        {{0, 0.5f, 1, 0.5f}, 90},   // a wide half: 1520 x 360
    };
    MakeHud();
    for (const auto& c : cases) {
        camera->rect = c.viewport;
        hud->SetupCamera(camera);
        SCOPED_TRACE(c.distance);
        auto* panel = hud->hudPanel.get();
        EXPECT_EQ(panel->anchorMin, Vector2(c.viewport.x, c.viewport.y));
        EXPECT_EQ(panel->anchorMax,
                  Vector2(c.viewport.x + c.viewport.width, c.viewport.y + c.viewport.height));
        EXPECT_EQ(At(hud->upAttackImage.get()), Vector2(0, c.distance));
        EXPECT_EQ(At(hud->downAttackImage.get()), Vector2(0, -c.distance));
        EXPECT_EQ(At(hud->leftAttackImage.get()), Vector2(-c.distance, 0));
        EXPECT_EQ(At(hud->rightAttackImage.get()), Vector2(c.distance, 0));
    }
}

TEST_F(Hud, LightsTheAimedArrowUntilFiveSecondsOfGameTimeAfterTheLastMouseAim) {
    MakeHud();
    // Quarter-second frames keep every time exact: the next frame's update runs at 10.25 s.
    RunFrames(40, 0.25);
    ASSERT_EQ(engine::Time::time(), 10.0);
    struct Case {
        float aimedAgo;
        AttackDirection direction;
        const char* lit;
    } cases[] = {
        {0.25f, AttackDirection::Left, "L"}, {4.9f, AttackDirection::Down, "D"},
        {4.9f, AttackDirection::Right, "R"}, {5.0f, AttackDirection::Up, ""},
        {5.0f, AttackDirection::Right, ""},  {7.0f, AttackDirection::Left, ""},
    };
    for (const auto& c : cases) {
        // Ages count from the coming frame, not from the current time. The fourth case updates at
        // 11.0 with the last aim at 6.0: exactly 5 seconds have passed and the arrow is already
        // dark, whereas 4.9 seconds still lights it.
        const double updateTime = engine::Time::time() + 0.25;
        aim->direction = c.direction;
        aim->lastMouse = float(updateTime - c.aimedAgo);
        RunFrames(1, 0.25);
        EXPECT_EQ(Lit(), c.lit) << c.aimedAgo << " s ago, direction " << int(c.direction);
    }
}

TEST_F(Hud, KeepsEveryArrowDarkWhileTheOptionIsOff) {
    MakeHud();
    RunFrames(1);
    bw::SettingsHelper::SetShowAttackDirection(false);
    // The HUD works from its own copy of the option, which this call refreshes.
    hud->LoadSettings();
    EXPECT_FALSE(hud->showAttackDirectionOption);
    for (AttackDirection d : {AttackDirection::Up, AttackDirection::Down, AttackDirection::Left}) {
        aim->direction = d;
        aim->lastMouse = float(engine::Time::time());
        RunFrames(1);
        EXPECT_EQ(Lit(), "") << int(d);
    }

    bw::SettingsHelper::SetShowAttackDirection(true);
    hud->LoadSettings();
    // Direction and mouse time are left over from the loop's last pass, so the Left arrow returns
    // without a new aim.
    RunFrames(1);
    EXPECT_EQ(Lit(), "L");
}

TEST_F(Hud, StaysDarkForGoodOnceForcedOff) {
    MakeHud();
    aim->direction = AttackDirection::Right;
    aim->lastMouse = 0;
    RunFrames(2);
    EXPECT_EQ(Lit(), "R");
    hud->SetForceDisableAttackDirection(true);
    // No frame runs before this check: forcing off has to darken the lit arrow at once. Afterwards
    // neither a fresh mouse aim nor reloading the settings, with the option still on, lights it
    // again.
    EXPECT_EQ(Lit(), "");
    aim->lastMouse = float(engine::Time::time());
    RunFrames(3);
    EXPECT_EQ(Lit(), "");
    hud->LoadSettings();
    RunFrames(1);
    EXPECT_EQ(Lit(), "");
}

TEST_F(Hud, StartsWithTheUpArrowLitAndWithoutCameraOrInputKeepsItsLayoutAndColours) {
    MakeHud();
    hud->SetPlayerInputManager(nullptr);
    hud->SetupCamera(nullptr);
    EXPECT_EQ(hud->hudPanel->anchorMax, Vector2(1, 1));
    RunFrames(2);
    // The fixture gave the arrows the off colour, so the lit Up arrow comes from the HUD itself.
    // Without an input manager the frames leave it lit.
    EXPECT_EQ(Lit(), "U");
}

}  // namespace
}  // namespace bwtest
