#include "src/modes/enemy_preview_scene_manager.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/tween.h"
#include "src/flow/general_manager.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/input/settings_helper_key_bindings.h"
#include "src/input/user_controls.h"
#include "src/modes/music_manager.h"
#include "src/modes/singleplayer_manager.h"

namespace bw {

namespace {

void Shown(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}

}  // namespace

// --- EnemyPreviewItem.

void EnemyPreviewItem::SetFightItem(std::shared_ptr<FightItem> item) {
    fightItem = std::move(item);
    if (nameText) nameText->text = fightItem ? fightItem->fightName() : "";
    if (rawImage) rawImage->texture = fightItem ? fightItem->previewImage : nullptr;
}

void EnemyPreviewItem::SetPlayerInfo() {
    if (nameText)
        if (engine::Transform* plate = nameText->transform()->parent()) plate->gameObject()->SetActive(false);
    if (const SingleplayerManager* run = SingleplayerManager::singleton.get())
        if (rawImage) rawImage->texture = run->playerImage;
}

// --- EnemyPreviewSceneManager.

EnemyPreviewSceneManager::EnemyPreviewSceneManager() = default;
EnemyPreviewSceneManager::~EnemyPreviewSceneManager() = default;

float EnemyPreviewSceneManager::CardPitch() {
    if (!_fightPreviewItemHeight) {
        float h = 0;
        if (engine::GameObject* probe = engine::Templates::Instantiate(fightPreviewItemTemplate)) {
            if (auto* rt = probe->GetComponent<engine::RectTransform>()) h = rt->rect().height;
            engine::DestroyImmediate(probe);
        }
        _fightPreviewItemHeight = h;
    }
    return *_fightPreviewItemHeight + fightItemMargin;
}

engine::Vector2 EnemyPreviewSceneManager::CanvasSize() const {
    const engine::Transform* anchor = enemyPreviewPanel ? enemyPreviewPanel.get() : transform();
    if (const auto* canvas = anchor->gameObject()->GetComponentInParent<engine::Canvas>(true)) {
        const engine::Canvas* root = canvas;
        for (const engine::Transform* t = canvas->transform()->parent(); t; t = t->parent())
            if (const auto* c = t->gameObject()->GetComponent<engine::Canvas>()) root = c;
        return root->canvasSize();
    }
    return {0, 0};
}

EnemyPreviewSceneManager::TowerMotion EnemyPreviewSceneManager::TowerMotionFor(int n, int i,
                                                                               float canvasHeight) {
    const float p = CardPitch();
    TowerMotion m;
    if (i >= n) {
        m.campaignWon = true;
        m.startY = -p * float(i - 1);
        const float d = p + std::floor(canvasHeight / 2);
        m.targetY = m.startY - d;
        m.duration = animationTimePerEnemy * d / p;
    } else if (i == 0) {
        m.startY = -p * float(n - 1);
        m.targetY = 0;
        m.duration = animationTimePerEnemy * float(n - 1);
    } else {
        m.startY = -p * float(i - 1);
        m.targetY = -p * float(i);
        m.duration = animationTimePerEnemy;
    }
    m.duration = std::max(m.duration, 0.0f);
    return m;
}

void EnemyPreviewSceneManager::Start() {
    Shown(youWinText.get(), false);
    engine::Canvas::ForceUpdateCanvases();
    const engine::Vector2 canvas = CanvasSize();
    const float halfWidth = std::floor(canvas.x / 2);
    engine::RectTransform* weapons[] = {weapon1.get(), weapon2.get(), weapon3.get(), weapon4.get()};
    engine::Vector3* positions[] = {&weapon1Position, &weapon2Position, &weapon3Position, &weapon4Position};
    for (int w = 0; w < 4; ++w) {
        engine::RectTransform* weapon = weapons[w];
        if (!weapon) continue;
        *positions[w] = weapon->transform()->localPosition();
        engine::Vector3 p = *positions[w];
        const float out = weapon->rect().width + halfWidth;
        p.x = w % 2 == 0 ? -out : out;
        weapon->transform()->SetLocalPosition(p);
    }

    SingleplayerManager* run = SingleplayerManager::singleton.get();
    if (playerPreviewPanel)
        if (engine::GameObject* card =
                engine::Templates::Instantiate(fightPreviewItemTemplate, playerPreviewPanel.get()))
            if (auto* item = card->GetComponent<EnemyPreviewItem>()) item->SetPlayerInfo();
    const float p = CardPitch();
    if (run && enemyPreviewPanel)
        for (size_t a = 0; a < run->fightItems.size(); ++a) {
            engine::GameObject* card =
                engine::Templates::Instantiate(fightPreviewItemTemplate, enemyPreviewPanel.get());
            auto* item = card ? card->GetComponent<EnemyPreviewItem>() : nullptr;
            if (!item) continue;
            item->SetFightItem(run->fightItems[a]);
            card->transform()->SetLocalPosition({0, p * float(a), 0});
            enemyPreviewItems.emplace_back(item);
        }

    const int n = int(enemyPreviewItems.size());
    const int i = run ? run->singleplayerRun->fightIndex : 0;
    const TowerMotion m = TowerMotionFor(n, i, canvas.y);
    if (enemyPreviewPanel) {
        engine::Vector3 start = enemyPreviewPanel->localPosition();
        start.y = m.startY;
        enemyPreviewPanel->SetLocalPosition(start);
    }
    if (m.campaignWon) Shown(versusText.get(), false);
    AnimateEnemyPreviewList(m.targetY, m.duration);
    if (m.campaignWon) AnimateGameWon(m.duration);

    Shown(buttonsPanel.get(), false);
    Shown(gameOverButtonsPanel.get(), false);
    if (startButton) startButton->onClick.AddListener([this] { StartFight(); });
    if (abandonRunButton)
        abandonRunButton->onClick.AddListener([] {
            if (SingleplayerManager* r = SingleplayerManager::singleton.get()) r->AbandonRun();
        });
    if (backButton) backButton->onClick.AddListener([this] { NavigateBack(); });
    if (gameOverContinueButton) gameOverContinueButton->onClick.AddListener([this] { NavigateBack(); });
    userControls = SettingsHelper::GetUserControls();
    if (userControls) userControls->Generic().Enable();
    anyButton_ = engine::InputSystem::onAnyButtonPress().Subscribe(
        [this](const engine::InputControl&) { SkipTowerAnimation(); });
}

void EnemyPreviewSceneManager::Update() {
    if (userControls && userControls->Generic().Back().WasPerformedThisFrame()) NavigateBack();
}

void EnemyPreviewSceneManager::OnDestroy() {
    if (anyButton_) engine::InputSystem::onAnyButtonPress().Unsubscribe(anyButton_);
    anyButton_ = 0;
    for (auto* t : {&runningTween, &gameWonTween, &weaponTween})
        if (*t) (*t)->Kill();
    if (userControls) {
        userControls->Disable();
        userControls->Dispose();
        userControls.reset();
    }
}

void EnemyPreviewSceneManager::AnimateEnemyPreviewList(float targetY, float duration) {
    if (!enemyPreviewPanel) return;
    engine::Vector3 to = enemyPreviewPanel->localPosition();
    to.y = targetY;
    runningTween = engine::Tween::LocalMove(enemyPreviewPanel.get(), to, duration);
    runningTween->OnComplete([this] { TowerAnimationCompleted(); });
    towerPlay_ = timers().After(1.0, [t = runningTween] { t->Play(); });
}

void EnemyPreviewSceneManager::AnimateGameWon(float duration) {
    if (!playerPreviewPanel) return;
    gameWonTween = engine::Tween::LocalMove(playerPreviewPanel.get(), {0, 0, 0}, duration);
    gameWonTween->OnComplete([this] { GameWonTweenCompleted(); });
    gameWonPlay_ = timers().After(1.0, [t = gameWonTween] { t->Play(); });
}

void EnemyPreviewSceneManager::TowerAnimationCompleted() {
    const SingleplayerManager* run = SingleplayerManager::singleton.get();
    if (run && run->PlayerWonTheCampaign()) {
        Shown(gameOverButtonsPanel.get(), true);
        if (gameOverContinueButton) gameOverContinueButton->Select();
    } else {
        Shown(buttonsPanel.get(), true);
        if (startButton) startButton->Select();
    }
}

void EnemyPreviewSceneManager::GameWonTweenCompleted() {
    Shown(youWinText.get(), true);
    engine::RectTransform* weapons[] = {weapon1.get(), weapon2.get(), weapon3.get(), weapon4.get()};
    const engine::Vector3 positions[] = {weapon1Position, weapon2Position, weapon3Position, weapon4Position};
    for (int w = 0; w < 4; ++w) {
        engine::RectTransform* weapon = weapons[w];
        if (!weapon) continue;
        engine::Transform* t = weapon->transform();
        auto move = engine::Tween::LocalMove(t, positions[w], winWeaponAnimationDuration);
        engine::Vector3 euler = t->localEulerAngles();
        euler.z += w % 2 == 0 ? -1080.0f : 1080.0f;
        engine::Tween::Rotate(t, euler, winWeaponAnimationDuration)->Play();
        if (w == 0) {
            weaponTween = move;
            move->OnComplete([this] {
                for (const auto& source : weaponAudioSources)
                    if (source) source->Stop();
                if (shwingAudio) shwingAudio->Play();
                if (shwingAudio2) shwingAudio2->PlayDelayed(0.02f);
            });
        }
        move->Play();
    }
    for (size_t s = 0; s < weaponAudioSources.size(); ++s) {
        engine::AudioSource* source = weaponAudioSources[s].get();
        if (!source) continue;
        source->SetTime(s == 1 ? 0.02f : 0.0f);
        source->Play();
        engine::Vector3 to = source->transform()->localPosition();
        to.x = 0;
        engine::Tween::LocalMove(source->transform(), to, winWeaponAnimationDuration)->Play();
    }
}

void EnemyPreviewSceneManager::SkipTowerAnimation() {
    if (runningTween && runningTween->isActive()) {
        timers().Cancel(towerPlay_);
        runningTween->Complete();
        runningTweenKillFrame = engine::Time::frameCount();
    }
    if (gameWonTween && gameWonTween->isActive()) {
        timers().Cancel(gameWonPlay_);
        gameWonTween->Complete();
    }
}

bool EnemyPreviewSceneManager::TowerAnimationIsDone() const {
    return runningTween && !runningTween->isActive() && runningTweenKillFrame != engine::Time::frameCount();
}

void EnemyPreviewSceneManager::StartFight() {
    if (!TowerAnimationIsDone()) return;
    Shown(buttonsPanel.get(), false);
    StartNextFightTimer();
}

void EnemyPreviewSceneManager::StartNextFightTimer() {
    if (MusicManager* music = MusicManager::singleton.get()) music->EndSong();
    timers().After(1.0, [] {
        if (SingleplayerManager* run = SingleplayerManager::singleton.get()) run->StartNextMatch();
    });
}

void EnemyPreviewSceneManager::NavigateBack() {
    if (!GeneralManager::AllowBackNavigation() || !TowerAnimationIsDone()) return;
    SingleplayerManager* run = SingleplayerManager::singleton.get();
    if (run && run->PlayerWonTheCampaign())
        run->DoAbandonRun();
    else
        SceneManagerWithParameters::LoadScene(SingleplayerManager::kMainMenu);
}

}  // namespace bw
