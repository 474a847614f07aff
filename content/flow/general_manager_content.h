#pragma once

namespace engine {
class GameObject;
}

namespace bw {

class GeneralManager;

/// The core manager's authored content:
/// - the template "UI/LoadingScreen": Canvas (sorting order 150) / "Background" (full-screen panel) /
///   "Bar" (Slider + BasicSlider, 0..1), "Progress" (Text, "0%");
/// - the string-table texts of the loading screen and the session-end alerts;
/// - the word lists "flow/banned_words.txt" and "flow/cleared_words.txt" under the content folder.
void RegisterGeneralManagerContent();

/// Places the start-up scene's core manager with its references: the loading-screen template, the UI kit's
/// "UI/BasicConfirmDialog" and "UI/BasicInfoDialog", the frame-rate and ping labels (top left and top
/// right of an overlay canvas under the manager, so they survive scene loads with it), the
/// "FullScreen/Vignette" material and both word lists. The object tree:
///   "GeneralManager" (GeneralManager) / "Labels" (Canvas, sorting order 190) / "FpsText", "PingText"
/// Registers the content first when needed. When a manager already lives, the new one removes itself at the
/// end of the frame (the start-up scene is visited again and again).
GeneralManager* PlaceGeneralManager();

}  // namespace bw
