#pragma once
#include <vector>

namespace engine {

enum class FullScreenMode { ExclusiveFullScreen, FullScreenWindow, MaximizedWindow, Windowed };

struct Resolution {
    int width = 0;
    int height = 0;
    /// Hz; 0 when unknown.
    int refreshRate = 0;
    bool operator==(const Resolution&) const = default;
};

/// The display the game draws to: the window's size and mode, the modes the monitor offers, vsync and the
/// frame-rate cap. Without a window (headless, or no display) the size is whatever SetSize set (1280x720 at
/// start), so UI layout works the same.
struct Screen {
    /// Drawable size in pixels.
    static int width();
    static int height();
    /// Resizes the window and switches its mode; headless it just sets the size.
    static void SetResolution(int width, int height, FullScreenMode mode, int refreshRate = 0);
    static FullScreenMode fullScreenMode();
    static void SetFullScreenMode(FullScreenMode mode);
    static bool fullScreen() {
        return fullScreenMode() != FullScreenMode::Windowed &&
               fullScreenMode() != FullScreenMode::MaximizedWindow;
    }
    /// The monitor's modes, smallest first, without duplicates; the current size alone when headless.
    static std::vector<Resolution> resolutions();
    /// The monitor's current mode (the screen size when headless).
    static Resolution currentResolution();
    /// Dots per inch of the display (96 when unknown).
    static float dpi();
    /// 0: no vsync; 1: every vertical blank; 2: every second one.
    static int vSyncCount();
    static void SetVSyncCount(int count);
    /// Frames per second the loop is held to when vsync is off; -1 means no cap.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// The size reported without a window (and the size a window opens with).
    static void SetSize(int width, int height);
};

}  // namespace engine
