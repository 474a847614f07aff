#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector3.h"

namespace engine {
class AudioSource;
class Button;
class Canvas;
class RawImage;
class RectTransform;
class Text;
class Transform;
class Tween;
}  // namespace engine

namespace bw {

struct FightItem;
class UserControls;

/// One card of the run's tower: a fight's name and picture, or the player's own picture.
class EnemyPreviewItem : public engine::Cloneable<EnemyPreviewItem> {
public:
    /// Its parent is the name plate.
    engine::Ref<engine::Text> nameText;
    std::shared_ptr<FightItem> fightItem;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::RawImage> rawImage;

    void SetFightItem(std::shared_ptr<FightItem> item);
    void SetPlayerInfo();
};

/// "SingleplayerEnemyPreviewScene": the run as a tower of fight cards beside the player's card. The column
/// scrolls the coming fight to the player's level, then the player starts it, goes back or abandons the run;
/// after the last fight it plays the campaign-won sequence. Every length is in canvas units.
class EnemyPreviewSceneManager : public engine::Component {
public:
    static constexpr float fightItemMargin = 10.0f;
    static constexpr float animationTimePerEnemy = 1.0f;
    static constexpr float winWeaponAnimationDuration = 1.0f;

    engine::Ref<engine::Transform> playerPreviewPanel, enemyPreviewPanel;
    std::string fightPreviewItemTemplate;
    std::optional<float> _fightPreviewItemHeight;
    engine::Ref<engine::Transform> buttonsPanel, gameOverButtonsPanel;
    engine::Ref<engine::Button> backButton, startButton, abandonRunButton, gameOverContinueButton;
    engine::Ref<engine::Text> versusText, youWinText;
    std::unique_ptr<UserControls> userControls;
    std::vector<engine::Ref<EnemyPreviewItem>> enemyPreviewItems;
    std::shared_ptr<engine::Tween> runningTween;
    int runningTweenKillFrame = -1;
    std::shared_ptr<engine::Tween> gameWonTween;
    engine::Ref<engine::RectTransform> weapon1, weapon2, weapon3, weapon4;
    engine::Vector3 weapon1Position, weapon2Position, weapon3Position, weapon4Position;
    std::vector<engine::Ref<engine::AudioSource>> weaponAudioSources;
    engine::Ref<engine::AudioSource> shwingAudio, shwingAudio2;
    std::shared_ptr<engine::Tween> weaponTween;

    EnemyPreviewSceneManager();
    ~EnemyPreviewSceneManager() override;

    /// The card pitch P: card height + margin.
    float CardPitch();
    /// The column's start, target and duration for the run's state.
    struct TowerMotion {
        float startY = 0, targetY = 0, duration = 0;
        bool campaignWon = false;
    };
    TowerMotion TowerMotionFor(int fightCount, int fightIndex, float canvasHeight);
    /// The canvas the tower stands in, in canvas units.
    engine::Vector2 CanvasSize() const;

    void AnimateEnemyPreviewList(float targetY, float duration);
    void AnimateGameWon(float duration);
    void TowerAnimationCompleted();
    void GameWonTweenCompleted();
    void SkipTowerAnimation();
    bool TowerAnimationIsDone() const;
    void StartFight();
    void StartNextFightTimer();
    void NavigateBack();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int anyButton_ = 0;
    int towerPlay_ = 0, gameWonPlay_ = 0;
};

}  // namespace bw
