/*
 * Converts text between UTF-8 bytes and code points, holding no state between calls. Decode turns
 * bad input into U+FFFD instead of failing, and Append makes the same substitution for values that
 * UTF-8 cannot carry. Sanitize chains Decode and Encode, so its result is well-formed whatever
 * came in.
 */
#include "engine/ui/utf8.h"

namespace engine::utf8 {

std::u32string Decode(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t c = 0, min = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0)
            len = 2, c = b & 0x1F, min = 0x80;
        else if ((b & 0xF0) == 0xE0)
            len = 3, c = b & 0x0F, min = 0x800;
        else if ((b & 0xF8) == 0xF0)
            len = 4, c = b & 0x07, min = 0x10000;
        // Stops at the first byte that is not a continuation, which is then decoded afresh: E2 82
        // 41 gives one U+FFFD and then 'A'.
        int k = 1;
        for (; len && k < len && i + k < s.size(); ++k) {
            const unsigned char cb = static_cast<unsigned char>(s[i + k]);
            if ((cb & 0xC0) != 0x80) break;
            c = (c << 6) | (cb & 0x3F);
        }
        // The minimum rejects overlong forms: C0 AF would decode to 0x2F, below 0x80, so both
        // bytes become one U+FFFD.
        if (!len || k < len || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            i += len ? size_t(k) : 1;  // a broken sequence is one replacement, its stray tail bytes not eaten
            continue;
        }
        out.push_back(c);
        i += size_t(len);
    }
    return out;
}

void Append(std::string& out, char32_t c) {
    // Substituted before the length is chosen, so a surrogate comes out as the three bytes of
    // U+FFFD.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = U'\uFFFD';
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string Encode(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) Append(out, c);
    return out;
}

std::string Sanitize(std::string_view text) {
    return Encode(Decode(text));
}

size_t Utf16Length(std::u32string_view text) {
    size_t n = 0;
    for (char32_t c : text) n += c > 0xFFFF ? 2 : 1;
    return n;
}

}  // namespace engine::utf8
