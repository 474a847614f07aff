/*
 * Forwards named calls to the Android bridge and turns exceptions into log lines, so callers need
 * no handling.
 */
#include "src/flow/android_activity.h"

#include <exception>

#include "engine/core/log.h"
#include "engine/platform/android_bridge.h"

namespace bw::AndroidActivity {

void Call(const std::string& method, const std::vector<std::string>& args) {
    try {
        engine::AndroidBridge::Call(method, args);
    } catch (const std::exception& e) {
        engine::Log::Info("Android call " + method + " failed: " + e.what());
    } catch (...) {
        // A throw outside std::exception carries no text to log.
        engine::Log::Info("Android call " + method + " failed");
    }
}

}  // namespace bw::AndroidActivity
