#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/singleton.h"

namespace bw {

/// One text of a scene: its name and its texts, index 0 Chinese, index 1 the other language.
struct LocalizationDataModel {
    std::string TextName;
    std::vector<std::string> TextLanguage;
};

struct LocalizationScenceDataModel {
    std::string ScenceName;
    std::vector<LocalizationDataModel> Data;
};

/// The text asset "UILanguageTextConfig": {"AllData": [{"ScenceName": ..., "Data": [{"TextName": ...,
/// "TextLanguage": [...]}]}]}. A member missing or of another kind reads as empty.
struct JsonLocalizationModel {
    std::vector<LocalizationScenceDataModel> AllData;
};

/// The per-scene text table of the mobile screens, read from "UILanguageTextConfig" on first use.
class JsonDataManager : public Singleton2<JsonDataManager> {
public:
    static constexpr const char* kAsset = "UILanguageTextConfig";

    JsonLocalizationModel LocalizationData;
    /// Scene index (position in AllData) -> text name -> texts; a repeated name keeps its first entry.
    std::map<int, std::map<std::string, std::vector<std::string>, std::less<>>> LocalizationDic;

    /// The texts of TextName in scene scenceID; null when either is unknown.
    const std::vector<std::string>* FindLocalizationText(std::string_view TextName, int scenceID) const;

    /// Replaces the table with the one text holds. A text that is not such a table (logged) leaves it empty.
    void Load(std::string_view text);
    /// Fills the table from the asset, through AssetsManager's cache. A missing asset (logged) leaves it
    /// empty.
    void Reload();

private:
    friend class Singleton2<JsonDataManager>;
    JsonDataManager() { Reload(); }
};

}  // namespace bw
