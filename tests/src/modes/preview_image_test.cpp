/*
 * Tests the chain that takes preview pictures of fighters: a generator poses one fighter per
 * opponent before its camera, and a run asks it for the difficulty pictures, then the fights'
 * pictures, then the ready player's own. Some tests drive a lone generator and check poses,
 * texture sizes and camera state directly. The others build a whole run, step frames until its
 * pictures exist, and then disturb it by loading a scene, unloading the generator's scene or
 * requesting more batches. Progress happens only as frames run, so nearly each check follows a
 * stepped or bounded wait.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/composition_root.h"
#include "content/flow/general_manager_content.h"
#include "content/modes/singleplayer_scenes.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "src/fighter/player_animator.h"
#include "src/fighter/player_health.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/preview_image_generation_manager.h"
#include "src/modes/singleplayer_manager.h"
#include "src/movesets/move_set_helpers.h"
#include "tests/src/movesets/fake_match_settings.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

using bw::FightItem;
using bw::FightOpponent;
using bw::PreviewImageGenerationManager;
using bw::PreviewImageGenerationMode;
using bw::SingleplayerManager;
using engine::GameObject;
using engine::Vector3;

// Adds one opponent per moveset name, in order, so the number of names sets how many fighters the
// generator has to place for that picture.
std::shared_ptr<FightItem> FightOf(std::vector<const char*> sets) {
    auto f = std::make_shared<FightItem>();
    for (const char* set : sets) {
        FightOpponent o;
        o.defaultMovesetName = set;
        f->fightOpponents.push_back(o);
    }
    return f;
}

/// The run's picture chain headless: cameras render on the null backend, which still reports each camera's
/// end and reads back transparent pixels.
class PictureTest : public EngineTest {
protected:
    // The content is installed and its scenes registered before the loop replaces three of them
    // with empty builders. kGeneratorScene stays out of that list, so a run still loads the
    // content's picture scene.
    void SetUp() override {
        EngineTest::SetUp();
        engine::RenderPipeline::Initialize({true, {}});
        bw::CompositionRoot::Install();
        bw::SingleplayerScenes::Register();
        for (const char* scene :
             {"MainMenu", SingleplayerManager::kPreviewScene, SingleplayerManager::kLobbyScene})
            engine::SceneManager::RegisterScene(scene, [](engine::Scene) {});
        bw::PlaceGeneralManager();
        GameObject::Create("Settings")->AddComponent<FakeMatchSettings>();
    }
    /// A generator of its own, not registered with any run.
    PreviewImageGenerationManager* Generator() {
        // The camera stands away from the origin at (10, 1.7, 0), so a fighter placed relative to
        // the world instead of the camera would miss the expected spots.
        GameObject* cameraObject = GameObject::Create("PictureCamera");
        cameraObject->transform()->SetPosition({10, 1.7f, 0});
        auto* camera = cameraObject->AddComponent<engine::Camera>();
        // Starts disabled, so a test that finds the camera enabled knows that a batch switched it
        // on.
        camera->SetEnabled(false);
        auto* g = GameObject::Create("Generator")->AddComponent<PreviewImageGenerationManager>();
        // Camera and player template are set before the first frame runs, because callers use the
        // generator as soon as this returns, already with its 300 by 400 target.
        g->currentCamera = camera;
        g->playerCharacterTemplate = "Fighter/Player";
        RunFrames(1);
        return g;
    }
    /// A run whose generator is the content's picture scene, loaded as the run starts.
    SingleplayerManager* Run(int fights) {
        GameObject* o = GameObject::Create("Run");
        // The object is inactive while the component is added and filled, and activated only once
        // the difficulty and fight items are in place, so the run never starts with empty lists.
        o->SetActive(false);
        run = o->AddComponent<SingleplayerManager>();
        run->difficultyFightItems = {FightOf({"moveset_basic_rapier"}), FightOf({"moveset_basic_kilij"})};
        for (int i = 0; i < fights; ++i)
            run->fightItems.push_back(FightOf({"moveset_basic_spear", "moveset_basic_katana"}));
        o->SetActive(true);
        return run;
    }
    // Waits for finished pictures and a live generator together, since the flag alone could be
    // left over from a generator that has gone. Running out of frames is not a failure here, so
    // callers check the outcome themselves.
    void WaitForPictures(int frames = 200) {
        for (int i = 0; i < frames && !(run->imagesGenerated && run->previewImageGenerationManager); ++i)
            RunFrames(1);
    }
    // Builds a seat with a player, a moveset and the ready mark, all set before it is handed to
    // the run, so CheckReady sees a complete player.
    std::shared_ptr<bw::LobbyLocalPlayer> ReadySeat() {
        auto seat = std::make_shared<bw::LobbyLocalPlayer>();
        seat->playerExists = true;
        seat->SetMoveSet(bw::MoveSetHelpers::GetMovesetByName("moveset_basic_longsword"));
        seat->SetReady();
        return seat;
    }
    SingleplayerManager* run = nullptr;
};

TEST_F(PictureTest, FightersStandCentredThenRightAndLeftOneStepFurtherPerPairAndSparesLeaveThePicture) {
    PreviewImageGenerationManager* g = Generator();
    g->GenerateImagesForFightItems(
        {FightOf({"moveset_basic_rapier", "moveset_basic_kilij", "moveset_basic_spear"})},
        PreviewImageGenerationMode::Enemy);
    ASSERT_EQ(g->playerHealths.size(), 3u);
    // All expected positions derive from the camera. With its height of 1.7, the fighters' y is
    // 1.7 - 1.5 = 0.2, and the base depth is 3.5 in front of it.
    const Vector3 c = g->currentCamera->transform()->position();
    // The second fighter goes one step right and one back, the third one step left and one back.
    // With the camera at x 10, they are expected at 11 and 9, plus the body offset.
    const float offsets[][2] = {{0, 0}, {1, 1}, {-1, 1}};  // x and depth from the base spot
    for (int k = 0; k < 3; ++k) {
        bw::PlayerHealth* h = g->playerHealths[size_t(k)].get();
        // The animator's local x is added to the expected root position, so the check follows
        // whatever sideways offset the body has inside the fighter.
        const float bodyX = h->playerAnimator->transform()->localPosition().x;
        const Vector3 p = h->transform()->position();
        EXPECT_NEAR(p.x, c.x + bodyX + offsets[k][0], 1e-4f) << k;
        EXPECT_NEAR(p.y, c.y - 1.5f, 1e-4f) << k;
        EXPECT_NEAR(p.z, c.z + 3.5f + offsets[k][1], 1e-4f) << k;
        // Turned to face the camera, which looks along +z.
        EXPECT_LT(h->transform()->forward().z, -0.99f) << k;
    }
    // No frame has run since the request, so these two checks show that the batch opens and the
    // camera is switched on within the call itself.
    EXPECT_TRUE(g->isTakingImage);
    EXPECT_TRUE(g->currentCamera->enabled());
    RunFrames(2);
    // One fighter for the next picture: the other two are reused later, out of the picture meanwhile.
    g->GenerateImagesForFightItems({FightOf({"moveset_basic_katana"})}, PreviewImageGenerationMode::Enemy);
    // The list keeps its three entries although one fighter is needed. Entry 0 is placed again,
    // while entries 1 and 2 are parked at height -100.
    ASSERT_EQ(g->playerHealths.size(), 3u);
    EXPECT_NEAR(g->playerHealths[0]->transform()->position().y, c.y - 1.5f, 1e-4f);
    for (int k : {1, 2})
        EXPECT_FLOAT_EQ(g->playerHealths[size_t(k)]->transform()->position().y, -100.0f) << k;
}

TEST_F(PictureTest, TheTargetIsResizedForTheModeBeforeTheFirstPictureAndAnEmptyBatchEndsAtOnce) {
    PreviewImageGenerationManager* g = Generator();
    ASSERT_TRUE(g->renderTexture);
    // Before any request the target already has a size of 300 by 400. An Enemy batch changes the
    // height to 200, and a Difficulty batch brings it back to 400.
    EXPECT_EQ(g->renderTexture->width(), 300);
    EXPECT_EQ(g->renderTexture->height(), 400);
    EXPECT_EQ(g->renderTexture->depth(), 24);
    g->GenerateImagesForFightItems({FightOf({"moveset_basic_rapier"})}, PreviewImageGenerationMode::Enemy);
    EXPECT_EQ(g->renderTexture->height(), 200);
    // The texture that receives the pixels must be resized together with the render target, or the
    // two sizes would differ when the picture is copied.
    ASSERT_TRUE(g->destinationTexture);
    EXPECT_EQ(g->destinationTexture->height(), 200);
    RunFrames(2);
    // An empty batch must still close properly: the picture flag and the camera are off without
    // any frame running, yet the resize for the mode has taken place.
    g->GenerateImagesForFightItems({}, PreviewImageGenerationMode::Difficulty);
    EXPECT_FALSE(g->isTakingImage);
    EXPECT_FALSE(g->currentCamera->enabled());
    EXPECT_EQ(g->renderTexture->height(), 400);
}

TEST_F(PictureTest, TheChainPicturesDifficultiesThenFightsAndAReadyPressWaitsForThem) {
    // Six fights keep the second batch busy long enough for the checks below to fall between the
    // last difficulty picture and the last fight picture.
    Run(6);
    // The difficulty pictures, then the fights': one picture per frame.
    for (int i = 0; i < 100 && !run->difficultyFightItems[1]->previewImage; ++i) RunFrames(1);
    ASSERT_TRUE(run->previewImageGenerationManager);
    EXPECT_TRUE(run->difficultyFightItems[1]->previewImage);
    EXPECT_FALSE(run->imagesGenerated);  // the fight pictures still run
    // Ready while the fight pictures are taken: the player's picture waits for them.
    run->lobbyPlayer = ReadySeat();
    // The press is accepted while a batch is running, but it must neither take the player's
    // picture at once nor mark the images as done.
    run->CheckReady();
    EXPECT_FALSE(run->playerImage);
    EXPECT_FALSE(run->imagesGenerated);
    std::string scene;
    for (int i = 0;
         i < 60 && bw::SceneManagerWithParameters::currentScene != SingleplayerManager::kPreviewScene; ++i)
        RunFrames(1);
    for (const auto& f : run->fightItems) EXPECT_TRUE(f->previewImage);
    EXPECT_TRUE(run->playerImage);
    // The player's picture has the same height of 200 as the Enemy pictures, not the 400 of the
    // difficulty ones.
    EXPECT_EQ(run->playerImage->height(), 200);
    EXPECT_TRUE(run->imagesGenerated);
    EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, SingleplayerManager::kPreviewScene);
}

TEST_F(PictureTest, AGeneratorGoneMidBatchDropsTheQueueAndItsNextRegistrationStartsAgain) {
    Run(6);
    // Five frames are enough for the picture scene to load and too few for the eight pictures of
    // this run; the two asserts below confirm that state before the test goes on.
    for (int i = 0; i < 5; ++i) RunFrames(1);
    ASSERT_TRUE(run->previewImageGenerationManager);
    ASSERT_TRUE(run->picturesPending());
    // Forward to the lobby mid-batch: the whole-scene load unloads the picture scene.
    bw::SceneManagerWithParameters::LoadScene(SingleplayerManager::kLobbyScene);
    // The reference turns false once the generator is destroyed, which ends the loop. The queue
    // must be empty at that point, or old requests would stay pending with nobody to serve them.
    for (int i = 0; i < 10 && run->previewImageGenerationManager; ++i) RunFrames(1);
    EXPECT_FALSE(run->picturesPending());
    // The lobby loads the picture scene again: every picture is taken after all.
    WaitForPictures();
    EXPECT_TRUE(run->imagesGenerated);
    for (const auto& f : run->fightItems) EXPECT_TRUE(f->previewImage);
    for (const auto& f : run->difficultyFightItems) EXPECT_TRUE(f->previewImage);
}

TEST_F(PictureTest, AReadyPressWaitsAtMostFiveRealSecondsForMissingPictures) {
    Run(2);
    WaitForPictures();
    // No picture scene: nothing will ever be taken.
    engine::SceneManager::UnloadSceneAsync(
        engine::SceneManager::GetSceneByName(SingleplayerManager::kGeneratorScene));
    // Gives the unload time to destroy the generator, which the assert then confirms before the
    // seat becomes ready.
    RunFrames(2);
    ASSERT_FALSE(run->previewImageGenerationManager);
    run->lobbyPlayer = ReadySeat();
    run->CheckReady();
    EXPECT_FALSE(run->imagesGenerated);
    // At 60 frames a second this is 288 frames, or 4.8 seconds, just short of the limit. The 20
    // frames further down make 308, about 5.13 seconds, so the move must happen between the two
    // checks.
    RunFrames(int(4.8 * 60));
    EXPECT_NE(bw::SceneManagerWithParameters::currentScene, SingleplayerManager::kPreviewScene);
    RunFrames(20);
    EXPECT_EQ(bw::SceneManagerWithParameters::currentScene, SingleplayerManager::kPreviewScene);
}

TEST_F(PictureTest, PicturesAreReleasedWhenReplacedAndAllGoWithTheRun) {
    Run(3);
    WaitForPictures();
    PreviewImageGenerationManager* g = run->previewImageGenerationManager.get();
    ASSERT_TRUE(g);
    // Weak pointers watch the textures without keeping them alive, so an entry expires as soon as
    // its last real owner lets go.
    std::vector<std::weak_ptr<engine::Texture>> seen{g->renderTexture};
    // Each call adds the current pictures to the list and counts all entries still alive. An old
    // picture that was never replaced or released is therefore counted again on the second call
    // and raises the total.
    const auto alive = [&] {
        for (const auto& f : run->fightItems) seen.push_back(f->previewImage);
        for (const auto& f : run->difficultyFightItems) seen.push_back(f->previewImage);
        int n = 0;
        for (const auto& w : seen) n += w.expired() ? 0 : 1;
        return n;
    };
    const int afterOne = alive();
    // Three fight pictures, two difficulty pictures and the render target make six.
    EXPECT_EQ(afterOne, 3 + 2 + 1);
    for (int batch = 0; batch < 20; ++batch) {
        // Even batches retake the difficulty pictures and odd ones the fights', so both groups are
        // replaced ten times.
        run->RequestImages(batch % 2 ? PreviewImageGenerationMode::Enemy
                                     : PreviewImageGenerationMode::Difficulty);
        WaitForPictures();
    }
    EXPECT_EQ(alive(), afterOne);
    engine::SceneManager::LoadScene("MainMenu");
    RunFrames(3);
    EXPECT_FALSE(SingleplayerManager::singleton);
    // Counts the existing entries without calling alive, which would read the items of a run that
    // has ended.
    int left = 0;
    for (const auto& w : seen) left += w.expired() ? 0 : 1;
    EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace bwtest
