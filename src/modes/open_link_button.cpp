/*
 * Connects a click on the object's button to opening the authored link.
 */
#include "src/modes/open_link_button.h"

#include "engine/core/object.h"
#include "engine/platform/url.h"
#include "engine/ui/button.h"

namespace bw {

void OpenLinkButton::OpenLink() {
    if (storeLink || link.empty()) return;
    engine::Url::Open(link);
}

void OpenLinkButton::Awake() {
    button = GetComponent<engine::Button>();
    if (engine::Button* b = button.get())
        b->onClick.AddListener([self = engine::Ref<OpenLinkButton>(this)] {
            // The listener can outlive this component, so the reference is tested on each click.
            if (self) self->OpenLink();
        });
}

void OpenLinkButton::OnCloned(const engine::CloneMap& map) {
    // Points the clone at its own button.
    button = map.Remap(button);
}

}  // namespace bw
