#pragma once
#include "src/core/service_slot.h"

namespace engine {
class Component;
class GameObject;
}  // namespace engine

namespace bw {

class PlayerCameraSettings;

// What the scene loader, the core manager and the start-up load ask of the match flow, the menus and the
// subsystems built after them. Each is an interface; an empty slot (or a scene without such a component) is
// the null object: nothing is created, called or shown, and the flow still runs in a test.

/// Adds the match referee to the object the fight set-up creates for it.
class IGameMasterFactory {
public:
    virtual ~IGameMasterFactory() = default;
    /// The referee added to object; testScene marks a test map (its deaths end nothing).
    virtual engine::Component* AddGameMaster(engine::GameObject& object, bool testScene) = 0;
};

/// A follow camera, as the start-up load hands it the player's camera record. Found in the scene.
class IFollowCameraSettings {
public:
    virtual ~IFollowCameraSettings() = default;
    virtual void SetCameraSettings(const PlayerCameraSettings& settings, bool preview,
                                   engine::GameObject* previewPrefab) = 0;
};

/// A camera's graphics settings (near plane, anti-aliasing, render texture), re-read by the start-up load.
/// Found in the scene.
class ICameraGraphicsSettings {
public:
    virtual ~ICameraGraphicsSettings() = default;
    virtual void LoadSettings() = 0;
};

// --- scene loader and core manager ---

// --- start-up settings load ---

struct FlowServices {
    /// Empty: a fight map loads without a referee (logged).
    static inline ServiceSlot<IGameMasterFactory> gameMasterFactory{"FlowServices::gameMasterFactory"};

    // --- scene loader and core manager ---

    // --- start-up settings load ---
};

}  // namespace bw
