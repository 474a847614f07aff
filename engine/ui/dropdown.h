#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/selectable.h"

namespace engine {

class Image;
class RectTransform;
class Text;
struct Sprite;

/// A closed box showing the chosen option; a click opens a list built from its template
/// ("Template/Viewport/Content/Item" with "Item Label" and an optional "Item Checkmark"; the caption is
/// "Label", the arrow "Arrow"). Choosing an item (or SetValue) notifies when the value changes.
class Dropdown : public Cloneable<Dropdown, Selectable>,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
public:
    /// One option. Games derive from it to carry a value beside the text (the extra-value slot).
    struct OptionData {
        OptionData() = default;
        explicit OptionData(std::string t, std::shared_ptr<Sprite> i = nullptr)
            : text(std::move(t)), image(std::move(i)) {}
        virtual ~OptionData() = default;
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    Ref<RectTransform> templateRect;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    UiEvent<int> onValueChanged;

    std::vector<std::shared_ptr<OptionData>>& options() { return options_; }
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(std::vector<std::shared_ptr<OptionData>> opts);
    void ClearOptions();
    int value() const { return value_; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    /// Shows the current option in the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return list_ && !hidePending_; }

    void Awake() override;
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnCloned(const CloneMap& map) override;

private:
    void Set(int v, bool notify);
    /// Destroys a hidden list. Hiding only deactivates it: the click that hides it may come from the list's
    /// own items, and outside a frame a destroy is immediate.
    void DestroyHidden();
    bool hidePending_ = false;
    std::vector<std::shared_ptr<OptionData>> options_;
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

}  // namespace engine
