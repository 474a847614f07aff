#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Renderer;
}

namespace bw {

/// Keeps a new fighter out of sight until its body stands in its stance: its joints are made in the rest
/// pose (arms out), and the drives need a moment to pull the parts into the stance the animator holds. Each
/// rendered frame until then it hides every renderer of the fighter it finds switched on; they come back when
/// every limb is within kToleranceDegrees of its animated bone, or after kMaxHiddenSeconds of game time. It
/// touches no body, so the fight is the same with or without it.
class HiddenUntilStance : public engine::Cloneable<HiddenUntilStance> {
public:
    static constexpr float kToleranceDegrees = 20.0f;
    static constexpr float kMaxHiddenSeconds = 1.5f;

    void Update() override;
    void OnDestroy() override;
    /// The fighter is shown (for good).
    bool revealed() const { return revealed_; }
    /// Every limb of the physical body is within the tolerance of its animated bone.
    bool StanceHolds() const;

private:
    void HideNewRenderers();
    void Reveal();

    std::vector<engine::Ref<engine::Renderer>> hidden_;
    double startTime_ = -1.0;
    bool revealed_ = false;
};

}  // namespace bw
