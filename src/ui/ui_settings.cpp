/*
 * Turns HTML colour text into a colour, discarding whatever a failed parse left in the result.
 */
#include "src/ui/ui_settings.h"

namespace bw::BasicUI {

engine::Color UISettings::ParseColor(std::string_view colorHex, float alpha) {
    engine::Color c(0, 0, 0, alpha);
    if (!engine::ColorUtility::TryParseHtmlString(colorHex, c)) c = engine::Color(0, 0, 0, alpha);
    c.a = alpha;
    return c;
}

}  // namespace bw::BasicUI
