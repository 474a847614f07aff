// The arcade run's pictures under a real renderer (run under xvfb-run -a; llvmpipe): the difficulty screen's
// three pictures taken within 5 rendered frames of the screen's start (counter "frames"), and one 300 x 200
// picture with 8 samples rendered and read back (target: under 5 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "content/composition_root.h"
#include "content/flow/general_manager_content.h"
#include "content/modes/main_menu_scene.h"
#include "content/modes/singleplayer_scenes.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/scene_manager.h"
#include "engine/core/templates.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture_2d.h"
#include "src/flow/scene_manager_with_parameters.h"
#include "src/modes/singleplayer_manager.h"
#include "src/modes/singleplayer_screens.h"

namespace {

using namespace engine;

bool Gpu() {
    static bool ok = [] {
        RenderPipeline::Options o;
        o.window.width = 1280;
        o.window.height = 720;
        o.window.hidden = true;
        o.window.vSyncCount = 0;
        return RenderPipeline::Initialize(o);
    }();
    return ok;
}

void Prepare() {
    Engine::Reset();
    Log::SetStderrEnabled(false);
    Paths::SetPersistentDataPath(std::filesystem::temp_directory_path() / "bladework_arcade_bench");
    InputSystem::Reset();
    InputSystem::Initialize({});
    bw::CompositionRoot::Install();
    bw::SingleplayerScenes::Register();
    bw::RegisterMainMenuScene();
    bw::PlaceGeneralManager();
}

bool DifficultyPicturesTaken() {
    const bw::SingleplayerManager* run = bw::SingleplayerManager::singleton.get();
    if (!run || run->difficultyFightItems.empty()) return false;
    for (const auto& f : run->difficultyFightItems)
        if (!f->previewImage) return false;
    return true;
}

void BM_DifficultyPicturesFromScreenStart(benchmark::State& state) {
    if (!Gpu()) {
        state.SkipWithError("no display for OpenGL 3.3 (run under xvfb-run -a)");
        return;
    }
    Prepare();
    long long frames = 0;
    for (auto _ : state) {
        // As the main menu's button loads it, in a frame.
        state.PauseTiming();
        bw::SceneManagerWithParameters::LoadScene(bw::SingleplayerManager::kDifficultyScene);
        for (int i = 0; i < 120 && !bw::SingleplayerGameSettingsManager::singleton; ++i)
            Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
        // The screen has started.
        // Every frame renders (a window is open): the frames after the first until the pictures exist.
        long long n = 0;
        for (; n < 120 && !DifficultyPicturesTaken(); ++n) Engine::RunFrame(1.0 / 60.0);
        frames = std::max(frames, n);
        state.PauseTiming();
        // Leaving the run's scenes ends the run and its pictures.
        bw::SceneManagerWithParameters::LoadScene("MainMenu");
        for (int i = 0; i < 120 && bw::SingleplayerManager::singleton; ++i) Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
    }
    state.counters["frames"] = double(frames);
    Engine::Reset();
}
BENCHMARK(BM_DifficultyPicturesFromScreenStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadBack300x200With8Samples(benchmark::State& state) {
    if (!Gpu()) {
        state.SkipWithError("no display for OpenGL 3.3 (run under xvfb-run -a)");
        return;
    }
    Prepare();
    GameObject* cameraObject = GameObject::Create("PictureCamera");
    cameraObject->transform()->SetPosition({0, 1.6f, -3.5f});
    auto* camera = cameraObject->AddComponent<Camera>();
    auto target = std::make_shared<RenderTexture>(300, 200, 24);
    target->SetAntiAliasing(8);
    target->Create();
    camera->SetTargetTexture(target);
    Templates::Instantiate("Fighter/Player");
    Engine::RunFrame(1.0 / 60.0);
    auto picture = std::make_shared<Texture2D>(300, 200, TextureFormat::RGBA32, false);
    for (auto _ : state) {
        state.PauseTiming();
        Engine::RunFrame(1.0 / 60.0);
        state.ResumeTiming();
        // The multisampled picture is resolved as it is read.
        RenderTexture::SetActive(target.get());
        picture->ReadPixels(Rect(0, 0, 300, 200), 0, 0, false);
        RenderTexture::SetActive(nullptr);
        picture->Apply(false);
        benchmark::DoNotOptimize(picture->GetPixel32(150, 100));
    }
    Engine::Reset();
}
BENCHMARK(BM_ReadBack300x200With8Samples)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    RenderPipeline::Shutdown();
    benchmark::Shutdown();
    return 0;
}
