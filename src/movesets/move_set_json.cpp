#include "src/movesets/move_set_json.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "src/core/json_node.h"
#include "src/core/json_writer.h"

namespace bw::MoveSetJson {
namespace {

// ---------------------------------------------------------------- writing

class FormWriter {
public:
    explicit FormWriter(MoveSetJsonForm form) : clipboard_(form == MoveSetJsonForm::Clipboard) {}

    void MoveSetObject(const MoveSet& m) {
        w_.BeginObject();
        Bool("notUsableByAI", m.notUsableByAI);
        String("guid", m.guid);
        String("name", m.name);
        String("creator", m.creator);
        w_.Key("stanceList").BeginArray();
        for (const auto& s : m.stanceList)
            if (s) StanceObject(*s);
        w_.EndArray();
        w_.Key("defaultEquipment").BeginArray();
        for (const auto& e : m.defaultEquipment) EquipmentObject(e);
        w_.EndArray();
        w_.EndObject();
    }

    void StanceObject(const Stance& s) {
        w_.BeginObject();
        String("guid", s.guid);
        String("name", s.name);
        Bool("isDefault", s.isDefault);
        w_.Key("moveList").BeginArray();
        for (const auto& m : s.moveList)
            if (m) MoveObject(*m);
        w_.EndArray();
        w_.EndObject();
    }

    void MoveObject(const Move& m) {
        w_.BeginObject();
        String("guid", m.guid);
        String("name", m.name);
        Int("layer", m.layer);
        w_.Key("jointMoveList").BeginArray();
        for (const auto& k : m.jointMoveList)
            if (k) KeyframeObject(*k);
        w_.EndArray();
        String("playerInput", m.playerInput);
        Int("inputType", int(m.inputType));
        Float("duration", m.duration);
        String("stanceGuid", m.stanceGuid);
        Bool("stanceChange", m.stanceChange);
        Int("stanceChangeType", int(m.stanceChangeType));
        w_.EndObject();
    }

    void KeyframeObject(const JointMove& k) {
        w_.BeginObject();
        Int("j", int(k.joint));
        if (k.handState)
            w_.Key("hs").Int(int(*k.handState));
        else if (clipboard_)
            w_.Key("hs").Null();
        w_.Key("tr").BeginObject();
        OptionalFloat("x", k.targetRotation.x());
        OptionalFloat("y", k.targetRotation.y());
        OptionalFloat("z", k.targetRotation.z());
        w_.EndObject();
        Double("et", k.executionTime);
        w_.EndObject();
    }

    void EquipmentObject(const EquippedEquipment& e) {
        w_.BeginObject();
        Int("positionInt", e.positionInt);
        Int("equipmentTypeInt", e.equipmentTypeInt);
        Int("equipmentStartHoldTypeInt", e.equipmentStartHoldTypeInt);
        Float("equipmentStartHoldPosition", e.equipmentStartHoldPosition);
        w_.EndObject();
    }

    std::string Take() { return w_.Take(); }

private:
    void Bool(std::string_view key, bool v) {
        if (clipboard_ || v) w_.Key(key).Bool(v);
    }
    void Int(std::string_view key, int v) {
        if (clipboard_ || v != 0) w_.Key(key).Int(v);
    }
    void Float(std::string_view key, float v) {
        if (clipboard_ || v != 0.0f) w_.Key(key).Float(v);
    }
    void Double(std::string_view key, double v) {
        if (clipboard_ || v != 0.0) w_.Key(key).Double(v);
    }
    void String(std::string_view key, const std::string& v) {
        if (!v.empty())
            w_.Key(key).String(v);
        else if (clipboard_)
            w_.Key(key).Null();
    }
    void OptionalFloat(std::string_view key, std::optional<float> v) {
        if (v)
            w_.Key(key).Float(*v);
        else if (clipboard_)
            w_.Key(key).Null();
    }

    JsonWriter w_;
    bool clipboard_;
};

// ---------------------------------------------------------------- reading

class FormReader {
public:
    bool failed() const { return !error_.empty(); }
    std::string TakeError() { return std::move(error_); }

    void MoveSetObject(const JsonNode& node, MoveSet& m) {
        for (const auto& [key, v] : node.members) {
            Scope scope(*this, key);
            if (key == "notUsableByAI")
                Bool(v, m.notUsableByAI);
            else if (key == "guid")
                String(v, m.guid);
            else if (key == "name")
                String(v, m.name);
            else if (key == "creator")
                String(v, m.creator);
            else if (key == "stanceList")
                List(v, m.stanceList, [this](const JsonNode& e, Stance& s) { StanceObject(e, s); });
            else if (key == "defaultEquipment")
                EquipmentList(v, m.defaultEquipment);
            if (failed()) return;
        }
    }

    void StanceObject(const JsonNode& node, Stance& s) {
        for (const auto& [key, v] : node.members) {
            Scope scope(*this, key);
            if (key == "guid")
                String(v, s.guid);
            else if (key == "name")
                String(v, s.name);
            else if (key == "isDefault")
                Bool(v, s.isDefault);
            else if (key == "moveList")
                List(v, s.moveList, [this](const JsonNode& e, Move& m) { MoveObject(e, m); });
            if (failed()) return;
        }
    }

    void MoveObject(const JsonNode& node, Move& m) {
        for (const auto& [key, v] : node.members) {
            Scope scope(*this, key);
            if (key == "guid")
                String(v, m.guid);
            else if (key == "name")
                String(v, m.name);
            else if (key == "layer")
                Int(v, m.layer);
            else if (key == "jointMoveList")
                List(v, m.jointMoveList, [this](const JsonNode& e, JointMove& k) { KeyframeObject(e, k); });
            else if (key == "playerInput")
                String(v, m.playerInput);
            else if (key == "inputType")
                Enum(v, m.inputType, "inputType");
            else if (key == "duration")
                Float(v, m.duration);
            else if (key == "stanceGuid")
                String(v, m.stanceGuid);
            else if (key == "stanceChange")
                Bool(v, m.stanceChange);
            else if (key == "stanceChangeType")
                Enum(v, m.stanceChangeType, "stanceChangeType");
            if (failed()) return;
        }
    }

    void KeyframeObject(const JsonNode& node, JointMove& k) {
        for (const auto& [key, v] : node.members) {
            Scope scope(*this, key);
            if (key == "j" || key == "joint")
                Enum(v, k.joint, "JointType");
            else if (key == "hs" || key == "handState")
                OptionalEnum(v, k.handState, "HandState");
            else if (key == "tr" || key == "targetRotation")
                Rotation(v, k.targetRotation);
            else if (key == "et" || key == "executionTime")
                Double(v, k.executionTime);
            if (failed()) return;
        }
    }

    void EquipmentObject(const JsonNode& node, EquippedEquipment& e) {
        for (const auto& [key, v] : node.members) {
            Scope scope(*this, key);
            if (key == "positionInt")
                Int(v, e.positionInt);
            else if (key == "equipmentTypeInt")
                Int(v, e.equipmentTypeInt);
            else if (key == "equipmentStartHoldTypeInt")
                Int(v, e.equipmentStartHoldTypeInt);
            else if (key == "equipmentStartHoldPosition")
                Float(v, e.equipmentStartHoldPosition);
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
        Scope(FormReader& r, std::string_view part) : r_(r), size_(r.path_.size()) {
            if (!r.path_.empty() && (part.empty() || part.front() != '[')) r.path_ += '.';
            r.path_ += part;
        }
        ~Scope() { r_.path_.resize(size_); }
        FormReader& r_;
        size_t size_;
    };

    void Fail(std::string message) {
        if (!failed()) error_ = path_.empty() ? message : path_ + ": " + message;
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
        if (!v.isNumber() || !i)
            Fail(std::string("expected a whole number, got ") + v.KindName());
        else if (*i < INT_MIN || *i > INT_MAX)
            Fail("the number " + std::to_string(*i) + " is out of range");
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
        const auto& rows = EnumDescriptor<E>::values;
        Fail(std::to_string(*i) + " is not a valid " + enumName + " value (" +
             std::to_string(rows.front().value) + ".." + std::to_string(rows.back().value) + ")");
        return std::nullopt;
    }

    template <class E>
    void Enum(const JsonNode& v, E& out, const char* enumName) {
        if (v.isNull())
            out = E(0);
        else if (auto e = EnumValue<E>(v, enumName))
            out = *e;
    }

    template <class E>
    void OptionalEnum(const JsonNode& v, std::optional<E>& out, const char* enumName) {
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
        out.SetValues(x, y, z);
    }

    template <class T, class ReadElement>
    void List(const JsonNode& v, std::vector<std::shared_ptr<T>>& out, ReadElement readElement) {
        out.clear();
        if (v.isNull()) return;
        if (v.kind != JsonNode::Kind::Array) {
            Fail(std::string("expected a list, got ") + v.KindName());
            return;
        }
        out.reserve(v.elements.size());
        for (size_t i = 0; i < v.elements.size(); ++i) {
            const JsonNode& e = v.elements[i];
            if (e.isNull()) continue;
            // Built piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on "[" + to_string(i) + "]".
            std::string segment = "[";
            segment += std::to_string(i);
            segment += ']';
            Scope scope(*this, segment);
            if (!ExpectObject(e, "an")) return;
            auto record = std::make_shared<T>();
            readElement(e, *record);
            if (failed()) return;
            out.push_back(std::move(record));
        }
    }

    void EquipmentList(const JsonNode& v, std::vector<EquippedEquipment>& out) {
        out.clear();
        if (v.isNull()) return;
        if (v.kind != JsonNode::Kind::Array) {
            Fail(std::string("expected a list, got ") + v.KindName());
            return;
        }
        for (size_t i = 0; i < v.elements.size(); ++i) {
            const JsonNode& e = v.elements[i];
            if (e.isNull()) continue;
            // Built piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on "[" + to_string(i) + "]".
            std::string segment = "[";
            segment += std::to_string(i);
            segment += ']';
            Scope scope(*this, segment);
            if (!ExpectObject(e, "an equipment")) return;
            EquippedEquipment record;
            EquipmentObject(e, record);
            if (failed()) return;
            out.push_back(record);
        }
    }

    std::string path_;
    std::string error_;
};

template <class T, class ReadFn>
MoveSetReadResult<T> Read(std::string_view text, const char* what, ReadFn read) {
    MoveSetReadResult<T> result;
    JsonParseResult parsed = ParseJson(text);
    if (!parsed.root) {
        result.error = parsed.error;
        return result;
    }
    FormReader reader;
    if (!reader.ExpectObject(*parsed.root, what)) {
        result.error = reader.TakeError();
        return result;
    }
    auto record = std::make_shared<T>();
    read(reader, *parsed.root, *record);
    if (reader.failed()) {
        result.error = reader.TakeError();
        return result;
    }
    result.value = std::move(record);
    return result;
}

}  // namespace

std::string Write(const MoveSet& moveSet, MoveSetJsonForm form) {
    FormWriter w(form);
    w.MoveSetObject(moveSet);
    return w.Take();
}
std::string Write(const Stance& stance, MoveSetJsonForm form) {
    FormWriter w(form);
    w.StanceObject(stance);
    return w.Take();
}
std::string Write(const Move& move, MoveSetJsonForm form) {
    FormWriter w(form);
    w.MoveObject(move);
    return w.Take();
}
std::string Write(const JointMove& keyframe, MoveSetJsonForm form) {
    FormWriter w(form);
    w.KeyframeObject(keyframe);
    return w.Take();
}
std::string Write(const EquippedEquipment& equipment, MoveSetJsonForm form) {
    FormWriter w(form);
    w.EquipmentObject(equipment);
    return w.Take();
}

MoveSetReadResult<MoveSet> ReadMoveSet(std::string_view text) {
    return Read<MoveSet>(text, "a move set",
                         [](FormReader& r, const JsonNode& n, MoveSet& m) { r.MoveSetObject(n, m); });
}
MoveSetReadResult<Stance> ReadStance(std::string_view text) {
    return Read<Stance>(text, "a stance",
                        [](FormReader& r, const JsonNode& n, Stance& s) { r.StanceObject(n, s); });
}
MoveSetReadResult<Move> ReadMove(std::string_view text) {
    return Read<Move>(text, "a move", [](FormReader& r, const JsonNode& n, Move& m) { r.MoveObject(n, m); });
}
MoveSetReadResult<JointMove> ReadJointMove(std::string_view text) {
    return Read<JointMove>(text, "a keyframe",
                           [](FormReader& r, const JsonNode& n, JointMove& k) { r.KeyframeObject(n, k); });
}
MoveSetReadResult<EquippedEquipment> ReadEquippedEquipment(std::string_view text) {
    return Read<EquippedEquipment>(
        text, "an equipment",
        [](FormReader& r, const JsonNode& n, EquippedEquipment& e) { r.EquipmentObject(n, e); });
}

}  // namespace bw::MoveSetJson
