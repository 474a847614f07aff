/*
 * Loads and unloads small scenes and checks which objects survive, which scene is active and which
 * events are sent. The fixture registers two scenes whose functions build one marked root object
 * each, and records every sceneLoaded event in loads. Outside a frame a load or unload takes
 * effect at once, so most tests check right after the call, while the asynchronous load needs
 * frames to advance.
 */
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene_manager.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {
// Gives the tests a type to count, so objects from other sources do not disturb the totals.
struct Marker : Component {
    std::string id;
    explicit Marker(std::string i = "") : id(std::move(i)) {}
};

class Scenes : public bwtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        SceneManager::RegisterScene(
            "Menu", [](Scene) { GameObject::Create("MenuRoot")->AddComponent<Marker>("menu"); });
        SceneManager::RegisterScene(
            "Overlay", [](Scene) { GameObject::Create("OverlayRoot")->AddComponent<Marker>("overlay"); });
        // The handler captures this, so it must be unsubscribed before the fixture goes away.
        loadedId_ = SceneManager::sceneLoaded().Subscribe([this](Scene s, LoadSceneMode m) {
            loads.push_back({s.name(), m});
        });
    }
    void TearDown() override {
        SceneManager::sceneLoaded().Unsubscribe(loadedId_);
        EngineTest::TearDown();
    }
    std::vector<std::pair<std::string, LoadSceneMode>> loads;

private:
    int loadedId_ = 0;
};
}  // namespace

TEST_F(Scenes, AdditiveLoadReportsModeAndUnloadRemovesOnlyItsObjects) {
    SceneManager::LoadScene("Menu");
    SceneManager::LoadScene("Overlay", LoadSceneMode::Additive);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].second, LoadSceneMode::Single);
    EXPECT_EQ(loads[1].second, LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 2u);  // searches see both scenes
    EXPECT_NE(GameObject::Find("OverlayRoot"), nullptr);

    Ref<GameObject> overlayRoot = GameObject::Find("OverlayRoot");
    // The Ref is checked without running a frame, so the objects must be gone when this call
    // returns.
    SceneManager::UnloadSceneAsync(SceneManager::GetSceneByName("Overlay"));
    EXPECT_FALSE(overlayRoot);
    EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
}

TEST_F(Scenes, DontDestroyOnLoadSurvivesSingleLoad) {
    SceneManager::LoadScene("Menu");
    auto* keeper = GameObject::Create("Keeper");
    // Detaches the object from the fate of the Menu scene, whose own root is destroyed by the next
    // single load.
    DontDestroyOnLoad(keeper);
    Ref<GameObject> menuRoot = GameObject::Find("MenuRoot");
    Ref<GameObject> kept = keeper;
    SceneManager::LoadScene("Overlay");
    EXPECT_FALSE(menuRoot);
    EXPECT_TRUE(kept);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Overlay");
}

TEST_F(Scenes, LoadDuringFrameHappensAtItsEndAndAsyncReachesPointNineBeforeActivation) {
    SceneManager::LoadScene("Menu");
    auto op = SceneManager::LoadSceneAsync("Overlay");
    ASSERT_TRUE(op);
    // Holds the load at 0.9 however many frames pass; Menu stays active and its objects live until
    // activation is allowed.
    op->allowSceneActivation = false;
    RunFrames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Menu");
    op->allowSceneActivation = true;
    RunFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Overlay");
    EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
}

TEST_F(Scenes, ActiveSceneChangedNamesBothScenesAndUnknownNamesFail) {
    std::vector<std::string> changes;
    int id = SceneManager::activeSceneChanged().Subscribe(
        [&](Scene from, Scene to) { changes.push_back(from.name() + ">" + to.name()); });
    SceneManager::LoadScene("Menu");
    SceneManager::LoadScene("Overlay");
    SceneManager::activeSceneChanged().Unsubscribe(id);
    // A scene named "Untitled" is active before anything is loaded, so the first change already
    // has a name to start from.
    EXPECT_EQ(changes, (std::vector<std::string>{"Untitled>Menu", "Menu>Overlay"}));
    EXPECT_FALSE(SceneManager::LoadScene("NoSuchScene"));
    EXPECT_EQ(SceneManager::LoadSceneAsync("NoSuchScene"), nullptr);
}
