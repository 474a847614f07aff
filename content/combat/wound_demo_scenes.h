#pragma once

namespace bw {

/// Scenes to look at wound painting and the appearance helpers: "WoundDemo" (a blade edge slashes and
/// stabs a standing fighter, his vessels bleed onto the floor; close up) and "AppearanceGallery" (a plain,
/// a see-through behind a wall and an alternative-material fighter).
void RegisterWoundDemoScenes();

}  // namespace bw
