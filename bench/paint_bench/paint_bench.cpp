// Wound painting and blood decals: the CPU side of painting per physics step for four fighters with two
// blades in flesh each; one GPU paint pass of 332 triangles (needs a display: run under xvfb-run -a, on
// llvmpipe in CI); 15 000 decals: AddParticle (heap allocations counted) and the per-frame upload of the
// whole ring (960 KB).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/rect.h"
#include "engine/render/graphics_buffer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "src/combat/blade_paintable.h"
#include "src/combat/blade_painter.h"
#include "src/combat/paint_manager.h"
#include "src/combat/paint_shaders.h"
#include "src/combat/paintable.h"
#include "src/combat/particle_displayer.h"
#include "src/core/preference_store.h"

namespace {

// Measures wound painting and blood decals on the CPU and the GPU, and counts heap allocations on
// the way. The program replaces the global new and delete, so this counter rises with each
// ordinary allocation; a benchmark notes it before its loop and divides the difference by the
// iterations. GPU work goes through Gpu(), which opens one hidden window per process; without it
// the paint pass is skipped, while the decal benchmark still runs its CPU part. It is atomic
// because new may be called on several threads.
std::atomic<long long> g_allocations{0};

}  // namespace

// The replacements pair malloc with free, which the compiler cannot see through.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void* operator new(size_t size) {
    ++g_allocations;
    // A request for 0 bytes becomes 1: malloc(0) may return null, which would be taken for
    // exhausted memory here, while new must return a valid pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// Forwards to the form above, so an array allocation is counted once.
void* operator new[](size_t size) {
    return operator new(size);
}
// Each form of delete replaced here must use free, as the memory comes from malloc. The
// over-aligned forms of new and delete keep their defaults, so those allocations are not counted.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
// The compiler may pick the sized forms when it knows the size; free has no need of it.
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, size_t) noexcept {
    std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using engine::GameObject;
using engine::Vector3;

// The static runs the initialization once and keeps its result, a failure included, so later
// callers do not try again. Vertical sync is off so that no timing waits for a display refresh.
bool Gpu() {
    static bool ok = [] {
        engine::RenderPipeline::Options o;
        o.window.width = 64;
        o.window.height = 64;
        o.window.hidden = true;
        o.window.vSyncCount = 0;
        return engine::RenderPipeline::Initialize(o);
    }();
    return ok;
}

/// Eight painters (four fighters, two blades each), each edge inside two body meshes, swept every step.
void BM_PainterStepFourFightersTwoBladesEach(benchmark::State& state) {
    engine::Engine::Reset();
    std::vector<bw::BladePainter*> painters;
    std::vector<bw::BladePaintable*> meshes;
    // Sixteen meshes are two for each of the eight painters.
    for (int i = 0; i < 16; ++i) {
        auto* m = GameObject::Create("Piece")->AddComponent<bw::BladePaintable>();
        // Meshes and painters are disabled, since the benchmark itself calls Start and DoDraw and
        // no frame runs in between.
        m->SetEnabled(false);
        meshes.push_back(m);
    }
    for (int i = 0; i < 8; ++i) {
        GameObject* go = GameObject::Create("Painter");
        auto* p = go->AddComponent<bw::BladePainter>();
        p->SetEnabled(false);
        p->position0 = engine::Ref<engine::Transform>(GameObject::Create("P0", go->transform())->transform());
        p->position1 = engine::Ref<engine::Transform>(GameObject::Create("P1", go->transform())->transform());
        // The other end stays at the painter's origin, so the edge is 0.4 long.
        p->position1->SetLocalPosition(Vector3(0, 0, 0.4f));
        // Painter 3 gets meshes 6 and 7: no two painters share one.
        p->bladePaintables.emplace_back(meshes[size_t(2 * i)]);
        p->bladePaintables.emplace_back(meshes[size_t(2 * i + 1)]);
        // Called by hand once the edge points and the meshes are set.
        p->Start();
        painters.push_back(p);
    }
    float t = 0;
    int steps = 0;
    // Noted after the setup, so that building the scene does not count.
    const long long before = g_allocations;
    for (auto _ : state) {
        t += 0.005f;
        for (bw::BladePainter* p : painters) {
            // 0.005 s more at 0.2 per second moves the edge by 0.001 in each step, so it always
            // has an area to sweep.
            p->transform()->SetPosition(Vector3(0, 0.2f * t, 0));
            p->DoDraw();
        }
        // A rendered frame every four steps empties the lists (the GPU pass is measured on its own).
        if (++steps % 4 == 0)
            for (bw::BladePaintable* m : meshes) m->trianglePointLength = 0;
    }
    // The maximum with 1 avoids a division by zero when no iteration ran.
    state.counters["allocs_per_step"] =
        benchmark::Counter(double(g_allocations - before) / double(std::max<int64_t>(state.iterations(), 1)));
}
BENCHMARK(BM_PainterStepFourFightersTwoBladesEach);

void BM_PaintPass332Triangles(benchmark::State& state) {
    engine::Engine::Reset();
    if (!Gpu()) {
        state.SkipWithError("no display for OpenGL 3.3 (run under xvfb-run -a)");
        return;
    }
    bw::RegisterPaintShaders();
    GameObject* go = GameObject::Create("Body");
    // Inactive while it is put together, so that the paintable first runs with its mesh and
    // material in place.
    go->SetActive(false);
    go->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Primitives::Capsule(0.1f, 0.5f, 16, 6));
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
        std::make_shared<engine::Material>(bw::kWoundedBodyShader));
    auto* paintable = go->AddComponent<bw::Paintable>();
    go->SetActive(true);
    engine::Engine::RunFrame(1.0 / 60.0);
    // 332 triangles of three corners. Each lies flat at its own height, 0.0015 above the last:
    // corner 4 belongs to triangle 1 and becomes (0.1, -0.2485, 0), and triangle 331 ends at
    // 0.2465.
    std::vector<engine::Vector4> corners(996);
    for (int i = 0; i < 996; ++i)
        corners[size_t(i)] = engine::Vector4(0.1f * float(i % 3 == 1), -0.25f + 0.0015f * float(i / 3),
                                             0.1f * float(i % 3 == 2), 0);
    auto pixel = std::make_shared<engine::Texture2D>(1, 1);
    for (auto _ : state) {
        bw::PaintManager::instance()->paintTriangles(*paintable, corners.data(), 996, 0.01f, 0.5f, 0.5f);
        // Reading one texel waits for the GPU to finish the pass.
        engine::RenderTexture::SetActive(paintable->extendIslandsRenderTexture.get());
        pixel->ReadPixels(engine::Rect(0, 0, 1, 1), 0, 0);
        engine::RenderTexture::SetActive(nullptr);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_PaintPass332Triangles)->Unit(benchmark::kMillisecond);

// Builds an active decal store. The quality setting and the mesh are given while the object is
// inactive, so both are there when the component first runs.
bw::ParticleDisplayer* Store15000() {
    engine::Engine::Reset();
    bw::PreferenceStore::SetInt("BloodQuality", 4);
    GameObject* go = GameObject::Create("Decals");
    go->SetActive(false);
    auto* store = go->AddComponent<bw::ParticleDisplayer>();
    store->mesh = engine::Primitives::Quad();
    go->SetActive(true);
    return store;
}

void BM_AddParticle15000(benchmark::State& state) {
    bw::ParticleDisplayer* store = Store15000();
    float x = 0;
    const long long before = g_allocations;
    for (auto _ : state) {
        store->AddParticle(Vector3(x, 0, 0), Vector3(90, 0, 0), 0);
        x += 0.001f;
    }
    state.counters["allocs_per_decal"] =
        benchmark::Counter(double(g_allocations - before) / double(std::max<int64_t>(state.iterations(), 1)));
    state.counters["ring"] = store->maxParticles;
}
BENCHMARK(BM_AddParticle15000);

void BM_DecalUpload960KB(benchmark::State& state) {
    const bool gpu = Gpu();
    bw::ParticleDisplayer* store = Store15000();
    for (auto _ : state) {
        // A new decal in each pass means that the ring has changed before it is displayed.
        store->AddParticle(Vector3::zero, Vector3::zero, 0);
        store->DisplayParticles();
        // Asks for the GPU side of the buffer, which needs the OpenGL context, so it is left out
        // when there is none.
        if (gpu) benchmark::DoNotOptimize(store->position_buffer_1->GetTextureBuffer());
    }
    // 15 000 matrices of 64 bytes are 960 000 bytes.
    state.counters["bytes"] = double(store->matrices.size() * sizeof(engine::Matrix4x4));
    state.counters["to_gpu"] = gpu ? 1 : 0;
}
BENCHMARK(BM_DecalUpload960KB)->Unit(benchmark::kMicrosecond);

}  // namespace

// Written out in place of the library's macro, because the render pipeline shared by the GPU
// benchmarks must be shut down after the last of them.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    engine::RenderPipeline::Shutdown();
    benchmark::Shutdown();
    return 0;
}
