/*
 * Opens a single SDL window with an OpenGL 3.3 core context, turns its events into engine input
 * and state, and paces the presenting of frames. The window and screen functions share one static
 * state object, so a process has one window at a time. Until Open succeeds, pumping and presenting
 * do nothing, while the screen functions store values or return fallbacks. Changes of mode or
 * resolution on an open window end by reading the drawable size back, so the reported size is what
 * SDL gave and not what was asked for.
 */
#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <tuple>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/render/detail/gui_input.h"
#include "engine/render/gl.h"

namespace engine {

namespace {

// The defaults double as answers before a window exists: 1280 x 720, windowed, vertical sync on,
// and no frame cap (-1).
struct WindowState {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool closeRequested = false;
    int width = 1280;
    int height = 720;
    FullScreenMode mode = FullScreenMode::Windowed;
    int vSyncCount = 1;
    int targetFrameRate = -1;
    bool hasDepth = false;
    std::chrono::steady_clock::time_point lastPresent{};
    Event<const SDL_Event&> events;
};

WindowState& W() {
    static WindowState s;
    return s;
}

// Stays 0 until a context first loads, then rises by one with each new context, because GL object
// names from a destroyed context mean nothing in the next.
uint32_t gpuGeneration = 0;

// Only drives SDL and does not record the mode, so callers set W().mode themselves.
void ApplyMode(FullScreenMode mode) {
    auto& w = W();
    if (!w.window) return;
    switch (mode) {
        case FullScreenMode::ExclusiveFullScreen:
            SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN);
            break;
        case FullScreenMode::FullScreenWindow:
            SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
            break;
        case FullScreenMode::MaximizedWindow:
            // Full screen has to be left first, since maximizing applies to an ordinary desktop
            // window.
            SDL_SetWindowFullscreen(w.window, 0);
            SDL_MaximizeWindow(w.window);
            break;
        case FullScreenMode::Windowed:
            SDL_SetWindowFullscreen(w.window, 0);
            SDL_RestoreWindow(w.window);
            break;
    }
}

void ReadDrawableSize() {
    auto& w = W();
    if (!w.window) return;
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(w.window, &dw, &dh);
    // A zero size is ignored and the last good one kept, so the screen size stays at least 1 x 1
    // for code that divides by it.
    if (dw > 0 && dh > 0) w.width = dw, w.height = dh;
}

}  // namespace

namespace detail {
uint32_t GpuGeneration() {
    return gpuGeneration;
}
void BumpGpuGeneration() {
    ++gpuGeneration;
}
bool GpuAvailable() {
    return gl::Loaded();
}
}  // namespace detail

bool Window::Open(const WindowSettings& settings) {
    auto& w = W();
    if (w.window) return true;
    // The check skips a second initialization when the subsystem is already up, as it is after an
    // earlier Close.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("No display: the window cannot open (") + SDL_GetError() + ")");
        return false;
    }
    // These attributes must be set before the window is created, because SDL chooses the pixel
    // format and context version from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // With depth the window's own buffer takes the frame directly (no copy at the end of each frame).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
    w.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(settings.width, 1), std::max(settings.height, 1), flags);
    if (!w.window) {
        Log::Error(std::string("The window cannot open: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    w.context = SDL_GL_CreateContext(w.window);
    if (!w.context) {
        Log::Error(std::string("No OpenGL 3.3 core context: ") + SDL_GetError());
        SDL_DestroyWindow(w.window);
        // Without this reset the next Open would take the early return and report success for a
        // destroyed window.
        w.window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_GL_MakeCurrent(w.window, w.context);
    // Function pointers can be looked up only once the context is current, hence the order.
    if (!gl::Load(SDL_GL_GetProcAddress)) {
        Log::Error("The OpenGL driver lacks functions of version 3.3");
        Close();
        return false;
    }
    detail::BumpGpuGeneration();
    w.closeRequested = false;
    int depth = 0;
    // The 24 bits above are a request; the driver may grant another depth, so the real figure is
    // asked for, and 16 bits or more count as a usable depth buffer.
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    w.hasDepth = depth >= 16;
    w.vSyncCount = settings.vSyncCount;
    // SDL gets 0 or 1 here, so a setting of 2 still waits for a single refresh.
    SDL_GL_SetSwapInterval(std::clamp(settings.vSyncCount, 0, 1));
    ReadDrawableSize();
    w.mode = settings.mode;
    if (settings.mode != FullScreenMode::Windowed) ApplyMode(settings.mode);
    // Read again because the mode switch may have changed the size.
    ReadDrawableSize();
    const char* driver = SDL_GetCurrentVideoDriver();
    Log::Info("Window open: " + std::to_string(w.width) + "x" + std::to_string(w.height) + " on " +
              (driver ? driver : "?") + ", " + glDescription());
    return true;
}

// The context goes before the window it was made for. Open also calls this when loading the GL
// functions fails.
void Window::Close() {
    auto& w = W();
    gl::Unload();
    if (w.context) SDL_GL_DeleteContext(w.context);
    if (w.window) SDL_DestroyWindow(w.window);
    // The video subsystem stays up: quitting it unloads the GL driver, after which nothing (the leak checker
    // included) can name the driver's own allocations. A later Open reuses it.
    w.context = nullptr;
    w.window = nullptr;
}

bool Window::isOpen() {
    return W().window != nullptr;
}

void Window::PumpEvents() {
    auto& w = W();
    if (!w.window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                // A close request is only recorded. The window stays open until Close is called,
                // and the flag stays set until the next successful Open.
                w.closeRequested = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_RESIZED)
                    ReadDrawableSize();
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) w.closeRequested = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) Application::SetFocused(true);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Application::SetFocused(false);
                break;
            case SDL_MOUSEMOTION: {
                // Window points to drawable pixels (they differ on high-DPI displays).
                int ww = 1, wh = 1;
                SDL_GetWindowSize(w.window, &ww, &wh);
                // With a window 1280 points wide and a drawable of 2560 pixels, x = 100 becomes
                // 100 * 2560 / 1280 = 200. The max guards against dividing by zero.
                detail::GuiPointerMoved(float(e.motion.x) * w.width / float(std::max(ww, 1)),
                                        float(e.motion.y) * w.height / float(std::max(wh, 1)));
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT)
                    detail::GuiPointerButton(e.type == SDL_MOUSEBUTTONDOWN);
                break;
            default:
                break;
        }
        // Listeners run after the handling above, so during a resize event they already see the
        // new screen size. Events of other types reach them as well.
        w.events.Invoke(e);
    }
}

Event<const SDL_Event&>& Window::eventReceived() {
    return W().events;
}
bool Window::closeRequested() {
    return W().closeRequested;
}

void Window::Present() {
    auto& w = W();
    if (!w.window) return;
    SDL_GL_SwapWindow(w.window);
    // The cap applies only with vertical sync off; otherwise the swap itself sets the pace.
    if (w.vSyncCount == 0 && w.targetFrameRate > 0) {
        auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / w.targetFrameRate));
        auto next = w.lastPresent + frame;
        auto now = std::chrono::steady_clock::now();
        if (next > now) std::this_thread::sleep_until(next);
        // The schedule advances from the deadline and not from the wake-up time, so small delays
        // do not add up. At 100 fps (10 ms), a frame 4 ms late leaves the next one due in 6 ms.
        // After a 50 ms stall the base becomes now - 10 ms, so one frame is due at once instead of
        // a burst of five.
        w.lastPresent = std::max(next, now - frame);
    } else {
        // Kept current while uncapped, so a cap switched on later starts from the latest frame.
        w.lastPresent = std::chrono::steady_clock::now();
    }
}

void* Window::nativeHandle() {
    return W().window;
}

std::string Window::glDescription() {
    if (!gl::Loaded()) return "no OpenGL";
    auto str = [](GLenum e) {
        const GLubyte* s = gl::glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + " (" + str(GL_VERSION) + ")";
}

bool Window::drawsDirectly() {
    auto& w = W();
    // The flags are asked for on each call, since a hidden window can be shown later.
    return w.window && w.hasDepth && !(SDL_GetWindowFlags(w.window) & SDL_WINDOW_HIDDEN);
}

int Screen::width() {
    return W().width;
}
int Screen::height() {
    return W().height;
}

// Changes the stored size only, not the window. With a window open, the next read of the drawable
// size overwrites it.
void Screen::SetSize(int width, int height) {
    auto& w = W();
    w.width = std::max(width, 1);
    w.height = std::max(height, 1);
}

void Screen::SetResolution(int width, int height, FullScreenMode mode, int refreshRate) {
    auto& w = W();
    if (!w.window) {
        SetSize(width, height);
        w.mode = mode;
        return;
    }
    if (mode == FullScreenMode::ExclusiveFullScreen) {
        // The display may not offer the exact size or rate, so the closest mode is chosen. It is
        // set before ApplyMode, which then enters full screen with it.
        SDL_DisplayMode want{SDL_PIXELFORMAT_UNKNOWN, width, height, refreshRate, nullptr}, got{};
        if (SDL_GetClosestDisplayMode(SDL_GetWindowDisplayIndex(w.window), &want, &got))
            SDL_SetWindowDisplayMode(w.window, &got);
    }
    if (mode == FullScreenMode::Windowed) {
        // Full screen and the maximized state are left before resizing, so that the new size
        // applies to the normal window.
        SDL_SetWindowFullscreen(w.window, 0);
        SDL_RestoreWindow(w.window);
        SDL_SetWindowSize(w.window, width, height);
    }
    w.mode = mode;
    ApplyMode(mode);
    ReadDrawableSize();
}

FullScreenMode Screen::fullScreenMode() {
    return W().mode;
}

void Screen::SetFullScreenMode(FullScreenMode mode) {
    W().mode = mode;
    ApplyMode(mode);
    ReadDrawableSize();
}

std::vector<Resolution> Screen::resolutions() {
    auto& w = W();
    std::vector<Resolution> out;
    if (w.window) {
        int display = SDL_GetWindowDisplayIndex(w.window);
        int n = SDL_GetNumDisplayModes(display);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(display, i, &m) == 0) out.push_back({m.w, m.h, m.refresh_rate});
        }
    }
    // Keeps the list from being empty: without a window or any readable mode, it holds the current
    // size at 60 Hz.
    if (out.empty()) out.push_back({w.width, w.height, 60});
    // Sorting puts equal entries side by side, which std::unique needs. SDL can list one size and
    // rate several times with different pixel formats, and the format is not kept here.
    std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
        return std::tie(a.width, a.height, a.refreshRate) < std::tie(b.width, b.height, b.refreshRate);
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

Resolution Screen::currentResolution() {
    auto& w = W();
    if (w.window) {
        SDL_DisplayMode m;
        if (SDL_GetCurrentDisplayMode(SDL_GetWindowDisplayIndex(w.window), &m) == 0)
            return {m.w, m.h, m.refresh_rate};
    }
    return {w.width, w.height, 60};
}

float Screen::dpi() {
    auto& w = W();
    float ddpi = 0;
    if (w.window && SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w.window), &ddpi, nullptr, nullptr) == 0 &&
        ddpi > 0)
        return ddpi;
    // The usual desktop value, returned without a window or when SDL cannot tell.
    return 96.f;
}

int Screen::vSyncCount() {
    return W().vSyncCount;
}

void Screen::SetVSyncCount(int count) {
    auto& w = W();
    // The count is kept up to 4 for vSyncCount to return, though SDL is only told on or off.
    w.vSyncCount = std::clamp(count, 0, 4);
    if (w.window) SDL_GL_SetSwapInterval(w.vSyncCount > 0 ? 1 : 0);
}

int Screen::targetFrameRate() {
    return W().targetFrameRate;
}
void Screen::SetTargetFrameRate(int fps) {
    // Zero and negative rates are all stored as -1, which Present takes as no cap.
    W().targetFrameRate = fps <= 0 ? -1 : fps;
}

}  // namespace engine
