/*
 * Turns a screen's opening or closing into interstitial requests, where each set flag makes its
 * own request in order and all of them share the one pending skip in isOpen.
 */
#include "src/flow/jump_scene_open_ad.h"

#include "src/flow/open_ad.h"

namespace bw {

void JumpSceneOpenAD::Request(const char* slot, bool gameUISlot) {
    if (!isOpen) {
        OpenAD::Instance().ShowInterstitial(slot);
        return;
    }
    if (!gameUISlot) {
        isOpen = false;
        return;
    }
    // With index at 0 and indexMax at 2, three requests are skipped; the third makes index 3 and
    // clears isOpen. index is not reset here.
    ++index;
    if (index > indexMax) isOpen = false;
}

void JumpSceneOpenAD::OnEnable() {
    if (scene) Request("OpenPlayScene");
    if (paus) Request("OpenPaus");
    if (gameUI) Request("OpenGameUI", true);
    if (playerDeath) Request("PlayerDeath");
    if (set) Request("OpenSet");
    if (quit) Request("OpenQuit");
    if (chapter) Request("OpenChapter");
    if (win) Request("OpenWin");
    if (lose) Request("OpenLose");
    if (difficultySelect) Request("OpenDifficultySelect");
}

void JumpSceneOpenAD::OnDisable() {
    if (homePage) Request("HomePage");
}

}  // namespace bw
