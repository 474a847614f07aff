/*
 * Fills its parent object with buttons at start, one for a new move set and one for each stored
 * set. A click passes the chosen set to SelectMoveSet, which loads the editor scene with a deep
 * copy or a new set as its parameter.
 */
#include "src/editor/move_set_selector.h"

#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/movesets/move_set.h"
#include "src/movesets/move_set_helpers.h"

namespace bw {

namespace {

// Null means an unknown template or one without a Button; in the second case the instance still
// stays under the parent.
engine::Button* MakeButton(const std::string& templateName, engine::Transform* parent, int siblingIndex,
                           const std::string& caption) {
    if (!engine::Templates::Has(templateName)) return nullptr;
    engine::GameObject* made = engine::Templates::Instantiate(templateName, parent);
    made->transform()->SetSiblingIndex(siblingIndex);
    made->transform()->SetLocalScale(engine::Vector3::one);
    if (auto* text = made->GetComponentInChildren<engine::Text>()) text->text = caption;
    return made->GetComponent<engine::Button>();
}

}  // namespace

void MoveSetSelector::Start() {
    if (engine::Button* add = MakeButton(buttonTemplate, transform(), 1, "Add"))
        add->onClick.AddListener([] { SelectMoveSet(nullptr); });
    // The sets follow the Add button at index 1. A null entry is skipped before index advances and
    // leaves no gap.
    int index = 2;
    for (const auto& set : MoveSetHelpers::MoveSets()) {
        if (!set) continue;
        std::shared_ptr<const MoveSet> shown = set;
        // The listener shares ownership of the set, so it remains valid for as long as the button
        // can be clicked.
        if (engine::Button* b = MakeButton(buttonTemplate, transform(), index++, set->name))
            b->onClick.AddListener([shown] { SelectMoveSet(shown); });
    }
}

void MoveSetSelector::SelectMoveSet(const std::shared_ptr<const MoveSet>& moveSet) {
    // The editor edits its own copy: the list's sets are the store's caches.
    std::shared_ptr<MoveSet> edited =
        moveSet ? std::make_shared<MoveSet>(moveSet->DeepCopy()) : MoveSetHelpers::CreateNewMoveSet();
    SceneManagerWithParameters::LoadScene("MoveEditor", SceneParameters{{"MoveSet", edited}});
}

}  // namespace bw
