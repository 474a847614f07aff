#pragma once
#include <charconv>
#include <string>

namespace bw::EditorText {

/// A number as the editor's fields show it: the shortest text that reads back as the same value, in the
/// invariant culture ("1", "0.26", "-0.05").
inline std::string Decimal(float value) {
    char buf[48];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}
inline std::string Decimal(double value) {
    char buf[48];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

}  // namespace bw::EditorText
