/*
 * Runs the two screens around an arcade run: the settings screen shown before it and the round
 * display inside its fights. Neither keeps the difficulty or the score itself; both read them from
 * SingleplayerManager::singleton, while the slowest time scale is kept in
 * MoveSetServices::gameSettings. Choosing a difficulty writes to the run first, then recolours the
 * buttons and rebuilds the time-scale choices from what the run now reports. The round display
 * reads its values once, in Start. Either service may be absent, and the code here checks before
 * using it.
 */
#include "src/modes/singleplayer_screens.h"

#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "src/core/generic.h"
#include "src/core/localization_helpers.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "src/modes/singleplayer_manager.h"
#include "src/movesets/movesets_services.h"
#include "src/ui/enum_extensions.h"
#include "src/ui/ui_helpers.h"
#include "src/ui/ui_settings.h"

namespace bw {

namespace {

// Switches the component's whole object on or off. A null component is skipped, so callers can
// pass an unassigned reference.
void Shown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

// --- SingleplayerDifficultyItem.

void SingleplayerDifficultyItem::SetRawImage(std::shared_ptr<engine::Texture> texture) {
    if (rawImage) rawImage->texture = std::move(texture);
}

// --- SingleplayerGameSettingsManager.

SingleplayerGameSettingsManager::SingleplayerGameSettingsManager() {
    // GenerateSettings filters this list without sorting it, so this is also the order on screen.
    // Only the first entry names std::pair; the element type is deduced from it.
    for (auto [value, text] :
         {std::pair{1.0f, "1.00x"}, {0.25f, "0.25x"}, {0.5f, "0.50x"}, {0.75f, "0.75x"}}) {
        ButtonOption option;
        option.optionFloatValue = value;
        option.optionText = text;
        timeScaleOptions.push_back(option);
    }
}

SingleplayerGameSettingsManager::~SingleplayerGameSettingsManager() = default;

std::string SingleplayerGameSettingsManager::DifficultyTitle(SinglePlayerDifficultyType type) {
    switch (type) {
        case SinglePlayerDifficultyType::Easy:
            return LocalizationHelpers::LocalizedText(kEasyTitleKey);
        case SinglePlayerDifficultyType::Normal:
            return LocalizationHelpers::LocalizedText(kNormalTitleKey);
        case SinglePlayerDifficultyType::Hard:
            return LocalizationHelpers::LocalizedText(kHardTitleKey);
    }
    // Reached for a value outside the three cases, which is then named by its enum description
    // instead of a text key.
    return EnumExtensions::GetDescription(type);
}

std::string SingleplayerGameSettingsManager::DifficultyDescription(int maxPoints, float minTimeScale) {
    // snprintf cuts the number off at the buffer's end instead of writing past it. A scale of 0.5
    // becomes "0.50".
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.2f", double(minTimeScale));
    return "最高得分：" + std::to_string(maxPoints) + "\n最小时间间隔：" + scale + "x";
}

void SingleplayerGameSettingsManager::Start() {
    // Set before the run is asked to apply its difficulty below, so code called from there can
    // already find this screen.
    singleton = engine::Ref<SingleplayerGameSettingsManager>(this);
    if (startButton) startButton->onClick.AddListener([this] { NavigateForward(); });
    if (backButton) backButton->onClick.AddListener([this] { NavigateBack(); });
    userControls = SettingsHelper::GetUserControls();
    if (userControls) userControls->Generic().Enable();
    // The holder did not exist yet when the run chose its difficulty: apply it now.
    if (SingleplayerManager* run = SingleplayerManager::singleton.get())
        run->SetDifficulty(run->GetDifficulty());
    UpdateDifficultyButtonsImages();
    UpdateDifficultyButtonState();
    // Subscribed before GenerateSettings fills the selector, so a ValueChanged raised while
    // filling it reaches the stored setting too.
    if (timeScaleMinSelect)
        timeScaleMinSelect->ValueChanged.Subscribe([this](engine::Component*) { TimeScaleMinChanged(); });
    for (const auto& item : singleplayerDifficultyItems)
        if (item && item->button) {
            // Copied out so that the listener holds the difficulty by value and no longer needs
            // the item.
            const SinglePlayerDifficultyType type = item->singlePlayerDifficultyType;
            item->button->onClick.AddListener([this, type] { SetDifficulty(type); });
        }
    GenerateSettings();
    UpdateDifficultyDescription();
}

void SingleplayerGameSettingsManager::Update() {
    if (userControls && userControls->Generic().Back().WasPerformedThisFrame()) NavigateBack();
}

void SingleplayerGameSettingsManager::OnDestroy() {
    // Only the instance the singleton refers to clears it, so an older screen destroyed late
    // cannot unregister its successor.
    if (singleton.get() == this) singleton.reset();
    if (userControls) {
        userControls->Disable();
        userControls->Dispose();
        userControls.reset();
    }
}

void SingleplayerGameSettingsManager::UpdateDifficultyButtonsImages() {
    const SingleplayerManager* run = SingleplayerManager::singleton.get();
    if (!run) return;
    // Buttons and fights pair by index and the loop ends at the shorter list: with three buttons
    // and two fights the third picture stays as it was. Null entries are skipped without shifting
    // the pairs.
    for (size_t i = 0; i < singleplayerDifficultyItems.size() && i < run->difficultyFightItems.size(); ++i)
        if (SingleplayerDifficultyItem* item = singleplayerDifficultyItems[i].get())
            if (run->difficultyFightItems[i]) item->SetRawImage(run->difficultyFightItems[i]->previewImage);
}

void SingleplayerGameSettingsManager::UpdateDifficultyButtonState() {
    const SingleplayerManager* run = SingleplayerManager::singleton.get();
    for (const auto& item : singleplayerDifficultyItems) {
        if (!item || !item->button) continue;
        // Without a run no button counts as selected, and each gets the basic colour.
        if (run && item->singlePlayerDifficultyType == run->GetDifficulty())
            Utils::UIHelpers::SetButtonColor(item->button.get(), Utils::ButtonState::Selected);
        else
            Utils::UIHelpers::SetButtonColor(item->button.get(), Utils::ButtonState::Basic,
                                             BasicUI::UISettings::_basicBackgroundColor);
    }
}

// Offers only the time scales the difficulty allows and selects one of at least its minimum. For a
// minimum of 0.5 the choices are 1.00x, 0.50x and 0.75x, and a stored 0.25 is raised to 0.5.
void SingleplayerGameSettingsManager::GenerateSettings() {
    const SingleplayerManager* run = SingleplayerManager::singleton.get();
    const DifficultyObject* difficulty = run ? run->GetCurrentDifficultyObject() : nullptr;
    if (!difficulty || !timeScaleMinSelect) return;
    timeScaleMinSelect->buttonOptions.clear();
    for (const ButtonOption& option : timeScaleOptions) {
        const float v = option.optionFloatValue.value_or(0.0f);
        // The equality test keeps the limit itself on offer even when rounding leaves the two
        // floats slightly apart.
        if (v > difficulty->minTimeScale || Generic::FloatEquals(v, difficulty->minTimeScale))
            timeScaleMinSelect->buttonOptions.push_back(option);
    }
    const IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    // Without settings the lowest listed scale stands in, so the difficulty's minimum decides
    // whenever it is higher.
    const float current = settings ? settings->TimeScaleMin() : 0.25f;
    ButtonOption wanted;
    wanted.optionFloatValue = std::max(current, difficulty->minTimeScale);
    timeScaleMinSelect->SetCurrentValue(wanted);
    timeScaleMinSelect->RefreshShownValue();
}

void SingleplayerGameSettingsManager::TimeScaleMinChanged() {
    if (!timeScaleMinSelect) return;
    const ButtonOption* option = timeScaleMinSelect->GetCurrentValue();
    IGameSettingsManager* settings = MoveSetServices::gameSettings.get();
    // With nothing selected the stored setting stays untouched; an option without a number is
    // stored as normal speed.
    if (option && settings) settings->SetTimeScaleMin(option->optionFloatValue.value_or(1.0f));
}

void SingleplayerGameSettingsManager::UpdateDifficultyDescription() {
    const SingleplayerManager* run = SingleplayerManager::singleton.get();
    const DifficultyObject* difficulty = run ? run->GetCurrentDifficultyObject() : nullptr;
    // Without a current difficulty the texts keep what they last showed.
    if (!difficulty) return;
    if (difficultyDescriptionTitle)
        difficultyDescriptionTitle->text = DifficultyTitle(difficulty->difficulty);
    if (difficultyDescriptionText)
        difficultyDescriptionText->text =
            DifficultyDescription(difficulty->maxPoints, difficulty->minTimeScale);
}

void SingleplayerGameSettingsManager::SetDifficulty(SinglePlayerDifficultyType type) {
    // The run must change first: both refreshes below read the difficulty back from it.
    if (SingleplayerManager* run = SingleplayerManager::singleton.get()) run->SetDifficulty(type);
    UpdateDifficultyButtonState();
    GenerateSettings();
}

void SingleplayerGameSettingsManager::NavigateForward() {
    if (SingleplayerManager* run = SingleplayerManager::singleton.get()) run->OpenLobbySingleplayer();
}

void SingleplayerGameSettingsManager::NavigateBack() {
    // The back button and the back key both end here, so this one check covers them.
    if (GeneralManager::AllowBackNavigation())
        SceneManagerWithParameters::LoadScene(SingleplayerManager::kMainMenu);
}

// --- SingleplayerHudCanvas.

std::string SingleplayerHudCanvas::RoundText(int round) {
    return std::to_string(round) + LocalizationHelpers::LocalizedText("txt_round", {std::to_string(round)});
}

void SingleplayerHudCanvas::Start() {
    if (const IGameSettingsManager* settings = MoveSetServices::gameSettings.get())
        // A match scale of 0 or less is normal speed.
        timeScale = settings->TimeScaleMin() > 0.0f ? settings->TimeScaleMin() : 1.0f;
    // Hidden up front, so a fight without a run shows neither icon.
    Shown(roundText.get(), false);
    Shown(winIcon.get(), false);
    Shown(lossIcon.get(), false);
    int round = 1;
    if (const SingleplayerManager* run = SingleplayerManager::singleton.get()) {
        Shown(winIcon.get(), run->RoundWins() > 0);
        Shown(lossIcon.get(), run->RoundLosses() > 0);
        // Finished rounds plus the one starting: one win and one loss make this round 3.
        round = run->RoundWins() + run->RoundLosses() + 1;
    }
    if (!roundText) return;
    roundText->text = RoundText(round);
    Shown(roundText.get(), true);
    // Both times shrink with the match scale: at 0.5 the wait is 1.0 instead of 2.0 and the fade
    // 0.25 instead of 0.5.
    timers().After(roundTextDuration * timeScale, [this] {
        engine::Text* text = roundText.get();
        // The text may have been destroyed during the wait.
        if (!text) return;
        engine::Color faded = text->color;
        faded.a = 0;
        roundTextFade = engine::Tween::ColorTo(text, faded, roundTextFadeTime * timeScale);
        // The callback holds its own reference to the text and not this component, and checks it
        // again when the fade ends.
        roundTextFade->OnComplete([r = roundText] {
            if (r) r->gameObject()->SetActive(false);
        });
        roundTextFade->Play();
    });
}

void SingleplayerHudCanvas::OnDestroy() {
    // Null while the wait is still running, as the fade is created only afterwards.
    if (roundTextFade) roundTextFade->Kill();
}

}  // namespace bw
