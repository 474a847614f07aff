/*
 * Swaps shared materials on renderers once, in Awake, if the preference asks for it. One component
 * works from an explicit list, the other searches its object's children and picks by name. A later
 * change of the preference does not touch components already awake.
 */
#include "src/fighter/alternative_materials.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"
#include "src/core/generic.h"
#include "src/core/preference_store.h"

namespace bw {

bool AlternativeShadersOn() {
    // A preference that was never stored reads as "0", so the swap is off by default.
    return PreferenceStore::GetString("AlternativeShaders", "0") == "1";
}

void AlternativeMaterials::Awake() {
    if (!AlternativeShadersOn()) return;
    for (const auto& pair : materials)
        if (pair.gameObject)
            if (auto* renderer = pair.gameObject->GetComponent<engine::MeshRenderer>())
                renderer->SetSharedMaterial(pair.material);
}

void AlternativeMaterialsPlayer::Awake() {
    if (!AlternativeShadersOn()) return;
    for (engine::GameObject* piece :
         Generic::FindChildObjectsWithComponent<engine::MeshRenderer>(gameObject())) {
        std::string name = piece->name();
        // The unsigned char parameter matters: tolower is undefined for negative char values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        const bool ball = name.find("ball") != std::string::npos || name.find("motor") != std::string::npos;
        // No null check is needed, as the search returns objects that have this renderer.
        piece->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(ball ? ballMaterial : playerMaterial);
    }
}

}  // namespace bw
