#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

/// A parsed JSON value that keeps an object's members in text order, repeated keys included,
/// so a reader that applies members in turn lets the later one win whatever the keys' spelling.
struct JsonNode {
    enum class Kind { Null, Bool, Integer, Unsigned, Float, String, Array, Object };
    struct Member;

    Kind kind = Kind::Null;
    bool boolean = false;
    int64_t integer = 0;
    uint64_t unsignedInteger = 0;
    double number = 0.0;
    std::string text;  // a string's value
    std::vector<JsonNode> elements;
    std::vector<Member> members;

    bool isNull() const { return kind == Kind::Null; }
    bool isNumber() const { return kind == Kind::Integer || kind == Kind::Unsigned || kind == Kind::Float; }
    /// The number as a double (integers converted); 0 for other kinds.
    double AsDouble() const;
    /// The number as an integer when it is one exactly (1.0 counts), else nullopt.
    std::optional<int64_t> AsExactInteger() const;
    /// "null", "a string", "a number", ... for error messages.
    const char* KindName() const;
};

struct JsonNode::Member {
    std::string key;
    JsonNode value;
};

/// Result of ParseJson: the root, or a readable reason.
struct JsonParseResult {
    std::optional<JsonNode> root;
    std::string error;
};

/// Parses one whole JSON text (nothing may follow it). Nesting deeper than maxDepth is refused,
/// so hostile texts cannot exhaust the stack of whoever walks the tree.
JsonParseResult ParseJson(std::string_view text, int maxDepth = 64);

}  // namespace bw
