/*
 * Adds an amount to the number in an input field by parsing its text, summing, and writing back
 * the shortest text that reads as the same float.
 */
#include "src/editor/rotational_label.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/ui/input_field.h"

namespace bw {

void RotationalLabel::AddToValue(double value) {
    if (!inputField) return;
    const std::string& text = inputField->text();
    const char* begin = text.data();
    const char* last = text.data() + text.size();
    while (begin != last && *begin == ' ') ++begin;
    while (last != begin && last[-1] == ' ') --last;
    // from_chars accepts neither spaces nor a leading plus, so both are stripped first: " +12.5 "
    // plus 0.5 writes "13".
    if (begin != last && *begin == '+') ++begin;
    float number = 0;
    const auto [end, error] = std::from_chars(begin, last, number);
    // Partly numeric text such as "12a", and "inf" or "nan", count as 0, so the field then
    // receives value alone.
    if (error != std::errc() || end != last || !std::isfinite(number)) number = 0;
    const float sum = static_cast<float>(number + value);
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, sum);
    inputField->SetText(std::string_view(buffer, size_t(written.ptr - buffer)));
}

}  // namespace bw
