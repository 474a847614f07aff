#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

/// A component that takes the activity's answers. The activity addresses an answer to an object by name and
/// a method by name with one string argument; the component says whether it has that method.
class IAndroidMessageReceiver {
public:
    virtual ~IAndroidMessageReceiver() = default;
    virtual bool OnAndroidMessage(const std::string& method, const std::string& value) = 0;
};

/// The desktop stand-in for the Android activity the game can call into by method name. With no activity
/// installed nothing is called and every query answers "-1" (the game's "unknown"); every call is recorded
/// for tests and logs. A test (or a desktop tool) installs an activity to answer calls and may throw from it
/// the way the real bridge raises errors.
struct AndroidBridge {
    static constexpr const char* kUnknown = "-1";

    /// What a call did: the method and its string arguments.
    struct CallRecord {
        std::string method;
        std::vector<std::string> args;
    };
    /// Answers a call; the return value is the query's answer (ignored for plain calls).
    using Activity =
        std::function<std::string(const std::string& method, const std::vector<std::string>& args)>;

    static bool isAvailable() { return false; }
    static std::string CallString(const std::string& method, const std::vector<std::string>& args = {});
    static int CallInt(const std::string& method, const std::vector<std::string>& args = {});
    static void Call(const std::string& method, const std::vector<std::string>& args = {});
    /// Method names of every call so far.
    static const std::vector<std::string>& calls();
    /// Every call with its arguments since the last ClearCalls.
    static const std::vector<CallRecord>& callLog();
    static void ClearCalls();

    /// Installs the activity that answers calls (empty: the "-1" stand-in).
    static void SetActivity(Activity activity);
    /// Delivers an answer the way the runtime does: to the first active object named objectName, to each of
    /// its receivers until one has method. False when no object or method took it.
    static bool SendMessage(const std::string& objectName, const std::string& method,
                            const std::string& value);
};

}  // namespace engine
