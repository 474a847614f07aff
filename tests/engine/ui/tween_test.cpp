/*
 * Steps tweens frame by frame and checks the values they write, when they finish and whether their
 * callbacks run. A tween is created paused, is set up, and moves only after Play(), once each
 * frame has advanced the clock and the tweens have been updated, in that order. The end of a
 * tween, by time, by Complete(), by Kill() or by losing its target, decides whether its completion
 * callback is heard.
 */
#include "engine/ui/tween.h"
#include "engine/core/time.h"
#include "tests/engine/ui/ui_fixture.h"

namespace bwtest {
namespace {

using namespace engine;

class UiTween : public UiTest {
protected:
    void Frames(int n, double dt = 0.1) {
        for (int i = 0; i < n; ++i) {
            RunFrames(1, dt);
            Tween::UpdateAll();
        }
    }
};

TEST_F(UiTween, EndsExactlyAtItsDurationInGameTime) {
    auto* rt = Element("E", {}, {10, 10});
    auto tw = Tween::AnchoredMove(rt, {100, 0}, 1.0f);
    int done = 0;
    tw->OnComplete([&] { ++done; });
    Frames(3);
    EXPECT_EQ(rt->anchoredPosition.x, 0) << "created paused";
    tw->Play();
    Frames(5);
    // Out-quad: halfway in time is three quarters of the way.
    EXPECT_NEAR(rt->anchoredPosition.x, 75, 0.5f);
    Frames(5);
    EXPECT_FLOAT_EQ(rt->anchoredPosition.x, 100);
    EXPECT_FALSE(tw->isActive());
    // Two frames past the end show that the callback does not run again.
    Frames(2);
    EXPECT_EQ(done, 1);
}

TEST_F(UiTween, StopsAtTimeScaleZeroUnlessOnRealTime) {
    auto* a = Element("A", {}, {10, 10});
    auto* b = Element("B", {}, {10, 10});
    auto game = Tween::Scale(a->transform(), {2, 2, 2}, 0.5f);
    auto real = Tween::Scale(b->transform(), {2, 2, 2}, 0.5f);
    // This one follows real time. Six frames of 0.1 outlast its 0.5 seconds, while the other tween
    // sees no time pass.
    real->SetUpdate(true);
    game->Play();
    real->Play();
    Time::SetTimeScale(0);
    Frames(6);
    EXPECT_FLOAT_EQ(a->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(b->transform()->localScale().x, 2);
    // The time scale is global, so it is put back for whatever runs next.
    Time::SetTimeScale(1);
}

TEST_F(UiTween, RotatesTheFullWayCompletesNowAndStopsWithItsTarget) {
    auto* rt = Element("E", {}, {10, 10});
    auto spin = Tween::Rotate(rt->transform(), {0, 0, 1080}, 1.0f);
    spin->SetEase(Tween::Ease::Linear).Play();
    Frames(1);
    // A tenth of three turns: 108 degrees, not the 0 a shortest-path turn would give.
    EXPECT_NEAR(rt->transform()->localEulerAngles().z, 108, 0.1f);
    int done = 0;
    spin->OnComplete([&] { ++done; });
    spin->Complete();
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(spin->isActive());

    auto move = Tween::AnchoredMove(rt, {50, 0}, 1.0f);
    move->OnComplete([&] { ++done; });
    move->Play();
    // Twelve frames would carry the move past its one second. Its target is gone, so it must stop
    // without counting as completed, and the count stays at 1 from the spin.
    DestroyImmediate(rt->gameObject());
    Frames(12);
    EXPECT_FALSE(move->isActive());
    EXPECT_EQ(done, 1);

    auto* g = Element("G", {}, {10, 10})->gameObject()->AddComponent<Image>();
    auto killed = Tween::ColorTo(g, Color::red, 1.0f);
    killed->Play();
    // Killing leaves the colour where it was, while Complete() would have jumped to the end value.
    killed->Kill();
    Frames(12);
    EXPECT_EQ(g->color, Color::white);
}

}  // namespace
}  // namespace bwtest
