#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace bw {

/// Writes JSON text member by member, in the order the caller gives, so files keep their declared member
/// order. indent 0 writes one line without spaces; indent n writes one member per line, n spaces per level,
/// "key": value. Floats are written in their shortest single-precision round-trip form, doubles in the
/// shortest double form, a whole value with ".0" (150.0, 0.1); JSON has no NaN or infinity, so those are
/// written as 0.0.
class JsonWriter {
public:
    explicit JsonWriter(int indent = 0) : indent_(indent) {}

    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    /// The next value's member name.
    JsonWriter& Key(std::string_view key);

    JsonWriter& String(std::string_view value);
    JsonWriter& Int(int64_t value);
    JsonWriter& Float(float value);
    JsonWriter& Double(double value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    /// A value already in JSON form (another record's own writer), written as it is.
    JsonWriter& Raw(std::string_view json);

    const std::string& str() const { return out_; }
    std::string Take() { return std::move(out_); }

    static std::string FormatFloat(float value);
    static std::string FormatDouble(double value);
    /// A JSON string literal; invalid UTF-8 becomes U+FFFD so the text always parses.
    static std::string Quote(std::string_view value);

private:
    void BeforeValue();
    void Open(char c);
    void Close(char c);
    void NewLine(size_t depth);

    struct Level {
        bool empty = true;
        bool isObject = false;
    };
    std::string out_;
    std::vector<Level> levels_;
    bool afterKey_ = false;
    int indent_;
};

}  // namespace bw
