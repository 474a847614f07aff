#pragma once
#include <memory>
#include <vector>

#include "content/ui/ui_kit_content.h"
#include "src/modes/singleplayer_records.h"

namespace bw {

class SingleplayerManager;

/// The arcade run's authored content:
/// - the run's data: three difficulties, a picture fight per difficulty, the six fights of the run;
/// - scenes "SingleplayerGameSettings" (the run's manager, its match settings holder, three difficulty
///   buttons, the time-scale row, the note that community move sets unlock after a first win),
///   "LobbySingleplayer" (one seat canvas), "SingleplayerEnemyPreviewScene" (the tower) and
///   "PreviewImageGenerationScene" (the picture camera and light, 2000 m from the origin);
/// - templates "UI/SingleplayerHudCanvas" (the round HUD) and "UI/EnemyPreviewItem" (a tower card);
/// - the run's texts in the game's string table.
struct SingleplayerScenes {
    static constexpr const char* kHudTemplate = "UI/SingleplayerHudCanvas";
    static constexpr const char* kCardTemplate = "UI/EnemyPreviewItem";
    /// Where the picture scene stands, far from every other scene; its camera sees 50 m.
    static constexpr float kGeneratorOffset = 2000.0f;

    static void Register();

    static std::vector<DifficultyObject> Difficulties();
    /// New records each call: a run's pictures live in its own copies.
    static std::vector<std::shared_ptr<FightItem>> DifficultyFights();
    static std::vector<std::shared_ptr<FightItem>> Fights();
    /// Fills a manager with the authored data.
    static void Configure(SingleplayerManager& manager);

    using StringEntry = UiStringEntry;
    static const StringEntry* StringTable(int& count);
};

}  // namespace bw
