#pragma once
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/button.h"

namespace bw {

/// One group of buttons that request the same interstitial.
struct Buttons {
    /// The interstitial slot.
    std::string ysNames;
    /// Kept for the activity's forms; not used.
    bool mask = false;
    bool showBanner = false;
    std::vector<engine::Ref<engine::Button>> button;
};

/// Makes every listed button request its group's interstitial when clicked (wired when created).
class ButtonOpenAD : public engine::Component {
public:
    std::vector<Buttons> buttons;

    void Awake() override;
};

}  // namespace bw
