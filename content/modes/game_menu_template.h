#pragma once
#include "content/ui/ui_kit_content.h"

namespace bw {

/// The in-fight menu's authored content, registered by the composition root:
/// - its string-table texts (the buttons, the list's header);
/// - the row template "UI/GameMenuPlayerRow": Image + PlayerRowPanel / "PlayerName", "DeathReason", "Ping",
///   "KickButton", "BanButton", "MuteButton" (the last three for networked play, hidden);
/// - the template "UI/GameMenu" (GameMenu::kTemplate), at 1520 x 720:
///   "GameMenu" (Canvas sorting order 60, BasicCanvas, GameMenu; its gameMenuCanvas)
///     "EventSystem" (EventSystem, UiInputModule)     fight maps have none of their own
///     "MenuHolder" (full-screen dim)                  menuHolderPanel
///       "GameOverPanel" (GameOverSceenMenu)            gameOverPanel
///         "GameOverTextPanel" (BasicPanel) / "WinnerText"   gameOverTextPanel, winnerTextGameOver
///       "MenuButtons" (BasicPanel, column)            menuButtonHolder: the 11 buttons, resume first
///       "PlayerList" (BasicPanel, column)             playerListPanel / "HeaderRow" / "Name", "Reason"
///       "Ping"                                         ping
///   The options overlay comes from kOptionsPanel under the menu's canvas, the move-set panel from the
///   lobby's seat canvas.
namespace GameMenuTemplate {

inline constexpr const char* kRow = "UI/GameMenuPlayerRow";
/// The options overlay the options menu registers; until then the options button says it is not there.
inline constexpr const char* kOptionsPanel = "UI/OptionsMenu";

void Register();

using StringEntry = UiStringEntry;
const StringEntry* StringTable(int& count);

}  // namespace GameMenuTemplate
}  // namespace bw
