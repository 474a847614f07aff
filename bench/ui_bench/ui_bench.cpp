// How long a menu-sized canvas takes to lay out, draw (queue its quads) and answer a pointer, headless.
#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK_MAIN();
