#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/platform/android_bridge.h"
#include "engine/ui/text.h"

namespace bw {

/// A button whose visibility the hosting activity decides. When enabled it sends the activity its query with
/// three strings (its object's name, its callback's name, TestValue); the activity answers through that
/// callback: "-1" hides the object, anything else leaves it shown. Without an answer the button stays as the
/// scene placed it.
class ActivityButton : public engine::Component, public engine::IAndroidMessageReceiver {
public:
    /// Sent as the third argument (a test activity may echo it back).
    std::string TestValue = engine::AndroidBridge::kUnknown;

    void OnEnable() override;
    bool OnAndroidMessage(const std::string& method, const std::string& value) override;

    /// The activity's answer.
    void Answer(const std::string& value);

protected:
    ActivityButton(const char* query, const char* callback) : query_(query), callback_(callback) {}
    /// After the query on every enable.
    virtual void Wire() {}
    /// An answer other than "-1".
    virtual void Shown(const std::string&) {}

private:
    const char* query_;
    const char* callback_;
};

/// The support address: its button does nothing; a shown answer writes the address into EmailNum.
class EmailManager : public ActivityButton {
public:
    /// The build's mail host appended to the answered user name.
    static constexpr const char* kMailDomain = "@bladework-game.com";

    EmailManager() : ActivityButton("SetEmail", "setEmail") {}
    engine::Ref<engine::Text> EmailNum;

    void setEmail(const std::string& value) { Answer(value); }

protected:
    void Wire() override;
    void Shown(const std::string& value) override;
};

/// A button whose click calls an activity method without arguments; wired on its first enable.
class ActivityLinkButton : public ActivityButton {
public:
    /// Whether the button has been wired.
    bool FirstEnable = false;

protected:
    ActivityLinkButton(const char* query, const char* callback, const char* action)
        : ActivityButton(query, callback), action_(action) {}
    void Wire() override;

private:
    const char* action_;
};

class MoreGameManager : public ActivityLinkButton {
public:
    MoreGameManager() : ActivityLinkButton("SetMoreGame", "setMoreGame", "MoreGame") {}
    void setMoreGame(const std::string& value) { Answer(value); }
};

class PolicyManager : public ActivityLinkButton {
public:
    PolicyManager() : ActivityLinkButton("SetPolicy", "setPolicy", "Policy") {}
    void setPolicy(const std::string& value) { Answer(value); }
};

/// Account deletion.
class ZhuxiaoManager : public ActivityLinkButton {
public:
    ZhuxiaoManager() : ActivityLinkButton("SetZhuxiao", "setZhuxiao", "Zhuxiao") {}
    void setZhuxiao(const std::string& value) { Answer(value); }
};

}  // namespace bw
