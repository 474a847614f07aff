/*
 * Turns parsed settings text into record fields while filling one shared report of errors, resets,
 * and unknown or missing members. ParseRoot yields the root object, Object matches its members to
 * handlers, and those handlers call the typed readers or go deeper through Record. A Scope extends
 * the shared path around each handler, so messages name the member being read. The first Fail sets
 * the report's error, which failed() tests and Object uses to stop the walk.
 */
#include "src/core/settings_reader.h"

#include <cfloat>
#include <cmath>

#include "src/core/json_writer.h"

namespace bw {

// Saves the old path length before appending, so the destructor can cut the path back; scopes must
// therefore end in reverse order. An index part takes no dot: "customInputActions" plus "[3]"
// gives "customInputActions[3]".
SettingsReader::Scope::Scope(SettingsReader& r, std::string_view part) : r_(r), size_(r.path_.size()) {
    if (!r.path_.empty() && (part.empty() || part.front() != '[')) r.path_ += '.';
    r.path_ += part;
}

std::string SettingsReader::At(std::string_view key) const {
    std::string p = path_;
    if (!p.empty()) p += '.';
    p += key;
    return p;
}

std::optional<JsonNode> SettingsReader::ParseRoot(std::string_view text) {
    // Settings files are a few nested records; anything deeper is not one of ours.
    JsonParseResult parsed = ParseJson(text, 16);
    if (!parsed.root) {
        Fail("not JSON text: " + parsed.error);
        return std::nullopt;
    }
    if (parsed.root->kind != JsonNode::Kind::Object) {
        Fail(std::string("expected an object, got ") + parsed.root->KindName());
        return std::nullopt;
    }
    return std::move(parsed.root);
}

void SettingsReader::Object(const JsonNode& node, std::initializer_list<Field> fields) {
    if (node.kind != JsonNode::Kind::Object) {
        Fail(std::string("expected an object, got ") + node.KindName());
        return;
    }
    // Runs parallel to fields by position, so members never matched can be listed as missing
    // afterwards.
    std::vector<bool> seen(fields.size(), false);
    for (const auto& [key, value] : node.members) {
        size_t index = 0;
        const Field* field = nullptr;
        for (const Field& f : fields) {
            if (f.key == key) {
                field = &f;
                break;
            }
            ++index;
        }
        if (!field) {
            report_.unknown.push_back(At(key));
            continue;
        }
        seen[index] = true;
        Scope scope(*this, key);
        field->read(value);
        // Leaves before the missing pass, so a refused text reports no missing members for this
        // object.
        if (failed()) return;
    }
    size_t index = 0;
    for (const Field& f : fields)
        if (!seen[index++]) report_.missing.push_back(At(f.key));
}

void SettingsReader::Record(const JsonNode& node, std::initializer_list<Field> fields) {
    // Returns before Object, which would refuse null as a wrong type; the group's members are not
    // listed as missing either.
    if (node.isNull()) return;
    Object(node, fields);
}

void SettingsReader::Bool(const JsonNode& v, bool& out) {
    if (v.kind == JsonNode::Kind::Bool)
        out = v.boolean;
    else
        Fail(std::string("expected true or false, got ") + v.KindName());
}

void SettingsReader::String(const JsonNode& v, std::string& out) {
    if (v.isNull())
        out.clear();
    else if (v.kind == JsonNode::Kind::String)
        out = v.text;
    else
        Fail(std::string("expected a string, got ") + v.KindName());
}

void SettingsReader::Int(const JsonNode& v, int& out) {
    std::optional<int64_t> i = v.AsExactInteger();
    if (!v.isNumber())
        Fail(std::string("expected a whole number, got ") + v.KindName());
    else if (!i)
        Fail("expected a whole number, got " + JsonWriter::FormatDouble(v.AsDouble()));
    else if (*i < INT_MIN || *i > INT_MAX)
        Fail(std::to_string(*i) + " does not fit a whole-number setting");
    else
        out = int(*i);
}

void SettingsReader::Float(const JsonNode& v, float& out) {
    if (!v.isNumber()) {
        Fail(std::string("expected a number, got ") + v.KindName());
        return;
    }
    double d = v.AsDouble();
    // Must precede the cast, because converting a double beyond float's range is undefined.
    if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) {
        Fail("the number is too large for a setting");
        return;
    }
    out = float(d);
}

void SettingsReader::ClampedFloat(const JsonNode& v, float& out, float lo, float hi) {
    // Reads into a copy, so a refusal leaves out untouched.
    float f = out;
    Float(v, f);
    if (failed()) return;
    if (f < lo || f > hi) {
        float clamped = f < lo ? lo : hi;
        Reset(JsonWriter::FormatFloat(f) + " is outside " + JsonWriter::FormatFloat(lo) + ".." +
              JsonWriter::FormatFloat(hi) + ", reads as " + JsonWriter::FormatFloat(clamped));
        f = clamped;
    }
    out = f;
}

void SettingsReader::RangedInt(const JsonNode& v, int& out, int lo, int hi, int fallback) {
    int i = out;
    Int(v, i);
    if (failed()) return;
    if (i < lo || i > hi) {
        Reset(std::to_string(i) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi) +
              ", reads as " + std::to_string(fallback));
        // Takes the fallback, not the nearest end: with 1..179 and fallback 60, 200 becomes 60.
        i = fallback;
    }
    out = i;
}

void SettingsReader::Reset(const std::string& what) {
    report_.resets.push_back(path_ + ": " + what);
}

void SettingsReader::Note(const std::string& what) {
    report_.notes.push_back(path_ + ": " + what);
}

void SettingsReader::Fail(const std::string& message) {
    // Keeps the first error only. Since failed() tests for a nonempty error, a message at the root
    // must not be empty.
    if (!failed()) report_.error = path_.empty() ? message : path_ + ": " + message;
}

}  // namespace bw
