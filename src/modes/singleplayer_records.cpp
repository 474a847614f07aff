/*
 * Writes an arcade run as JSON, reads it back, and builds the display names of fights and
 * opponents. Move sets and equipment are embedded as JSON from their own writer. On the way back
 * the text is parsed into nodes first, and those parts are turned into text again for their own
 * readers. The first bad value ends the reading with an error, while a field that is absent keeps
 * the run's default.
 */
#include "src/modes/singleplayer_records.h"

#include <algorithm>
#include <cctype>

#include "engine/render/texture_2d.h"
#include "src/core/generic.h"
#include "src/core/json_node.h"
#include "src/core/json_writer.h"
#include "src/core/localization_helpers.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_json.h"

namespace bw {

namespace {

bool Blank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

// A parsed value back in JSON form, for the move-set readers that take text.
void WriteNode(JsonWriter& out, const JsonNode& node) {
    switch (node.kind) {
        case JsonNode::Kind::Null:
            out.Null();
            break;
        case JsonNode::Kind::Bool:
            out.Bool(node.boolean);
            break;
        case JsonNode::Kind::Integer:
            out.Int(node.integer);
            break;
        case JsonNode::Kind::Unsigned:
            // Written as plain digits, since an unsigned value can exceed the signed range and a
            // double would round it: 18446744073709551615 fits neither exactly.
            out.Raw(std::to_string(node.unsignedInteger));
            break;
        case JsonNode::Kind::Float:
            out.Double(node.number);
            break;
        case JsonNode::Kind::String:
            out.String(node.text);
            break;
        case JsonNode::Kind::Array:
            out.BeginArray();
            for (const JsonNode& e : node.elements) WriteNode(out, e);
            out.EndArray();
            break;
        case JsonNode::Kind::Object:
            out.BeginObject();
            // Calls itself for each value, so nested objects and lists come out whole and in their
            // stored order.
            for (const JsonNode::Member& m : node.members) {
                out.Key(m.key);
                WriteNode(out, m.value);
            }
            out.EndObject();
            break;
    }
}

std::string NodeText(const JsonNode& node) {
    JsonWriter out;
    WriteNode(out, node);
    return out.Take();
}

}  // namespace

std::string FightOpponent::translatedName() const {
    // Only a truly empty name skips the lookup; a name of spaces is still looked up, and
    // GetFightOpponentName tests the result for blankness.
    return enemyName.empty() ? std::string() : LocalizationHelpers::LocalizedText(enemyName);
}

std::string FightItem::fightName() const {
    // The title wins over the parameters, which are joined into one localized list only when the
    // title is blank.
    if (!Blank(fightTitle)) return LocalizationHelpers::LocalizedText(fightTitle);
    if (!fightTitleParameters.empty()) return Generic::GetLocalizedList(fightTitleParameters);
    return "";
}

std::string WriteSingleplayerRun(const SingleplayerRun& run) {
    JsonWriter out(2);
    out.BeginObject();
    out.Key("fightIndex").Int(run.fightIndex);
    out.Key("roundWins").Int(run.roundWins);
    out.Key("roundLosses").Int(run.roundLosses);
    out.Key("timescale").Float(run.timescale);
    out.Key("difficultyType").Int(int(run.difficultyType));
    out.Key("moveSet");
    // A key needs exactly one value, so a missing move set is written as null, which
    // ReadSingleplayerRun skips. Raw inserts finished JSON; String would quote it as text.
    if (run.moveSet)
        out.Raw(MoveSetJson::Write(*run.moveSet, MoveSetJsonForm::File));
    else
        out.Null();
    out.Key("equippedEquipment").BeginArray();
    for (const EquippedEquipment& e : run.equippedEquipment)
        out.Raw(MoveSetJson::Write(e, MoveSetJsonForm::File));
    out.EndArray();
    out.EndObject();
    return out.Take();
}

// error is written only on failure and not cleared on success, so callers have to go by the
// returned optional.
std::optional<SingleplayerRun> ReadSingleplayerRun(std::string_view text, std::string& error) {
    JsonParseResult parsed = ParseJson(text);
    if (!parsed.root) {
        error = parsed.error;
        return std::nullopt;
    }
    if (parsed.root->kind != JsonNode::Kind::Object) {
        error = std::string("expected an object, got ") + parsed.root->KindName();
        return std::nullopt;
    }
    SingleplayerRun run;
    auto integer = [&](const JsonNode::Member& m, int& out) {
        const auto v = m.value.AsExactInteger();
        // The range is checked before narrowing: 3000000000 is above 2147483647 and is refused
        // instead of wrapping to a negative number.
        if (!v || *v < INT32_MIN || *v > INT32_MAX) {
            error = m.key + ": expected a whole number";
            return false;
        }
        out = int(*v);
        return true;
    };
    // Fields may come in any order, and an unknown key matches no branch and is ignored.
    for (const JsonNode::Member& m : parsed.root->members) {
        if (m.key == "fightIndex") {
            // Only the int range is checked, not the number of fights; CurrentFight and
            // PlayerWonTheCampaign do their own bounds checks.
            if (!integer(m, run.fightIndex)) return std::nullopt;
        } else if (m.key == "roundWins") {
            if (!integer(m, run.roundWins)) return std::nullopt;
        } else if (m.key == "roundLosses") {
            if (!integer(m, run.roundLosses)) return std::nullopt;
        } else if (m.key == "timescale") {
            if (!m.value.isNumber()) {
                error = "timescale: expected a number";
                return std::nullopt;
            }
            run.timescale = float(m.value.AsDouble());
        } else if (m.key == "difficultyType") {
            int d = 0;
            if (!integer(m, d)) return std::nullopt;
            // Checked before the cast, which would accept a 3 without complaint and leave a value
            // that names no difficulty.
            if (d < 0 || d > 2) {
                error = "difficultyType: " + std::to_string(d) + " is not a difficulty (0..2)";
                return std::nullopt;
            }
            run.difficultyType = SinglePlayerDifficultyType(d);
        } else if (m.key == "moveSet") {
            if (m.value.isNull()) continue;
            // The reader takes text, so the parsed node is written out again; its error gets the
            // field's name in front.
            auto set = MoveSetJson::ReadMoveSet(NodeText(m.value));
            if (!set) {
                error = "moveSet: " + set.error;
                return std::nullopt;
            }
            run.moveSet = set.value;
        } else if (m.key == "equippedEquipment") {
            if (m.value.isNull()) continue;
            if (m.value.kind != JsonNode::Kind::Array) {
                error = "equippedEquipment: expected a list";
                return std::nullopt;
            }
            for (const JsonNode& e : m.value.elements) {
                // Null entries are dropped, so a list of item, null, item yields two pieces. An
                // unreadable entry rejects the whole run, not just that piece.
                if (e.isNull()) continue;
                auto item = MoveSetJson::ReadEquippedEquipment(NodeText(e));
                if (!item) {
                    error = "equippedEquipment: " + item.error;
                    return std::nullopt;
                }
                run.equippedEquipment.push_back(*item.value);
            }
        }
    }
    return run;
}

}  // namespace bw
