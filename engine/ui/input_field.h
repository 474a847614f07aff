#pragma once
#include <functional>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"

namespace engine {

class Text;

/// Where cut/copy/paste go. In memory until the platform layer installs the system clipboard.
struct UiClipboard {
    static inline std::function<std::string()> get;
    static inline std::function<void(const std::string&)> set;
    static std::string Get();
    static void Set(const std::string& text);
};

/// Starts and stops the system's text input (and places its IME box). The default drives SDL when its
/// video is up; tests count the calls.
struct UiTextInput {
    static void Start(const Rect& screenCaret);
    static void Stop();
    static bool active() { return active_; }
    static Rect caretRect() { return caret_; }

private:
    static inline bool active_ = false;
    static inline Rect caret_;
};

/// A one-line text box. Focus (select, click) starts text input with the IME box at the caret; leaving
/// stops it and ends the edit. Text is UTF-8 (invalid bytes become U+FFFD), limited to characterLimit
/// UTF-16 units (0: none) and filtered by the content type. The IME's composition is shown at the caret
/// but is not part of the text until committed. onValueChanged runs only when the text really changes;
/// Enter submits (onSubmit, then onEndEdit), Escape puts back the text from before the edit.
class InputField : public Cloneable<InputField, Selectable>,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ITextInputHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber };
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    Color caretColor{0.9f, 0.9f, 0.9f, 1};
    Color selectionColor{0.66f, 0.8f, 1.0f, 0.5f};
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onSubmit;
    UiEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(std::string_view t) { Assign(t, true); }
    void SetTextWithoutNotify(std::string_view t) { Assign(t, false); }

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    /// Caret and selection in characters (code points); the selection runs between anchor and caret.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int p);
    int selectionAnchor() const { return anchor_; }
    void SelectAll();
    std::string selectedText() const;
    /// The IME text being composed (not part of text()).
    const std::string& compositionString() const { return composition_; }
    /// What the text component shows: the text with the composition at the caret.
    std::string shownText() const;

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnMove(AxisEventData& e) override;
    void OnTextInput(const UiTextEvent& e) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnCloned(const CloneMap& map) override;

protected:
    /// Shows markup in the text as markup (the rich-text variant).
    virtual bool richText() const { return false; }

private:
    void Assign(std::string_view t, bool notify);
    void Insert(std::u32string_view chars);
    void DeleteSelection();
    bool Accepts(char32_t c, const std::u32string& before, size_t at) const;
    void Changed();
    void Refresh();
    Rect CaretScreenRect() const;

    std::u32string chars_;
    std::string text_;
    std::string composition_;
    std::string original_;
    int caret_ = 0, anchor_ = 0;
    bool focused_ = false;
};

/// The same field showing its text's colour tags as colour.
class RichInputField : public Cloneable<RichInputField, InputField> {
protected:
    bool richText() const override { return true; }
};

/// Draws an input field's caret and selection (added beside the field's background by the field).
class InputFieldCaret : public Cloneable<InputFieldCaret, Graphic> {
public:
    InputFieldCaret() { raycastTarget = false; }
    void Draw(UiPainter& painter) override;
};

}  // namespace engine
