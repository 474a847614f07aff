#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"

namespace engine {
class Button;
class RectTransform;
class Tween;
}  // namespace engine

namespace bw {

/// A side tool: its button and the panel that slides in from the right.
struct SideToolPair {
    engine::Ref<engine::Button> button;
    engine::Ref<engine::RectTransform> panel;
};

/// The editor's side tools: one panel open at a time, slid in at anchored x 0 and out to x 270; a second
/// click on the open tool's button closes it.
class SideToolButtons : public engine::Cloneable<SideToolButtons> {
public:
    static constexpr float kShownX = 0.0f;
    static constexpr float kHiddenX = 270.0f;
    static constexpr float kSlideSeconds = 0.1f;

    std::vector<SideToolPair> sideTools;
    /// Index into sideTools of the open tool; none when closed.
    const SideToolPair* activeSideTool = nullptr;
    std::shared_ptr<engine::Tween> runningTween;

    void Start() override;
    void OnDestroy() override;
    void OnCloned(const engine::CloneMap& map) override;

    void DisplaySideTool(const SideToolPair& pair);
    void HideSideTool();
    void SetCanvasVisible(bool visible);
    void KillRunningTween();
};

}  // namespace bw
