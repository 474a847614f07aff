/*
 * Turns keyframe times into dot positions, colours and a row height, and converts between pointer,
 * time and line positions. Fraction is the shared base: DotX scales it to the panel width, and the
 * two line functions add kLineOffset. Nothing here keeps state, so equal arguments give equal
 * results.
 */
#include "src/editor/timeline_layout.h"

#include <algorithm>
#include <cmath>

#include "src/movesets/move_set.h"
#include "src/ui/ui_settings.h"

namespace bw::TimelineLayout {

using BasicUI::UISettings;

double Fraction(double time, double duration) {
    // The negated comparison also catches a NaN duration. An infinite time passes this test and is
    // clamped to 0 or 1 below.
    if (!(duration > 0) || !std::isfinite(duration) || std::isnan(time)) return 0;
    const double f = time / duration;
    if (std::isnan(f)) return 0;
    return std::clamp(f, 0.0, 1.0);
}

float DotX(double time, double duration, float width) {
    return float(Fraction(time, duration) * double(width));
}

// With 8 filter items, 3 chosen joints filter, while 0 or 8 show everything.
bool FilterApplies(size_t chosenJoints, size_t filterItems) {
    return chosenJoints > 0 && chosenJoints < filterItems;
}

engine::Color PrimaryColor() {
    return {1.0f, 0.92156863f, 0.015686275f, 1.0f};
}

engine::Color SecondaryColor() {
    return {1.0f, 0.0f, 0.0f, 1.0f};
}

namespace {

engine::Color HandColor(const std::optional<HandState>& state) {
    if (!state) return engine::Color(1, 1, 1, 1);
    switch (*state) {
        case HandState::NoHold:
            return UISettings::HandNoHoldColor();
        case HandState::LooseHold:
            return UISettings::HandLooseHoldColor();
        case HandState::Hold:
            return UISettings::HandHoldColor();
    }
    // Reached only by a value outside the three named states.
    return engine::Color(1, 1, 1, 1);
}

}  // namespace

// Dots at x 100, 105 and 108 get y -6, -18 and -30: the third is pushed down by the first and then
// by the second. Dots exactly 10 apart do not stack. The row outgrows 200 at the seventeenth dot
// of one stack, whose y of -198 needs 204.
Result Layout(const std::vector<std::shared_ptr<JointMove>>& keyframes, double duration, float width,
              const std::vector<JointType>* chosenJoints, const JointMove* primary,
              const std::vector<std::shared_ptr<JointMove>>& secondary) {
    Result out;
    out.dots.reserve(keyframes.size());
    for (size_t i = 0; i < keyframes.size(); ++i) {
        const JointMove* k = keyframes[i].get();
        if (!k) continue;
        if (chosenJoints &&
            std::find(chosenJoints->begin(), chosenJoints->end(), k->joint) == chosenJoints->end())
            continue;
        Dot dot;
        // The index counts in keyframes, not in out.dots; the two drift apart once a null or
        // filtered entry is skipped.
        dot.keyframe = i;
        dot.x = DotX(k->executionTime, duration, width);
        dot.y = kFirstDotY;
        // One pass in placement order: a dot lands under every earlier one it meets on its way down.
        for (const Dot& placed : out.dots)
            if (dot.y >= placed.y && dot.x - kStackDistance < placed.x && placed.x < dot.x + kStackDistance)
                dot.y = placed.y - kStackStep;
        dot.color = HandColor(k->handState);
        // The selection overrides the hand colour, and primary wins when a keyframe is in both
        // selections.
        if (k == primary)
            dot.color = PrimaryColor();
        else if (std::any_of(secondary.begin(), secondary.end(),
                             [k](const std::shared_ptr<JointMove>& s) { return s.get() == k; }))
            dot.color = SecondaryColor();
        out.height = std::max(out.height, std::fabs(dot.y) + 6.0f);
        out.dots.push_back(dot);
    }
    return out;
}

float PointerFraction(float pointerX, float screenWidth) {
    // A screen narrower than the row's insets has no row to point along.
    if (!(screenWidth > kPanelInset)) return 0;
    // On a screen 834 wide, a pointer at 406 gives 400 / 800 = 0.5.
    const float p = (pointerX - 6.0f) / (screenWidth - kPanelInset);
    if (!(p > 0)) return 0;  // NaN too
    return p > 1 ? 1.0f : p;
}

float PlayLineX(double elapsed, double duration, float width) {
    if (!(duration > 0) || !std::isfinite(duration) || !std::isfinite(elapsed)) return kLineOffset;
    double e = elapsed;
    // The move starts over each duration; an exact multiple stays at the end, as counting down would.
    if (e > duration) {
        // With duration 2 and width 200, an elapsed time of 5 wraps to 1 and gives x 107, while 4
        // wraps to 0, is set to 2 and gives 207.
        e = std::fmod(e, duration);
        if (e == 0) e = duration;
    }
    return float(double(width) * Fraction(e, duration)) + kLineOffset;
}

// Doesn't wrap, unlike PlayLineX: a time past the duration stays at the right end.
float CurrentTimeLineX(double time, double duration, float width) {
    return DotX(time, duration, width) + kLineOffset;
}

}  // namespace bw::TimelineLayout
