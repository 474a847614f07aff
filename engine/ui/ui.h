#pragma once
#include <memory>
#include <string>

namespace engine {

struct Sprite;

/// The UI's place in the frame. Install (idempotent) takes these slots:
/// - input: after whatever held the slot before (the window's pump, the input devices: install the UI after
///   them), canvases are laid out and every event system handles its input;
/// - render: tweens advance (before the cameras draw);
/// - RenderPipeline::overlayRendering: every root canvas queues its quads on Gui, bottom canvas first.
/// It also registers the default font ("Fonts/TTF") and the built-in sprites ("Icons/UI/Panel",
/// "UI/Checkmark", "UI/Knob", "UI/DropdownArrow", "UI/Background") unless the game registered its own.
/// Everything runs on the game thread.
struct Ui {
    static void Install();
    /// Lays out every canvas and delivers one frame of UI input (what the input slot runs).
    static void ProcessInput();
    /// Queues every canvas on Gui (what the overlay notification runs).
    static void DrawCanvases();
    static void RegisterDefaultAssets();
};

}  // namespace engine
