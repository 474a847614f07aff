#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace bw {

/// The banned-word filter for names that may become file names. The core manager installs its filter
/// (file-name-safe mode: every banned word becomes "----") while it exists; without one names stay as they
/// are.
namespace NameFilter {
using Filter = std::function<std::string(std::string_view name)>;
void Install(Filter filter);
void Remove();
bool IsInstalled();
/// The filtered name; an empty name and a missing filter leave it unchanged.
std::string Apply(std::string_view name);
}  // namespace NameFilter

}  // namespace bw
