/*
 * Asks the activity about a button on every enable, then lets the subclass wire it. A reply whose
 * method name matches the callback goes through Answer, which hides the object or passes the value
 * to Shown.
 */
#include "src/flow/activity_buttons.h"

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "src/flow/android_activity.h"

namespace bw {

void ActivityButton::OnEnable() {
    AndroidActivity::Call(query_, {gameObject()->name(), callback_, TestValue});
    Wire();
}

bool ActivityButton::OnAndroidMessage(const std::string& method, const std::string& value) {
    if (method != callback_) return false;
    Answer(value);
    return true;
}

void ActivityButton::Answer(const std::string& value) {
    if (value == engine::AndroidBridge::kUnknown) {
        engine::Log::Info("隐藏" + gameObject()->name());
        gameObject()->SetActive(false);
        return;
    }
    Shown(value);
}

void EmailManager::Wire() {
    if (auto* button = gameObject()->GetComponent<engine::Button>()) button->SetEnabled(false);
}

void EmailManager::Shown(const std::string& value) {
    if (EmailNum) EmailNum->text = "客服邮箱：" + value + kMailDomain;
}

void ActivityLinkButton::Wire() {
    // Wire runs on every enable; without this flag a second enable would add a second listener,
    // and one click would call the activity twice.
    if (FirstEnable) return;
    FirstEnable = true;
    auto* button = gameObject()->GetComponent<engine::Button>();
    if (!button) return;
    std::string action = action_;
    button->onClick.AddListener([action] { AndroidActivity::Call(action); });
}

}  // namespace bw
