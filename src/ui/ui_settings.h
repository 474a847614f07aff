/*
 * Holds the palette as mutable global strings and turns them into colours on request. A property
 * passes its string and a fixed alpha to ParseColor, so assigning a new string affects the next
 * read, while a colour already copied into a control stays until that control is themed again. A
 * mistyped string raises no error; it shows up as black.
 */
#pragma once
#include <string>
#include <string_view>

#include "engine/math/color.h"

namespace bw::BasicUI {

/// The one dark palette every screen is drawn in. Each colour is an HTML string ("#RRGGBB", no alpha) read
/// through a property that parses it on every read (no cache) and adds the property's fixed alpha; the
/// strings are public because the chat, the difficulty buttons and the equipment buttons read them as text.
struct UISettings {
    // A bare resource name: UIHelpers::SetTextFont puts "Fonts/" in front of it, so it must not
    // contain that folder.
    static inline std::string BasicFontName = "TTF";

    static inline std::string _basicBackgroundColor = "#1A1A1B";
    static inline std::string _basicPanelColor = "#3D3D3D";
    static inline std::string _basicIconColor = "#71B9AE";
    static inline std::string _basicBackgroundMenuColor = "#000000";
    static inline std::string _basicBackgroundMainMenuColor = "#440000";
    static inline std::string _basicSubPanelColor = "#3D3D3D";
    static inline std::string _basicOverlayPanelColor = "#464646";
    static inline std::string _basicButtonColor = "#2B3233";
    // Besides basic buttons, this also colours the slider's background in UIHelpers.
    static inline std::string _basicButtonSelectedColor = "#0D7377";
    static inline std::string _basicButtonReadyColor = "#1B8A40";
    static inline std::string _basicButtonNotReadyColor = "#8A1C1C";
    static inline std::string _basicTextReadyColor = "#42ff81";
    static inline std::string _basicTextNotReadyColor = "#ff4242";
    // Also the base colour of icon buttons. Its luminance is 0.84, just above the 0.8 limit in
    // UIHelpers::HighlightColor, so their highlight is the complementary pink; a slightly darker
    // value would be lightened by 30 % instead.
    static inline std::string _basicTextColor = "#94F3E4";
    // Has no colour property in this struct, so code that needs a Color has to pass the string to
    // ParseColor.
    static inline std::string _basicSystemTextColor = "#f3ee94";
    // The same value as the selected button colour but a separate string, so changing one does not
    // change the other.
    static inline std::string _basicScrollbarColor = "#0D7377";
    static inline std::string _basicScrollbarBackgroundColor = "#484849";
    static inline std::string _selectionBoxColor = "#ffffff";
    static inline std::string _selectionBoxBorderColor = "#000000";
    static inline std::string _basicTableTitleRowColor = "#2E2E2E";
    // The disabled fill of themed buttons. Sliders and toggles do not read it; they darken their
    // own colour with UIHelpers::DisabledColor.
    static inline std::string _basicDisabledColor = "#4D4D4D";
    static inline std::string _basicDisabledTextColor = "#A4A4A4";
    static inline std::string _brightTest = "#FF00FF";
    static inline std::string _handHoldColor = "#40FF81";
    static inline std::string _handLooseHoldColor = "#FF8D40";
    static inline std::string _handNoHoldColor = "#FF40BD";

    static engine::Color BasicBackgroundColor() { return ParseColor(_basicBackgroundColor, 1); }
    /// The background colour, see-through.
    static engine::Color BasicScrollviewColor() { return ParseColor(_basicBackgroundColor, 0.85f); }
    static engine::Color BasicPanelColor() { return ParseColor(_basicPanelColor, 1); }
    static engine::Color BasicIconColor() { return ParseColor(_basicIconColor, 1); }
    static engine::Color BasicBackgroundMenuColor() { return ParseColor(_basicBackgroundMenuColor, 1); }
    static engine::Color BasicBackgroundMainMenuColor() {
        return ParseColor(_basicBackgroundMainMenuColor, 0.95f);
    }
    static engine::Color BasicSubPanelColor() { return ParseColor(_basicSubPanelColor, 1); }
    // The string gives only the colour channels: #464646 is 70/255 each, so the result is about
    // (0.27, 0.27, 0.27, 0.8).
    static engine::Color BasicOverlayPanelColor() { return ParseColor(_basicOverlayPanelColor, 0.8f); }
    static engine::Color BasicButtonColor() { return ParseColor(_basicButtonColor, 1); }
    // Sliders and toggles take this as their normal colour too, so a change reaches more than
    // selected buttons.
    static engine::Color BasicButtonSelectedColor() { return ParseColor(_basicButtonSelectedColor, 1); }
    static engine::Color BasicButtonReadyColor() { return ParseColor(_basicButtonReadyColor, 1); }
    static engine::Color BasicButtonNotReadyColor() { return ParseColor(_basicButtonNotReadyColor, 1); }
    static engine::Color BasicTextReadyColor() { return ParseColor(_basicTextReadyColor, 1); }
    static engine::Color BasicTextNotReadyColor() { return ParseColor(_basicTextNotReadyColor, 1); }
    static engine::Color BasicTextColor() { return ParseColor(_basicTextColor, 1); }
    static engine::Color BasicScrollbarColor() { return ParseColor(_basicScrollbarColor, 1); }
    static engine::Color BasicScrollbarBackgroundColor() {
        return ParseColor(_basicScrollbarBackgroundColor, 1);
    }
    // At 5 % opacity the white only tints what lies beneath; the border colour, at 90 %, carries
    // the outline.
    static engine::Color SelectionBoxColor() { return ParseColor(_selectionBoxColor, 0.05f); }
    static engine::Color SelectionBoxBorderColor() { return ParseColor(_selectionBoxBorderColor, 0.9f); }
    static engine::Color BasicTableTitleRowColor() { return ParseColor(_basicTableTitleRowColor, 1); }
    static engine::Color BasicDisabledColor() { return ParseColor(_basicDisabledColor, 1); }
    static engine::Color BasicDisabledTextColor() { return ParseColor(_basicDisabledTextColor, 1); }
    static engine::Color BrightTest() { return ParseColor(_brightTest, 1); }
    static engine::Color HandHoldColor() { return ParseColor(_handHoldColor, 1); }
    static engine::Color HandLooseHoldColor() { return ParseColor(_handLooseHoldColor, 1); }
    static engine::Color HandNoHoldColor() { return ParseColor(_handNoHoldColor, 1); }

    /// Any HTML colour string with this alpha (the string's own alpha is ignored); black with this alpha
    /// when it does not parse.
    static engine::Color ParseColor(std::string_view colorHex, float alpha);
};

}  // namespace bw::BasicUI
