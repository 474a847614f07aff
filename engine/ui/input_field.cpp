/*
 * Edits a line of text held twice: chars_ as code points, which caret_ and anchor_ index, and
 * text_ as its UTF-8 copy for callers. Focus opens the edit, stores the text for Escape and starts
 * system text input; from then on OnTextInput turns events into changes of chars_. Edits that
 * alter the text end in Changed, which rebuilds text_, calls Refresh to update the visible text,
 * placeholder and IME box, and then tells the listeners. A composition stays outside chars_ and is
 * merged in only for display. The caret component reads this state back when it draws, using the
 * same character layout as the IME box.
 */
#include "engine/ui/input_field.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace engine {

namespace {
// A function-local static is built on first use, so the fallback works even when called during
// static initialisation.
std::string& MemoryClipboard() {
    static std::string s;
    return s;
}
}  // namespace

// Get and Set each test their own hook, so install both together: with only set installed, a paste
// would still read the in-memory string.
std::string UiClipboard::Get() {
    return get ? get() : MemoryClipboard();
}

void UiClipboard::Set(const std::string& text) {
    if (set)
        set(text);
    else
        MemoryClipboard() = text;
}

void UiTextInput::Start(const Rect& caret) {
    active_ = true;
    caret_ = caret;
    // The flag and rectangle above are stored even without video, so active() and caretRect() also
    // answer in a headless run.
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        // SDL wants the box in window coordinates, y down.
        SDL_Rect r{int(caret.x), int(UiPainter::ToGui(caret).y), std::max(int(caret.width), 1),
                   std::max(int(caret.height), 1)};
        SDL_SetTextInputRect(&r);
        SDL_StartTextInput();
    }
}

void UiTextInput::Stop() {
    active_ = false;
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_StopTextInput();
}

void InputField::Awake() {
    Selectable::Awake();
    // The check keeps a field that already carries a caret, such as a cloned one, from getting a
    // second.
    if (!GetComponent<InputFieldCaret>()) gameObject()->AddComponent<InputFieldCaret>();
}

void InputField::OnCloned(const CloneMap& map) {
    Selectable::OnCloned(map);
    // References into the copied hierarchy have to go through the map, or the clone would drive
    // the text and placeholder of its source.
    textComponent = map.Remap(textComponent);
    placeholder = map.Remap(placeholder);
    targetGraphic = map.Remap(targetGraphic);
}

// Filters t as if it were typed from the start, each character judged against those already kept.
// For IntegerNumber "1-2a3" becomes "123": the minus is not at position 0 and the letter is
// refused.
void InputField::Assign(std::string_view t, bool notify) {
    std::u32string next = utf8::Decode(t);
    // Code beyond the limit or the content type is cut, as typing would have been refused.
    std::u32string kept;
    for (char32_t c : next) {
        if (c == U'\n' || c == U'\r') continue;
        if (!Accepts(c, kept, kept.size())) continue;
        // Characters above 0xFFFF count as two UTF-16 units. With a limit of 3, "ab" plus an emoji
        // would need 4, so the loop stops there and drops the rest, even a later character that
        // would fit.
        if (characterLimit > 0 && utf8::Utf16Length(kept) + (c > 0xFFFF ? 2 : 1) > size_t(characterLimit))
            break;
        kept.push_back(c);
    }
    // The filtered result is compared, so input that reduces to the current text moves no caret
    // and notifies nobody.
    if (kept == chars_) return;
    chars_ = std::move(kept);
    text_ = utf8::Encode(chars_);
    // Both positions must be within the new length before Refresh, which inserts the composition
    // at caret_; a position past the end would make that insert throw.
    caret_ = std::min(caret_, int(chars_.size()));
    anchor_ = std::min(anchor_, int(chars_.size()));
    Refresh();
    if (notify) onValueChanged.Invoke(text_);
}

// Judges c for insertion at index at of before, which does not yet contain c. Partial numbers such
// as "-" or "." pass, so code that parses the text must cope with them.
bool InputField::Accepts(char32_t c, const std::u32string& before, size_t at) const {
    if (c < 0x20 || c == 0x7F) return false;
    switch (contentType) {
        case ContentType::Standard:
            return true;
        case ContentType::IntegerNumber:
            // No digit may go in front of a leading minus: typing 3 at the start of "-5" would
            // give "3-5".
            if (c >= U'0' && c <= U'9') return !(at == 0 && !before.empty() && before[0] == U'-');
            return c == U'-' && at == 0 && (before.empty() || before[0] != U'-');
        case ContentType::DecimalNumber:
            if (c >= U'0' && c <= U'9') return !(at == 0 && !before.empty() && before[0] == U'-');
            if (c == U'-') return at == 0 && (before.empty() || before[0] != U'-');
            return c == U'.' && before.find(U'.') == std::u32string::npos;
    }
    return false;
}

// Expects chars_ to be edited already. text_ is rebuilt first because Refresh and the listeners
// both read it.
void InputField::Changed() {
    text_ = utf8::Encode(chars_);
    Refresh();
    onValueChanged.Invoke(text_);
}

// Touches only chars_ and the positions, so the caller must follow with Changed. With anchor 4 and
// caret 1 it erases indices 1 to 3 and leaves both at 1.
void InputField::DeleteSelection() {
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    chars_.erase(size_t(a), size_t(b - a));
    caret_ = anchor_ = a;
}

void InputField::Insert(std::u32string_view in) {
    const bool hadSelection = anchor_ != caret_;
    if (hadSelection) DeleteSelection();
    bool any = false;
    for (char32_t c : in) {
        // The selection is gone by now, so it neither uses up the limit nor blocks a new minus or
        // point. A refused character is skipped and the rest of a paste still goes in.
        if (!Accepts(c, chars_, size_t(caret_))) continue;
        if (characterLimit > 0 && utf8::Utf16Length(chars_) + (c > 0xFFFF ? 2 : 1) > size_t(characterLimit))
            break;
        chars_.insert(chars_.begin() + caret_, c);
        ++caret_;
        any = true;
    }
    anchor_ = caret_;
    // Removing the selection is itself a change, even if no new character was accepted.
    if (any || hadSelection) Changed();
}

void InputField::SetCaretPosition(int p) {
    caret_ = anchor_ = std::clamp(p, 0, int(chars_.size()));
}

// Does not refresh: the SelectAll key does so itself, and ActivateInputField places the IME box
// afterwards.
void InputField::SelectAll() {
    anchor_ = 0;
    caret_ = int(chars_.size());
}

std::string InputField::selectedText() const {
    const int a = std::min(anchor_, caret_), b = std::max(anchor_, caret_);
    return utf8::Encode(std::u32string_view(chars_).substr(size_t(a), size_t(b - a)));
}

// With "ab", the caret at 1 and "x" being composed, this returns "axb" while text_ stays "ab".
std::string InputField::shownText() const {
    if (composition_.empty()) return text_;
    std::u32string s = chars_;
    const std::u32string comp = utf8::Decode(composition_);
    s.insert(size_t(caret_), comp);
    return utf8::Encode(s);
}

void InputField::ActivateInputField() {
    if (!IsInteractable() || !isActiveAndEnabled()) return;
    // Click, select and submit all lead here. A second call during an edit would overwrite
    // original_, which Escape needs, and select everything again.
    if (focused_) return;
    focused_ = true;
    original_ = text_;
    SelectAll();
    UiTextInput::Start(CaretScreenRect());
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first, so Refresh below does not start text input again and a listener that calls
    // back in returns at once.
    focused_ = false;
    composition_.clear();
    anchor_ = caret_;
    UiTextInput::Stop();
    Refresh();
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    ActivateInputField();
}

void InputField::OnSubmit(BaseEventData&) {
    if (!focused_) ActivateInputField();
}

void InputField::OnSelect(BaseEventData& e) {
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e) {
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnMove(AxisEventData& e) {
    // While editing, left and right move the caret, not the selection of controls.
    if (focused_ && (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)) return;
    Selectable::OnMove(e);
}

void InputField::OnDisable() {
    // Ends the edit, onEndEdit included, so system text input does not stay on for a disabled
    // field.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnTextInput(const UiTextEvent& e) {
    if (!focused_) return;
    switch (e.kind) {
        case UiTextEvent::Kind::Text:
            // Cleared before Insert, whose refresh would otherwise show the composed text beside
            // the committed text.
            composition_.clear();
            Insert(utf8::Decode(e.text));
            break;
        case UiTextEvent::Kind::Composition:
            // Composed text skips the content filter and the limit; both apply once it is
            // committed as Text.
            composition_ = utf8::Sanitize(e.text);
            Refresh();
            break;
        case UiTextEvent::Kind::Key: {
            const int n = int(chars_.size());
            switch (e.key) {
                case UiKey::Backspace:
                    // A selection is deleted as a whole. Otherwise the caret steps back first and
                    // the character it passed goes: in "abc" with the caret at 2, "b" is removed
                    // and the caret ends at 1.
                    if (anchor_ != caret_)
                        DeleteSelection(), Changed();
                    else if (caret_ > 0)
                        chars_.erase(size_t(--caret_), 1), anchor_ = caret_, Changed();
                    break;
                case UiKey::Delete:
                    if (anchor_ != caret_)
                        DeleteSelection(), Changed();
                    else if (caret_ < n)
                        chars_.erase(size_t(caret_), 1), Changed();
                    break;
                case UiKey::Left:
                case UiKey::Right:
                case UiKey::Home:
                case UiKey::End: {
                    int to = e.key == UiKey::Left    ? caret_ - 1
                             : e.key == UiKey::Right ? caret_ + 1
                             : e.key == UiKey::Home  ? 0
                                                     : n;
                    // Without shift an arrow collapses a selection to its side.
                    if (!e.shift && anchor_ != caret_ && (e.key == UiKey::Left || e.key == UiKey::Right))
                        to = e.key == UiKey::Left ? std::min(anchor_, caret_) : std::max(anchor_, caret_);
                    // Left at the start gives -1 and Right at the end gives n + 1; the clamp holds
                    // both in range. With shift the anchor stays put, which extends the selection.
                    caret_ = std::clamp(to, 0, n);
                    if (!e.shift) anchor_ = caret_;
                    Refresh();
                    break;
                }
                case UiKey::SelectAll:
                    SelectAll();
                    Refresh();
                    break;
                case UiKey::Copy:
                    if (anchor_ != caret_) UiClipboard::Set(selectedText());
                    break;
                case UiKey::Cut:
                    // The copy has to come first, since selectedText reads the range that
                    // DeleteSelection erases.
                    if (anchor_ != caret_) UiClipboard::Set(selectedText()), DeleteSelection(), Changed();
                    break;
                case UiKey::Paste:
                    Insert(utf8::Decode(UiClipboard::Get()));
                    break;
                case UiKey::Enter:
                    // Listeners run while the field is still focused. If one deactivates it, the
                    // call below does nothing, so onEndEdit is not repeated.
                    onSubmit.Invoke(text_);
                    DeactivateInputField();
                    break;
                case UiKey::Escape: {
                    // SetText notifies only on a difference, so Escape without edits runs just
                    // onEndEdit.
                    const std::string back = original_;
                    SetText(back);
                    DeactivateInputField();
                    break;
                }
                case UiKey::None:
                    break;
            }
            break;
        }
    }
}

void InputField::Refresh() {
    if (Text* t = textComponent.get()) {
        t->supportRichText = richText();
        t->text = shownText();
    }
    if (Graphic* p = placeholder.get()) p->SetEnabled(text_.empty() && composition_.empty());
    // Calling Start again moves the IME box along with the caret; the test keeps a finished edit
    // from reopening text input.
    if (focused_ && UiTextInput::active()) UiTextInput::Start(CaretScreenRect());
}

void InputField::Update() {
    Selectable::Update();
    // Catches a text component changed from outside, and a composition that was cleared by a
    // commit in which no character was accepted.
    if (Text* t = textComponent.get(); t && t->text != shownText()) Refresh();
    if (Graphic* p = placeholder.get(); p && p->enabled() != (text_.empty() && composition_.empty()))
        Refresh();
}

Rect InputField::CaretScreenRect() const {
    const Text* t = textComponent.get();
    if (!t || !t->rectTransform()) {
        const RectTransform* rt = GetComponent<RectTransform>();
        return rt ? rt->screenRect() : Rect();
    }
    std::u32string shown = chars_;
    const std::u32string comp = utf8::Decode(composition_);
    shown.insert(size_t(caret_), comp);
    const Text::Placed p = t->PlaceChars(shown);
    // The caret sits after the composition: caret 2 with 3 composed characters uses stop 5. The
    // index is held to the last stop.
    const size_t at = std::min(size_t(caret_) + comp.size(), p.layout.stops.size() - 1);
    const auto stop = p.layout.stops[at];
    const float x = p.topLeft.x + (p.lineShift.empty() ? 0 : p.lineShift[size_t(stop.line)]) + stop.x;
    const float top = p.topLeft.y - float(stop.line) * p.layout.lineHeight;
    return Rect(x, top - p.layout.lineHeight, 2, p.layout.lineHeight);
}

void InputFieldCaret::Draw(UiPainter& painter) {
    const InputField* f = GetComponent<InputField>();
    if (!f || !f->isFocused()) return;
    const Text* t = f->textComponent.get();
    if (!t || !t->rectTransform()) return;
    const Text::Placed p = t->PlaceChars(utf8::Decode(f->shownText()));
    // Zero-width box at a character index of the shown text, composition included, by the same
    // arithmetic as CaretScreenRect.
    auto stopRect = [&](int index) {
        const size_t at = std::min(size_t(std::max(index, 0)), p.layout.stops.size() - 1);
        const auto s = p.layout.stops[at];
        const float x = p.topLeft.x + (p.lineShift.empty() ? 0 : p.lineShift[size_t(s.line)]) + s.x;
        const float top = p.topLeft.y - float(s.line) * p.layout.lineHeight;
        return Rect(x, top - p.layout.lineHeight, 0, p.layout.lineHeight);
    };
    // Counted in code points, because caret positions and stops are too; the byte length would
    // overshoot on non-ASCII text.
    const int comp = int(utf8::Decode(f->compositionString()).size());
    if (comp > 0) {
        // The composition is underlined where it sits.
        const Rect a = stopRect(f->caretPosition()), b = stopRect(f->caretPosition() + comp);
        painter.Fill(Rect(a.x, a.y + 1, b.x - a.x, 2), f->caretColor);
    }
    if (f->selectionAnchor() != f->caretPosition()) {
        const Rect a = stopRect(std::min(f->selectionAnchor(), f->caretPosition()));
        const Rect b = stopRect(std::max(f->selectionAnchor(), f->caretPosition()));
        if (a.y == b.y) painter.Fill(Rect::MinMaxRect(a.x, a.y, b.x, a.yMax()), f->selectionColor);
        // Leaving here means no blinking caret while characters are selected.
        return;
    }
    // A caret blinking twice a second on real time.
    if (std::fmod(Time::unscaledTime(), 1.0) < 0.5) {
        const Rect c = stopRect(f->caretPosition() + comp);
        painter.Fill(Rect(c.x, c.y, 2, c.height), f->caretColor);
    }
}

}  // namespace engine
