#pragma once
#include <string>

#include "engine/core/event.h"
#include "engine/render/screen.h"

union SDL_Event;

namespace engine {

struct WindowSettings {
    std::string title = "Bladework";
    int width = 1280;
    int height = 720;
    FullScreenMode mode = FullScreenMode::Windowed;
    /// A hidden window still renders (tests and screenshots draw off-screen).
    bool hidden = false;
    int vSyncCount = 1;
};

/// The game's one window with its OpenGL 3.3 core context (SDL2).
class Window {
public:
    /// Opens the window and makes its context current; false (logged) when there is no display or no GL 3.3.
    static bool Open(const WindowSettings& settings = {});
    static void Close();
    static bool isOpen();

    /// Reads pending window-system events: handles close and resize, feeds the GUI pointer, and hands every
    /// event to eventReceived (the input module reads keyboard, mouse, pad and touch there; nothing else may
    /// poll SDL's queue, or events are lost).
    static void PumpEvents();
    static Event<const SDL_Event&>& eventReceived();
    /// The user asked to close the window.
    static bool closeRequested();

    /// Shows the drawn frame (and waits for vsync or the frame-rate cap).
    static void Present();

    /// The SDL_Window, for the input and platform modules.
    static void* nativeHandle();
    /// "renderer (version)" of the GL driver, for logs.
    static std::string glDescription();
    /// The window's own framebuffer can take the frame as it is drawn: the window is shown (a hidden one
    /// owns no pixels to read back) and its buffer has depth.
    static bool drawsDirectly();
};

}  // namespace engine
