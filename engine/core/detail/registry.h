#pragma once
// Engine-internal bookkeeping shared by the core's translation units.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/timers.h"

namespace engine {
class GameObject;
class Component;
class Object;
struct LifeBlock;
}  // namespace engine

namespace engine::detail {

struct TimerEntry {
    int id;
    Component* owner;
    std::shared_ptr<LifeBlock> life;
    double due;
    double period;  // <= 0: once
    TimeKind kind;
    bool cancelOnDisable;
    bool cancelled;
    std::function<void()> fn;
};

struct RoutineEntry {
    int id;
    Component* owner;
    std::shared_ptr<LifeBlock> life;
    bool stopped;
    std::function<bool()> fn;
};

struct PendingDestroy {
    Object* object;
    std::shared_ptr<LifeBlock> life;
    double due;
};

struct SceneData {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = false;
    std::vector<GameObject*> roots;
};

struct Registry {
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Component*> components;  // creation order; nullptr where destroyed, compacted at frame end
    std::vector<Component*> pendingStart;
    std::vector<PendingDestroy> destroys;
    std::vector<TimerEntry> timers;
    std::vector<RoutineEntry> routines;
    std::vector<std::unique_ptr<SceneData>> scenes;  // every scene ever made; handles index it
    int activeScene = 0;
    int persistentScene = 0;
    int nextTimerId = 0;
    bool inFrame = false;
    bool quit = false;
    bool compactComponents = false;
    bool compactObjects = false;
};

Registry& R();

SceneData* FindScene(int handle);
/// Makes the initial empty scene when none exists.
SceneData& EnsureActiveScene();

}  // namespace engine::detail
