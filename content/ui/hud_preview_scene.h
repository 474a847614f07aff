#pragma once

namespace bw {

/// Registers "HudPreview": a fighter on the demo stage seen by two split-screen cameras, each with its own
/// HUD from "UI/HudCanvas". The left player aims with the mouse (the lit arrow turns every half second); the
/// right one has not aimed for longer than the HUD shows it (all arrows dark).
void RegisterHudPreviewScene();

}  // namespace bw
