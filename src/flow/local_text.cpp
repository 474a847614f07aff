/*
 * Replaces an object's texts with their table entries, once, in Awake. Both classes first call
 * TakeTexts, which copies the current language and finds the text components, then pass a key to
 * Lookup. A language change after that does not reach texts already filled.
 */
#include "src/flow/local_text.h"

#include "src/flow/json_data_manager.h"

namespace bw {

namespace {
constexpr int kScene = 0;

// The classic text is a Text that is not one of its rich kinds.
engine::Text* ClassicText(const engine::GameObject& object) {
    // LinkedText is itself a Text, so a plain component search could return the rich one.
    for (auto* text : object.GetComponents<engine::Text>())
        if (!dynamic_cast<engine::LinkedText*>(text)) return text;
    return nullptr;
}
}  // namespace

const std::string* LocalText::Lookup(const std::string& key) const {
    const auto* texts = JsonDataManager::Instance().FindLocalizationText(key, kScene);
    const size_t index = isChinesization ? 0 : 1;
    // An entry may list fewer languages than needed: with one text, index 1 counts as missing.
    if (!texts || texts->size() <= index) return nullptr;
    return &(*texts)[index];
}

void LocalText::TakeTexts() {
    isChinesization = CommonConst::Instance().isChinesization;
    textName = gameObject()->name();
    localText = engine::Ref<engine::Text>(ClassicText(*gameObject()));
    localTextMeshUI = engine::Ref<engine::LinkedText>(gameObject()->GetComponent<engine::LinkedText>());
    localTextMesh = engine::Ref<engine::TextMesh>(gameObject()->GetComponent<engine::TextMesh>());
}

void LocalText::Awake() {
    TakeTexts();
    if (const std::string* text = Lookup(textName)) {
        if (localText) localText->text = *text;
        if (localTextMeshUI) localTextMeshUI->text = *text;
        if (localTextMesh) localTextMesh->SetText(*text);
    }
}

void LocalText2::Awake() {
    TakeTexts();
    if (localText) {
        // Collected before the next line can replace the text, which is the key.
        xx += localText->text + "\n";
        if (const std::string* text = Lookup(localText->text)) localText->text = *text;
    }
    if (localTextMeshUI)
        if (const std::string* text = Lookup(localTextMeshUI->text)) localTextMeshUI->text = *text;
    if (localTextMesh)
        if (const std::string* text = Lookup(localTextMesh->text())) localTextMesh->SetText(*text);
}

}  // namespace bw
