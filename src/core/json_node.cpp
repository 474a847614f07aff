/*
 * Turns JSON text into a JsonNode tree and reads numbers back out of its nodes. ParseJson runs
 * nlohmann's SAX parser over a TreeBuilder: each event becomes a node that Place attaches to the
 * innermost open container, while Open and Close push and pop that container. A callback that
 * returns false stops the parse, with the reason kept in the builder's error. The tree is handed
 * out only after the whole text has parsed, so a failed parse yields an error and no partial root.
 */
#include "src/core/json_node.h"

#include <cmath>
#include <exception>

#include <nlohmann/json.hpp>

namespace bw {
namespace {

// Builds JsonNodes from nlohmann's SAX events; the stack holds the open containers, root first.
class TreeBuilder {
public:
    using json = nlohmann::json;
    explicit TreeBuilder(int maxDepth) : maxDepth_(maxDepth) {}

    bool null() { return Add(JsonNode{}); }
    bool boolean(bool v) {
        JsonNode n;
        n.kind = JsonNode::Kind::Bool;
        n.boolean = v;
        return Add(std::move(n));
    }
    bool number_integer(json::number_integer_t v) {
        JsonNode n;
        n.kind = JsonNode::Kind::Integer;
        n.integer = v;
        return Add(std::move(n));
    }
    bool number_unsigned(json::number_unsigned_t v) {
        JsonNode n;
        n.kind = JsonNode::Kind::Unsigned;
        n.unsignedInteger = v;
        return Add(std::move(n));
    }
    // The number's source text is ignored. A non-finite value ends the parse, since JSON has no
    // way to write one.
    bool number_float(json::number_float_t v, const json::string_t&) {
        if (!std::isfinite(v)) return Fail("a number is too large");
        JsonNode n;
        n.kind = JsonNode::Kind::Float;
        n.number = v;
        return Add(std::move(n));
    }
    bool string(json::string_t& v) {
        JsonNode n;
        n.kind = JsonNode::Kind::String;
        n.text = std::move(v);
        return Add(std::move(n));
    }
    bool binary(json::binary_t&) { return Fail("binary values are not JSON text"); }
    bool start_object(std::size_t) { return Open(JsonNode::Kind::Object); }
    // Held until the value's event arrives. When that value is a container, Place uses the key up
    // as the container opens, so the members inside can reuse the same field.
    bool key(json::string_t& k) {
        pendingKey_ = std::move(k);
        return true;
    }
    bool end_object() { return Close(); }
    bool start_array(std::size_t) { return Open(JsonNode::Kind::Array); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        return Fail(ex.what());
    }

    std::optional<JsonNode> root;
    std::string error;

private:
    // The first message wins, and the false return tells sax_parse to stop.
    bool Fail(std::string message) {
        if (error.empty()) error = std::move(message);
        return false;
    }

    // Places a finished value into the open container (or as the root) and returns where it lives.
    JsonNode* Place(JsonNode&& n) {
        if (stack_.empty()) {
            root = std::move(n);
            return &*root;
        }
        // The raw pointers in stack_ stay valid because only the innermost open container grows.
        // Its parents' vectors are left alone until it closes, so no open node is moved by a
        // reallocation.
        JsonNode* parent = stack_.back();
        if (parent->kind == JsonNode::Kind::Array) {
            parent->elements.push_back(std::move(n));
            return &parent->elements.back();
        }
        parent->members.push_back({std::move(pendingKey_), std::move(n)});
        pendingKey_.clear();
        return &parent->members.back().value;
    }

    bool Add(JsonNode&& n) {
        Place(std::move(n));
        return true;
    }

    bool Open(JsonNode::Kind kind) {
        // Checked before the push, so maxDepth counts open containers: with 2, [[1]] is accepted
        // and [[[1]]] fails at the third bracket. Plain values add no depth.
        if (int(stack_.size()) >= maxDepth_)
            return Fail("the text nests deeper than " + std::to_string(maxDepth_) + " levels");
        JsonNode n;
        n.kind = kind;
        stack_.push_back(Place(std::move(n)));
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    int maxDepth_;
    std::vector<JsonNode*> stack_;
    std::string pendingKey_;
};

}  // namespace

double JsonNode::AsDouble() const {
    switch (kind) {
        case Kind::Integer:
            return double(integer);
        case Kind::Unsigned:
            return double(unsignedInteger);
        case Kind::Float:
            return number;
        default:
            return 0.0;
    }
}

std::optional<int64_t> JsonNode::AsExactInteger() const {
    switch (kind) {
        case Kind::Integer:
            return integer;
        case Kind::Unsigned:
            // nlohmann reports non-negative integers as unsigned, so 5 arrives here and -5 as
            // Integer. Values above INT64_MAX have no int64_t form.
            if (unsignedInteger > uint64_t(INT64_MAX)) return std::nullopt;
            return int64_t(unsignedInteger);
        case Kind::Float:
            // The limit lies just under 2^53 (about 9.007e15), up to which a double holds integers
            // exactly. 2.0 gives 2 and 2.5 gives nullopt; NaN fails the first test and infinity
            // the second.
            if (std::trunc(number) != number || std::fabs(number) > 9.0e15) return std::nullopt;
            return int64_t(number);
        default:
            return std::nullopt;
    }
}

const char* JsonNode::KindName() const {
    switch (kind) {
        case Kind::Null:
            return "null";
        case Kind::Bool:
            return "a boolean";
        case Kind::Integer:
        case Kind::Unsigned:
        case Kind::Float:
            return "a number";
        case Kind::String:
            return "a string";
        case Kind::Array:
            return "an array";
        case Kind::Object:
            return "an object";
    }
    return "a value";
}

JsonParseResult ParseJson(std::string_view text, int maxDepth) {
    TreeBuilder builder(maxDepth);
    JsonParseResult result;
    try {
        // The final true is strict mode: anything but whitespace after the root value makes the
        // parse fail.
        bool ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
        if (ok && builder.root) {
            result.root = std::move(builder.root);
            return result;
        }
        result.error = builder.error.empty() ? "the text is not valid JSON" : builder.error;
    } catch (const std::exception& e) {
        result.error = e.what();
    }
    return result;
}

}  // namespace bw
