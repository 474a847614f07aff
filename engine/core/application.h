#pragma once
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android };

struct Application {
    static std::string version();
    static std::string productName() { return "Bladework"; }
    /// Asks the loop to stop after this frame.
    static void Quit();
    static bool isFocused();
    static void SetFocused(bool focused);
    /// True when no window or sound device is used.
    static bool isHeadless();
    static void SetHeadless(bool headless);
    static RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }
    static bool isMobilePlatform() { return false; }
};

}  // namespace engine
