/*
 * Turns move-set records into JSON text and back. Both directions walk the member list that each
 * record type declares, so a record's fields are not repeated here, and the C++ type of a member
 * picks its JSON shape at compile time. The writer recurses through lists of records; the reader
 * mirrors it and carries a path and the first error along. After a failure the reader unwinds
 * without reading further, and the half-filled record is thrown away, so callers receive either a
 * complete record or an error text.
 */
#include "src/movesets/move_set_json.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <concepts>
#include <optional>
#include <type_traits>
#include <vector>

#include "src/core/json_node.h"
#include "src/core/json_writer.h"
#include "src/core/record_members.h"

namespace bw::MoveSetJson {
namespace {

// ---------------------------------------------------------------- writing

using RecordMembers::IsOptional;
using RecordMembers::IsVector;
using RecordMembers::Owned;

/// A list element as a record: an owned child or the record itself.
template <class E>
const auto& ElementRecord(const E& e) {
    // An owned element is dereferenced unchecked; the list branch of Value skips null ones before
    // it calls this.
    if constexpr (Owned<E>)
        return *e;
    else
        return e;
}

// Writes any record by its member list, in list order. Lists and rotations are always written; in the file
// form other members at their type's default are left out, in the clipboard form absent ones are null.
class FormWriter {
public:
    explicit FormWriter(MoveSetJsonForm form) : clipboard_(form == MoveSetJsonForm::Clipboard) {}

    template <DescribedRecord T>
    void Object(const T& record) {
        w_.BeginObject();
        T::Members([&](const Member& m, auto member) {
            if (m.stored()) Value(m.key, record.*member);
        });
        w_.EndObject();
    }

    std::string Take() { return w_.Take(); }

private:
    template <class V>
    void Value(std::string_view key, const V& v) {
        if constexpr (std::same_as<V, bool>) {
            if (clipboard_ || v) w_.Key(key).Bool(v);
        } else if constexpr (std::same_as<V, int>) {
            if (clipboard_ || v != 0) w_.Key(key).Int(v);
        } else if constexpr (std::is_enum_v<V>) {
            // Goes through the int branch, so an enum of value 0 is left out of the file form like
            // a plain 0.
            Value(key, int(v));
        } else if constexpr (std::same_as<V, float>) {
            if (clipboard_ || v != 0.0f) w_.Key(key).Float(v);
        } else if constexpr (std::same_as<V, double>) {
            if (clipboard_ || v != 0.0) w_.Key(key).Double(v);
        } else if constexpr (std::same_as<V, std::string>) {
            // An empty string becomes null in the clipboard form, and the reader turns that null
            // back into an empty string.
            if (!v.empty())
                w_.Key(key).String(v);
            else if (clipboard_)
                w_.Key(key).Null();
        } else if constexpr (IsOptional<V>::value) {
            if (v)
                OptionalValue(key, *v);
            else if (clipboard_)
                w_.Key(key).Null();
        } else if constexpr (std::same_as<V, NullableVector3>) {
            // The object is written even when no axis is set, giving {} in the file form and three
            // nulls in the clipboard form. Each axis passes through the optional branch, so an
            // axis at 0 is kept apart from an absent one.
            w_.Key(key).BeginObject();
            Value("x", v.x());
            Value("y", v.y());
            Value("z", v.z());
            w_.EndObject();
        } else {
            // A record member of a new type stops the build here until a branch is added; the
            // reader's Value needs a matching one.
            static_assert(IsVector<V>::value, "a member type the JSON form does not know");
            w_.Key(key).BeginArray();
            for (const auto& e : v) {
                if constexpr (Owned<typename V::value_type>) {
                    // Null entries leave no trace in the text, so later elements move up by one
                    // index.
                    if (!e) continue;
                }
                Object(ElementRecord(e));
            }
            w_.EndArray();
        }
    }

    // A present optional is written even at its default.
    template <class V>
    void OptionalValue(std::string_view key, const V& v) {
        // No default check here: leaving out a present 0 would make it read back as absent.
        if constexpr (std::is_enum_v<V>)
            w_.Key(key).Int(int(v));
        else
            w_.Key(key).Float(v);
    }

    JsonWriter w_;
    bool clipboard_;
};

// ---------------------------------------------------------------- reading

class FormReader {
public:
    // The error text doubles as the failure flag, so a message given to Fail must not be empty.
    bool failed() const { return !error_.empty(); }
    std::string TakeError() { return std::move(error_); }

    /// Reads the members the text holds into a record; unknown members are skipped.
    template <DescribedRecord T>
    void Object(const JsonNode& node, T& record) {
        // Driven by the text, not by the member list: members the text lacks keep the value the
        // new record gave them, and a repeated key is simply read again over the first value.
        for (const auto& entry : node.members) {
            const std::string& key = entry.key;
            const JsonNode& v = entry.value;
            Scope scope(*this, key);
            // Members visits the whole list and cannot be stopped early, so this flag makes the
            // visits after the first match do nothing.
            bool matched = false;
            T::Members([&](const Member& m, auto member) {
                if (matched || !m.Names(key)) return;
                matched = true;
                Value(v, record.*member, m);
            });
            if (failed()) return;
        }
    }

    bool ExpectObject(const JsonNode& node, const char* what) {
        if (node.kind == JsonNode::Kind::Object) return true;
        Fail(std::string("expected ") + what + " object, got " + node.KindName());
        return false;
    }

private:
    // Keeps the path of the member being read for error messages.
    struct Scope {
        // The old length is saved before the dot is added, so the destructor removes both. An
        // index is joined without a dot: "stanceList", "[0]", "moveList" gives
        // "stanceList[0].moveList". Scopes must end in reverse order of creation, which nested
        // local variables ensure.
        Scope(FormReader& r, std::string_view part) : r_(r), size_(r.path_.size()) {
            if (!r.path_.empty() && (part.empty() || part.front() != '[')) r.path_ += '.';
            r.path_ += part;
        }
        ~Scope() { r_.path_.resize(size_); }
        FormReader& r_;
        size_t size_;
    };

    void Fail(std::string message) {
        // Only the first error is kept. The path is copied into the message at once, because the
        // scopes shorten it again as the calls return.
        if (!failed()) error_ = path_.empty() ? message : path_ + ": " + message;
    }

    // Picks the reader by the exact member type, in step with FormWriter::Value. The last branch
    // takes whatever is left as a list of records.
    template <class V>
    void Value(const JsonNode& v, V& out, const Member& m) {
        if constexpr (std::same_as<V, bool>)
            Bool(v, out);
        else if constexpr (std::same_as<V, int>)
            Int(v, out);
        else if constexpr (std::is_enum_v<V>)
            Enum(v, out, m.enumName);
        else if constexpr (std::same_as<V, float>)
            Float(v, out);
        else if constexpr (std::same_as<V, double>)
            Double(v, out);
        else if constexpr (std::same_as<V, std::string>)
            String(v, out);
        else if constexpr (IsOptional<V>::value)
            OptionalEnum(v, out, m.enumName);
        else if constexpr (std::same_as<V, NullableVector3>)
            Rotation(v, out);
        else
            List(v, out, m.elementNoun);
    }

    void Bool(const JsonNode& v, bool& out) {
        if (v.isNull())
            out = false;
        else if (v.kind == JsonNode::Kind::Bool)
            out = v.boolean;
        else
            Fail(std::string("expected true or false, got ") + v.KindName());
    }

    void String(const JsonNode& v, std::string& out) {
        if (v.isNull())
            out.clear();
        else if (v.kind == JsonNode::Kind::String)
            out = v.text;
        else
            Fail(std::string("expected a string, got ") + v.KindName());
    }

    void Int(const JsonNode& v, int& out) {
        if (v.isNull()) {
            out = 0;
            return;
        }
        std::optional<int64_t> i = v.AsExactInteger();
        const std::string range = " (" + std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ")";
        // The kind is checked first so that a string or list is reported as such. The 64-bit value
        // then allows a range check before narrowing: 3000000000 is a whole number but above
        // INT_MAX (2147483647), so it is reported as out of range instead of being cut.
        if (!v.isNumber())
            Fail(std::string("expected a whole number, got ") + v.KindName());
        else if (!i)
            Fail("expected a whole number" + range + ", got " + JsonWriter::FormatDouble(v.AsDouble()));
        else if (*i < INT_MIN || *i > INT_MAX)
            Fail("the number " + std::to_string(*i) + " is out of range" + range);
        else
            out = int(*i);
    }

    void Float(const JsonNode& v, float& out) {
        if (v.isNull()) {
            out = 0.0f;
            return;
        }
        if (auto f = AsFloat(v)) out = *f;
    }

    std::optional<float> AsFloat(const JsonNode& v) {
        if (!v.isNumber()) {
            Fail(std::string("expected a number, got ") + v.KindName());
            return std::nullopt;
        }
        double d = v.AsDouble();
        // Converting a double beyond the float range is undefined behaviour in C++, so the check
        // comes before the cast. For example, 1e39 is rejected because FLT_MAX is about 3.4e38.
        if (!std::isfinite(d) || std::fabs(d) > double(FLT_MAX)) {
            Fail("the number is too large");
            return std::nullopt;
        }
        return float(d);
    }

    void Double(const JsonNode& v, double& out) {
        if (v.isNull())
            out = 0.0;
        else if (!v.isNumber())
            Fail(std::string("expected a number, got ") + v.KindName());
        else
            out = v.AsDouble();
    }

    // Accepts an enum either by name or by whole number. An empty result means Fail has already
    // been called, so callers just leave their output unchanged.
    template <class E>
    std::optional<E> EnumValue(const JsonNode& v, const char* enumName) {
        if (v.kind == JsonNode::Kind::String) {
            if (auto e = EnumFromName<E>(v.text, true)) return e;
            Fail("\"" + v.text + "\" is not a valid " + enumName + " name");
            return std::nullopt;
        }
        std::optional<int64_t> i = v.AsExactInteger();
        if (!v.isNumber() || !i) {
            Fail(std::string("expected a ") + enumName + " value as a number, got " + v.KindName());
            return std::nullopt;
        }
        if (auto e = EnumFromInt<E>(*i)) return e;
        // The message takes its range from the first and last table rows, so the rows should be in
        // ascending order. With rows from 0 to 4, the number 7 is reported with "(0..4)".
        const auto& rows = EnumDescriptor<E>::values;
        Fail(std::to_string(*i) + " is not a valid " + enumName + " value (" +
             std::to_string(rows.front().value) + ".." + std::to_string(rows.back().value) + ")");
        return std::nullopt;
    }

    template <class E>
    void Enum(const JsonNode& v, E& out, const char* enumName) {
        // Null means value 0, the same value the file form leaves out.
        if (v.isNull())
            out = E(0);
        else if (auto e = EnumValue<E>(v, enumName))
            out = *e;
    }

    template <class E>
    void OptionalEnum(const JsonNode& v, std::optional<E>& out, const char* enumName) {
        // Null means absent here, not value 0 as in Enum; the two states are different for an
        // optional member.
        if (v.isNull())
            out.reset();
        else if (auto e = EnumValue<E>(v, enumName))
            out = *e;
    }

    void OptionalFloat(const JsonNode& v, std::optional<float>& out) {
        if (v.isNull())
            out.reset();
        else if (auto f = AsFloat(v))
            out = *f;
    }

    void Rotation(const JsonNode& v, NullableVector3& out) {
        // Cleared first, so a null or failed rotation leaves no axis from an earlier value.
        out = NullableVector3();
        if (v.isNull()) return;
        if (!ExpectObject(v, "a rotation")) return;
        std::optional<float> x, y, z;
        for (const auto& [key, c] : v.members) {
            Scope scope(*this, key);
            if (key == "x")
                OptionalFloat(c, x);
            else if (key == "y")
                OptionalFloat(c, y);
            else if (key == "z")
                OptionalFloat(c, z);
            if (failed()) return;
        }
        // The axes are gathered first and stored together through SetValues, which wraps them.
        // {"x":270} ends as x = -90 with y and z absent, so writing it again gives -90, not 270.
        out.SetValues(x, y, z);
    }

    template <class E>
    void List(const JsonNode& v, std::vector<E>& out, const char* elementNoun) {
        // A list key that occurs twice replaces the earlier list instead of adding to it.
        out.clear();
        if (v.isNull()) return;
        if (v.kind != JsonNode::Kind::Array) {
            Fail(std::string("expected a list, got ") + v.KindName());
            return;
        }
        out.reserve(v.elements.size());
        for (size_t i = 0; i < v.elements.size(); ++i) {
            const JsonNode& e = v.elements[i];
            // The index keeps counting over dropped nulls, so error paths point to the position in
            // the text. In [null, {...}] the object is reported as [1] although it is stored at
            // index 0.
            if (e.isNull()) continue;
            // Built piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on "[" + to_string(i) + "]".
            std::string segment = "[";
            segment += std::to_string(i);
            segment += ']';
            Scope scope(*this, segment);
            if (!ExpectObject(e, elementNoun)) return;
            if constexpr (Owned<E>) {
                auto record = std::make_shared<typename E::element_type>();
                Object(e, *record);
                // Checked before the push, so a partly read element never enters the list.
                if (failed()) return;
                out.push_back(std::move(record));
            } else {
                E record;
                Object(e, record);
                if (failed()) return;
                out.push_back(std::move(record));
            }
        }
    }

    std::string path_;
    std::string error_;
};

// Shared body of the public readers. It checks syntax, then the root's kind, then the members.
// value is set only after all three succeed, so a result never holds both a record and an error.
template <class T>
MoveSetReadResult<T> Read(std::string_view text, const char* what) {
    MoveSetReadResult<T> result;
    JsonParseResult parsed = ParseJson(text);
    if (!parsed.root) {
        result.error = parsed.error;
        return result;
    }
    // A new reader for each text, since a recorded error would make the next read count as failed.
    FormReader reader;
    if (!reader.ExpectObject(*parsed.root, what)) {
        result.error = reader.TakeError();
        return result;
    }
    auto record = std::make_shared<T>();
    reader.Object(*parsed.root, *record);
    if (reader.failed()) {
        result.error = reader.TakeError();
        return result;
    }
    result.value = std::move(record);
    return result;
}

// Uses a new writer for each record, so every result is one complete JSON document.
template <class T>
std::string WriteRecord(const T& record, MoveSetJsonForm form) {
    FormWriter w(form);
    w.Object(record);
    return w.Take();
}

}  // namespace

std::string Write(const MoveSet& moveSet, MoveSetJsonForm form) {
    return WriteRecord(moveSet, form);
}
std::string Write(const Stance& stance, MoveSetJsonForm form) {
    return WriteRecord(stance, form);
}
std::string Write(const Move& move, MoveSetJsonForm form) {
    return WriteRecord(move, form);
}
std::string Write(const JointMove& keyframe, MoveSetJsonForm form) {
    return WriteRecord(keyframe, form);
}
std::string Write(const EquippedEquipment& equipment, MoveSetJsonForm form) {
    return WriteRecord(equipment, form);
}

MoveSetReadResult<MoveSet> ReadMoveSet(std::string_view text) {
    // The noun appears only when the root is not an object, as in "expected a move set object, got
    // ...". No path precedes it, because no member has been entered yet.
    return Read<MoveSet>(text, "a move set");
}
MoveSetReadResult<Stance> ReadStance(std::string_view text) {
    return Read<Stance>(text, "a stance");
}
MoveSetReadResult<Move> ReadMove(std::string_view text) {
    return Read<Move>(text, "a move");
}
MoveSetReadResult<JointMove> ReadJointMove(std::string_view text) {
    return Read<JointMove>(text, "a keyframe");
}
MoveSetReadResult<EquippedEquipment> ReadEquippedEquipment(std::string_view text) {
    return Read<EquippedEquipment>(text, "an equipment");
}

}  // namespace bw::MoveSetJson
