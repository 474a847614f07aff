/*
 * Reads and writes clipboard text through SDL once its video subsystem is up and through a static
 * string before that, choosing anew on each call; text is not carried over between the two.
 */
#include "engine/platform/clipboard.h"

#include <SDL.h>

#include "engine/ui/input_field.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {
std::string& Memory() {
    static std::string s;
    return s;
}
bool SystemClipboard() {
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}
}  // namespace

std::string Clipboard::GetText() {
    if (!SystemClipboard()) return Memory();
    char* text = SDL_GetClipboardText();
    std::string out = text ? utf8::Sanitize(text) : std::string();
    // SDL allocates the returned text, so SDL_free must release it, after the copy is made.
    SDL_free(text);
    return out;
}

void Clipboard::SetText(const std::string& text) {
    const std::string clean = utf8::Sanitize(text);
    if (!SystemClipboard()) {
        Memory() = clean;
        return;
    }
    SDL_SetClipboardText(clean.c_str());
}

void Clipboard::Install() {
    UiClipboard::get = [] { return GetText(); };
    UiClipboard::set = [](const std::string& t) { SetText(t); };
}

}  // namespace engine
