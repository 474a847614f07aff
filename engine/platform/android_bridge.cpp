/*
 * Records every call and hands it to the installed callback, whose string becomes the answer.
 * Text, number and plain calls share one dispatcher. Answers that arrive later take the other
 * direction: they go by object name to that object's receivers. The state is one function-local
 * static without a lock, so calls from several threads need outside ordering.
 */
#include "engine/platform/android_bridge.h"

#include <string>

#include "engine/core/game_object.h"

namespace engine {

namespace {
struct BridgeState {
    std::vector<std::string> calls;
    std::vector<AndroidBridge::CallRecord> log;
    AndroidBridge::Activity activity;
};
BridgeState& S() {
    static BridgeState s;
    return s;
}

std::string Dispatch(const std::string& method, const std::vector<std::string>& args) {
    // Recorded before the activity is looked up, so a call that throws or has no activity still
    // shows in the log.
    S().calls.push_back(method);
    S().log.push_back({method, args});
    if (!S().activity) return AndroidBridge::kUnknown;
    // Copied: the activity may replace itself while it answers.
    AndroidBridge::Activity activity = S().activity;
    return activity(method, args);
}
}  // namespace

std::string AndroidBridge::CallString(const std::string& method, const std::vector<std::string>& args) {
    return Dispatch(method, args);
}

int AndroidBridge::CallInt(const std::string& method, const std::vector<std::string>& args) {
    const std::string answer = Dispatch(method, args);
    try {
        size_t used = 0;
        // stoi stops at the first character that is not part of the number, so the used length
        // must match: "12" gives 12, "12ms" gives -1. Empty and out-of-range answers throw and
        // also give -1. An exception from the activity itself passes through, as Dispatch runs
        // outside the try.
        const int value = std::stoi(answer, &used);
        return used == answer.size() ? value : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

void AndroidBridge::Call(const std::string& method, const std::vector<std::string>& args) {
    Dispatch(method, args);
}

const std::vector<std::string>& AndroidBridge::calls() {
    return S().calls;
}

const std::vector<AndroidBridge::CallRecord>& AndroidBridge::callLog() {
    return S().log;
}

void AndroidBridge::ClearCalls() {
    S().calls.clear();
    S().log.clear();
}

void AndroidBridge::SetActivity(Activity activity) {
    S().activity = std::move(activity);
}

bool AndroidBridge::SendMessage(const std::string& objectName, const std::string& method,
                                const std::string& value) {
    GameObject* target = GameObject::Find(objectName);
    if (!target) return false;
    for (auto* receiver : target->GetComponents<IAndroidMessageReceiver>())
        if (receiver->OnAndroidMessage(method, value)) return true;
    return false;
}

}  // namespace engine
