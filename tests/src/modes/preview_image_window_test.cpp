/*
 * Takes preview pictures with a real renderer and checks what is in them. The run is configured
 * from the content, loads the content's picture scene and is stepped until its images are reported
 * finished. One test compares pixels of a finished picture with the room behind the fighter, and
 * the other counts living textures over repeated batches and after the run has ended.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/composition_root.h"
#include "content/flow/general_manager_content.h"
#include "content/modes/singleplayer_scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/render/camera.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/modes/preview_image_generation_manager.h"
#include "src/modes/singleplayer_manager.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/window_fixture.h"

namespace bwtest {
namespace {

using bw::SingleplayerManager;

/// The content's picture scene drawn for real.
class PictureWindowTest : public WindowTest<640, 360> {
protected:
    // Only the main menu and preview scenes become empty stubs, registered after the content's
    // own. The picture scene is left as the content builds it, since its room and fighter are what
    // the pixel checks look at.
    void Install() override {
        bw::CompositionRoot::Install();
        bw::SingleplayerScenes::Register();
        for (const char* scene : {"MainMenu", SingleplayerManager::kPreviewScene})
            engine::SceneManager::RegisterScene(scene, [](engine::Scene) {});
        bw::PlaceGeneralManager();
        engine::GameObject::Create("Settings")->AddComponent<FakeMatchSettings>();
    }
    SingleplayerManager* Run() {
        engine::GameObject* o = engine::GameObject::Create("Run");
        o->SetActive(false);
        auto* run = o->AddComponent<SingleplayerManager>();
        // The content fills the run while its object is still inactive, so the items are there
        // when activation starts it.
        bw::SingleplayerScenes::Configure(*run);
        o->SetActive(true);
        return run;
    }
    // Returns when the images are done and a generator exists, or silently after the given 300
    // frames, so a caller has to check that the pictures are there.
    void WaitForPictures(SingleplayerManager* run) {
        for (int i = 0; i < 300 && !(run->imagesGenerated && run->previewImageGenerationManager); ++i)
            RunFrames(1);
    }
};

/// Pixels of a column band unlike their row's left edge (the room behind): the fighter.
int FighterPixels(const engine::Texture2D& picture, int x0, int x1) {
    int n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        // Each row has its own reference, taken one pixel in from the left edge, so floor and wall
        // may differ in colour. This works only while the fighter does not reach that edge.
        const engine::Color32 room = picture.GetPixel32(1, y);
        for (int x = x0; x < x1; ++x) {
            const engine::Color32 c = picture.GetPixel32(x, y);
            // Adds the differences of the three colour channels and counts the pixel above 30.
            // Differences of 10, 10 and 10 still pass as room, while 15, 10 and 10 count as
            // fighter.
            n += std::abs(c.r - room.r) + std::abs(c.g - room.g) + std::abs(c.b - room.b) > 30;
        }
    }
    return n;
}

TEST_F(PictureWindowTest, APictureHoldsTheFighterFrontToTheCamera) {
    SingleplayerManager* run = Run();
    WaitForPictures(run);
    ASSERT_TRUE(run->previewImageGenerationManager);
    const auto& picture = run->difficultyFightItems[0]->previewImage;
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->width(), 300);
    ASSERT_EQ(picture->height(), 400);
    // The fighter stands in the middle third; the sides show the room.
    const int middle = FighterPixels(*picture, 100, 200);
    // The middle band is 100 columns by 400 rows, or 40000 pixels, so the fighter has to cover
    // more than 7.5 percent of it. An empty picture fails here.
    EXPECT_GT(middle, 3000);
    // The limit scales with the fighter: if the middle has 8000 differing pixels, the side band
    // may hold fewer than 400, which leaves room for shading in the background.
    EXPECT_LT(FighterPixels(*picture, 2, 40), middle / 20);
    // Facing the camera: its chest points back along the camera's view.
    bw::PreviewImageGenerationManager* g = run->previewImageGenerationManager.get();
    const engine::Vector3 view = g->currentCamera->transform()->forward();
    const bw::PlayerHealth* fighter = g->playerHealths[0].get();
    ASSERT_TRUE(fighter && fighter->playerAnimator);
    // A dot product below -0.9 means the two directions are within about 26 degrees of exactly
    // opposite.
    EXPECT_LT(engine::Vector3::Dot(fighter->playerAnimator->transform()->forward(), view), -0.9f);
}

TEST_F(PictureWindowTest, TwentyBatchesLeaveNoMorePicturesThanOneAndTheRunTakesThemAll) {
    SingleplayerManager* run = Run();
    WaitForPictures(run);
    // Holds weak pointers only, so the list itself never prolongs a texture's life. The render
    // target is its first entry.
    std::vector<std::weak_ptr<engine::Texture>> seen{run->previewImageGenerationManager->renderTexture};
    const auto alive = [&] {
        for (const auto& f : run->fightItems) seen.push_back(f->previewImage);
        for (const auto& f : run->difficultyFightItems) seen.push_back(f->previewImage);
        int n = 0;
        for (const auto& w : seen) n += w.expired() ? 0 : 1;
        return n;
    };
    const int afterOne = alive();
    for (int batch = 0; batch < 20; ++batch) {
        // Asks for the same group every time, so each batch replaces the difficulty pictures while
        // the fights' pictures stay.
        run->RequestImages(bw::PreviewImageGenerationMode::Difficulty);
        WaitForPictures(run);
    }
    EXPECT_EQ(alive(), afterOne);
    engine::SceneManager::LoadScene("MainMenu");
    RunFrames(3);
    EXPECT_FALSE(SingleplayerManager::singleton);
    int left = 0;
    for (const auto& w : seen) left += w.expired() ? 0 : 1;
    EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace bwtest
