#pragma once
#include <string>

#include "src/core/singleton.h"

namespace bw {

/// The interstitial facade: an advertisement is requested by calling the activity method named after its
/// slot.
class OpenAD : public Singleton2<OpenAD> {
public:
    /// Logs slot + " 播放广告" and requests it.
    void ShowInterstitial(const std::string& slot);
    /// The same request without the log; the flags are the activity's business and change nothing here.
    void ShowInterstitial(const std::string& slot, bool banner);
    void ShowInterstitial(const std::string& slot, bool banner, bool noMask);

private:
    friend class Singleton2<OpenAD>;
    OpenAD() = default;
};

}  // namespace bw
