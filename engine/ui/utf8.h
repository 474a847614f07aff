#pragma once
#include <string>
#include <string_view>

namespace engine::utf8 {

/// Code points of UTF-8 text; every invalid, overlong or truncated sequence (and surrogates) becomes U+FFFD.
std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view text);
void Append(std::string& out, char32_t c);
/// The text with every invalid sequence replaced by U+FFFD.
std::string Sanitize(std::string_view text);
/// Length in UTF-16 code units (characters above U+FFFF count two).
size_t Utf16Length(std::u32string_view text);

}  // namespace engine::utf8
