/*
 * Each overload passes the slot string unchanged to AndroidActivity::Call as the method name; only
 * the one-argument form logs first.
 */
#include "src/flow/open_ad.h"

#include "engine/core/log.h"
#include "src/flow/android_activity.h"

namespace bw {

void OpenAD::ShowInterstitial(const std::string& slot) {
    engine::Log::Info(slot + " 播放广告");
    AndroidActivity::Call(slot);
}

void OpenAD::ShowInterstitial(const std::string& slot, bool) {
    AndroidActivity::Call(slot);
}

void OpenAD::ShowInterstitial(const std::string& slot, bool, bool) {
    AndroidActivity::Call(slot);
}

}  // namespace bw
