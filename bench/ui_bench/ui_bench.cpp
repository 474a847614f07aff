// How long a menu-sized canvas takes to lay out, draw (queue its quads) and answer a pointer, headless; and
// a whole frame of the game's main menu, headless (valgrind --tool=callgrind
// --toggle-collect='*MainMenuFrames*' counts its instructions).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "content/composition_root.h"
#include "content/modes/main_menu_scene.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/ui/tween.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_factory.h"

namespace {

using namespace engine;

/// A scroll list of `rows` labelled buttons, as a lobby or move list has.
EventSystem* BuildMenu(int rows) {
    Engine::Reset();
    Screen::SetSize(1920, 1080);
    Canvas* canvas = UiFactory::CreateCanvas("Menu");
    auto* list = UiFactory::CreateScrollView(canvas->transform(), {600, 800});
    for (int i = 0; i < rows; ++i) {
        auto* b = UiFactory::CreateButton(list->content->transform(), "Row " + std::to_string(i), {0, 30});
        b->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 30;
    }
    return GameObject::Create("Events")->AddComponent<EventSystem>();
}

void BM_LayoutAndDraw(benchmark::State& state) {
    BuildMenu(int(state.range(0)));
    for (auto _ : state) Ui::DrawCanvases();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Reset();
}
BENCHMARK(BM_LayoutAndDraw)->Arg(20)->Arg(100);

void BM_PointerFrame(benchmark::State& state) {
    EventSystem* es = BuildMenu(int(state.range(0)));
    Canvas::ForceUpdateCanvases();
    UiInputFrame f;
    f.pointers.push_back({-1, {960, 600}, {false, false, false}, {}});
    for (auto _ : state) es->Process(f);
    Engine::Reset();
}
BENCHMARK(BM_PointerFrame)->Arg(20)->Arg(100);

[[gnu::noinline]] void MainMenuFrames(benchmark::State& state) {
    for (auto _ : state) Engine::RunFrame(1.0 / 60.0);
}

/// One headless frame of the main menu, settled (its opening tweens done).
void BM_MainMenuFrame(benchmark::State& state) {
    Engine::Reset();
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("bladework-ui-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(data);
    Paths::SetPersistentDataPath(data);
    Prefs::Reload();
    Log::SetStderrMinimum(LogType::Error);
    Screen::SetSize(1520, 720);
    bw::CompositionRoot::Install();
    bw::RegisterMainMenuScene();
    if (!SceneManager::LoadScene("MainMenu")) {
        state.SkipWithError("the main menu did not load");
        return;
    }
    for (int i = 0; i < 120; ++i) Engine::RunFrame(1.0 / 60.0);
    MainMenuFrames(state);
    Tween::KillAll();
    Engine::Reset();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
