#pragma once
#include <string>

namespace engine {

/// The system clipboard through SDL when a window is up, else an in-memory one (headless, tests).
/// Text in and out is UTF-8 checked: invalid bytes become U+FFFD.
struct Clipboard {
    static std::string GetText();
    static void SetText(const std::string& text);
    /// Routes the UI's cut, copy and paste here.
    static void Install();
};

}  // namespace engine
