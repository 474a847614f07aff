/*
 * Spares callers the test for an empty slot: without a network each query answers false, and
 * without settings the save folder is built from the persistent data path.
 */
#include "src/fighter/fighter_services.h"

#include "engine/core/paths.h"

namespace bw {

bool FighterServices::NetworkActive() {
    return network && network->IsActive();
}

bool FighterServices::NetworkClientOnly() {
    return network && network->IsClientOnly();
}

bool FighterServices::NetworkClientActive() {
    return network && network->IsClientActive();
}

std::filesystem::path FighterServices::UserSavePath() {
    if (settings) return settings->GetUserSavePath();
    return engine::Paths::PersistentDataPath() / "MoveSets" / "Player";
}

}  // namespace bw
