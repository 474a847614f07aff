#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/core/settings_records.h"
#include "src/ui/option_rows.h"

namespace engine {
class Button;
class Image;
class RawImage;
class Text;
class Texture;
class Tween;
}  // namespace engine

namespace bw {

class UserControls;

/// One difficulty button of the difficulty screen, with its picture.
class SingleplayerDifficultyItem : public engine::Cloneable<SingleplayerDifficultyItem> {
public:
    SinglePlayerDifficultyType singlePlayerDifficultyType = SinglePlayerDifficultyType::Normal;
    engine::Ref<engine::RawImage> rawImage;
    engine::Ref<engine::Button> button;

    void SetRawImage(std::shared_ptr<engine::Texture> texture);
};

/// The arcade run's difficulty screen ("SingleplayerGameSettings"): a button with a picture per difficulty,
/// the difficulty's budget and slowest time scale, the run's time scale among those it allows, forward to
/// the lobby and back to the main menu. Item i pairs with the run's difficultyFightItems[i].
class SingleplayerGameSettingsManager : public engine::Component {
public:
    static inline engine::Ref<SingleplayerGameSettingsManager> singleton;

    engine::Ref<engine::Button> backButton, startButton;
    std::unique_ptr<UserControls> userControls;
    std::vector<engine::Ref<SingleplayerDifficultyItem>> singleplayerDifficultyItems;
    engine::Ref<ButtonOptionSelect> timeScaleMinSelect;
    engine::Ref<engine::Text> difficultyDescriptionTitle, difficultyDescriptionText;
    /// 1.00x, 0.25x, 0.50x, 0.75x in that order.
    std::vector<ButtonOption> timeScaleOptions;

    SingleplayerGameSettingsManager();
    ~SingleplayerGameSettingsManager() override;

    /// The text keys of the difficulty titles.
    static constexpr const char* kEasyTitleKey = "容易难度级别";
    static constexpr const char* kNormalTitleKey = "普通难度级别";
    static constexpr const char* kHardTitleKey = "困难难度级别";

    /// The difficulty's title: the text of its title key.
    static std::string DifficultyTitle(SinglePlayerDifficultyType type);
    /// "最高得分：" points "\n最小时间间隔：" scale "x" (two decimals).
    static std::string DifficultyDescription(int maxPoints, float minTimeScale);

    void UpdateDifficultyButtonsImages();
    void UpdateDifficultyDescription();
    void UpdateDifficultyButtonState();
    void GenerateSettings();
    void SetDifficulty(SinglePlayerDifficultyType type);
    void TimeScaleMinChanged();
    void NavigateForward();
    void NavigateBack();

    void Start() override;
    void Update() override;
    void OnDestroy() override;
};

/// The round HUD of a run's fight: the round number as the round starts, and whether a round of the fight
/// was already won or lost.
class SingleplayerHudCanvas : public engine::Cloneable<SingleplayerHudCanvas> {
public:
    static constexpr float roundTextDuration = 2.0f;
    static constexpr float roundTextFadeTime = 0.5f;

    engine::Ref<engine::Image> winIcon, lossIcon;
    engine::Ref<engine::Text> roundText;
    float timeScale = 1.0f;
    std::shared_ptr<engine::Tween> roundTextFade;

    /// The round's text: the number followed by "txt_round"'s text ("2回合").
    static std::string RoundText(int round);

    void Start() override;
    void OnDestroy() override;
};

}  // namespace bw
