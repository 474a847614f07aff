#pragma once
#include "engine/core/component.h"

namespace bw {

/// Requests the interstitials of a screen when it opens (and "HomePage" when it closes). isOpen skips the
/// next request once, so a screen reached from another that just showed one does not show a second.
class JumpSceneOpenAD : public engine::Cloneable<JumpSceneOpenAD> {
public:
    /// Skip the next request.
    bool isOpen = false;
    bool scene = false, paus = false, homePage = false, gameUI = false, set = false, playerDeath = false,
         quit = false, chapter = false, win = false, lose = false, difficultySelect = false;
    /// gameUI skips counted while isOpen: it clears only once index exceeds indexMax.
    int index = 0;
    int indexMax = 0;

    void OnEnable() override;
    void OnDisable() override;

    // Scene buttons may be bound to these; they do nothing.
    void OpenPlayScene() {}
    void OpenPaus() {}
    void HomePage() {}
    void OpenGameUI() {}
    void OpenSet() {}
    void PlayerDeath() {}
    void OpenQuit() {}
    void OpenChapter() {}
    void OpenWin() {}
    void OpenLose() {}
    void OpenDifficultySelect() {}

private:
    void Request(const char* slot, bool gameUISlot = false);
};

}  // namespace bw
