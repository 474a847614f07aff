#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bw {

/// What an enum value's description holds: nothing (the value's name is shown), a display text, or a text
/// key.
enum class DescriptionKind { None, Plain, LocalizedKey };

/// One row of an enum's descriptor table.
struct EnumValueInfo {
    int value;
    std::string_view name;
    DescriptionKind kind = DescriptionKind::None;
    std::string_view description = {};
};

/// Specialise for every enum that is stored, sent or shown:
///   template <> struct EnumDescriptor<JointType> { static constexpr std::array<EnumValueInfo, 16>
///   values{...}; };
/// C++ has no attributes, so names and display texts live in these tables.
template <class E>
struct EnumDescriptor;

namespace detail {
const EnumValueInfo* FindEnumRow(const EnumValueInfo* rows, std::size_t count, long long value);
const EnumValueInfo* FindEnumRowByName(const EnumValueInfo* rows, std::size_t count, std::string_view name,
                                       bool ignoreCase);
std::string DescribeEnumRow(const EnumValueInfo* row, long long value);
}  // namespace detail

template <class E>
const EnumValueInfo* FindEnumValue(E value) {
    const auto& rows = EnumDescriptor<E>::values;
    return detail::FindEnumRow(rows.data(), rows.size(), static_cast<long long>(value));
}

/// The value with this number, or nullopt when the enum defines none (untrusted input is checked with it).
template <class E>
std::optional<E> EnumFromInt(long long value) {
    const auto& rows = EnumDescriptor<E>::values;
    if (!detail::FindEnumRow(rows.data(), rows.size(), value)) return std::nullopt;
    return static_cast<E>(value);
}

template <class E>
std::optional<E> EnumFromName(std::string_view name, bool ignoreCase = false) {
    const auto& rows = EnumDescriptor<E>::values;
    const EnumValueInfo* row = detail::FindEnumRowByName(rows.data(), rows.size(), name, ignoreCase);
    if (!row) return std::nullopt;
    return static_cast<E>(row->value);
}

template <class E>
bool EnumIsDefined(E value) {
    return FindEnumValue(value) != nullptr;
}

/// The value's name; the number as text for a value the enum does not define.
template <class E>
std::string EnumName(E value) {
    const EnumValueInfo* row = FindEnumValue(value);
    return row ? std::string(row->name) : std::to_string(static_cast<long long>(value));
}

/// The label shown for a value: its plain display text; for a text key the key's text from the fixed table,
/// or "[[" + key + "]]" when the table lacks it; the name when the value has no description;
/// "[[" + number + "]]" for a value the enum does not define.
template <class E>
std::string GetDescription(E value) {
    return detail::DescribeEnumRow(FindEnumValue(value), static_cast<long long>(value));
}

}  // namespace bw
