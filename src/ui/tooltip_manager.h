#pragma once
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/ui/event_system.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace bw {

/// The scene's one tooltip panel; it follows the pointer 20 units to its right while showing. A second
/// manager in the same scene removes itself; one destroyed with its scene no longer counts.
class TooltipManager : public engine::Cloneable<TooltipManager> {
public:
    static inline engine::Ref<TooltipManager> singleton;
    static constexpr float kPadding = 8;
    static constexpr float kPointerOffset = 20;

    engine::Ref<engine::RectTransform> tooltipPanel;
    engine::Ref<engine::Text> textField;
    bool showing = false;

    /// Nothing without a manager.
    static void Show(std::string_view text);
    static void Hide();

    void ShowTooltip(std::string_view text);
    void HideTooltip();
    /// The panel's pivot at the pointer + (20, 0), screen pixels.
    void UpdatePosition();

    void Awake() override;
    void Update() override;
    void OnCloned(const engine::CloneMap& map) override;
};

/// Shows its text as the tooltip while the pointer is over its object.
class TooltipItem : public engine::Cloneable<TooltipItem>,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler {
public:
    std::string text;
    void OnPointerEnter(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;
};

}  // namespace bw
