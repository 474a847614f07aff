#pragma once
#include <string>
#include <string_view>

namespace bw {

/// Names that may become file names pass through the installed CoreServices::nameFilter.
namespace NameFilter {
/// The filtered name; an empty name and a missing filter leave it unchanged.
std::string Apply(std::string_view name);
}  // namespace NameFilter

}  // namespace bw
