#pragma once
#include <map>
#include <string>

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/ui/event_system.h"

namespace engine {
class LinkedText;
}

namespace bw {

/// A text with links: the link under the pointer is darkened while hovered, a click opens its id through
/// the toolkit's Url (http and https only). Link texts are authored content, never player or peer text.
/// Each link's own colour is kept when it is darkened and put back when the pointer leaves it, so repeated
/// hovers never drift.
class BasicGlimLink : public engine::Cloneable<BasicGlimLink>,
                      public engine::IPointerClickHandler,
                      public engine::IPointerEnterHandler,
                      public engine::IPointerExitHandler {
public:
    static constexpr float kHoverTint = 0.75f;

    engine::Ref<engine::LinkedText> text;
    bool isHoveringObject = false;
    /// The link shown as hovered, -1 for none.
    int m_selectedLink = -1;

    /// Index of the link under a screen point, -1 for none.
    int FindLink(engine::Vector2 screenPoint) const;

    void Awake() override;
    void LateUpdate() override;
    void OnPointerClick(engine::PointerEventData& e) override;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
    void OnCloned(const engine::CloneMap& map) override;

private:
    std::string LinkId(int index) const;
    void Darken(int index);
    void Restore(int index);
    std::map<std::string, engine::Color> originalColors_;
};

}  // namespace bw
