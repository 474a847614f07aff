/*
 * Turns enum values into display text: GetDescription looks up the value's descriptor row and
 * hands it with the number to DescribeRow, which picks the label by the row's kind and reads
 * localized texts from the table LocalizationTableName gives.
 */
#include "src/ui/enum_extensions.h"

#include "engine/ui/localization.h"
#include "src/core/settings_helper.h"

namespace bw::EnumExtensions {

std::string LocalizationTableName() {
    return SettingsHelper::localizationTableName;
}

std::string DescribeRow(const EnumValueInfo* row, long long value) {
    if (!row) return "[[" + std::to_string(value) + "]]";
    switch (row->kind) {
        case DescriptionKind::None:
            return std::string(row->name);
        case DescriptionKind::Plain:
            return std::string(row->description);
        case DescriptionKind::LocalizedKey: {
            const std::string key(row->description);
            // An entry that exists but is empty counts as missing too.
            if (auto text = engine::Localization::GetString(LocalizationTableName(), key);
                text && !text->empty())
                return *text;
            return "[[" + key + "]]";
        }
    }
    return std::string(row->name);
}

}  // namespace bw::EnumExtensions
