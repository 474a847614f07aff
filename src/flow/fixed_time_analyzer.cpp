/*
 * Each physics step appends its length to a short window and recomputes the minimum, and the GUI
 * pass only formats that stored value, so drawing never scans the window.
 */
#include "src/flow/fixed_time_analyzer.h"

#include <algorithm>
#include <charconv>

#include "engine/core/time.h"
#include "engine/render/screen.h"

namespace bw {

void FixedTimeAnalyzer::Start() {
    style.alignment = engine::TextAnchor::UpperRight;
    style.fontSize = 24;
    engine::DontDestroyOnLoad(gameObject());
}

void FixedTimeAnalyzer::FixedUpdate() {
    fixedDeltaTimes.push_back(engine::Time::fixedDeltaTime());
    while (fixedDeltaTimes.size() > kHeld) fixedDeltaTimes.erase(fixedDeltaTimes.begin());
    slowest = *std::min_element(fixedDeltaTimes.begin(), fixedDeltaTimes.end());
}

std::string FixedTimeAnalyzer::LabelText() const {
    char buffer[32];
    // to_chars writes no terminator, so the string is built from the returned end pointer.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, slowest);
    return ec == std::errc{} ? std::string(buffer, end) : std::string("0");
}

void FixedTimeAnalyzer::OnGUI() {
    engine::Gui::Label({float(engine::Screen::width()) - 100.f, 30.f, 100.f, 0.f}, LabelText(), style);
}

}  // namespace bw
