/*
 * Turns the four settings records into JSON text and back, without touching files itself. A writer
 * emits a record's members in a fixed order. A reader passes through one common frame that parses
 * the root, fills a fresh record member by member and returns either the whole record or none,
 * with a report of what went wrong. Member names stand once in the writer and once in the reader;
 * they are the file format, so both must change together or saved values stop loading. Ranges are
 * applied on reading, not on writing.
 */
#include "src/core/settings_json.h"

#include "src/core/json_writer.h"

namespace bw {

/// Reaches the camera record's private offsets, which are stored under their own names.
struct SettingsJsonAccess {
    // The accessors return references, so one set serves both directions: WriteCamera reads
    // through them and ReadCamera assigns through them. The parameter is not const for that
    // reason.
    static float& PositionX(PlayerCameraSettings& c) { return c.cameraPositionOffsetX; }
    static float& PositionY(PlayerCameraSettings& c) { return c.cameraPositionOffsetY; }
    static float& PositionZ(PlayerCameraSettings& c) { return c.cameraPositionOffsetZ; }
    static float& TargetX(PlayerCameraSettings& c) { return c.cameraTargetOffsetX; }
    static float& TargetY(PlayerCameraSettings& c) { return c.cameraTargetOffsetY; }
    static float& TargetZ(PlayerCameraSettings& c) { return c.cameraTargetOffsetZ; }
};

namespace SettingsJson {
namespace {
using A = SettingsJsonAccess;

void WriteGeneric(JsonWriter& w, const PlayerGenericSettings& g) {
    w.BeginObject();
    w.Key("locale").String(g.locale);
    w.Key("showFPS").Bool(g.showFPS);
    // Written as the record holds it; rounding to two decimals is left to the getter.
    w.Key("mouseFreeLookSensitivity").Float(g.mouseFreeLookSensitivity);
    w.Key("disableMouseTurning").Bool(g.disableMouseTurning);
    w.Key("recordReplay").Bool(g.recordReplay);
    w.Key("controllerFreeLookSensitivity").Float(g.controllerFreeLookSensitivity);
    // Enums are stored as their numbers. Giving an enumerator another number changes what existing
    // files mean, without any error on reading.
    w.Key("playerTurnType").Int(int(g.playerTurnType));
    w.Key("invertCameraY").Bool(g.invertCameraY);
    w.Key("timeScaleAffectCameraTurnSpeed").Bool(g.timeScaleAffectCameraTurnSpeed);
    w.Key("showAttackDirection").Bool(g.showAttackDirection);
    w.Key("allowCustomPlayerTextures").Int(int(g.allowCustomPlayerTextures));
    w.EndObject();
}

// Takes the record by value because the accessors need a non-const object; the copy keeps the
// caller's record out of reach.
void WriteCamera(JsonWriter& w, PlayerCameraSettings c) {
    w.BeginObject();
    w.Key("cameraFov").Int(c.cameraFov);
    w.Key("cameraPositionOffsetX").Float(A::PositionX(c));
    w.Key("cameraPositionOffsetY").Float(A::PositionY(c));
    w.Key("cameraPositionOffsetZ").Float(A::PositionZ(c));
    w.Key("cameraTargetOffsetX").Float(A::TargetX(c));
    w.Key("cameraTargetOffsetY").Float(A::TargetY(c));
    w.Key("cameraTargetOffsetZ").Float(A::TargetZ(c));
    w.EndObject();
}

void WriteAudio(JsonWriter& w, const PlayerAudioSettings& a) {
    w.BeginObject();
    // The linear gain is stored, not the decibels that the getters give: half volume stands in the
    // file as 0.5, not as about -6.
    w.Key("masterVolume").Float(a.masterVolume);
    w.Key("effectsVolume").Float(a.effectsVolume);
    w.Key("musicVolume").Float(a.musicVolume);
    w.Key("voiceChatVolume").Float(a.voiceChatVolume);
    w.EndObject();
}

void WriteDefaultMoveset(JsonWriter& w, const DefaultMovesetSettings& d) {
    w.BeginObject();
    w.Key("invertVerticalAttacks").Bool(d.invertVerticalAttacks);
    w.Key("invertHorizontalAttacks").Bool(d.invertHorizontalAttacks);
    w.Key("invertVerticalBlocks").Bool(d.invertVerticalBlocks);
    w.Key("invertHorizontalBlocks").Bool(d.invertHorizontalBlocks);
    w.EndObject();
}

// Gains, sensitivities, offsets and the field of view are checked on read against the options menu's
// ranges: a hand-edited 1e30 would give +600 dB or a camera that spins out of sight.
void ReadGeneric(SettingsReader& r, const JsonNode& node, PlayerGenericSettings& g) {
    // A fresh record supplies the enum fallbacks, so they follow the record's own defaults and are
    // not repeated here as literals.
    const PlayerGenericSettings d;
    // The handlers capture g, d and r by reference, so they are valid only during this call and
    // must not be stored.
    r.Record(
        node,
        {
            {"locale", [&](const JsonNode& v) { r.String(v, g.locale); }},
            {"showFPS", [&](const JsonNode& v) { r.Bool(v, g.showFPS); }},
            {"mouseFreeLookSensitivity",
             [&](const JsonNode& v) {
                 r.ClampedFloat(v, g.mouseFreeLookSensitivity, kMinMouseSensitivity, kMaxMouseSensitivity);
             }},
            {"disableMouseTurning", [&](const JsonNode& v) { r.Bool(v, g.disableMouseTurning); }},
            {"recordReplay", [&](const JsonNode& v) { r.Bool(v, g.recordReplay); }},
            {"controllerFreeLookSensitivity",
             [&](const JsonNode& v) {
                 r.ClampedFloat(v, g.controllerFreeLookSensitivity, kMinControllerSensitivity,
                                kMaxControllerSensitivity);
             }},
            {"playerTurnType",
             [&](const JsonNode& v) { r.Enum(v, g.playerTurnType, d.playerTurnType, "PlayerTurnType"); }},
            {"invertCameraY", [&](const JsonNode& v) { r.Bool(v, g.invertCameraY); }},
            {"timeScaleAffectCameraTurnSpeed",
             [&](const JsonNode& v) { r.Bool(v, g.timeScaleAffectCameraTurnSpeed); }},
            {"showAttackDirection", [&](const JsonNode& v) { r.Bool(v, g.showAttackDirection); }},
            {"allowCustomPlayerTextures",
             [&](const JsonNode& v) {
                 r.Enum(v, g.allowCustomPlayerTextures, d.allowCustomPlayerTextures,
                        "AllowCustomTextureOptionsType");
             }},
        });
}

void ReadCamera(SettingsReader& r, const JsonNode& node, PlayerCameraSettings& c) {
    // Taken from a fresh record and not from c, so the fallback does not depend on what c holds at
    // the moment.
    const int fallbackFov = PlayerCameraSettings().cameraFov;
    // Builds one handler per offset from an accessor. The accessor pointer is captured by value
    // because the parameter is gone once this lambda returns, while r and c outlive the Record
    // call and can be held by reference.
    auto offset = [&](float& (*member)(PlayerCameraSettings&)) {
        return [&r, &c, member](const JsonNode& v) {
            // One limit serves all six offsets, the same distance in both directions from zero.
            r.ClampedFloat(v, member(c), -PlayerCameraSettings::kMaxOffset, PlayerCameraSettings::kMaxOffset);
        };
    };
    r.Record(node, {
                       {"cameraFov",
                        [&](const JsonNode& v) {
                            // The field of view gets a fallback besides its range, which the
                            // offsets do not: RangedInt takes the default as its last argument,
                            // ClampedFloat only the two bounds.
                            r.RangedInt(v, c.cameraFov, PlayerCameraSettings::kMinFov,
                                        PlayerCameraSettings::kMaxFov, fallbackFov);
                        }},
                       {"cameraPositionOffsetX", offset(&A::PositionX)},
                       {"cameraPositionOffsetY", offset(&A::PositionY)},
                       {"cameraPositionOffsetZ", offset(&A::PositionZ)},
                       {"cameraTargetOffsetX", offset(&A::TargetX)},
                       {"cameraTargetOffsetY", offset(&A::TargetY)},
                       {"cameraTargetOffsetZ", offset(&A::TargetZ)},
                   });
}

void ReadAudio(SettingsReader& r, const JsonNode& node, PlayerAudioSettings& a) {
    // Capturing a reference parameter by reference binds to the gain inside a, not to the
    // parameter, so the handler stays valid after this lambda returns. Taking the parameter by
    // value would leave it dangling.
    auto gain = [&r](float& member) {
        // The bounds 0 and 1 match the clamp of the volume getters, so a loaded gain already lies
        // in the range they convert: 1 gives 0 dB, 0 gives -80 dB.
        return [&r, &member](const JsonNode& v) { r.ClampedFloat(v, member, 0.f, 1.f); };
    };
    r.Record(node, {
                       {"masterVolume", gain(a.masterVolume)},
                       {"effectsVolume", gain(a.effectsVolume)},
                       {"musicVolume", gain(a.musicVolume)},
                       {"voiceChatVolume", gain(a.voiceChatVolume)},
                   });
}

void ReadDefaultMoveset(SettingsReader& r, const JsonNode& node, DefaultMovesetSettings& d) {
    // The same pattern as gain in ReadAudio: the reference leads to the record's own member, so
    // the handler writes straight into d.
    auto flag = [&r](bool& member) { return [&r, &member](const JsonNode& v) { r.Bool(v, member); }; };
    r.Record(node, {
                       {"invertVerticalAttacks", flag(d.invertVerticalAttacks)},
                       {"invertHorizontalAttacks", flag(d.invertHorizontalAttacks)},
                       {"invertVerticalBlocks", flag(d.invertVerticalBlocks)},
                       {"invertHorizontalBlocks", flag(d.invertHorizontalBlocks)},
                   });
}

// Common frame of the four readers: an empty text gives the defaults quietly, a refused one the defaults
// with the reason.
template <class T, class ReadRoot>
SettingsRead<T> ReadFile(std::string_view text, ReadRoot readRoot) {
    SettingsRead<T> result;
    // Leaves both the value and the report unset, so the caller can tell nothing to read from a
    // refused text. Only a text of length zero counts; one of blanks goes on to the parser.
    if (text.empty()) return result;
    // The reader works on the report inside result, so each early return below already carries the
    // reason.
    SettingsReader reader(result.report);
    std::optional<JsonNode> root = reader.ParseRoot(text);
    if (!root) return result;
    // The record is filled apart from the result. A failure halfway through therefore never hands
    // out a record that is part file and part defaults.
    T value;
    readRoot(reader, *root, value);
    // Once the text is refused, no member of it is used, so a list of single resets would mislead.
    // If one enum was reset and a later member then failed, the report keeps only the failure.
    if (reader.failed())
        result.report.resets.clear();
    else
        result.value = std::move(value);
    return result;
}

}  // namespace

std::string Write(const PlayerSettings& s) {
    JsonWriter w(2);
    w.BeginObject();
    // A key must be followed by exactly one value. The Write functions called after these keys
    // supply it by opening and closing an object of their own.
    w.Key("playerGenericSettings");
    WriteGeneric(w, s.playerGenericSettings);
    w.Key("playerCameraSettings");
    WriteCamera(w, s.playerCameraSettings);
    w.Key("playerAudioSettings");
    WriteAudio(w, s.playerAudioSettings);
    // The chat option has an object to itself although it is the only member, and
    // ReadPlayerSettings expects that same nesting.
    w.Key("playerMultiplayerSettings").BeginObject();
    w.Key("chat").Int(int(s.playerMultiplayerSettings.chat));
    w.EndObject();
    w.Key("defaultMovesetSettings");
    WriteDefaultMoveset(w, s.defaultMovesetSettings);
    w.EndObject();
    return w.Take();
}

std::string Write(const TutorialSettings& s) {
    JsonWriter w(2);
    w.BeginObject();
    w.Key("firstLoad").Bool(s.firstLoad);
    w.Key("firstMoveEditorLoad").Bool(s.firstMoveEditorLoad);
    w.EndObject();
    return w.Take();
}

std::string Write(const PersistentSave& s) {
    JsonWriter w(2);
    w.BeginObject();
    w.Key("wins").Int(s.wins);
    w.Key("hardestWin").Int(int(s.hardestWin));
    w.EndObject();
    return w.Take();
}

std::string Write(const BanList& b) {
    JsonWriter w(2);
    w.BeginObject();
    w.Key("banItems").BeginArray();
    for (const auto& item : b.banItems) {
        // Empty pointers are left out, so the file can hold fewer items than the live list: three
        // entries with one null give two objects. An empty list still writes its key and an empty
        // array.
        if (!item) continue;
        w.BeginObject();
        w.Key("address").String(item->address);
        w.Key("name").String(item->name);
        w.Key("type").Int(int(item->type));
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.Take();
}

SettingsRead<PlayerSettings> ReadPlayerSettings(std::string_view text) {
    // The outer handlers only pick the group; each passes its node and the matching part of s to
    // the function for that group. A group without a handler call keeps the defaults s was created
    // with.
    return ReadFile<PlayerSettings>(text, [](SettingsReader& r, const JsonNode& root, PlayerSettings& s) {
        r.Object(
            root,
            {
                {"playerGenericSettings",
                 [&](const JsonNode& v) { ReadGeneric(r, v, s.playerGenericSettings); }},
                {"playerCameraSettings",
                 [&](const JsonNode& v) { ReadCamera(r, v, s.playerCameraSettings); }},
                {"playerAudioSettings", [&](const JsonNode& v) { ReadAudio(r, v, s.playerAudioSettings); }},
                {"playerMultiplayerSettings",
                 [&](const JsonNode& v) {
                     auto& m = s.playerMultiplayerSettings;
                     r.Record(v, {{"chat", [&](const JsonNode& c) {
                                       // The fallback comes from a fresh multiplayer record,
                                       // because m is the object being filled.
                                       r.Enum(c, m.chat, PlayerMultiplayerSettings().chat, "ChatOption");
                                   }}});
                 }},
                {"defaultMovesetSettings",
                 [&](const JsonNode& v) { ReadDefaultMoveset(r, v, s.defaultMovesetSettings); }},
            });
    });
}

SettingsRead<TutorialSettings> ReadTutorialSettings(std::string_view text) {
    // Both flags start from the record's defaults, so a text that holds just one of them leaves
    // the other at its default.
    return ReadFile<TutorialSettings>(text, [](SettingsReader& r, const JsonNode& root, TutorialSettings& s) {
        r.Object(root,
                 {
                     {"firstLoad", [&](const JsonNode& v) { r.Bool(v, s.firstLoad); }},
                     {"firstMoveEditorLoad", [&](const JsonNode& v) { r.Bool(v, s.firstMoveEditorLoad); }},
                 });
    });
}

SettingsRead<PersistentSave> ReadPersistentSave(std::string_view text) {
    return ReadFile<PersistentSave>(text, [](SettingsReader& r, const JsonNode& root, PersistentSave& s) {
        r.Object(root, {
                           {"wins", [&](const JsonNode& v) { r.Int(v, s.wins); }},
                           {"hardestWin",
                            [&](const JsonNode& v) {
                                // The number is turned back into the enum that Write stored, with
                                // the difficulty of a fresh record as the fallback.
                                r.Enum(v, s.hardestWin, PersistentSave().hardestWin,
                                       "SinglePlayerDifficultyType");
                            }},
                       });
    });
}

SettingsRead<BanList> ReadBanList(std::string_view text) {
    return ReadFile<BanList>(text, [](SettingsReader& r, const JsonNode& root, BanList& b) {
        r.Object(root, {{"banItems", [&](const JsonNode& v) {
                             // A null list means no bans and is accepted without a report.
                             if (v.isNull()) return;
                             if (v.kind != JsonNode::Kind::Array) {
                                 // Any other kind refuses the whole text. Going on with an empty
                                 // list would drop the bans without a word, and the next save
                                 // would write that loss to the file.
                                 r.Fail(std::string("expected a list, got ") + v.KindName());
                                 return;
                             }
                             // The failure test in the loop condition stops at the first bad
                             // element; reading the rest would be wasted, since ReadFile discards
                             // the record anyway.
                             for (size_t i = 0; i < v.elements.size() && !r.failed(); ++i) {
                                 const JsonNode& e = v.elements[i];
                                 // Skipped elements still count in i, so the index names the
                                 // position in the file: in a list of null and one object, the
                                 // object is "[1]".
                                 if (e.isNull()) continue;
                                 std::string index = "[";
                                 index += std::to_string(i);
                                 index += ']';
                                 // The scope must be a named variable: it lasts to the end of this
                                 // pass and covers every member read below. The index string is
                                 // declared before it and so outlives it.
                                 SettingsReader::Scope scope(r, index);
                                 // Each element gets its own object, even when two hold equal
                                 // data, because RemoveItemFromBanList tells items apart by
                                 // identity and not by content.
                                 auto item = std::make_shared<BanItem>();
                                 r.Object(
                                     e,
                                     {
                                         {"address", [&](const JsonNode& f) { r.String(f, item->address); }},
                                         {"name", [&](const JsonNode& f) { r.String(f, item->name); }},
                                         {"type",
                                          [&](const JsonNode& f) {
                                              r.Enum(f, item->type, BanItem().type, "TolvaneServerType");
                                          }},
                                     });
                                 // An item is added only after all its members were read, so the
                                 // list holds no half-filled one. Equal entries are kept; nothing
                                 // here looks for duplicates.
                                 if (!r.failed()) b.banItems.push_back(std::move(item));
                             }
                         }}});
    });
}

}  // namespace SettingsJson
}  // namespace bw
