/*
 * Highlights the link under the pointer and opens links on click. The enter and exit events switch
 * hovering on and off, and while it is on LateUpdate finds the link under the pointer each frame.
 * Darken saves a link's colour by id before tinting it, and Restore puts that colour back and
 * forgets it.
 */
#include "src/ui/basic_glim_link.h"

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/platform/url.h"
#include "engine/render/gui.h"
#include "engine/render/screen.h"
#include "engine/ui/text.h"
#include "src/ui/ui_settings.h"

namespace bw {

void BasicGlimLink::Awake() {
    text = GetComponent<engine::LinkedText>();
    if (text) text->color = BasicUI::UISettings::BasicTextColor();
}

// Parses the current text on each call. A bad index gives an empty id, which Darken refuses and
// Restore finds no saved colour for.
std::string BasicGlimLink::LinkId(int index) const {
    if (!text || index < 0) return {};
    const auto links = engine::RichText::Parse(text->text, text->supportRichText).links;
    return index < int(links.size()) ? links[size_t(index)].id : std::string();
}

int BasicGlimLink::FindLink(engine::Vector2 screenPoint) const {
    if (!text) return -1;
    const std::string id = text->LinkAt(screenPoint);
    if (id.empty()) return -1;
    const auto links = engine::RichText::Parse(text->text, text->supportRichText).links;
    // Links sharing an id resolve to the first of them, so moving between two such links does not
    // count as a change.
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i].id == id) return int(i);
    return -1;
}

void BasicGlimLink::Darken(int index) {
    const std::string id = LinkId(index);
    if (id.empty()) return;
    const engine::Color original = text->LinkColor(id);
    originalColors_[id] = original;
    engine::Color dark = original;
    // Only red, green and blue are scaled, so 0.8 becomes 0.6 while alpha stays.
    for (int c = 0; c < 3; ++c) dark[c] = engine::Mathf::Clamp01(original[c] * kHoverTint);
    text->SetLinkColor(id, dark);
}

void BasicGlimLink::Restore(int index) {
    const std::string id = LinkId(index);
    auto it = originalColors_.find(id);
    if (it == originalColors_.end()) return;
    text->SetLinkColor(id, it->second);
    originalColors_.erase(it);
}

void BasicGlimLink::LateUpdate() {
    if (!isHoveringObject || !text) return;
    const engine::Vector2 gui = engine::Gui::pointerPosition();
    // Flips y from top-based to bottom-based: on a screen 1080 high, 100 becomes 980.
    const int n = FindLink({gui.x, float(engine::Screen::height()) - gui.y});
    if (m_selectedLink != -1 && n != m_selectedLink) {
        Restore(m_selectedLink);
        m_selectedLink = -1;
    }
    // Darkens on a change only; doing it every frame would save the dark colour as the original
    // and tint it again.
    if (n != -1 && n != m_selectedLink) {
        m_selectedLink = n;
        Darken(n);
    }
}

void BasicGlimLink::OnPointerClick(engine::PointerEventData& e) {
    if (!text) return;
    const std::string id = text->LinkAt(e.position);
    if (!id.empty()) engine::Url::Open(id);
}

void BasicGlimLink::OnPointerEnter(engine::PointerEventData&) {
    isHoveringObject = true;
}
void BasicGlimLink::OnPointerExit(engine::PointerEventData&) {
    isHoveringObject = false;
    // Leaving the text puts the hovered link back too; otherwise it would stay dark until the next hover.
    if (m_selectedLink != -1) Restore(m_selectedLink);
    m_selectedLink = -1;
}
void BasicGlimLink::OnCloned(const engine::CloneMap& map) {
    text = map.Remap(text);
}

}  // namespace bw
