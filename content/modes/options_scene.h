#pragma once
#include <functional>
#include <vector>

namespace bw {

/// The options menu's authored content: its strings (registered into the game's string table), the layout
/// image "PlayerTextureUVLayout" of the localized image table, and the template
/// "UI/OptionsMenu", which serves the scene "Options" and the overlay the in-fight menu opens:
///   "PlayerOptions" (stretched; PlayerOptionsManager, AudioSource on the mixer's effects group)
///     / "Background", "Title", "PanelButtons" / seven buttons, "SettingsPanelHolder" / "GameplayPanel",
///       "CameraPanel", "GraphicsPanel", "KeybindingsPanel", "SoundPanel", "MultiplayerPanel", "CreditsPanel"
///       (each a scroll view of rows), "BottomBar" / "SaveButton", "CancelButton", "CameraTargetMarker"
///       (inactive)
/// and its row templates "UI/Options/KeybindOptionRow", "UI/Options/KeybindTitleRow",
/// "UI/Options/KeybindOptionSingle", "UI/Options/BanListItemRow". Readable at 1520 x 720.
struct OptionsScene {
    static constexpr const char* kTemplate = "UI/OptionsMenu";
    /// The file the texture layout is exported under.
    static constexpr const char* kLayoutFileName = "PlayerTextureLayout.png";
    /// The layout image beside the other content (content/images), drawn by tools/texture_layout.
    static constexpr const char* kLayoutImage = "images/PlayerTextureUVLayout.png";

    /// The strings, the layout image and the templates.
    static void RegisterContent();
    /// The scene "Options": camera, event system, core manager, a canvas with the menu. Started in it, the
    /// game first loads the settings, as the main menu would.
    static void RegisterScene();

    /// One timed step of a demo, in real seconds after the in-fight menu opened.
    struct DemoStep {
        double after;
        std::function<void()> act;
    };
    /// --demo-script over a fight: the in-fight menu's options, then the Camera panel with a previewed
    /// camera further up and back.
    static std::vector<DemoStep> FightDemoSteps();
};

}  // namespace bw
