#pragma once
#include <string>
#include <string_view>

namespace bw {

/// The text shown for a key: the fixed table's, else the game's own string table's, else the key itself
/// (tracked as missing by the lookup).
std::string FlowText(std::string_view key);

}  // namespace bw
