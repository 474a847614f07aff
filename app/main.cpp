// The bladework executable: the game in a window, or the same simulation headless.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/fight_job.h"
#include "app/input_tools.h"
#include "content/combat/combat_content.h"
#include "content/combat/cut_demos.h"
#include "content/combat/wound_demo_scenes.h"
#include "content/composition_root.h"
#include "content/devtools/dev_test_scenes.h"
#include "content/editor/loadout_gallery_scene.h"
#include "content/fighter/fighter_demo_scene.h"
#include "content/flow/general_manager_content.h"
#include "content/maps/fight_maps.h"
#include "content/modes/fight_set_up_content.h"
#include "content/modes/lobby_scenes.h"
#include "content/modes/main_menu_scene.h"
#include "content/modes/tutorial_scene.h"
#include "content/ui/hud_preview_scene.h"
#include "content/ui/ui_gallery_scene.h"
#include "content/ui/ui_kit_gallery_scene.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/application.h"
#include "engine/core/command_line.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/prefs.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/clipboard.h"
#include "engine/render/gizmos.h"
#include "engine/render/render_demo.h"
#include "engine/render/render_pipeline.h"
#include "engine/ui/ui.h"

namespace {

// The defaults named in this text are typed by hand, so a change to one in main (1/60 s, MainMenu,
// 0 for --after) needs the same change here.
void PrintHelp() {
    std::puts(
        "Usage: bladework [options]\n"
        "  --headless            run without window or sound, on a simulated clock\n"
        "  --frames N            stop after N frames and print frames, fixed steps and game time\n"
        "  --frame-time S        simulated frame time in seconds (default 1/60)\n"
        "  --scene NAME          load this scene first (default MainMenu)\n"
        "  --data-dir DIR        persistent data folder (also BLADEWORK_DATA_DIR)\n"
        "  --screenshot FILE     save the screen as a PNG and exit (needs a display)\n"
        "  --after SECONDS       when to take the screenshot (default 0: the first frame)\n"
        "  --moveset NAME        the fighter demo with this built-in move set and its weapons\n"
        "  --action NAME         ... pressing this action from the first second (e.g. Action3, "
        "Move_Forward)\n"
        "  --input-probe         print devices and every control action as it happens (headless: a fixed "
        "script)\n"
        "  --bindings            print the display strings of every control action's bindings and exit\n"
        "  --dump-controls NAME  print an action definition (UserControls, MenuInputActions,\n"
        "                        MenuInputActionsMoveEditor) as JSON and exit\n"
        "  --fight               a local fight to its result, printed (exit 0; 3 after a time-out)\n"
        "  --map NAME            ... on this map (default map_ArenaOfBlades; also map_Colonnade, "
        "map_HighRing)\n"
        "  --seat human|human:SET|ai:SET\n"
        "                        ... a seat, in order, two to four (default two AI seats); SET is a "
        "built-in\n"
        "                        move set, e.g. ai:moveset_basic_rapier (a plain human plays the rapier in\n"
        "                        odd seats, the kilij in even ones)\n"
        "  --seed N              ... the seed that decides the fight (default 1)\n"
        "  --time-scale S        ... the match time scale, 0.01 to 4 (0 or less: normal speed; default 0.5)\n"
        "  --max-seconds S       ... game seconds before a headless fight is called a time-out (default "
        "120)\n"
        "  --debug-lines         show the debug lines of the developer components\n"
        "  --demo-script         the cutting demos, DevTests and the tutorial play a fixed script of input;\n"
        "                        LobbyLocal joins three virtual pads and readies two; --fight presses the\n"
        "                        menu key 2 s into the fight\n"
        "  --verbose             print every log line (default: warnings and errors; the log file keeps "
        "all)\n"
        "  --help                this text\n"
        "The game's own switches (-replay, -netstat, -disablemovesetlocalization, -freecam, -customname)\n"
        "pass through unchanged.");
}

// Options that take a value; one given last, or followed by another option, is a mistake, not a flag.
constexpr const char* kValueOptions[] = {
    "--frames", "--frame-time",    "--scene", "--data-dir", "--screenshot", "--after",      "--moveset",
    "--action", "--dump-controls", "--map",   "--seat",     "--seed",       "--time-scale", "--max-seconds"};
// A new option with two dashes must be added to one of these two lists, or UnknownOption refuses
// it and main exits with 2. Single-dash arguments such as -h need no entry.
constexpr const char* kFlagOptions[] = {"--headless", "--help",        "--input-probe", "--bindings",
                                        "--fight",    "--debug-lines", "--demo-script", "--verbose"};

// strtod stops at the first character it cannot use, so the text is a number only when end reaches
// the terminator: "1.5s" stops at the s and is refused. Empty text needs its own test, because end
// then points at the terminator too. "1e999" overflows to infinity, which isfinite refuses. out is
// overwritten even when the result is false.
bool ParseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return end && *end == '\0' && !text.empty() && std::isfinite(out);
}

// Decimal digits only: "1.5", "0x10", "1e3", "nan" or a sign are refused, as is anything past the limit.
bool ParseCount(const std::string& text, long long limit, long long& out) {
    // At most eighteen digits keep the value below 10^18, well inside a long long, so stoll cannot
    // throw for range. Leading zeros count towards the eighteen.
    if (text.empty() || text.size() > 18) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    // Reached only with one to eighteen digits, so malformed text leaves out as it was, while a
    // number above the limit is stored first and then refused.
    out = std::stoll(text);
    return out <= limit;
}

// The first option whose value is missing, or null when each has one.
const char* OptionWithoutValue() {
    // Only the two-word form is tested: "--frames" at the end and "--frames --headless" are
    // reported, while "--frames=5" does not equal the option's name and passes. A single dash is
    // accepted as the start of a value, so "--after -1" passes here and fails main's range check
    // instead.
    const auto& args = engine::CommandLine::GetArgs();
    for (size_t i = 1; i < args.size(); ++i)
        for (const char* option : kValueOptions)
            if (args[i] == option && (i + 1 == args.size() || args[i + 1].rfind("--", 0) == 0)) return option;
    return nullptr;
}

// The first "--" argument that is no option of the executable (a value of an option is not one); the game's
// single-dash switches pass.
std::optional<std::string> UnknownOption() {
    const auto& args = engine::CommandLine::GetArgs();
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a.rfind("--", 0) != 0) continue;
        // The name ends at the first '='. Without one, find returns npos and substr keeps the
        // whole argument, which is how the test for name == a below tells the two forms apart.
        const std::string name = a.substr(0, a.find('='));
        bool known = false, takesValue = false;
        for (const char* option : kValueOptions) takesValue |= name == option;
        for (const char* option : kFlagOptions) known |= name == option;
        // The two-word form owns the next argument, so that is stepped over; "--scene=X" carries
        // its value and skips nothing. In "--frames --bogus" the step hides --bogus from this
        // check, and OptionWithoutValue then reports --frames.
        if (takesValue && name == a) ++i;
        if (!known && !takesValue) return a;
    }
    return std::nullopt;
}

// Runs before main looks up the --scene name, because a scene that is not registered by then is
// refused as unknown.
void RegisterBuiltinScenes() {
    bw::RegisterMainMenuScene();
    engine::RegisterRenderDemoScene();
    // Layers, equipment templates and fighter hooks must exist before any fighter is built.
    bw::CombatContent::Register();
    bw::RegisterFighterDemoScene();
    bw::RegisterWoundDemoScenes();
    bw::RegisterUiGalleryScene();
    bw::RegisterUiKitGalleryScene();
    bw::RegisterLoadoutGalleryScene();
    bw::RegisterHudPreviewScene();
    bw::CutDemos::RegisterScenes();
    bw::FightMaps::Register();
    bw::LobbyScenes::Register();
    bw::FightSetUpContent::RegisterDemoScene();
    bw::DevTestScenes::RegisterScenes();
    bw::RegisterTutorialScene();
}

}  // namespace

// Works in stages: check the options, install the content, start the devices, load the first
// scene, run, save and tear down. Exit code 2 means a refused command line or a first scene that
// did not load, 1 a failed run (no display for a screenshot, preferences not saved, picture not
// taken). The input tools and the fight job supply their own codes.
int main(int argc, char** argv) {
    using namespace engine;
    // The option checks and every later lookup read the arguments through CommandLine, so this has
    // to come first.
    CommandLine::Set(argc, argv);
    // Help is answered before the option checks, so it appears even when another argument is
    // misspelt.
    if (CommandLine::Has("--help") || CommandLine::Has("-h")) {
        PrintHelp();
        return 0;
    }
    if (const auto option = UnknownOption()) {
        std::fprintf(stderr, "Unknown option %s (see --help)\n", option->c_str());
        return 2;
    }
    if (const char* option = OptionWithoutValue()) {
        std::fprintf(stderr, "%s needs a value\n", option);
        return 2;
    }
    if (auto dir = CommandLine::Value("--data-dir")) {
        if (dir->empty()) {
            std::fprintf(stderr, "--data-dir needs a folder, got an empty name\n");
            return 2;
        }
        // This must precede the scene load, which reads the save folder.
        Paths::SetPersistentDataPath(*dir);
    }
    // A move started, a text key missing: the run's log file keeps such lines, the terminal only on request.
    Log::SetStderrMinimum(CommandLine::Has("--verbose") ? LogType::Log : LogType::Warning);
    // A listing ends the program before the window and the sound device exist, so this return
    // needs no teardown, unlike the returns after they have started.
    if (auto code = bw::RunInputListings()) return *code;

    const bool headless = CommandLine::Has("--headless");
    Application::SetHeadless(headless);

    // Only a headless run uses this value. A window measures real time instead, though a bad
    // --frame-time is refused there too.
    double frameTime = 1.0 / 60.0;
    if (auto v = CommandLine::Value("--frame-time")) {
        // Below a tenth of a millisecond a run of frames would take forever to reach any game time.
        if (!ParseDouble(*v, frameTime) || frameTime < 1e-4 || frameTime > 1.0) {
            std::fprintf(stderr, "--frame-time needs a number of seconds from 0.0001 to 1, got '%s'\n",
                         v->c_str());
            return 2;
        }
    }
    // -1 means no limit. ParseCount cannot yield a negative number, so each later test for frames
    // >= 0 asks whether --frames was given, and 0 counts as given.
    long long frames = -1;
    if (auto v = CommandLine::Value("--frames")) {
        constexpr long long kMaxFrames = 1000000000;
        if (!ParseCount(*v, kMaxFrames, frames)) {
            std::fprintf(stderr, "--frames needs a whole number from 0 to %lld, got '%s'\n", kMaxFrames,
                         v->c_str());
            return 2;
        }
    }

    // Every option is checked before the first scene, which already reads the save folder.
    const auto screenshot = CommandLine::Value("--screenshot");
    double after = 0;
    // ParseDouble has already refused infinity and nan, so only the sign is left to check.
    if (auto v = CommandLine::Value("--after"); v && (!ParseDouble(*v, after) || after < 0)) {
        std::fprintf(stderr, "--after needs a number of seconds, got '%s'\n", v->c_str());
        return 2;
    }
    // Only the contradiction between the two options is caught here. A machine without a display
    // is found out later, when the renderer starts, and ends with code 1 instead of 2.
    if (screenshot && headless) {
        std::fprintf(stderr, "--screenshot needs a window; leave out --headless\n");
        return 2;
    }
    bw::CompositionRoot::Install();
    RegisterBuiltinScenes();
    const bool fight = CommandLine::Has("--fight");
    std::optional<bw::FightJob::Options> fightOptions;
    if (fight) {
        std::string error;
        fightOptions = bw::FightJob::Parse(error);
        // Clearing the parsed options sends this conflict through the same branch as a parse
        // error, with its text in error. --frames 0 conflicts as well.
        if (fightOptions && frames >= 0) {
            error = "--frames does not apply to --fight: a fight runs to its result (see --max-seconds)";
            fightOptions.reset();
        }
        if (!fightOptions) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    } else {
        // Without --fight, giving one of the job's own options is an error that names it, so a
        // forgotten --fight does not quietly start the normal game.
        for (const char* option : bw::FightJob::kOptions)
            if (CommandLine::Value(option)) {
                std::fprintf(stderr, "%s belongs to --fight\n", option);
                return 2;
            }
    }
    // The scene is checked and loaded for a fight too, before the job runs, so an unknown name
    // stops --fight as well.
    const std::string sceneName = CommandLine::Value("--scene").value_or("MainMenu");
    if (!SceneManager::HasScene(sceneName)) {
        std::fprintf(stderr, "Unknown scene '%s'\n", sceneName.c_str());
        return 2;
    }

    RenderPipeline::Options renderOptions;
    renderOptions.headless = headless;
    // When the renderer cannot start, the run goes on headless, unless a screenshot was asked for.
    // After this point the local headless can be out of date: only Application::isHeadless()
    // reflects the fallback, so the code below must ask that.
    if (!RenderPipeline::Initialize(renderOptions) && !headless) {
        if (screenshot) {
            std::fprintf(stderr, "No display: cannot take a screenshot\n");
            return 1;
        }
        Log::Warning("No display; running headless");
        Application::SetHeadless(true);
    }
    // Requested before any frame runs, since the default delay of 0 means the very first one.
    if (screenshot) RenderPipeline::RequestScreenshot(*screenshot, after);
    Gizmos::SetVisible(CommandLine::Has("--debug-lines"));
    AudioDevice::Initialize(Application::isHeadless());
    bw::InitializeInput(Application::isHeadless());
    // After the window and the devices: SDL's text input stays stopped until a field has focus.
    Ui::Install();
    Clipboard::Install();
    // The probe takes the place of the game: no scene is loaded and no preferences are saved. The
    // devices are already started, though, so it closes them in the same order as the end of main.
    if (auto code = bw::RunInputProbe(Application::isHeadless())) {
        Engine::Reset();
        AudioDevice::Reset();
        RenderPipeline::Shutdown();
        return *code;
    }
    // Registered ahead of the scene load, because the settings applied from there reach the sound
    // as well.
    Resources::Register<AudioMixer>("AudioMixer", AudioMixer::CreateDefault());
    // The first scene starts the game's settings load, which applies to the window, sound and devices.
    if (!SceneManager::LoadScene(sceneName)) return 2;

    // A fight leaves here with the job's code and skips the frame loop, the printed summary and
    // Prefs::Save.
    if (fightOptions) {
        const int code = bw::FightJob::Run(*fightOptions, Application::isHeadless());
        Engine::Reset();
        AudioDevice::Reset();
        RenderPipeline::Shutdown();
        return code;
    }

    long long ran = 0;
    // stop counts its own calls, so the window loop asks it once per frame. With --frames 3 it
    // answers false while ran is 0, 1 and 2, then true at 3, after three frames; with 0 it is true
    // at once. Without --frames the && ends before ran is touched.
    auto stop = [&] { return frames >= 0 && ran++ >= frames; };
    if (Application::isHeadless()) {
        Engine::RunSimulated(frameTime, stop);
    } else {
        // A window runs on the real clock.
        auto last = std::chrono::steady_clock::now();
        while (!Engine::quitRequested() && !stop()) {
            auto now = std::chrono::steady_clock::now();
            // Each frame is given the real time since the previous one began; the first gets
            // almost none, as last was set just before the loop.
            Engine::RunFrame(std::chrono::duration<double>(now - last).count());
            last = now;
        }
    }

    if (frames >= 0)
        std::printf("frames=%d fixed_steps=%lld game_time=%.4f\n", Time::frameCount(), Time::fixedStepCount(),
                    Time::time());
    // Saved before the engine is torn down. A failure does not cut the teardown short; it only
    // changes the exit code.
    const bool saved = Prefs::Save();
    if (!saved) std::fprintf(stderr, "The preferences could not be saved (see the log above)\n");
    Engine::Reset();
    AudioDevice::Reset();
    RenderPipeline::Shutdown();
    // The conditional binds more loosely than ||, so the whole test chooses the code: 1 when the
    // save failed or a requested picture was not taken, for example because the window closed
    // before the --after time, and 0 otherwise.
    return !saved || (screenshot && !RenderPipeline::screenshotTaken()) ? 1 : 0;
}
