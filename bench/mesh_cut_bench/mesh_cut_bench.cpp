// One mesh split from MeshInitialize to both half meshes, caps included: the sphere the convex builder cuts
// and a 2 000-triangle pipe the concave one cuts across (its hole left open). Target: under 2 ms each.
// Then the whole split of that pipe as a splittable body: request, containers, caps, both half meshes, the
// copy, and the two convex hulls built by the next physics step.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/primitives.h"
#include "src/combat/mesh_container.h"
#include "src/combat/mesh_splitter_concave.h"
#include "src/combat/mesh_splitter_convex.h"
#include "src/combat/splitable.h"
#include "tests/support/cut_meshes.h"

namespace {

// Times plane cuts at two levels. SplitOnce drives a container and the splitter type it is given
// over one mesh, from MeshInitialize to both half meshes; each step builds on the one before, so
// their order is fixed. BM_SplitablePipe builds a whole physics body in paused time, then times
// its Split together with the frame that follows. A failed cut is reported through SkipWithError,
// so that it does not pass for a fast one.
template <class Splitter>
void SplitOnce(benchmark::State& state, const std::shared_ptr<engine::Mesh>& mesh,
               const bw::PlaneMath& plane) {
    engine::Engine::Reset();
    engine::GameObject* go = engine::GameObject::Create("cut");
    auto* filter = go->AddComponent<engine::MeshFilter>();
    filter->SetMesh(mesh);
    // Turns up onto the plane's normal. The callers pass normals that are not of unit length, such
    // as (0.3, 1, 0.2) with length 1.06, hence the normalizing.
    const engine::Quaternion rotation =
        engine::Quaternion::FromToRotation(engine::Vector3::up, plane.Normal.normalized());
    size_t halfTriangles = 0;
    for (auto _ : state) {
        // A new container for each pass, so that no pass starts from the lists an earlier cut
        // filled.
        bw::MeshContainer container(*filter);
        if (!container.MeshInitialize()) state.SkipWithError(container.refusal.c_str());
        container.CalculateWorldSpace();
        Splitter splitter(container, plane, rotation);
        // The chain stops at the first failure: caps are built only after a split that succeeded
        // and did divide the mesh.
        if (!splitter.MeshSplit() || !container.IsMeshSplit() || !splitter.MeshCreateCaps()) {
            state.SkipWithError(("split failed: " + container.refusal).c_str());
            break;
        }
        auto up = container.CreateMeshUpper();
        auto down = container.CreateMeshLower();
        // Three indices make a triangle. Only the last pass's count is kept, which is enough as
        // each pass makes the same cut.
        halfTriangles = up->triangles().size() / 3 + down->triangles().size() / 3;
        benchmark::DoNotOptimize(up);
        benchmark::DoNotOptimize(down);
    }
    state.counters["triangles"] = double(mesh->triangles().size() / 3);
    state.counters["half_triangles"] = double(halfTriangles);
    engine::Engine::Reset();
}

void BM_SphereConvex(benchmark::State& state) {
    static const auto sphere = engine::Primitives::Sphere(0.5f, 32, 32);
    SplitOnce<bw::MeshSplitterConvex>(state, sphere, bw::PlaneMath({0.05f, 0.02f, -0.03f}, {0.3f, 1, 0.2f}));
}
BENCHMARK(BM_SphereConvex)->Unit(benchmark::kMillisecond);

void BM_PipeConcave(benchmark::State& state) {
    // Static, because the library calls this function several times while it looks for an
    // iteration count; the pipe is built once for all of them.
    static const auto pipe = bwtest::Pipe(1, 0.6f, 1, 250);
    SplitOnce<bw::MeshSplitterConcave>(state, pipe, bw::PlaneMath({0, 0.1f, 0}, {0.1f, 1, 0.05f}));
}
BENCHMARK(BM_PipeConcave)->Unit(benchmark::kMillisecond);

void BM_SplitablePipe(benchmark::State& state) {
    static const auto pipe = bwtest::Pipe(1, 0.6f, 1, 250);
    engine::Log::SetStderrMinimum(engine::LogType::Error);
    size_t halves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A split uses up the body, so each pass needs a fresh engine and a whole pipe.
        engine::Engine::Reset();
        engine::Time::SetFixedDeltaTime(0.02f);
        // Without gravity the pipe stays where the plane is set to cut it.
        engine::Physics::SetGravity(engine::Vector3::zero);
        engine::GameObject* go = engine::GameObject::Create("pipe");
        go->AddComponent<engine::MeshFilter>()->SetSharedMesh(pipe);
        auto shape = std::make_shared<engine::CollisionMesh>();
        shape->vertices = pipe->vertices();
        shape->triangles = pipe->triangles();
        auto* collider = go->AddComponent<engine::MeshCollider>();
        collider->SetSharedMesh(shape);
        collider->SetConvex(true);
        go->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        auto* splitable = go->AddComponent<bw::Splitable>();
        engine::GameObject* plane = engine::GameObject::Create("plane");
        plane->transform()->SetPositionAndRotation(
            {0, 0.1f, 0}, engine::Quaternion::FromToRotation(engine::Vector3::up, {0.1f, 1, 0.05f}));
        // One frame as long as the fixed step, untimed, so that the body has been through a
        // physics step before the cut.
        engine::Engine::RunFrame(0.02);
        state.ResumeTiming();
        splitable->Split(plane->transform());
        // Part of the measurement: the hulls of the halves are built in this frame's physics step,
        // not inside Split.
        engine::Engine::RunFrame(0.02);
        state.PauseTiming();
        // A pipe that was not cut would still count as one; the check after the loop turns that
        // into an error.
        halves = engine::FindObjectsOfType<bw::Splitable>().size();
        state.ResumeTiming();
    }
    if (halves != 2) state.SkipWithError("the pipe was not split in two");
    state.counters["triangles"] = double(pipe->triangles().size() / 3);
    engine::Engine::Reset();
}
BENCHMARK(BM_SplitablePipe)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
