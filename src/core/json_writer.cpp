/*
 * Builds JSON text in one string while a stack of levels remembers which containers are open and
 * whether they have content yet. Each value or key first goes through BeforeValue, which adds the
 * comma and line break it needs. The writer does not check the nesting, so callers must pair Begin
 * with End and follow each Key with one value.
 */
#include "src/core/json_writer.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace bw {
namespace {

template <class T>
std::string FormatShortest(T value) {
    if (!std::isfinite(value)) return "0.0";
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // Without a format argument to_chars picks the shortest text that reads back as the same
    // value. 150 gives "150" and gains ".0" below; 0.1 and 1e+20 contain other characters and stay
    // as they are.
    std::string text(buf, ec == std::errc() ? end : buf);
    bool whole = true;
    for (char c : text)
        if (c != '-' && (c < '0' || c > '9')) whole = false;
    if (whole) text += ".0";
    return text;
}

}  // namespace

std::string JsonWriter::FormatFloat(float value) {
    return FormatShortest(value);
}
std::string JsonWriter::FormatDouble(double value) {
    return FormatShortest(value);
}

std::string JsonWriter::Quote(std::string_view value) {
    // The replace handler matters: with the default one, dump throws on invalid UTF-8.
    return nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonWriter::NewLine(size_t depth) {
    out_ += '\n';
    out_.append(depth * size_t(indent_), ' ');
}

void JsonWriter::BeforeValue() {
    // Key has already written the comma and indentation for this member, so its value follows
    // directly on the same line.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (levels_.empty()) return;
    Level& level = levels_.back();
    if (!level.empty) out_ += ',';
    level.empty = false;
    if (indent_ > 0) NewLine(levels_.size());
}

JsonWriter& JsonWriter::Raw(std::string_view json) {
    BeforeValue();
    out_ += json;
    return *this;
}

void JsonWriter::Open(char c) {
    BeforeValue();
    out_ += c;
    levels_.push_back({true, c == '{'});
}

void JsonWriter::Close(char c) {
    // Read before the level is popped. An empty container closes on the same line, as {} or [];
    // otherwise the bracket goes on a new line at the parent's depth.
    bool wasEmpty = levels_.empty() || levels_.back().empty;
    if (!levels_.empty()) levels_.pop_back();
    if (indent_ > 0 && !wasEmpty) NewLine(levels_.size());
    out_ += c;
}

JsonWriter& JsonWriter::BeginObject() {
    Open('{');
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    Close('}');
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    Open('[');
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    Close(']');
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    out_ += Quote(key);
    out_ += indent_ > 0 ? ": " : ":";
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view value) {
    BeforeValue();
    out_ += Quote(value);
    return *this;
}
JsonWriter& JsonWriter::Int(int64_t value) {
    BeforeValue();
    out_ += std::to_string(value);
    return *this;
}
JsonWriter& JsonWriter::Float(float value) {
    BeforeValue();
    out_ += FormatFloat(value);
    return *this;
}
JsonWriter& JsonWriter::Double(double value) {
    BeforeValue();
    out_ += FormatDouble(value);
    return *this;
}
JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

}  // namespace bw
