/*
 * Takes pictures of posed fighters off screen: a camera draws them into a render texture, and the
 * pixels are copied into one Texture2D per queued item. The two Generate methods fill the queue
 * and start it; TakeNextImage steps to an item, GenerateImageForItem dresses and places its
 * fighters, and TakeImage arms the camera. OnPostRenderCallback stores the finished picture and
 * asks for the next, so a batch spreads over several frames and no picture is finished until Start
 * has subscribed the callback. The fighters in playerHealths are reused from picture to picture.
 */
#include "src/modes/preview_image_generation_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "engine/ui/graphic.h"
#include "src/fighter/hidden_until_stance.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/modes/lobby_player.h"
#include "src/modes/singleplayer_manager.h"
#include "src/movesets/move_class_helpers.h"
#include "src/movesets/move_set.h"

namespace bw {

// The render texture, the destination texture and the rectangle read back all take their height
// from here, so they agree as long as the mode is changed through SetPreviewImageGenerationMode.
int PreviewImageGenerationManager::GetImageHeight() const {
    return currentMode == PreviewImageGenerationMode::Difficulty ? imageHeightDifficulty : imageHeight;
}

void PreviewImageGenerationManager::Start() {
    // Depth, unlike a plain blit target: the fighters are drawn straight into it and must hide their backs.
    renderTexture = std::make_shared<engine::RenderTexture>(imageWidth, GetImageHeight(), 24);
    renderTexture->name = "PreviewImage";
    renderTexture->SetFilterMode(engine::FilterMode::Bilinear);
    renderTexture->SetAntiAliasing(8);
    renderTexture->Create();
    if (currentCamera) currentCamera->SetTargetTexture(renderTexture);
    // The event reports other cameras too; the callback filters for its own. The lambda holds
    // this, so OnDestroy has to unsubscribe it.
    endCamera_ = engine::RenderPipeline::endCameraRendering().Subscribe(
        [this](engine::Camera* camera) { OnPostRenderCallback(camera); });
    initiated = true;
    // Registering comes last, so the run gets a manager whose texture and subscription are already
    // in place.
    if (SingleplayerManager* run = SingleplayerManager::singleton.get())
        run->RegisterPreviewImageGenerationManager(this);
}

void PreviewImageGenerationManager::OnDestroy() {
    // Without a completed Start there is no subscription, texture or registration to undo.
    if (!initiated) return;
    engine::RenderPipeline::endCameraRendering().Unsubscribe(endCamera_);
    // The camera lets go of the texture before it is released, but only if it still draws into
    // this one; a target set by someone else stays.
    if (currentCamera && currentCamera->targetTexture() == renderTexture)
        currentCamera->SetTargetTexture(nullptr);
    if (renderTexture) renderTexture->Release();
    renderTexture.reset();
    destinationTexture.reset();
    allPreviewImageItems.clear();
    previewImageItem = {};
    if (SingleplayerManager* run = SingleplayerManager::singleton.get())
        run->UnregisterPreviewImageGenerationManager(this);
}

void PreviewImageGenerationManager::SetPreviewImageGenerationMode(PreviewImageGenerationMode mode) {
    currentMode = mode;
    // Before Start there is no texture and only the mode is stored; Start then creates it at the
    // matching height. Later the same object is resized rather than replaced, so the camera's
    // target and the test image keep pointing at it.
    if (renderTexture &&
        (renderTexture->width() != imageWidth || renderTexture->height() != GetImageHeight())) {
        renderTexture->Release();
        renderTexture->SetSize(imageWidth, GetImageHeight());
    }
}

void PreviewImageGenerationManager::GenerateImagesForFightItems(
    const std::vector<std::shared_ptr<FightItem>>& fightItems, PreviewImageGenerationMode mode) {
    SetPreviewImageGenerationMode(mode);
    // Clearing the queue means that a request made during a batch replaces what is left of it, and
    // only the new batch reports to the run.
    allPreviewImageItems.clear();
    for (const auto& fight : fightItems) {
        PreviewImageItem item;
        item.fightItem = fight;
        if (fight)
            for (const FightOpponent& opponent : fight->fightOpponents) {
                PreviewImageCharacter character;
                character.moveSet = SingleplayerManager::GetFightOpponentMoveset(opponent);
                character.equippedEquipment = SingleplayerManager::GetFightOpponentEquipment(opponent);
                character.ai = true;
                item.previewImageCharacters.push_back(std::move(character));
            }
        allPreviewImageItems.push_back(std::move(item));
    }
    StartTakingImages();
}

void PreviewImageGenerationManager::GenerateImagesForLobbyPlayer(const IRoomPlayer& seat) {
    SetPreviewImageGenerationMode(PreviewImageGenerationMode::Player);
    allPreviewImageItems.clear();
    // fightItem stays null here, and that is how OnPostRenderCallback knows to store the picture
    // as the run's playerImage.
    PreviewImageItem item;
    PreviewImageCharacter character;
    character.moveSet = seat.GetMoveSet();
    character.equippedEquipment = MoveClassHelpers::CloneEquipmentList(seat.GetSelectedEquipment());
    character.ai = false;
    item.previewImageCharacters.push_back(std::move(character));
    allPreviewImageItems.push_back(std::move(item));
    StartTakingImages();
}

void PreviewImageGenerationManager::StartTakingImages() {
    // Starts at -1 because TakeNextImage advances first: with two items the index goes 0, 1, and
    // at 2 the batch ends. An empty queue ends at once and still reports to the run.
    currentFightItemIndex = -1;
    TakeNextImage();
}

void PreviewImageGenerationManager::TakeNextImage() {
    ++currentFightItemIndex;
    if (currentFightItemIndex < int(allPreviewImageItems.size())) {
        // A fresh texture for each item, because the previous one was handed over to its owner and
        // must not be overwritten.
        destinationTexture = std::make_shared<engine::Texture2D>(imageWidth, GetImageHeight(),
                                                                 engine::TextureFormat::RGBA32, false);
        previewImageItem = allPreviewImageItems[size_t(currentFightItemIndex)];
        GenerateImageForItem(previewImageItem);
        return;
    }
    destinationTexture.reset();
    isTakingImage = false;
    if (currentCamera) currentCamera->SetEnabled(false);
    // The report is the last step, so a batch started from inside it is not undone by anything
    // that follows here.
    if (SingleplayerManager* run = SingleplayerManager::singleton.get())
        run->ImagesHaveBeenGenerated(currentMode);
}

void PreviewImageGenerationManager::GenerateImageForItem(const PreviewImageItem& item) {
    // Fighters from the last picture are first sunk to y = -100, and SetPlayerPosition lifts back
    // those needed now. After a picture of three, an item with one character leaves slots 1 and 2
    // down there.
    for (const auto& existing : playerHealths)
        if (PlayerHealth* h = existing.get()) {
            engine::Transform* t = h->transform();
            engine::Vector3 p = t->position();
            p.y = -100.0f;
            t->SetPosition(p);
        }
    const engine::Camera* camera = currentCamera.get();
    for (size_t k = 0; k < item.previewImageCharacters.size(); ++k) {
        const PreviewImageCharacter& character = item.previewImageCharacters[k];
        // Slot k is empty when it was not filled before or its fighter has been destroyed; in both
        // cases a new fighter is made for that same slot.
        PlayerHealth* health = k < playerHealths.size() ? playerHealths[k].get() : nullptr;
        if (!health) {
            engine::GameObject* fighter = engine::Templates::Instantiate(playerCharacterTemplate);
            health = fighter ? fighter->GetComponent<PlayerHealth>() : nullptr;
            if (!health) {
                engine::Log::Error("The preview fighter template \"" + playerCharacterTemplate +
                                   "\" has no PlayerHealth: the picture shows nobody");
                if (fighter) engine::Destroy(fighter);
                // Gives up on the remaining characters, but TakeImage still runs, so the batch
                // goes on to its next item.
                break;
            }
            engine::Transform* t = fighter->transform();
            // This position is temporary, as SetPlayerPosition below sets the final one. The
            // rotation lasts: reused fighters are only moved, not turned again.
            if (camera)
                t->SetPositionAndRotation(camera->transform()->position() + engine::Vector3(0, -1, 4),
                                          camera->transform()->rotation());
            engine::SceneManager::MoveGameObjectToScene(fighter, gameObject()->scene());
            if (PlayerAnimator* body = health->playerAnimator.get())
                t->SetPosition(t->position() + engine::Vector3(body->transform()->localPosition().x, 0, 0));
            // Face the camera.
            t->SetRotation(engine::Quaternion::AngleAxis(180, engine::Vector3::up) * t->rotation());
            health->OnlyAnimation();
            // Only the animation stands here: waiting for the physical body to reach the stance would keep
            // the fighter out of every picture.
            if (auto* hidden = fighter->GetComponent<HiddenUntilStance>()) engine::Destroy(hidden);
            // Slots are filled in order and a failure ends the loop, so k is at most the list's
            // size here and emplace_back lands exactly at slot k.
            if (k < playerHealths.size())
                playerHealths[k] = health;
            else
                playerHealths.emplace_back(health);
        }
        // From here on the steps apply to reused fighters as well, which still carry the look of
        // the previous picture's character.
        health->ai = character.ai;
        health->LoadLocalCustomPlayerTexture();
        if (character.moveSet)
            if (PlayerAnimator* animator = health->playerAnimator.get())
                animator->SetMoveSetCopy(*character.moveSet, true, true);
        health->SetEquipment(character.equippedEquipment, false);
        SetPlayerPosition(*health->transform(), int(k));
    }
    TakeImage();
}

void PreviewImageGenerationManager::TakeImage() {
    isTakingImage = true;
    // A fighter made this frame has not started yet (its meshes and pose come then): the picture is the
    // camera's first rendering after this frame.
    armedFrame_ = engine::Time::frameCount();
    if (currentCamera) currentCamera->SetEnabled(true);
}

// Fans the fighters out from the middle, odd k to +x and even k to -x: k = 0 stands at side 0 and
// depth 3.5, k = 1 and 2 at +1 and -1 and depth 4.5, k = 3 and 4 at +2 and -2 and depth 5.5. The
// offsets follow the world axes, so the group is in view only for a camera looking along +z.
void PreviewImageGenerationManager::SetPlayerPosition(engine::Transform& fighter, int k) const {
    const engine::Camera* camera = currentCamera.get();
    if (!camera) return;
    const engine::Vector3 c = camera->transform()->position();
    // The fighter is turned to face the camera, so a body directly under its root with local x 0.2
    // appears 0.2 towards -x; adding bodyX brings it back to its place.
    float bodyX = 0;
    if (const PlayerHealth* health = fighter.gameObject()->GetComponent<PlayerHealth>())
        if (const PlayerAnimator* body = health->playerAnimator.get())
            bodyX = body->transform()->localPosition().x;
    const int step = (k + 1) / 2;
    const float side = float(k % 2 == 1 ? step : -step);
    fighter.SetPosition({c.x + bodyX + side, c.y - 1.5f, c.z + 3.5f + float(step)});
}

void PreviewImageGenerationManager::OnPostRenderCallback(engine::Camera* camera) {
    if (!isTakingImage || !camera || camera != currentCamera.get() || !destinationTexture) return;
    // Armed in frame 100, an item is read in frame 101 at the earliest. The next item is armed in
    // that same frame 101, so its picture waits for frame 102 or later.
    if (engine::Time::frameCount() == armedFrame_) return;
    destinationTexture->ReadPixels(engine::Rect(0, 0, float(imageWidth), float(GetImageHeight())), 0, 0,
                                   false);
    destinationTexture->Apply(false);
    // previewImageItem is a copy, but its fightItem pointer is shared, so the picture reaches the
    // fight item the caller passed in.
    if (previewImageItem.fightItem) {
        previewImageItem.fightItem->previewImage = std::move(destinationTexture);
    } else if (SingleplayerManager* run = SingleplayerManager::singleton.get()) {
        run->playerImage = std::move(destinationTexture);
    }
    // Already empty if the picture was moved to its owner; with neither a fight item nor a run,
    // the picture is dropped here.
    destinationTexture.reset();
    isTakingImage = false;
    TakeNextImage();
}

void PreviewImageGenerationManager::EnableTestItems() {
    if (testCamera) testCamera->gameObject()->SetActive(true);
    if (testImage) testImage->gameObject()->SetActive(true);
    if (testCanvas) testCanvas->SetActive(true);
}

void PreviewImageGenerationManager::UpdateTestImage() {
    // Shows the live render texture rather than a finished picture, so it has something to show
    // only once Start has created the texture.
    if (testImage) testImage->texture = renderTexture;
}

}  // namespace bw
