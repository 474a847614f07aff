/*
 * Turns the localization asset into a table that can be searched by scene index and text name.
 * Reload fetches the asset's text and passes it to Load, which parses it into LocalizationData and
 * then builds LocalizationDic from that. Lookups read only LocalizationDic, so changing
 * LocalizationData by itself has no effect on them. The pointers they return point into the map
 * and dangle after the next Load or Reload.
 */
#include "src/flow/json_data_manager.h"

#include "engine/core/log.h"
#include "src/core/json_node.h"
#include "src/flow/assets_manager.h"

namespace bw {

namespace {
// Null for a non-object lets the helpers below run on any node without checking its kind first. Of
// repeated keys the first wins.
const JsonNode* Member(const JsonNode& object, std::string_view key) {
    if (object.kind != JsonNode::Kind::Object) return nullptr;
    for (const auto& m : object.members)
        if (m.key == key) return &m.value;
    return nullptr;
}

std::string StringMember(const JsonNode& object, std::string_view key) {
    const JsonNode* value = Member(object, key);
    return value && value->kind == JsonNode::Kind::String ? value->text : std::string();
}

const std::vector<JsonNode>& ArrayMember(const JsonNode& object, std::string_view key) {
    // A reference is returned, so the empty fallback has to outlive the call.
    static const std::vector<JsonNode> none;
    const JsonNode* value = Member(object, key);
    return value && value->kind == JsonNode::Kind::Array ? value->elements : none;
}
}  // namespace

const std::vector<std::string>* JsonDataManager::FindLocalizationText(std::string_view TextName,
                                                                      int scenceID) const {
    auto scene = LocalizationDic.find(scenceID);
    if (scene == LocalizationDic.end()) return nullptr;
    auto entry = scene->second.find(TextName);
    return entry == scene->second.end() ? nullptr : &entry->second;
}

void JsonDataManager::Load(std::string_view text) {
    LocalizationData = {};
    LocalizationDic.clear();
    JsonParseResult parsed = ParseJson(text);
    if (!parsed.root || parsed.root->kind != JsonNode::Kind::Object) {
        engine::Log::Error(std::string(kAsset) + " is not a text table: " +
                           (parsed.root ? "its root is not an object" : parsed.error));
        return;
    }
    for (const JsonNode& sceneNode : ArrayMember(*parsed.root, "AllData")) {
        LocalizationScenceDataModel scene;
        scene.ScenceName = StringMember(sceneNode, "ScenceName");
        for (const JsonNode& textNode : ArrayMember(sceneNode, "Data")) {
            LocalizationDataModel entry;
            entry.TextName = StringMember(textNode, "TextName");
            // A value that is not a string still takes a slot, keeping later languages at their
            // index: ["A", 5, "B"] becomes "A", "", "B".
            for (const JsonNode& language : ArrayMember(textNode, "TextLanguage"))
                entry.TextLanguage.push_back(language.kind == JsonNode::Kind::String ? language.text : "");
            scene.Data.push_back(std::move(entry));
        }
        LocalizationData.AllData.push_back(std::move(scene));
    }
    // The key is the position in AllData, not ScenceName: the second scene is 1. Reordering the
    // asset's scenes therefore changes which texts an index finds.
    for (size_t i = 0; i < LocalizationData.AllData.size(); ++i) {
        auto& texts = LocalizationDic[int(i)];
        for (const auto& entry : LocalizationData.AllData[i].Data)
            texts.emplace(entry.TextName, entry.TextLanguage);
    }
}

void JsonDataManager::Reload() {
    auto asset = AssetsManager::Instance().GetAsset(kAsset);
    if (!asset->text) {
        engine::Log::Error(std::string("The text asset ") + kAsset + " is missing");
        LocalizationData = {};
        LocalizationDic.clear();
        return;
    }
    Load(*asset->text);
}

}  // namespace bw
