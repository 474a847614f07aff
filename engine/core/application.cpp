/*
 * Keeps the process-wide focus and headless flags as plain unsynchronised globals and passes a
 * quit request on to Engine, which only sets a flag that its loops check between frames.
 */
#include "engine/core/application.h"

#include "engine/core/engine.h"

#ifndef BLADEWORK_VERSION
// Used when the build does not define a version.
#define BLADEWORK_VERSION "0.0.0"
#endif

namespace engine {
namespace {
bool g_focused = true;
bool g_headless = false;
}  // namespace

std::string Application::version() {
    return BLADEWORK_VERSION;
}
void Application::Quit() {
    Engine::Quit();
}
bool Application::isFocused() {
    return g_focused;
}
void Application::SetFocused(bool focused) {
    g_focused = focused;
}
bool Application::isHeadless() {
    return g_headless;
}
void Application::SetHeadless(bool headless) {
    g_headless = headless;
}

}  // namespace engine
