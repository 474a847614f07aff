/*
 * Wires each non-empty button reference to its group's interstitial slot.
 */
#include "src/flow/button_open_ad.h"

#include "src/flow/open_ad.h"

namespace bw {

void ButtonOpenAD::Awake() {
    for (const Buttons& entry : buttons)
        for (const auto& button : entry.button)
            if (button) {
                // The listener owns this copy, so later edits to buttons don't affect it.
                std::string slot = entry.ysNames;
                button->onClick.AddListener([slot] { OpenAD::Instance().ShowInterstitial(slot); });
            }
}

}  // namespace bw
