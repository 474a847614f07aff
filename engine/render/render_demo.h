#pragma once

namespace engine {

/// Registers the scene "RenderDemo": a floor, lit primitives casting shadows, world text, particles, a line
/// and a GUI label; the scene to look at when checking the renderer (bladework --screenshot).
void RegisterRenderDemoScene();

}  // namespace engine
