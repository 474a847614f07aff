// The timeline's geometry as pure arithmetic: dot x, stacking and height, colours, the filter rule, the
// pointer's fraction and the play line, for ordinary and hostile durations and times.
#include "src/editor/timeline_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "src/movesets/move_set.h"
#include "src/ui/ui_settings.h"

namespace {

using bw::JointType;
using bw::TimelineLayout::Layout;
using KeyframeList = std::vector<std::shared_ptr<bw::JointMove>>;

// Only joint, time and hand are set, the parts of a keyframe these tests vary. With no hand
// argument handState stays empty, which is a different case from NoHold.
std::shared_ptr<bw::JointMove> Key(JointType joint, double time, std::optional<bw::HandState> hand = {}) {
    auto k = std::make_shared<bw::JointMove>();
    k->joint = joint;
    k->executionTime = time;
    k->handState = hand;
    return k;
}

TEST(TimelineLayout, DotsStackWhereTheyMeetAndTheHeightFollows) {
    const float w = 1886;  // 1920 - 34
    // Three joints at 0.5 s of a 2 s move: one x, stacked at -6, -18, -30; the row stays 200 high.
    KeyframeList three{Key(JointType::HIP, 0.5), Key(JointType::NECK, 0.5), Key(JointType::SPINE1, 0.5)};
    // The x follows from the time's share of the duration: 0.5 / 2.0 * 1886 = 471.5 for all three.
    // The null arguments switch off the joint filter and the primary selection, and the empty list
    // means no secondary selection.
    auto r = Layout(three, 2.0, w, nullptr, nullptr, {});
    ASSERT_EQ(r.dots.size(), 3u);
    for (const auto& d : r.dots) EXPECT_FLOAT_EQ(d.x, w * 0.25f);
    EXPECT_FLOAT_EQ(r.dots[0].y, -6);
    EXPECT_FLOAT_EQ(r.dots[1].y, -18);
    EXPECT_FLOAT_EQ(r.dots[2].y, -30);
    EXPECT_FLOAT_EQ(r.height, 200);

    // Seventeen within 10 px of each other go down to -198: 204 high.
    KeyframeList many;
    // Neighbours are 0.001 / 2.0 * 1886 = 0.94 px apart. Sixteen drops of 12 px below -6 give
    // -198, and 6 px of margin under the last dot makes 204, which is past the 200 the row
    // otherwise keeps.
    for (int i = 0; i < 17; ++i) many.push_back(Key(JointType::HIP, 1.0 + i * 0.001));
    r = Layout(many, 2.0, w, nullptr, nullptr, {});
    EXPECT_FLOAT_EQ(r.dots.back().y, -198);
    EXPECT_FLOAT_EQ(r.height, 204);

    // Strictly within 10 px: a dot 10 px on does not stack; one below an earlier dot is not pushed by it.
    KeyframeList apart{Key(JointType::HIP, 0), Key(JointType::NECK, 10.0 / w)};
    // A duration of 1 s turns 10.0 / w seconds into 10 px, right on the limit.
    r = Layout(apart, 1.0, w, nullptr, nullptr, {});
    EXPECT_FLOAT_EQ(r.dots[1].y, -6);
    // The first two share x 0 and sit at -6 and -18. The third, 8 px on, overlaps both, so it has
    // to end below the lower one.
    KeyframeList staircase{Key(JointType::HIP, 0), Key(JointType::NECK, 0), Key(JointType::SPINE1, 8.0 / w)};
    r = Layout(staircase, 1.0, w, nullptr, nullptr, {});
    EXPECT_FLOAT_EQ(r.dots[2].y, -30) << "it passes both dots it meets on the way down";
}

TEST(TimelineLayout, XStaysOnTheRowForEveryDurationAndTime) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // On a row 100 px wide, a time past the end gives 100 and one before the start gives 0. A
    // duration that is zero, negative, infinite or NaN gives 0, and so does a NaN time. 1e30 /
    // 1e38 is a real fraction, 1e-8, hence 1e-6 px.
    struct Case {
        double time, duration;
        float x;
    } cases[] = {
        {0.5, 1, 50},  {1, 1, 100}, {2, 1, 100},   {-0.5, 1, 0},   {1e30, 1, 100},
        {-1e30, 1, 0}, {0.5, 0, 0}, {0.5, -1, 0},  {0.5, 1e38, 0}, {1e30, 1e38, float(1e-6)},
        {0.5, inf, 0}, {nan, 1, 0}, {0.5, nan, 0}, {inf, 1, 100},
    };
    for (const Case& c : cases) {
        const float x = bw::TimelineLayout::DotX(c.time, c.duration, 100);
        EXPECT_TRUE(std::isfinite(x)) << c.time << " / " << c.duration;
        EXPECT_NEAR(x, c.x, 1e-5) << c.time << " / " << c.duration;
    }
    // The lines take the same fraction, 7 px on; a play line in a move of no length stays at its start.
    EXPECT_FLOAT_EQ(bw::TimelineLayout::CurrentTimeLineX(0.5, 0, 100), 7);
    EXPECT_FLOAT_EQ(bw::TimelineLayout::PlayLineX(3, 0, 100), 7);
    EXPECT_FLOAT_EQ(bw::TimelineLayout::PlayLineX(3, -1, 100), 7);
}

TEST(TimelineLayout, PlayLineWrapsRoundTheMove) {
    // With a 2 s move on 100 px, 2.5 s wraps to 0.5 s: 0.5 / 2 * 100 + 7 = 32. A whole multiple of
    // the duration above zero, such as 2 or 4, rests at the end (107) and not at the start; only
    // zero itself gives 7.
    struct Case {
        double elapsed;
        float x;
    } cases[] = {{0, 7}, {1, 57}, {2, 107}, {2.5, 32}, {4, 107}, {5, 57}, {2e6 + 1, 57}};
    for (const Case& c : cases)
        EXPECT_NEAR(bw::TimelineLayout::PlayLineX(c.elapsed, 2, 100), c.x, 1e-3) << c.elapsed;
}

TEST(TimelineLayout, ColoursByHandStateThenSelection) {
    using bw::BasicUI::UISettings;
    auto hold = Key(JointType::WRIST_RIGHT, 0.1, bw::HandState::Hold);
    auto loose = Key(JointType::WRIST_LEFT, 0.3, bw::HandState::LooseHold);
    auto none = Key(JointType::WRIST_LEFT, 0.5, bw::HandState::NoHold);
    auto plain = Key(JointType::HIP, 0.7);
    auto primary = Key(JointType::WRIST_RIGHT, 0.9, bw::HandState::Hold);
    KeyframeList all{hold, loose, none, plain, primary};
    // The primary selection is matched by address and the secondary ones come as a list. Both
    // selected keys also carry a grip, so each has a hand colour that the selection must override.
    auto r = Layout(all, 1, 1000, nullptr, primary.get(), {loose});
    ASSERT_EQ(r.dots.size(), 5u);
    EXPECT_EQ(r.dots[0].color, UISettings::HandHoldColor());
    EXPECT_EQ(r.dots[1].color, bw::TimelineLayout::SecondaryColor()) << "selection wins over hand state";
    EXPECT_EQ(r.dots[2].color, UISettings::HandNoHoldColor());
    EXPECT_EQ(r.dots[3].color, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(r.dots[4].color, bw::TimelineLayout::PrimaryColor());
    // The checks above compare against the same functions and would pass for any colour, so this
    // one pins the value itself.
    EXPECT_EQ(bw::TimelineLayout::PrimaryColor(), engine::Color(1, 0.92156863f, 0.015686275f, 1));
}

TEST(TimelineLayout, FilterKeepsChosenJointsOnlyWhenSomeButNotAllAreChosen) {
    // Choosing nothing and choosing all sixteen both mean that the whole list is shown.
    EXPECT_FALSE(bw::TimelineLayout::FilterApplies(0, 16));
    EXPECT_TRUE(bw::TimelineLayout::FilterApplies(1, 16));
    EXPECT_TRUE(bw::TimelineLayout::FilterApplies(15, 16));
    EXPECT_FALSE(bw::TimelineLayout::FilterApplies(16, 16));
    KeyframeList list{Key(JointType::HIP, 0.1), Key(JointType::NECK, 0.1), Key(JointType::HIP, 0.2)};
    const std::vector<JointType> chosen{JointType::HIP};
    auto r = Layout(list, 1, 100, &chosen, nullptr, {});
    ASSERT_EQ(r.dots.size(), 2u);
    EXPECT_EQ(r.dots[0].keyframe, 0u);
    // The index counts positions in the unfiltered list, so the second dot drawn still leads back
    // to keyframe 2.
    EXPECT_EQ(r.dots[1].keyframe, 2u);
    EXPECT_FLOAT_EQ(r.dots[1].y, -6) << "hidden joints take no room";
}

TEST(TimelineLayout, PointerFractionClampsAtTheRowsEnds) {
    // The row starts at 6 px and is screen - 34 wide: (949 - 6) / (1920 - 34) = 0.5, and 1892 is
    // its right end. Screens of 34 px or less leave no width to divide by, and the fraction is
    // then 0.
    struct Case {
        float x, screen, fraction;
    } cases[] = {{6, 1920, 0},    {0, 1920, 0},      {-50, 1920, 0}, {1892, 1920, 1},
                 {1900, 1920, 1}, {949, 1920, 0.5f}, {6, 20, 0},     {100, 34, 0}};
    for (const Case& c : cases)
        EXPECT_NEAR(bw::TimelineLayout::PointerFraction(c.x, c.screen), c.fraction, 1e-6)
            << c.x << " " << c.screen;
}

}  // namespace
