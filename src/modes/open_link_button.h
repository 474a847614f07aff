#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
}

namespace bw {

/// Opens a web address when its button is clicked. A store link opens nothing (no store on this platform).
class OpenLinkButton : public engine::Cloneable<OpenLinkButton> {
public:
    /// Authored.
    std::string link;
    bool storeLink = false;
    /// The button on the same object, taken when created.
    engine::Ref<engine::Button> button;

    void OpenLink();
    void Awake() override;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace bw
