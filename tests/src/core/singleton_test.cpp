/*
 * Checks three kinds of singleton: one that creates its component on the first read, one that
 * answers null until a component is placed in the scene, and one that is a plain object outside
 * the scene. In the first two a duplicate is destroyed together with its game object and the first
 * instance stays registered. The tests run one frame before they look for the effect of a
 * destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "src/core/singleton.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

class PaintLike : public bw::Singleton<PaintLike> {};
class SceneLocal : public bw::OrlinSingleton<SceneLocal> {};

class Counter : public bw::Singleton2<Counter> {
public:
    int value = 0;

private:
    // The constructor is private, so the base needs this to build the one instance.
    friend class bw::Singleton2<Counter>;
    Counter() = default;
};

class SingletonTest : public EngineTest {
protected:
    void TearDown() override {
        // verbose is static and would otherwise stay on for the next test.
        PaintLike::verbose = false;
        EngineTest::TearDown();
    }
};

int CountObjectsNamed(const std::string& name) {
    int n = 0;
    for (PaintLike* p : engine::FindObjectsOfType<PaintLike>(true))
        if (p->gameObject()->name() == name) ++n;
    return n;
}

TEST_F(SingletonTest, FirstReadCreatesExactlyOneInstance) {
    PaintLike* a = PaintLike::instance();
    ASSERT_NE(a, nullptr);
    // The object is named after the type with its namespaces, so moving PaintLike changes this
    // text.
    EXPECT_EQ(a->gameObject()->name(), "bwtest::(anonymous namespace)::PaintLike");
    EXPECT_EQ(PaintLike::instance(), a);
    EXPECT_EQ(CountObjectsNamed(a->gameObject()->name()), 1);
    EXPECT_TRUE(PaintLike::isInstanceAlive());
}

TEST_F(SingletonTest, ReadFindsAComponentAlreadyInTheScene) {
    engine::GameObject* go = engine::GameObject::Create("Painter");
    PaintLike* placed = go->AddComponent<PaintLike>();
    EXPECT_EQ(PaintLike::instance(), placed);
}

TEST_F(SingletonTest, DuplicateDestroysItsOwnObjectAndKeepsTheRegistration) {
    PaintLike* first = PaintLike::instance();
    PaintLike::verbose = true;
    std::vector<std::string> messages;
    engine::Log::SetStderrEnabled(false);
    // The views are copied into strings because they may not outlive the call.
    int sub = engine::Log::messageReceived().Subscribe(
        [&](std::string_view m, std::string_view, engine::LogType) { messages.emplace_back(m); });

    engine::GameObject* second = engine::GameObject::Create("Second");
    second->AddComponent<PaintLike>();
    // Taken while the object lives; it turns false once the object is destroyed.
    engine::Ref<engine::GameObject> secondRef(second);
    RunFrames(1);

    // The subscriber holds a reference to messages, so it must be gone before that vector is.
    engine::Log::messageReceived().Unsubscribe(sub);
    engine::Log::SetStderrEnabled(true);
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(PaintLike::instance(), first);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0],
              "SingleAccessPoint, Destroy duplicate instance Second of " + first->gameObject()->name());
}

TEST_F(SingletonTest, SceneSingletonClearsItsRegistrationWhenDestroyed) {
    // Unlike with PaintLike, a read creates nothing here.
    EXPECT_EQ(SceneLocal::Instance(), nullptr);
    engine::GameObject* a = engine::GameObject::Create("A");
    SceneLocal* first = a->AddComponent<SceneLocal>();
    EXPECT_EQ(SceneLocal::Instance(), first);

    engine::GameObject* b = engine::GameObject::Create("B");
    b->AddComponent<SceneLocal>();
    engine::Ref<engine::GameObject> bRef(b);
    RunFrames(1);
    EXPECT_FALSE(bRef);
    EXPECT_EQ(SceneLocal::Instance(), first);

    engine::Destroy(a);
    RunFrames(1);
    EXPECT_EQ(SceneLocal::Instance(), nullptr);
}

TEST(Singleton2, OneInstanceForTheWholeRun) {
    Counter::Instance().value = 7;
    EXPECT_EQ(Counter::Instance().value, 7);
    EXPECT_EQ(&Counter::Instance(), &Counter::Instance());
}

}  // namespace
}  // namespace bwtest
