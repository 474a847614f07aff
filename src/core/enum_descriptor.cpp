/*
 * Holds the non-template half of the enum tables: the templates in the header pass a table as
 * pointer and count, so one copy of the search serves every enum. A lookup by number or name
 * yields a row or null, and DescribeEnumRow turns that result into a label.
 */
#include "src/core/enum_descriptor.h"

#include <cctype>

#include "src/core/localization_helpers.h"

namespace bw::detail {

// Compares in long long, so a number beyond int range, such as 4294967297, cannot wrap round and
// match row 1. If two rows share a value, the first wins.
const EnumValueInfo* FindEnumRow(const EnumValueInfo* rows, std::size_t count, long long value) {
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i].value == value) return &rows[i];
    return nullptr;
}

const EnumValueInfo* FindEnumRowByName(const EnumValueInfo* rows, std::size_t count, std::string_view name,
                                       bool ignoreCase) {
    auto same = [&](std::string_view a) {
        if (a.size() != name.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            // The unsigned char type matters: std::tolower is undefined for negative values, which
            // plain char can give for bytes above 127.
            unsigned char x = a[i], y = name[i];
            if (ignoreCase ? std::tolower(x) != std::tolower(y) : x != y) return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < count; ++i)
        if (same(rows[i].name)) return &rows[i];
    return nullptr;
}

std::string DescribeEnumRow(const EnumValueInfo* row, long long value) {
    if (!row) return "[[" + std::to_string(value) + "]]";
    switch (row->kind) {
        case DescriptionKind::None:
            return std::string(row->name);
        case DescriptionKind::Plain:
            return std::string(row->description);
        case DescriptionKind::LocalizedKey:
            // An empty text counts as missing, so the reader sees the bracketed key instead of a
            // blank label.
            if (const std::string_view* text = LocalizationHelpers::FindText(row->description);
                text && !text->empty())
                return std::string(*text);
            return "[[" + std::string(row->description) + "]]";
    }
    return std::string(row->name);
}

}  // namespace bw::detail
