/*
 * Answers combat's questions about replay and network role by reading the service slots on each
 * call. The role comes from the fighter's services, so there is no second copy to keep in step.
 */
#include "src/combat/combat_services.h"

#include "src/fighter/fighter_services.h"

namespace bw {

bool CombatServices::ReplayPlayingBack() {
    const ICombatReplayRecorder* recorder = Replay();
    if (!recorder) return false;
    const ReplayMode mode = recorder->replayMode();
    return mode == ReplayMode::Replay || mode == ReplayMode::StartReplayAfterLoad;
}

bool CombatServices::NetworkClientOnly() {
    return FighterServices::NetworkClientOnly();
}

bool CombatServices::NetworkServer() {
    return FighterServices::network && FighterServices::network->IsServer();
}

bool CombatServices::NetworkClientActive() {
    return FighterServices::NetworkClientActive();
}

}  // namespace bw
