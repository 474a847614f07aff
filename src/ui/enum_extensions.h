#pragma once
#include <string>

#include "src/core/enum_descriptor.h"

namespace bw {

namespace EnumExtensions {

/// The string table enum texts are read from: the settings' table name ("" is the default table).
std::string LocalizationTableName();

/// The label of a descriptor row for an option list (the value's number for a row the enum lacks).
std::string DescribeRow(const EnumValueInfo* row, long long value);

/// The display text of an enum value: a text key's text from the engine's string table (or "[[key]]" when it
/// has none), a plain description as it is, the name for a value without one, "[[n]]" for a number the enum
/// does not define.
template <class E>
std::string GetDescription(E enumValue) {
    return DescribeRow(FindEnumValue(enumValue), static_cast<long long>(enumValue));
}

}  // namespace EnumExtensions

}  // namespace bw
