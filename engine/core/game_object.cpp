/*
 * Builds game objects, carries activation changes down the hierarchy, and finds objects by name,
 * tag or tree walk. Create hands ownership to the engine and enters the object as a root of the
 * active scene; Attach then adds components and activates them at once if the object is active.
 * Activation is derived: SetActive changes one object's own flag, and UpdateActiveInHierarchy
 * recomputes the effective state from parent to child, running lifecycle calls where it flips.
 * Scene membership lives in two places, each object's scene_ and the scene's root list, which the
 * Engine functions at the end update separately.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/detail/registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace engine {

// Grows before inserting, so at least half the slots stay empty and the probe loops here and in
// Find come to an end. An empty table starts at 64 slots; the 33rd type makes 2 * 33 exceed 64 and
// doubles it to 128.
void detail::TypeVerdicts::Add(const std::type_info* type, bool yes) {
    if (2 * (count_ + 1) > slots_.size()) {
        std::vector<Slot> old(std::max<size_t>(64, slots_.size() * 2));
        old.swap(slots_);
        count_ = 0;
        // Entries are placed anew because the mask, and with it their slot, changes with the size;
        // count_ restarts at 0 as these calls count them again.
        for (const Slot& s : old)
            if (s.type) Add(s.type, s.yes);
    }
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(type) & mask;
    while (slots_[i].type && slots_[i].type != type) i = (i + 1) & mask;
    if (!slots_[i].type) ++count_;
    slots_[i] = {type, yes};
}
using detail::R;

GameObject::GameObject(std::string name) {
    SetName(std::move(name));
}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    auto& scene = detail::EnsureActiveScene();
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* g = owned.get();
    g->scene_ = scene.handle;
    auto t = std::make_unique<Transform>();
    t->gameObject_ = g;
    // The Transform bypasses Attach and Engine::Activate, so it is marked awake by hand.
    t->awoken_ = true;
    g->transform_ = t.get();
    g->components_.push_back(std::move(t));
    Engine::RegisterObject(std::move(owned));
    // Needs scene_ to be set already: the root list is found through it.
    Engine::AddRoot(g);
    return g;
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    GameObject* g = Create(std::move(name));
    if (parent) g->transform()->SetParent(parent, false);
    return g;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("A game object has exactly one Transform");
        return;
    }
    Engine::RegisterComponent(c);
    // On an inactive object, Awake waits until UpdateActiveInHierarchy turns the object active.
    if (activeInHierarchy_ && !building_) Engine::Activate(c);
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    GameObject* parent = ParentObject();
    const bool now = activeSelf_ && (!parent || parent->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        // Stored before the callbacks so that they, and the children below, read the new state.
        activeInHierarchy_ = now;
        if (!building_) {
            // Index loops: a callback may add components to this object.
            if (now) {
                for (size_t i = 0; i < components_.size(); ++i)
                    if (components_[i].get() != transform_) Engine::RunAwake(components_[i].get());
                // A second pass, so OnEnable comes after the Awake calls of the other components;
                // it stops once a callback deactivates the object.
                for (size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
                    Component* c = components_[i].get();
                    if (c != transform_ && c->enabled_) Engine::RunEnable(c);
                }
            } else {
                for (size_t i = 0; i < components_.size(); ++i) {
                    Component* c = components_[i].get();
                    Engine::RunDisable(c);
                    Engine::StopRoutinesOf(c);
                }
            }
        }
    }
    // On a copy: a call may reparent or add children. A few children are copied without the heap.
    const std::vector<Transform*>& kids = transform_->children();
    constexpr size_t kFew = 8;
    if (kids.size() <= kFew) {
        Transform* few[kFew];
        const size_t n = kids.size();
        std::copy(kids.begin(), kids.end(), few);
        for (size_t i = 0; i < n; ++i) few[i]->gameObject()->UpdateActiveInHierarchy();
    } else {
        for (Transform* child : std::vector<Transform*>(kids)) child->gameObject()->UpdateActiveInHierarchy();
    }
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("A layer must lie in 0..31");
        return;
    }
    if (layer_ == layer) return;
    layer_ = layer;
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->OnLayerChanged();
}

Scene GameObject::scene() const {
    return Scene(scene_);
}

void GameObject::VisitHierarchy(bool includeInactive,
                                const std::function<bool(const GameObject*)>& visit) const {
    // Explicit stack keeps deep hierarchies off the call stack; children pushed in reverse keep sibling
    // order. The stacks are kept for their storage, one per nesting level (a visit may search too).
    thread_local std::vector<std::unique_ptr<std::vector<const GameObject*>>> stacks;
    thread_local size_t depth = 0;
    if (stacks.size() <= depth) stacks.push_back(std::make_unique<std::vector<const GameObject*>>());
    // Nested visits may grow stacks, yet this reference holds because each inner vector sits
    // behind its own pointer.
    std::vector<const GameObject*>& stack = *stacks[depth];
    struct Level {
        size_t& depth;
        ~Level() { --depth; }
    } level{++depth};
    // Also clears what an earlier visit left behind when it stopped early.
    stack.assign(1, this);
    while (!stack.empty()) {
        const GameObject* g = stack.back();
        stack.pop_back();
        // Skips the whole subtree: nothing below an inactive object is active in the hierarchy.
        if (!includeInactive && !g->activeInHierarchy_) continue;
        if (!visit(g)) return;
        auto& kids = g->transform_->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
}

GameObject* GameObject::Find(std::string_view name) {
    for (auto& g : R().objects)
        if (g && !g->isDestroyRequested() && g->activeInHierarchy_ && g->name() == name) return g.get();
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (auto& g : R().objects)
        if (g && !g->isDestroyRequested() && g->activeInHierarchy_ && g->tag_ == tag) return g.get();
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (auto& g : R().objects)
        if (g && !g->isDestroyRequested() && g->activeInHierarchy_ && g->tag_ == tag) out.push_back(g.get());
    return out;
}

// ---- scene membership ----

void Engine::AddRoot(GameObject* g) {
    if (auto* s = detail::FindScene(g->scene_)) {
        if (std::find(s->roots.begin(), s->roots.end(), g) == s->roots.end()) s->roots.push_back(g);
    }
}

void Engine::RemoveRoot(GameObject* g) {
    if (auto* s = detail::FindScene(g->scene_)) std::erase(s->roots, g);
}

// Changes only scene_, not the root lists. RemoveRoot looks its list up through scene_, so a root
// has to be removed before this call and added after it.
void Engine::SetSceneRecursive(GameObject* g, int scene) {
    g->scene_ = scene;
    for (Transform* child : g->transform()->children()) SetSceneRecursive(child->gameObject(), scene);
}

}  // namespace engine
