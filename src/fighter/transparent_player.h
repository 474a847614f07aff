#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace bw {

class PlayerHealth;

/// Gives a fighter a see-through double, drawn through walls: a copy of every visible mesh of its physical
/// body on the see-through render layer, while the body's own meshes only cast shadows. Runs once, when
/// created.
class TransparentPlayer : public engine::Cloneable<TransparentPlayer> {
public:
    /// The render layer every fight camera draws on top of the level.
    static constexpr int kSeeThroughLayer = 18;

    engine::Ref<PlayerHealth> playerHealth;
    /// Template of an object with a mesh filter, a mesh renderer and a see-through material.
    std::string seeThroughTemplate = "Fighter/SeeThroughDouble";

    void Awake() override;
    void OnCloned(const engine::CloneMap& map) override { playerHealth = map.Remap(playerHealth); }
};

}  // namespace bw
