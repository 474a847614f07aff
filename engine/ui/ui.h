#pragma once
#include <memory>
#include <string>

namespace engine {

struct Sprite;

/// The UI's place in the frame. Install (idempotent) adds these entries:
/// - UI input phase (after the window's pump and the input devices): canvases are laid out and every event
///   system handles its input;
/// - tweens and UI phase: tweens advance (before the cameras draw);
/// - RenderPipeline::overlayRendering: every root canvas queues its quads on Gui, bottom canvas first.
/// It also registers the default font ("Fonts/TTF") and the built-in sprites ("Icons/UI/Panel",
/// "UI/Checkmark", "UI/Knob", "UI/DropdownArrow", "UI/Background") unless the game registered its own.
/// Everything runs on the game thread.
struct Ui {
    static void Install();
    /// Lays out every canvas and delivers one frame of UI input (the UI input phase).
    static void ProcessInput();
    /// Queues every canvas on Gui (what the overlay notification runs).
    static void DrawCanvases();
    static void RegisterDefaultAssets();
};

}  // namespace engine
