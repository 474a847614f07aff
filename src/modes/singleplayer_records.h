#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "src/core/settings_records.h"
#include "src/movesets/equipped_equipment.h"

namespace engine {
class Texture2D;
}

namespace bw {

class CustomAiObject;
class MoveSet;

/// One difficulty of the arcade run (authored).
struct DifficultyObject {
    SinglePlayerDifficultyType difficulty = SinglePlayerDifficultyType::Normal;
    /// The run's equipment-point budget.
    int maxPoints = 30;
    /// The time scale of the run's fights.
    float minTimeScale = 0.5f;
};

/// One computer-controlled opponent of a fight (authored).
struct FightOpponent {
    /// A text key ("txt_name_...").
    std::string enemyName;
    /// The unlocalized name of a built-in move set.
    std::string defaultMovesetName;
    /// Overrides the move set's default equipment when not empty.
    std::vector<EquippedEquipment> equippedEquipment;
    /// AI data; null means the standard AI.
    std::shared_ptr<const CustomAiObject> customAi;

    /// Empty for no enemyName, else its text.
    std::string translatedName() const;
};

/// One fight of the run (authored), with the picture taken of its opponents at run time.
struct FightItem {
    /// A text key; blank for none.
    std::string fightTitle;
    /// Text keys, listed as the title when fightTitle is blank.
    std::vector<std::string> fightTitleParameters;
    /// The fight map.
    std::string scene;
    std::vector<FightOpponent> fightOpponents;
    /// Not authored: the run's picture of the opponents. The run owns it (see SingleplayerManager).
    std::shared_ptr<engine::Texture2D> previewImage;

    /// fightTitle's text when not blank; else the localized list of fightTitleParameters; else empty.
    std::string fightName() const;
};

/// The run under way. No run is ever restored, so loadedSave stays false.
struct SingleplayerRun {
    int fightIndex = 0;
    int roundWins = 0;
    int roundLosses = 0;
    /// The match time scale when the run started.
    float timescale = 0.5f;
    SinglePlayerDifficultyType difficultyType = SinglePlayerDifficultyType::Normal;
    std::shared_ptr<const MoveSet> moveSet;
    std::vector<EquippedEquipment> equippedEquipment;
    bool loadedSave = false;

    void ResetRounds() { roundWins = roundLosses = 0; }
};

/// The run's JSON form: its members by name, loadedSave left out; moveSet in the move set's file form.
std::string WriteSingleplayerRun(const SingleplayerRun& run);
/// Reads that form; nullopt with the reason in error for text it cannot read. Unknown members are skipped.
std::optional<SingleplayerRun> ReadSingleplayerRun(std::string_view text, std::string& error);

}  // namespace bw
