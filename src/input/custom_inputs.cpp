/*
 * Converts key bindings to JSON text and back. Reading descends through the records: Read parses
 * the root, List walks an array, and ReadAction and ReadBind fill one element each. They share one
 * SettingsReader, whose failed state stops the walk at the first error. Read fills a local object
 * and hands it over only at the end, so a refused file does not leave half of its bindings in the
 * result.
 */
#include "src/input/custom_inputs.h"

#include "engine/input/detail/control_path.h"
#include "src/core/json_writer.h"

namespace bw::KeyBindingsJson {

std::string Write(const CustomInputs& inputs) {
    JsonWriter w(2);
    w.BeginObject();
    w.Key("customInputActions").BeginArray();
    for (const CustomInputActionBind& action : inputs.customInputActions) {
        w.BeginObject();
        w.Key("customKeyBind").BeginArray();
        for (const CustomKeyBind& bind : action.customKeyBind) {
            w.BeginObject();
            w.Key("bindingPath").String(bind.bindingPath);
            w.Key("processors");
            // An explicit null keeps a binding without processors distinct from one with an empty
            // processor text.
            if (bind.processors)
                w.String(*bind.processors);
            else
                w.Null();
            w.EndObject();
        }
        w.EndArray();
        w.Key("inputActionName").String(action.inputActionName);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.Take();
}

namespace {

std::string Index(size_t i) {
    // Built piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on "[" + to_string(i) + "]".
    std::string s = "[";
    s += std::to_string(i);
    s += ']';
    return s;
}

// A list member that must be present as a list; each element must be a record.
template <class T, class ReadElement>
void List(SettingsReader& r, const JsonNode& v, std::vector<T>& out, ReadElement readElement) {
    // The kind is checked before the elements are touched, so a value of another kind is reported
    // by its name instead of passing as an empty list.
    if (v.kind != JsonNode::Kind::Array) {
        r.Fail(std::string("expected a list, got ") + v.KindName());
        return;
    }
    out.reserve(v.elements.size());
    for (size_t i = 0; i < v.elements.size() && !r.failed(); ++i) {
        // Ties a problem found inside the element to its position, such as "[2]" for the third
        // one.
        SettingsReader::Scope scope(r, Index(i));
        const JsonNode& e = v.elements[i];
        if (e.kind != JsonNode::Kind::Object) {
            r.Fail(std::string("expected a record, got ") + e.KindName());
            return;
        }
        T element;
        readElement(e, element);
        // An element that failed partway is dropped, and the loop condition then ends the walk.
        if (!r.failed()) out.push_back(std::move(element));
    }
}

void ReadBind(SettingsReader& r, const JsonNode& node, CustomKeyBind& bind) {
    r.Object(node, {
                       {"bindingPath", [&](const JsonNode& v) { r.String(v, bind.bindingPath); }},
                       {"processors",
                        [&](const JsonNode& v) {
                            if (v.isNull()) {
                                bind.processors.reset();
                                return;
                            }
                            std::string p;
                            r.String(v, p);
                            // A value of the wrong type has already failed the read, so the text
                            // in p must not be checked or stored.
                            if (r.failed()) return;
                            // Applied as written or not at all: Scale(factor=3e38) would blank the camera.
                            if (std::string why = engine::detail::ProcessorsProblem(p); !why.empty()) {
                                // Unlike a wrong type, an unusable processor text costs only this
                                // member: the binding keeps its path and the rest of the file is
                                // still read.
                                r.Reset(why + ", so the binding has no processors");
                                bind.processors.reset();
                                return;
                            }
                            bind.processors = std::move(p);
                        }},
                   });
}

void ReadAction(SettingsReader& r, const JsonNode& node, CustomInputActionBind& action) {
    r.Object(node, {
                       {"customKeyBind",
                        [&](const JsonNode& v) {
                            List(r, v, action.customKeyBind,
                                 [&](const JsonNode& e, CustomKeyBind& b) { ReadBind(r, e, b); });
                        }},
                       {"inputActionName", [&](const JsonNode& v) { r.String(v, action.inputActionName); }},
                   });
}

}  // namespace

SettingsRead<CustomInputs> Read(std::string_view text) {
    SettingsRead<CustomInputs> result;
    if (text.empty()) return result;
    SettingsReader r(result.report);
    std::optional<JsonNode> root = r.ParseRoot(text);
    if (!root) return result;
    CustomInputs inputs;
    // Tells a missing list from an empty one: {} is refused, while {"customInputActions": []} is
    // accepted and gives no rows.
    bool listed = false;
    r.Object(*root, {{"customInputActions", [&](const JsonNode& v) {
                          listed = true;
                          List(r, v, inputs.customInputActions,
                               [&](const JsonNode& e, CustomInputActionBind& a) { ReadAction(r, e, a); });
                      }}});
    if (!r.failed() && !listed) r.Fail("customInputActions: the list of bindings is missing");
    if (!r.failed()) result.value = std::move(inputs);
    return result;
}

}  // namespace bw::KeyBindingsJson
