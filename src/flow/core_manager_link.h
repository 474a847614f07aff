#pragma once

namespace bw {

/// How the lower libraries reach the core manager: the fighters' FighterServices::coreManager, the move-set
/// store's one-button dialog (MoveSetServices::storeDialog) and the file-name filter
/// (CoreServices::nameFilter) forward to GeneralManager::singleton while one exists, and are their null
/// objects while none does.
namespace CoreManagerLink {

/// Installs the forwarders in those three slots and starts the scene loader's watch on engine loads.
void Install();
/// What engine::Engine::Reset clears of the flow: the scene loader's names, parameters and set-up.
void Reset();

}  // namespace CoreManagerLink
}  // namespace bw
