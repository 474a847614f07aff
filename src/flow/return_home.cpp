/*
 * Loads build index 0 directly, so no scene parameters are handed over.
 */
#include "src/flow/return_home.h"

#include "engine/core/scene_manager.h"

namespace bw {

void ReturnHome::LoadScence() {
    engine::SceneManager::LoadScene(0);
}

}  // namespace bw
