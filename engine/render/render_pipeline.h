#pragma once
#include <filesystem>
#include <memory>

#include "engine/core/event.h"
#include "engine/render/window.h"

namespace engine {

class Camera;
class Material;
class Texture2D;

struct BloomSettings {
    bool enabled = false;
    /// How strongly the glow is added (0 = none).
    float intensity = 1.f;
    /// Brightness (0..1) above which pixels glow.
    float threshold = 0.8f;
};

struct DepthOfFieldSettings {
    bool enabled = false;
    /// Metres from the camera that stay sharp.
    float focusDistance = 8.f;
    /// Metres beyond which the blur is full.
    float focusRange = 12.f;
    /// 0 (sharp) .. 1 (full blur out of focus).
    float intensity = 1.f;
};

/// The post-processing volume every camera with renderPostProcessing uses.
struct PostProcessSettings {
    BloomSettings bloom;
    DepthOfFieldSettings depthOfField;
};

/// The frame: shadow map, cameras in depth order (each with its about-to-render and after-render
/// notifications), post effects, full-screen passes, the GUI pass, screenshots and presenting.
/// Without a GPU (headless, or no display) it is the null backend: the notifications still come in order
/// and every API works, but nothing is drawn and read-backs give transparent black.
class RenderPipeline {
public:
    struct Options {
        /// No window: the null backend.
        bool headless = false;
        WindowSettings window;
    };

    /// Opens the window unless headless (falling back to the null backend when that fails) and adds its frame
    /// phase entries: the window's events, the cameras in render, the overlay, OnGUI pass and presenting in
    /// GUI; the window's close button answers EngineHooks::quitRequested. True when a GPU is in use.
    static bool Initialize(const Options& options);
    /// Frees GPU resources and closes the window.
    static void Shutdown();
    static bool isNull();

    /// Draws every enabled camera (the render phase).
    static void RenderFrame();
    /// The overlay and OnGUI pass, then the screenshot check and presenting (the GUI phase).
    static void RenderGui();
    /// Draws one camera now with its notifications.
    static void RenderCamera(Camera* camera);

    /// Raised before a camera draws: move it, change its target, set material values.
    static Event<Camera*>& beginCameraRendering();
    /// Raised after a camera drew, with its target active for Texture2D::ReadPixels.
    static Event<Camera*>& endCameraRendering();
    /// Raised in the GUI pass before OnGUI: screen-space UI draws here through Gui.
    static Event<>& overlayRendering();

    /// Multisampling of cameras drawing to the screen: 1 (off), 2, 4 or 8.
    static int msaaSampleCount();
    static void SetMsaaSampleCount(int samples);
    /// Side of the main light's shadow map in pixels (256..4096), over the light's own shadowResolution;
    /// 0 (the default) leaves it to the light.
    static int mainLightShadowmapResolution();
    static void SetMainLightShadowmapResolution(int pixels);
    static PostProcessSettings& postProcessing();

    /// Materials drawn over the whole picture of every camera that draws to the screen, after post effects,
    /// in the order added. The camera's picture is their "_MainTex"; they blend by their shader's blend mode.
    static void AddFullScreenPass(std::shared_ptr<Material> material);
    static void RemoveFullScreenPass(const std::shared_ptr<Material>& material);

    /// Saves the screen as a PNG once afterSeconds of real time have passed from now, then (with quitAfter)
    /// asks the application to quit. Headless it logs that there is nothing to capture and quits.
    static void RequestScreenshot(const std::filesystem::path& path, double afterSeconds,
                                  bool quitAfter = true);
    /// True once a requested screenshot was written.
    static bool screenshotTaken();
    /// The screen as drawn so far this frame (or last frame, after presenting).
    static std::shared_ptr<Texture2D> CaptureScreen();

    static long long framesRendered();
};

}  // namespace engine
