#pragma once
#include <optional>

#include "engine/math/vector3.h"
#include "src/combat/damage_origin.h"
#include "src/combat/sound_types.h"
#include "src/core/service_slot.h"

namespace engine {
class GameObject;
}

namespace bw {

class Equipment;
class SoundManager;
class WeaponDamageablePartMultiplayerHandler;

/// The replay recorder's state, as combat reads it.
enum class ReplayMode { None = 0, Record = 1, Replay = 2, StartReplayAfterLoad = 3 };

/// What combat records in replays. The replay manager implements it (beside the fighter's IReplayRecorder);
/// it exists only when replays are switched on. Its calls record nothing unless it is recording.
class ICombatReplayRecorder {
public:
    virtual ~ICombatReplayRecorder() = default;
    virtual ReplayMode replayMode() const = 0;
    /// A new equipment item (never a visual copy).
    virtual void AddEquipmentToRecording(Equipment& equipment) = 0;
    /// A destroyed part of a fighter (stopDestroy false, with its origin), or the stop of the fighter's blood
    /// flows (stopDestroy true, no origin).
    virtual void RecordDamageablePart(int id, engine::GameObject& player, bool stopDestroy,
                                      std::optional<DamageOrigin> damageOrigin) = 0;
    virtual void RecordSound(CollisionSoundType type, const engine::Vector3& position, float volume) = 0;
};

/// What combat asks of the networked layer on the server: the client remote calls (to every client, the
/// owner included, on the reliable channel) and spawning equipment. Without it nothing is sent or spawned.
class ICombatNetwork {
public:
    virtual ~ICombatNetwork() = default;
    /// Spawns a physical equipment copy on the network (the server creating a fighter).
    virtual void Spawn(engine::GameObject& object) = 0;
    virtual void DestroyOnClient(WeaponDamageablePartMultiplayerHandler& handler, int id,
                                 DamageOrigin damageOrigin) = 0;
    virtual void StopDestroyOnClient(WeaponDamageablePartMultiplayerHandler& handler, int id) = 0;
    virtual void PlaySoundOnClient(CollisionSoundType type, const engine::Vector3& position,
                                   float volume) = 0;
};

/// Combat's slots. Empty ones behave as null objects: nothing is recorded, sent or sounded. The network role
/// comes from the fighter's FighterServices.
struct CombatServices {
    static inline ServiceSlot<ICombatReplayRecorder> replayRecorder{"CombatServices::replayRecorder"};
    static inline ServiceSlot<ICombatNetwork> network{"CombatServices::network"};
    /// The scene's sound-effects service; it installs itself on Awake.
    static inline ServiceSlot<SoundManager> soundManager{"CombatServices::soundManager"};

    /// The recorder, or null when replays are off.
    static ICombatReplayRecorder* Replay() { return replayRecorder.get(); }
    /// The recorder exists and plays a recording back (Replay or StartReplayAfterLoad).
    static bool ReplayPlayingBack();
    /// This peer runs only as a network client: it shows and records, the server decides.
    static bool NetworkClientOnly();
    /// This peer runs the server (host included).
    static bool NetworkServer();
    /// A network client is active here (the host included).
    static bool NetworkClientActive();
};

}  // namespace bw
