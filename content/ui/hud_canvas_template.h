#pragma once

namespace bw {

/// Registers the in-fight HUD template "UI/HudCanvas" (what a local input manager instantiates for its
/// fighter):
///   "HudCanvas": Canvas (overlay, under the menus) + CanvasScaler + HudCanvas
///     "HudPanel": the player's part of the screen (fitted to the camera's viewport)
///       "UpArrow", "DownArrow", "LeftArrow", "RightArrow": Image (generated sprites
///           "Icons/UI/HudUpArrow", ... pointing out from the centre)
void RegisterHudCanvasTemplate();

}  // namespace bw
