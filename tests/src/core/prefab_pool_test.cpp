/*
 * Follows pooled objects from creation to hand-out and back. The pool keeps idle objects in one
 * list and handed-out ones in another, and its per-frame update moves an object back once its time
 * has passed or its remove mark is set. Tests must therefore run frames before they look at either
 * list.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/templates.h"
#include "engine/render/particle_system.h"
#include "src/core/prefab_pool.h"
#include "tests/support/engine_fixture.h"

namespace bwtest {
namespace {

class PrefabPoolTest : public EngineTest {
protected:
    bw::PrefabPool* MakePool(int count) {
        engine::Templates::Register("Test/Spark", [] {
            engine::GameObject* g = engine::GameObject::Create("Spark");
            g->AddComponent<engine::ParticleSystem>();
            return g;
        });
        engine::GameObject* g = engine::GameObject::Create("Pool");
        // The object stays inactive until the template name and count are set, so the pool cannot
        // start with empty fields. The frame after activation lets it fill.
        g->SetActive(false);
        auto* pool = g->AddComponent<bw::PrefabPool>();
        pool->prefab = "Test/Spark";
        pool->objectCount = count;
        g->SetActive(true);
        RunFrames(1);
        return pool;
    }
};

TEST_F(PrefabPoolTest, HandsOutAndTakesBackAndGrowsWhenEmpty) {
    bw::PrefabPool* pool = MakePool(2);
    ASSERT_EQ(pool->pool_prefabPoolObject.size(), 2u);
    EXPECT_FALSE(pool->pool_prefabPoolObject[0]->gameObject->activeSelf());
    EXPECT_TRUE(pool->pool_prefabPoolObject[0]->particleSystem);

    bw::PrefabPoolObject* timed = pool->GetPrefabPoolObjectFromPool();
    bw::PrefabPoolObject* marked = pool->GetPrefabPoolObjectFromPool();
    bw::PrefabPoolObject* extra = pool->GetPrefabPoolObjectFromPool();  // a third: made new
    for (bw::PrefabPoolObject* o : {timed, marked, extra}) o->Enable();
    // The time lies far enough ahead that the first frame leaves this object out and the ten after
    // it bring it back.
    timed->removeAtTime = float(engine::Time::time() + 0.1);
    marked->remove = true;
    EXPECT_TRUE(pool->pool_prefabPoolObject.empty());
    RunFrames(1);
    EXPECT_EQ(pool->activePrefabPoolObjects.size(), 2u);  // the marked one went back
    RunFrames(10);
    // The timed one is back too; one with neither a time nor the mark stays out.
    ASSERT_EQ(pool->activePrefabPoolObjects.size(), 1u);
    EXPECT_EQ(pool->activePrefabPoolObjects[0].get(), extra);
    EXPECT_EQ(pool->pool_prefabPoolObject.size(), 2u);
    EXPECT_FALSE(pool->pool_prefabPoolObject[0]->gameObject->activeSelf());
    // The unmarked object returns only by this explicit call, which makes the idle list one longer
    // than the two it began with.
    pool->ReturnPrefabPoolObjectToPool(extra);
    EXPECT_EQ(pool->pool_prefabPoolObject.size(), 3u);  // the pool kept its growth
}

TEST_F(PrefabPoolTest, UnknownTemplateGivesNothing) {
    engine::GameObject* g = engine::GameObject::Create("Pool");
    auto* pool = g->AddComponent<bw::PrefabPool>();
    pool->prefab = "Test/Missing";
    RunFrames(1);
    EXPECT_TRUE(pool->pool_prefabPoolObject.empty());
    // Growing needs the template as well, so an empty pool returns null here and callers have to
    // check for it.
    EXPECT_EQ(pool->GetPrefabPoolObjectFromPool(), nullptr);
}

}  // namespace
}  // namespace bwtest
