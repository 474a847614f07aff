/*
 * Checks an address, remembers it and passes it to SDL. Open goes through IsAllowed first, so a
 * refused address neither launches anything nor replaces the remembered one.
 */
#include "engine/platform/url.h"

#include <SDL.h>

#include <cctype>

#include "engine/core/application.h"
#include "engine/core/log.h"

namespace engine {

namespace {
std::string& Last() {
    static std::string s;
    return s;
}
// Only s is lowered, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool Url::IsAllowed(std::string_view url) {
    for (char c : url) {
        const auto u = static_cast<unsigned char>(c);
        // The cast to unsigned keeps bytes above 0x7F from looking negative and failing the test
        // for control characters.
        if (u < 0x20 || u == 0x7F || c == ' ') return false;
    }
    std::string_view rest;
    if (StartsWithNoCase(url, "https://"))
        rest = url.substr(8);
    else if (StartsWithNoCase(url, "http://"))
        rest = url.substr(7);
    else
        return false;
    // A host must follow; an option-looking address is not handed to a launcher.
    return !rest.empty() && rest.front() != '/' && rest.front() != '-';
}

bool Url::Open(std::string_view url) {
    if (!IsAllowed(url)) {
        Log::Warning("Refused to open the address (only http and https web addresses open)");
        return false;
    }
    // Stored before the launch, so it is set even if the browser fails to start. The copy also
    // supplies the terminating zero that SDL needs and a string_view may lack.
    Last() = std::string(url);
    if (Application::isHeadless() || !SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (SDL_OpenURL(Last().c_str()) != 0) {
        Log::Warning(std::string("The browser could not be opened: ") + SDL_GetError());
        return false;
    }
    return true;
}

const std::string& Url::lastOpened() {
    return Last();
}

}  // namespace engine
