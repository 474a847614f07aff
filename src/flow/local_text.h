#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/text.h"
#include "src/core/singleton.h"

namespace bw {

/// Which language the mobile screens show.
class CommonConst : public Singleton2<CommonConst> {
public:
    /// Chinese (the table's index 0) rather than the other language (index 1).
    bool isChinesization = true;

private:
    friend class Singleton2<CommonConst>;
    CommonConst() = default;
};

/// Fills its object's texts from the mobile text table (scene 0) when created, keyed by the object's name.
/// The classic text is a plain engine::Text, the rich UI text a LinkedText, the rich world text a TextMesh;
/// any may be absent. A name the table lacks leaves the text as it is.
class LocalText : public engine::Component {
public:
    engine::Ref<engine::Text> localText;
    engine::Ref<engine::LinkedText> localTextMeshUI;
    engine::Ref<engine::TextMesh> localTextMesh;
    std::string textName;
    bool isChinesization = true;
    bool isTextScal = false;

    void Awake() override;

    void UpdataUILabel() {}
    void TextScal() {}

protected:
    /// The text of key in the current language; null when the table lacks it (or that language).
    const std::string* Lookup(const std::string& key) const;
    void TakeTexts();
};

/// The same, but each text's key is its own current text; the classic text's key is also collected in xx.
class LocalText2 : public LocalText {
public:
    /// Every classic text key seen, each followed by "\n" (a list for whoever authors the table).
    static inline std::string xx;

    void Awake() override;
};

}  // namespace bw
