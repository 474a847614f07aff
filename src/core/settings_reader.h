#pragma once
#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "src/core/enum_descriptor.h"
#include "src/core/json_node.h"

namespace bw {

/// What a reader made of a hand-editable settings text (the player's files are plain JSON people edit).
struct SettingsReadReport {
    /// Why the whole text was refused, path first ("playerAudioSettings.masterVolume: expected a number, got
    /// a string"); the file's defaults load instead. Empty when the text was read.
    std::string error;
    /// Members that were read but could not be kept as written, each with what it reads as instead.
    std::vector<std::string> resets;
    /// Members that no record has; they are ignored and the next save drops them.
    std::vector<std::string> unknown;
    /// Members the text does not name; they keep their defaults.
    std::vector<std::string> missing;
    /// Values kept as written that the game will not understand (a control path that names no control);
    /// logged, nothing is lost.
    std::vector<std::string> notes;

    bool refused() const { return !error.empty(); }
    /// Whether something the player wrote would be lost by the next save (refused, or a member reset).
    bool lostSomething() const { return refused() || !resets.empty(); }
};

/// A record read from untrusted text: the record (its defaults where the text was refused) and the report.
template <class T>
struct SettingsRead {
    T value{};
    SettingsReadReport report;
};

/// The walk over a parsed settings text that every settings reader shares: member paths for messages,
/// strict types (a value of the wrong type, or a number its member cannot hold, refuses the whole text), and
/// member-level resets for values of the right type that the game cannot use.
class SettingsReader {
public:
    using Handler = std::function<void(const JsonNode&)>;
    struct Field {
        std::string_view key;
        Handler read;
    };

    explicit SettingsReader(SettingsReadReport& report) : report_(report) {}

    bool failed() const { return report_.refused(); }

    /// Parses the text; false (refused) when it is not one JSON object.
    std::optional<JsonNode> ParseRoot(std::string_view text);

    /// Reads an object's members through fields (exact key match, in text order, so a repeated key's later
    /// value wins); notes unknown and missing members.
    void Object(const JsonNode& node, std::initializer_list<Field> fields);
    /// A nested record: null keeps its defaults; an object is read with fields.
    void Record(const JsonNode& node, std::initializer_list<Field> fields);

    void Bool(const JsonNode& v, bool& out);
    /// A string; null reads as "".
    void String(const JsonNode& v, std::string& out);
    /// A whole number that fits an int (1.0 counts).
    void Int(const JsonNode& v, int& out);
    /// A finite number that fits a float.
    void Float(const JsonNode& v, float& out);
    /// A float clamped to lo..hi (logged as a reset when outside).
    void ClampedFloat(const JsonNode& v, float& out, float lo, float hi);
    /// An int that must lie in lo..hi; outside it the member keeps fallback (a reset).
    void RangedInt(const JsonNode& v, int& out, int lo, int hi, int fallback);

    /// An enum as its number (or its name); a number of the right kind that the enum does not define resets
    /// the member to fallback.
    template <class E>
    void Enum(const JsonNode& v, E& out, E fallback, const char* enumName);

    /// Records a reset of the member being read.
    void Reset(const std::string& what);
    /// Records a value kept as written that the game will not understand.
    void Note(const std::string& what);
    /// Refuses the whole text.
    void Fail(const std::string& message);

    /// The member path being read, e.g. "customInputActions[3].inputActionName".
    const std::string& path() const { return path_; }

    /// Keeps the path of the member or element being read.
    class Scope {
    public:
        Scope(SettingsReader& r, std::string_view part);
        ~Scope() { r_.path_.resize(size_); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        SettingsReader& r_;
        size_t size_;
    };

private:
    std::string At(std::string_view key) const;

    SettingsReadReport& report_;
    std::string path_;
};

template <class E>
void SettingsReader::Enum(const JsonNode& v, E& out, E fallback, const char* enumName) {
    const auto& rows = EnumDescriptor<E>::values;
    std::string range =
        " (" + std::to_string(rows.front().value) + ".." + std::to_string(rows.back().value) + ")";
    if (v.kind == JsonNode::Kind::String) {
        if (auto e = EnumFromName<E>(v.text, true)) {
            out = *e;
            return;
        }
        Reset("\"" + v.text + "\" is not a " + enumName + range + ", reads as " + EnumName(fallback));
        out = fallback;
        return;
    }
    std::optional<int64_t> i = v.AsExactInteger();
    if (!v.isNumber() || !i || *i < INT_MIN || *i > INT_MAX) {
        Fail(std::string("expected a ") + enumName + " number, got " +
             (v.isNumber() ? "a number it cannot hold" : v.KindName()));
        return;
    }
    if (auto e = EnumFromInt<E>(*i)) {
        out = *e;
        return;
    }
    Reset(std::to_string(*i) + " is not a " + enumName + range + ", reads as " + EnumName(fallback));
    out = fallback;
}

}  // namespace bw
