#include "engine/platform/android_bridge.h"

namespace engine {

namespace {
std::vector<std::string>& Calls() {
    static std::vector<std::string> c;
    return c;
}
}  // namespace

std::string AndroidBridge::CallString(const std::string& method, const std::vector<std::string>&) {
    Calls().push_back(method);
    return kUnknown;
}

int AndroidBridge::CallInt(const std::string& method, const std::vector<std::string>&) {
    Calls().push_back(method);
    return -1;
}

void AndroidBridge::Call(const std::string& method, const std::vector<std::string>&) {
    Calls().push_back(method);
}

const std::vector<std::string>& AndroidBridge::calls() {
    return Calls();
}

}  // namespace engine
