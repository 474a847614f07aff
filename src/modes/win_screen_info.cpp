/*
 * Turns a WinScreenInfo into JSON text and back, and builds a fighter's display name with its
 * seat. Write puts out each member under a fixed key, with null for an empty optional and enums as
 * integers. Read parses the text into a node tree, then a Reader walks it into a local record,
 * which reaches the result only if the whole walk succeeds. Reader's methods return false on the
 * first problem, and each caller passes that up at once, so the error text stays that of the first
 * failure.
 */
#include "src/modes/win_screen_info.h"

#include <cfloat>
#include <cmath>

#include "src/core/json_node.h"
#include "src/core/json_writer.h"

namespace bw::WinScreenInfoJson {

namespace {

// Writes null rather than dropping the key, which String in the reader turns back into an empty
// optional.
void OptionalString(JsonWriter& w, std::string_view key, const std::optional<std::string>& value) {
    w.Key(key);
    if (value)
        w.String(*value);
    else
        w.Null();
}

/// Reads members into records; the first problem stops it and names the member's path.
class Reader {
public:
    // Keys may come in any order. Unknown ones are skipped and missing ones leave the member as it
    // was. On failure info may be partly filled.
    bool Info(const JsonNode& node, WinScreenInfo& info) {
        if (!Expect(node, JsonNode::Kind::Object, "")) return false;
        for (const JsonNode::Member& m : node.members) {
            if (m.key == "winningPlayerName") {
                if (!String(m.value, m.key, info.winningPlayerName)) return false;
            } else if (m.key == "gameEndResultType") {
                if (!Enum(m.value, m.key, info.gameEndResultType)) return false;
            } else if (m.key == "playerList") {
                // Cleared first, so a null list reads as empty and a repeated key replaces the
                // earlier list instead of adding to it.
                info.playerList.clear();
                if (m.value.isNull()) continue;
                if (!Expect(m.value, JsonNode::Kind::Array, m.key)) return false;
                for (size_t i = 0; i < m.value.elements.size(); ++i) {
                    const JsonNode& e = m.value.elements[i];
                    // Null entries are dropped, but i still counts them: in [null, {...}] an error
                    // in the object is reported under playerList[1], though it would be stored at
                    // index 0.
                    if (e.isNull()) continue;
                    WinScreenPlayerInfo player;
                    if (!Player(e, "playerList[" + std::to_string(i) + "]", player)) return false;
                    info.playerList.push_back(std::move(player));
                }
            }
        }
        return true;
    }

    std::string error;

private:
    bool Player(const JsonNode& node, const std::string& path, WinScreenPlayerInfo& player) {
        if (!Expect(node, JsonNode::Kind::Object, path)) return false;
        for (const JsonNode::Member& m : node.members) {
            const std::string at = path + "." + m.key;
            if (m.key == "playerName") {
                if (!String(m.value, at, player.playerName)) return false;
            } else if (m.key == "deathTime") {
                if (m.value.isNull()) {
                    player.deathTime.reset();
                    continue;
                }
                if (!m.value.isNumber())
                    return Fail(at, std::string("expected a number, got ") + m.value.KindName());
                const double t = m.value.AsDouble();
                // Checked before the cast, because converting a double beyond float's range is
                // undefined behaviour; 1e39 is refused here.
                if (!std::isfinite(t) || std::fabs(t) > double(FLT_MAX))
                    return Fail(at, "the number does not fit a float");
                player.deathTime = float(t);
            } else if (m.key == "deathReason") {
                if (!Enum(m.value, at, player.deathReason)) return false;
            }
        }
        return true;
    }

    bool String(const JsonNode& node, std::string_view path, std::optional<std::string>& out) {
        if (node.isNull()) {
            out.reset();
            return true;
        }
        if (!Expect(node, JsonNode::Kind::String, path)) return false;
        out = node.text;
        return true;
    }

    // Null is an error here, unlike in String and for deathTime. Out is written only once the
    // integer has matched a defined value.
    template <class E>
    bool Enum(const JsonNode& node, std::string_view path, E& out) {
        const std::optional<int64_t> n = node.isNumber() ? node.AsExactInteger() : std::nullopt;
        if (!n) return Fail(path, std::string("expected an integer, got ") + node.KindName());
        const std::optional<E> value = EnumFromInt<E>(*n);
        // The message takes its range from the first and last rows, so the table must not be empty
        // and should be in ascending order.
        const auto& rows = EnumDescriptor<E>::values;
        if (!value)
            return Fail(path, std::to_string(*n) + " is not a defined value (" +
                                  std::to_string(rows.front().value) + ".." +
                                  std::to_string(rows.back().value) + ")");
        out = *value;
        return true;
    }

    bool Expect(const JsonNode& node, JsonNode::Kind kind, std::string_view path) {
        if (node.kind == kind) return true;
        // KindName belongs to a node, so a blank one is given the wanted kind just to get its
        // name.
        JsonNode wanted;
        wanted.kind = kind;
        return Fail(path, std::string("expected ") + wanted.KindName() + ", got " + node.KindName());
    }

    // Returns false so that callers can report and leave in one statement. An empty path means the
    // root, whose message has no prefix.
    bool Fail(std::string_view path, const std::string& what) {
        error = path.empty() ? what : std::string(path) + ": " + what;
        return false;
    }
};

}  // namespace

std::string Write(const WinScreenInfo& info) {
    JsonWriter w;
    w.BeginObject();
    OptionalString(w, "winningPlayerName", info.winningPlayerName);
    w.Key("gameEndResultType").Int(int(info.gameEndResultType));
    w.Key("playerList").BeginArray();
    for (const WinScreenPlayerInfo& p : info.playerList) {
        w.BeginObject();
        OptionalString(w, "playerName", p.playerName);
        w.Key("deathTime");
        if (p.deathTime)
            w.Float(*p.deathTime);
        else
            w.Null();
        w.Key("deathReason").Int(int(p.deathReason));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.Take();
}

WinScreenInfoReadResult Read(std::string_view text) {
    WinScreenInfoReadResult result;
    JsonParseResult parsed = ParseJson(text, 16);
    if (!parsed.root) {
        result.error = parsed.error;
        return result;
    }
    WinScreenInfo info;
    Reader reader;
    if (!reader.Info(*parsed.root, info)) {
        result.error = reader.error;
        return result;
    }
    result.value = std::move(info);
    return result;
}

}  // namespace bw::WinScreenInfoJson

namespace bw {

// The seat number is used as given: "Ann" and 2 give "Ann (seat 2)".
std::string FighterNameWithSeat(std::string_view name, int seat) {
    return std::string(name) + " (seat " + std::to_string(seat) + ")";
}

}  // namespace bw
