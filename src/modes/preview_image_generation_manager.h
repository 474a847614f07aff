#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/movesets/equipped_equipment.h"

namespace engine {
class Camera;
class GameObject;
class RawImage;
class RenderTexture;
class Texture2D;
}  // namespace engine

namespace bw {

class MoveSet;
class PlayerHealth;
class IRoomPlayer;
struct FightItem;

enum class PreviewImageGenerationMode { Difficulty = 0, Enemy = 1, Player = 2 };

/// One fighter of a picture.
struct PreviewImageCharacter {
    std::shared_ptr<const MoveSet> moveSet;
    std::vector<EquippedEquipment> equippedEquipment;
    bool ai = true;
};

/// One picture to take: its fighters, and the fight it is for (none for the player's picture).
struct PreviewImageItem {
    std::vector<PreviewImageCharacter> previewImageCharacters;
    std::shared_ptr<FightItem> fightItem;
};

/// Renders the arcade run's pictures in "PreviewImageGenerationScene": it stands preview fighters in front
/// of its own camera, renders the camera into a render texture, copies the pixels into a new texture and
/// hands it to the fight (or to the run as the player's picture); one picture per rendering of its camera,
/// and the run is told when a batch is done. Only its render texture and a picture not handed over yet are
/// its own.
class PreviewImageGenerationManager : public engine::Cloneable<PreviewImageGenerationManager> {
public:
    engine::Ref<engine::Camera> currentCamera;
    std::shared_ptr<engine::RenderTexture> renderTexture;
    bool initiated = false;
    std::shared_ptr<engine::Texture2D> destinationTexture;
    int imageWidth = 300;
    int imageHeight = 200;
    int imageHeightDifficulty = 400;
    PreviewImageGenerationMode currentMode = PreviewImageGenerationMode::Difficulty;
    std::string playerCharacterTemplate;
    std::vector<PreviewImageItem> allPreviewImageItems;
    int currentFightItemIndex = -1;
    PreviewImageItem previewImageItem;
    /// The preview fighters made so far, reused from picture to picture.
    std::vector<engine::Ref<PlayerHealth>> playerHealths;
    bool isTakingImage = false;
    /// Inspection aids; nothing calls EnableTestItems or UpdateTestImage.
    engine::Ref<engine::Camera> testCamera;
    engine::Ref<engine::RawImage> testImage;
    engine::Ref<engine::GameObject> testCanvas, testFightItem;

    int GetImageHeight() const;
    void SetPreviewImageGenerationMode(PreviewImageGenerationMode mode);
    void GenerateImagesForFightItems(const std::vector<std::shared_ptr<FightItem>>& fightItems,
                                     PreviewImageGenerationMode mode);
    void GenerateImagesForLobbyPlayer(const IRoomPlayer& seat);
    /// Restarts the batch from its first item.
    void StartTakingImages();
    void TakeNextImage();
    void GenerateImageForItem(const PreviewImageItem& item);
    /// Arms the next picture.
    void TakeImage();
    void SetPlayerPosition(engine::Transform& fighter, int k) const;
    void OnPostRenderCallback(engine::Camera* camera);
    void EnableTestItems();
    void UpdateTestImage();

    void Start() override;
    void OnDestroy() override;

private:
    int endCamera_ = 0;
    int armedFrame_ = -1;
};

}  // namespace bw
