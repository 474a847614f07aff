// The bladework executable: the game in a window, or the same simulation headless.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/application.h"
#include "engine/core/command_line.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"

namespace {

void PrintHelp() {
    std::puts(
        "Usage: bladework [options]\n"
        "  --headless            run without window or sound, on a simulated clock\n"
        "  --frames N            stop after N frames and print frames, fixed steps and game time\n"
        "  --frame-time S        simulated frame time in seconds (default 1/60)\n"
        "  --scene NAME          load this scene first (default MainMenu)\n"
        "  --data-dir DIR        persistent data folder (also BLADEWORK_DATA_DIR)\n"
        "  --help                this text\n"
        "The game's own switches (-replay, -netstat, -disablemovesetlocalization, -freecam, -customname)\n"
        "pass through unchanged.");
}

bool ParseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty();
}

void RegisterBuiltinScenes() {
    // Later modules register the real menus and maps; the loop always has a scene to run.
    if (!engine::SceneManager::HasScene("MainMenu")) engine::SceneManager::RegisterScene("MainMenu", [](engine::Scene) {});
}

}  // namespace

int main(int argc, char** argv) {
    using namespace engine;
    CommandLine::Set(argc, argv);
    if (CommandLine::Has("--help") || CommandLine::Has("-h")) {
        PrintHelp();
        return 0;
    }
    if (auto dir = CommandLine::Value("--data-dir")) Paths::SetPersistentDataPath(*dir);

    const bool headless = CommandLine::Has("--headless");
    Application::SetHeadless(headless);

    double frameTime = 1.0 / 60.0;
    if (auto v = CommandLine::Value("--frame-time")) {
        if (!ParseDouble(*v, frameTime) || frameTime <= 0) {
            std::fprintf(stderr, "--frame-time needs a positive number of seconds, got '%s'\n", v->c_str());
            return 2;
        }
    }
    long long frames = -1;
    if (auto v = CommandLine::Value("--frames")) {
        double f;
        if (!ParseDouble(*v, f) || f < 0) {
            std::fprintf(stderr, "--frames needs a whole number, got '%s'\n", v->c_str());
            return 2;
        }
        frames = (long long)f;
    }

    if (CommandLine::Has("--fight")) {
        std::fprintf(stderr, "The headless fight is not in this build yet; try --frames N\n");
        return 2;
    }

    RegisterBuiltinScenes();
    const std::string sceneName = CommandLine::Value("--scene").value_or("MainMenu");
    if (!SceneManager::LoadScene(sceneName)) {
        std::fprintf(stderr, "Unknown scene '%s'\n", sceneName.c_str());
        return 2;
    }

    if (!headless) {
        // Without the render module a windowed run has nothing to show; run the simulation instead.
        Log::Warning("No window backend in this build; running headless");
        Application::SetHeadless(true);
    }

    long long ran = 0;
    Engine::RunSimulated(frameTime, [&] { return frames >= 0 && ran++ >= frames; });

    if (frames >= 0)
        std::printf("frames=%d fixed_steps=%lld game_time=%.4f\n", Time::frameCount(), Time::fixedStepCount(),
                    Time::time());
    Prefs::Save();
    Engine::Reset();
    return 0;
}
