#pragma once
#include "content/ui/ui_kit_content.h"

namespace bw {

/// Registers the start-up scene "MainMenu" and its texts in the game's string table:
///   "Main Camera" (BasicCameraBackground), "EventSystem"
///   "GeneralManager" (the core manager with its dialogs and loading screen; kept across scenes, so the
///       copy a later visit places removes itself)
///   "Logger": CustomLog (the run's log file)
///   "MainMenuCanvas": BasicCanvas / "Background", "Header" / "Title", "Buttons" / one BasicButton per entry
///       (LoadSceneOnClick on each; the tutorial through MainMenuManager), "WebsiteButton" (OpenLinkButton),
///       "Version"
///   "MainMenuManager": MainMenuManager (made last, so the start-up load finds the whole scene)
/// A button whose scene this build lacks shows the "not available yet" message; the local-fight button
/// starts a quick fight (the player against one computer fighter on "map_ArenaOfBlades") until the
/// same-device lobby "LobbyLocal" exists.
void RegisterMainMenuScene();

/// Text keys the main menu shows that the fixed table lacks, with their Simplified Chinese texts.
using MainMenuStringEntry = UiStringEntry;
const MainMenuStringEntry* MainMenuStringTable(int& count);

}  // namespace bw
