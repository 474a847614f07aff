/*
 * Loads scenes by running their registered builders and unloads them by destroying their root
 * objects. Requests made inside a frame, and all asynchronous loads, go into a queue that
 * ProcessPending drains; the other requests run at once through LoadNow and UnloadNow. Scene
 * records sit in the shared registry and keep their place after unloading, so a handle is a
 * position in that list until Reset empties it. Subscribers hear of loads, unloads and changes of
 * the active scene from inside these calls.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>
#include <map>

#include "engine/core/detail/registry.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace engine {
using detail::R;
using detail::SceneData;

namespace {
// One queued request. An unload uses target, a load uses name and mode; op is null for a load made
// through LoadScene, so it must be tested before use there.
struct PendingOp {
    bool unload = false;
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    int target = 0;  // scene to unload
    std::shared_ptr<AsyncOperation> op;
    bool async = false;
};

struct SceneState {
    std::map<std::string, SceneManager::Builder> builders;
    std::vector<std::string> buildList;
    std::vector<PendingOp> pending;
    Event<Scene, LoadSceneMode> loaded;
    Event<Scene> unloaded;
    Event<Scene, Scene> activeChanged;
};

SceneState& St() {
    static SceneState s;
    return s;
}

SceneData& NewScene(const std::string& name) {
    auto& r = R();
    auto s = std::make_unique<SceneData>();
    // Handles start at 1, which leaves 0 to mean no scene. Unloaded records still count, so a
    // handle is not given out twice between resets.
    s->handle = int(r.scenes.size()) + 1;
    s->name = name;
    auto& list = St().buildList;
    auto it = std::find(list.begin(), list.end(), name);
    s->buildIndex = it == list.end() ? -1 : int(it - list.begin());
    s->loaded = true;
    r.scenes.push_back(std::move(s));
    return *r.scenes.back();
}
}  // namespace

namespace detail {
SceneData* FindScene(int handle) {
    auto& r = R();
    if (handle <= 0 || handle > int(r.scenes.size())) return nullptr;
    return r.scenes[handle - 1].get();
}

SceneData& EnsureActiveScene() {
    auto& r = R();
    // The active scene can be 0 or unloaded, for instance after the last scene went away. A fresh
    // empty scene then takes its place without raising activeChanged.
    if (auto* s = FindScene(r.activeScene); s && s->loaded) return *s;
    SceneData& s = NewScene("Untitled");
    r.activeScene = s.handle;
    return s;
}
}  // namespace detail

bool Scene::IsValid() const {
    return detail::FindScene(handle_) != nullptr;
}
bool Scene::isLoaded() const {
    auto* s = detail::FindScene(handle_);
    return s && s->loaded;
}
const std::string& Scene::name() const {
    static const std::string empty;
    auto* s = detail::FindScene(handle_);
    return s ? s->name : empty;
}
int Scene::buildIndex() const {
    auto* s = detail::FindScene(handle_);
    return s ? s->buildIndex : -1;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    auto* s = detail::FindScene(handle_);
    if (!s) return {};
    std::vector<GameObject*> out;
    // An object waiting to be destroyed is still in roots, so it is filtered out here and does not
    // count in rootCount either.
    for (GameObject* g : s->roots)
        if (!g->isDestroyRequested()) out.push_back(g);
    return out;
}
int Scene::rootCount() const {
    return int(GetRootGameObjects().size());
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
    auto& st = St();
    // Registering a name again replaces its builder but keeps its build index.
    if (!st.builders.count(name)) st.buildList.push_back(name);
    st.builders[name] = std::move(builder);
}

bool SceneManager::HasScene(const std::string& name) {
    return St().builders.count(name) > 0;
}
int SceneManager::sceneCountInBuildSettings() {
    return int(St().buildList.size());
}
std::string SceneManager::GetSceneNameByBuildIndex(int index) {
    auto& list = St().buildList;
    return index >= 0 && index < int(list.size()) ? list[index] : std::string();
}

// The cap on the count ends the loop even if a destroyed root stays in the list.
void SceneManager::DestroySceneObjects(SceneData& s) {
    // Roots may be removed while we go; take them one at a time from the front.
    for (int guard = 0; guard < 1000000 && !s.roots.empty(); ++guard) Engine::DestroyNow(s.roots.front());
}

void SceneManager::UnloadNow(SceneData& s) {
    auto& r = R();
    DestroySceneObjects(s);
    // Cleared before the event, so handlers see the scene as unloaded, and the search below cannot
    // choose it again.
    s.loaded = false;
    St().unloaded.Invoke(Scene(s.handle));
    if (r.activeScene == s.handle) {
        // The first loaded scene in creation order takes over. If none is left the active handle
        // becomes 0 and no change is announced.
        int next = 0;
        for (auto& other : r.scenes)
            if (other->loaded && other->handle != r.persistentScene) {
                next = other->handle;
                break;
            }
        r.activeScene = next;
        if (next) St().activeChanged.Invoke(Scene(s.handle), Scene(next));
    }
}

Scene SceneManager::LoadNow(const std::string& name, LoadSceneMode mode) {
    auto& r = R();
    auto& st = St();
    // Taken before anything is unloaded and kept as a handle, because the active scene can change
    // several times below.
    const Scene previous(detail::EnsureActiveScene().handle);
    if (mode == LoadSceneMode::Single) {
        Engine::ProcessDestroys(true);
        // With scenes 1 and 2 loaded and 1 active, unloading 1 activates 2 and announces it, then
        // unloading 2 leaves the active handle at 0.
        for (auto& s : r.scenes)
            if (s->loaded && s->handle != r.persistentScene) UnloadNow(*s);
    }
    SceneData& scene = NewScene(name);
    const int before = r.activeScene;
    r.activeScene = scene.handle;  // the builder's objects land in the new scene
    auto builder = st.builders[name];
    // A builder that throws is logged, but the scene stays loaded with whatever was built so far
    // and the events below still fire.
    try {
        if (builder) builder(Scene(scene.handle));
    } catch (const std::exception& e) {
        Log::Exception(std::string("Building scene ") + name + " failed: " + e.what());
    }
    if (mode == LoadSceneMode::Additive) {
        // An additive load gives the active role back to the scene that had it, overriding a
        // choice made by the builder. If that scene is no longer loaded, the new one stays active.
        auto* old = detail::FindScene(before);
        r.activeScene = old && old->loaded ? before : scene.handle;
    }
    if (r.activeScene != previous.handle()) st.activeChanged.Invoke(previous, Scene(r.activeScene));
    st.loaded.Invoke(Scene(scene.handle), mode);
    return Scene(scene.handle);
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return false;
    }
    if (!Engine::inFrame()) {
        LoadNow(name, mode);
        return true;
    }
    St().pending.push_back({false, name, mode, 0, nullptr, false});
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::string name = GetSceneNameByBuildIndex(buildIndex);
    if (name.empty()) {
        Log::Error("No scene at build index " + std::to_string(buildIndex));
        return false;
    }
    return LoadScene(name, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    if (!HasScene(name)) {
        Log::Error("Scene '" + name + "' is not registered");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    // Queued even outside a frame, so the returned operation is never finished yet.
    St().pending.push_back({false, name, mode, 0, op, true});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    auto* s = detail::FindScene(scene.handle());
    if (!s || !s->loaded) {
        Log::Error("Cannot unload a scene that is not loaded");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    if (!Engine::inFrame()) {
        UnloadNow(*s);
        // The operation comes back already finished and completed is not raised, so callers should
        // check isDone before waiting for the event.
        op->progress_ = 1;
        op->done_ = true;
        return op;
    }
    St().pending.push_back({true, "", LoadSceneMode::Additive, scene.handle(), op, false});
    return op;
}

void SceneManager::ProcessPending() {
    auto& st = St();
    // Loads queued while these run wait for the next frame.
    std::vector<PendingOp> ops;
    ops.swap(st.pending);
    std::vector<PendingOp> keep;
    bool singleDone = false;
    for (auto& p : ops) {
        if (p.unload) {
            // An earlier request in the same pass may have unloaded the target already; the
            // operation still finishes.
            if (auto* s = detail::FindScene(p.target); s && s->loaded) UnloadNow(*s);
            p.op->progress_ = 1;
            p.op->done_ = true;
            p.op->completed_.Invoke();
            continue;
        }
        if (p.async) {
            // Preparation takes a few frames; activation waits for allowSceneActivation.
            if (p.op->progress_ < 0.9f) {
                // Three passes bring progress to 0.3, 0.6 and 0.9, so activation comes on the
                // fourth pass at the earliest.
                p.op->progress_ = std::min(0.9f, p.op->progress_ + 0.3f);
                keep.push_back(p);
                continue;
            }
            // After a Single load in this pass, a ready asynchronous load waits for the next one.
            // Loads from LoadScene are not held back and run in request order.
            if (!p.op->allowSceneActivation || singleDone) {
                keep.push_back(p);
                continue;
            }
        }
        if (p.mode == LoadSceneMode::Single) singleDone = true;
        LoadNow(p.name, p.mode);
        if (p.op) {
            p.op->progress_ = 1;
            p.op->done_ = true;
            p.op->completed_.Invoke();
        }
    }
    // Unfinished loads go behind requests that were queued during this pass.
    for (auto& k : keep) st.pending.push_back(k);
}

Scene SceneManager::GetActiveScene() {
    return Scene(detail::EnsureActiveScene().handle);
}

bool SceneManager::SetActiveScene(Scene scene) {
    auto& r = R();
    auto* s = detail::FindScene(scene.handle());
    if (!s || !s->loaded || s->handle == r.persistentScene) return false;
    // Choosing the scene that is already active succeeds without an event.
    if (r.activeScene != s->handle) {
        Scene old(r.activeScene);
        r.activeScene = s->handle;
        St().activeChanged.Invoke(old, scene);
    }
    return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
    for (auto& s : R().scenes)
        if (s->loaded && s->name == name) return Scene(s->handle);
    return Scene();
}

int SceneManager::sceneCount() {
    int n = 0;
    for (auto& s : R().scenes) n += s->loaded && s->handle != R().persistentScene;
    return n;
}

Scene SceneManager::GetSceneAt(int index) {
    int n = 0;
    // The counter moves only for scenes that qualify: if 1 is unloaded, 2 is persistent and 3 is
    // loaded, index 0 gives 3. An index out of range gives an invalid scene.
    for (auto& s : R().scenes)
        if (s->loaded && s->handle != R().persistentScene && n++ == index) return Scene(s->handle);
    return Scene();
}

Scene SceneManager::persistentScene() {
    auto& r = R();
    if (!detail::FindScene(r.persistentScene)) {
        SceneData& s = NewScene("DontDestroyOnLoad");
        // Overrides the lookup in NewScene, so this scene has no build index even if its name was
        // registered.
        s.buildIndex = -1;
        r.persistentScene = s.handle;
    }
    return Scene(r.persistentScene);
}

void SceneManager::MoveGameObjectToScene(GameObject* object, Scene scene) {
    auto* s = detail::FindScene(scene.handle());
    if (!object || !s || !s->loaded) return;
    if (object->transform()->parent()) {
        Log::Error("Only root objects can move to another scene");
        return;
    }
    Engine::RemoveRoot(object);
    Engine::SetSceneRecursive(object, s->handle);
    Engine::AddRoot(object);
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
    return St().loaded;
}
Event<Scene>& SceneManager::sceneUnloaded() {
    return St().unloaded;
}
Event<Scene, Scene>& SceneManager::activeSceneChanged() {
    return St().activeChanged;
}

// Builders, the build list and event subscribers survive. Numbering restarts at 1, so a Scene
// value held across a reset can refer to a different scene afterwards.
void SceneManager::Reset() {
    auto& r = R();
    r.scenes.clear();
    r.activeScene = 0;
    r.persistentScene = 0;
    St().pending.clear();
}

}  // namespace engine
