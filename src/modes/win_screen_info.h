#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/enum_descriptor.h"
#include "src/movesets/move_set_enums.h"

namespace bw {

/// How a fight ended.
enum class GameEndResultType {
    /// A registered fighter was alive at the end; the first of them in registration order won.
    Win = 0,
    /// No registered fighter was alive at the end.
    Draw = 1,
    /// Ended by force as a loss (the single-player forfeit); wins over any survivor.
    Loss = 2,
};

template <>
struct EnumDescriptor<GameEndResultType> {
    static constexpr std::array<EnumValueInfo, 3> values{{{0, "Win"}, {1, "Draw"}, {2, "Loss"}}};
};

/// One fighter's line of a fight's result.
struct WinScreenPlayerInfo {
    /// The fighter's name as it was (no "Player {0}" fallback); absent when the sender had none.
    std::optional<std::string> playerName;
    /// Scaled game time in seconds since start-up at which the death was reported; absent for a survivor.
    std::optional<float> deathTime;
    /// Unknown for a survivor.
    DeathReason deathReason = DeathReason::Unknown;

    bool operator==(const WinScreenPlayerInfo&) const = default;
};

/// The result of one fight, built once by the referee and never changed afterwards. It owns its list.
struct WinScreenInfo {
    /// The winner's name, or "Player {0}" with its seat number when the name is empty; only for Win.
    std::optional<std::string> winningPlayerName;
    GameEndResultType gameEndResultType = GameEndResultType::Win;
    /// One entry per registered fighter, in registration order, survivors included.
    std::vector<WinScreenPlayerInfo> playerList;

    bool operator==(const WinScreenInfo&) const = default;
};

/// A fighter's name as the result screens show it, with its seat: every human is called the same
/// ("本地玩家名"), the seat tells them apart. "Ada (seat 2)".
std::string FighterNameWithSeat(std::string_view name, int seat);

/// The outcome of reading result text from a peer: the record, or why there is none.
struct WinScreenInfoReadResult {
    std::optional<WinScreenInfo> value;
    /// Where and what went wrong, e.g. "playerList[1].deathReason: 12 is not a DeathReason value (0..9)".
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

/// The JSON form that carries a result from the host to its clients: one compact object, members in
/// declaration order under their own names, null strings and an absent deathTime as null, enums as integers.
namespace WinScreenInfoJson {

std::string Write(const WinScreenInfo& info);

/// Never throws. Unknown members are skipped, missing ones keep their defaults (a missing or null
/// playerList is an empty list, null entries are dropped); text that does not parse, a member of the wrong
/// JSON type, a number that is not a defined enum value or does not fit a float gives no record and the
/// reason.
WinScreenInfoReadResult Read(std::string_view text);

}  // namespace WinScreenInfoJson
}  // namespace bw
