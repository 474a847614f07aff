/*
 * Deep-copies a game object hierarchy in stages: build all objects and components while recording
 * source-to-copy pairs, place the root, remap handles through OnCloned, work out active states,
 * then wake the copies. Each stage finishes for the whole hierarchy before the next begins,
 * because Awake may look at any other copy.
 */
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/templates.h"

namespace engine {

// Copies are assembled with their lifecycle held back, handles into the copied hierarchy are remapped,
// and only then do the copies wake, so a copy's Awake sees a complete object.
GameObject* Templates::Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original) {
        Log::Error("Instantiate of a missing object");
        return nullptr;
    }
    CloneMap map;
    std::vector<GameObject*> copies;
    std::function<GameObject*(const GameObject*, Transform*)> copyTree = [&](const GameObject* src,
                                                                             Transform* into) {
        GameObject* g = GameObject::Create(src->name());
        g->building_ = true;
        // Parents enter the list before their children, and the later stages depend on that order.
        copies.push_back(g);
        map.Add(src, g);
        map.Add(src->transform(), g->transform());
        g->SetTag(src->tag());
        g->layer_ = src->layer();
        g->activeSelf_ = src->activeSelf();
        if (into) g->transform()->SetParent(into, false);
        g->transform()->SetLocalPositionAndRotation(src->transform()->localPosition(),
                                                    src->transform()->localRotation());
        g->transform()->SetLocalScale(src->transform()->localScale());
        for (auto& c : src->components()) {
            // The new object already has its own transform, whose values were copied above.
            // Components waiting for destruction are left out.
            if (c.get() == src->transform() || c->isDestroyRequested()) continue;
            auto copy = c->Clone();
            // A component that cannot be cloned is skipped and never mapped, so handles to it keep
            // pointing at the original.
            if (!copy) continue;
            map.Add(c.get(), copy.get());
            g->AddComponentInstance(std::move(copy));
        }
        for (Transform* child : src->transform()->children()) copyTree(child->gameObject(), g->transform());
        return g;
    };
    // The root is attached only after copying, so a parent inside the original does not make the
    // walk run into its own copy.
    GameObject* root = copyTree(original, nullptr);
    root->SetName(original->name() + "(Clone)");
    if (parent) {
        // Without worldPositionStays the copied local values now apply relative to the new parent.
        root->transform()->SetParent(parent, false);
        if (worldPositionStays)
            root->transform()->SetPositionAndRotation(original->transform()->position(),
                                                      original->transform()->rotation());
    } else {
        root->transform()->SetPositionAndRotation(original->transform()->position(),
                                                  original->transform()->rotation());
        // With no parent, the original's lossyScale takes the place of the scaling its ancestors
        // contributed.
        root->transform()->SetLocalScale(original->transform()->lossyScale());
    }
    for (GameObject* g : copies)
        for (auto& c : g->components()) c->OnCloned(map);
    // Wake in hierarchy order, as if the copy had just been activated.
    for (GameObject* g : copies) {
        GameObject* p = g->ParentObject();
        g->activeInHierarchy_ = g->activeSelf_ && (!p || p->activeInHierarchy_);
    }
    for (GameObject* g : copies) g->building_ = false;
    for (GameObject* g : copies) {
        if (!g->activeInHierarchy_) continue;
        // Awake may add components, so the loop goes by index and reads the size again each time.
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (g->components_[i].get() != g->transform_) Engine::RunAwake(g->components_[i].get());
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            // Checked again here because an Awake may have disabled the component or deactivated
            // the object.
            if (c != g->transform_ && c->enabled() && g->activeInHierarchy_) Engine::RunEnable(c);
        }
    }
    return root;
}

}  // namespace engine
