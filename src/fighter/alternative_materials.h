#pragma once
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class GameObject;
class Material;
}  // namespace engine

namespace bw {

/// Whether the preference "AlternativeShaders" is "1" (read when a swapping component is created).
bool AlternativeShadersOn();

struct GameobjectMaterialPair {
    engine::Ref<engine::GameObject> gameObject;
    std::shared_ptr<engine::Material> material;
};

/// Gives listed scene objects other materials when alternative shaders are on.
class AlternativeMaterials : public engine::Cloneable<AlternativeMaterials> {
public:
    std::vector<GameobjectMaterialPair> materials;
    void Awake() override;
};

/// Gives a fighter's body other materials when alternative shaders are on: pieces whose lower-case name
/// contains "ball" or "motor" take ballMaterial, every other rendered piece playerMaterial.
class AlternativeMaterialsPlayer : public engine::Cloneable<AlternativeMaterialsPlayer> {
public:
    std::shared_ptr<engine::Material> playerMaterial, ballMaterial;
    void Awake() override;
};

}  // namespace bw
