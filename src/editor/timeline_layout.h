#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/math/color.h"
#include "src/movesets/move_set_enums.h"

namespace bw {

struct JointMove;

/// The timeline's geometry as pure arithmetic, apart from the scene objects that show it. Every function
/// copes with any duration and time (zero, negative, huge, not finite): a dot's x stays within 0..width.
namespace TimelineLayout {

/// Height of the timeline row without stacked dots, and of the lines.
constexpr float kRowHeight = 200.0f;
/// The row is screen width - 20 wide, the dots' panel and its width W screen width - 34.
constexpr float kRowInset = 20.0f;
constexpr float kPanelInset = 34.0f;
/// A dot's first y, the step down for each dot it stacks under, and the x distance that stacks.
constexpr float kFirstDotY = -6.0f;
constexpr float kStackStep = 12.0f;
constexpr float kStackDistance = 10.0f;
/// The lines sit this far right of the dots' x.
constexpr float kLineOffset = 7.0f;

/// One dot: where it goes in the joint panel (y downwards negative), its colour, and which of the keyframes
/// handed in it shows.
struct Dot {
    float x = 0, y = 0;
    engine::Color color;
    size_t keyframe = 0;
};

struct Result {
    std::vector<Dot> dots;
    /// max(200, deepest |y| + 6).
    float height = kRowHeight;
};

/// The fraction t / duration clamped to 0..1 (0 for a duration of 0 or less, or anything not finite).
double Fraction(double time, double duration);
/// W x Fraction(time, duration).
float DotX(double time, double duration, float width);

/// The joint filter counts only when some but not all joints are chosen.
bool FilterApplies(size_t chosenJoints, size_t filterItems);

/// Dots for keyframes in list order: only chosen joints when a filter is given, stacked where they come
/// within 10 px of an earlier one, coloured white, by hand state, and then yellow for the primary and red
/// for the secondary selection.
Result Layout(const std::vector<std::shared_ptr<JointMove>>& keyframes, double duration, float width,
              const std::vector<JointType>* chosenJoints, const JointMove* primary,
              const std::vector<std::shared_ptr<JointMove>>& secondary);

/// The pointer's place along the timeline, 0..1: (x - 6) / (screen width - 34).
float PointerFraction(float pointerX, float screenWidth);

/// The play-position line's x: W x e / duration + 7 with e the elapsed time wrapped into the move (the
/// start for a duration of 0 or less).
float PlayLineX(double elapsed, double duration, float width);

/// The current-time line's x: W x Fraction(time, duration) + 7.
float CurrentTimeLineX(double time, double duration, float width);

/// The primary selection's yellow and the secondaries' red.
engine::Color PrimaryColor();
engine::Color SecondaryColor();

}  // namespace TimelineLayout

}  // namespace bw
