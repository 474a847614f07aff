// The start-up load: every settings file and preference read and applied, the command-line switches.
#include <exception>
#include <string>
#include <string_view>

#include "engine/core/command_line.h"
#include "engine/core/log.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/screen.h"
#include "engine/ui/localization.h"
#include "src/core/core_services.h"
#include "src/core/post_processing_manager.h"
#include "src/core/preference_store.h"
#include "src/core/settings_helper.h"

namespace bw::SettingsHelper {

namespace {

// Null while no scene is registered. The steps ask again on every use and keep no pointer, so they
// follow a change of scene.
ISettingsLoadScene* Scene() {
    return CoreServices::settingsLoadScene.get();
}

// One step that fails must not keep the later ones from applying their settings.
template <class F>
void RunStep(const char* name, F&& step) {
    // Exceptions derived from std::exception stop here and become one log line with the step's
    // name; the next step then starts as usual.
    try {
        step();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Settings load: ") + name + " failed: " + e.what());
    }
}

bool IsAvailableLocale(std::string_view code) {
    for (const char* available : AvailableLocales)
        if (code == available) return true;
    return false;
}

// Null when the engine has no locale of exactly this code, which LoadLocale uses to fall back to
// "en".
const engine::Locale* FindEngineLocale(std::string_view code) {
    for (const engine::Locale& locale : engine::Localization::locales())
        if (locale.code == code) return &locale;
    return nullptr;
}

}  // namespace

void LoadAllSettings() {
    // Set before the first step, so a step that fails does not make the main menu repeat the whole
    // load.
    initiated = true;
    // The four files come first because later steps read the live records they fill: the locale,
    // the camera record, showFPS and the default move-set bindings.
    RunStep("Settings.json", LoadPlayerSettings);
    RunStep("TutorialSettings.json", LoadTutorialSettings);
    RunStep("Persistent.json", LoadPersistentSave);
    RunStep("BanList.json", LoadBanList);
    RunStep("locale", LoadLocale);
    RunStep("screen", LoadScreenSettings);
    RunStep("blood", LoadBloodSettings);
    RunStep("cameras", LoadCameraSettings);
    RunStep("audio", LoadAudioSettings);
    RunStep("general", LoadGeneralSettings);
    RunStep("inputs", LoadInputs);
    // Must stay ahead of the last step: "-disablemovesetlocalization" sets its flag here, before
    // the built-in move sets are built again.
    RunStep("command line", LoadCommandLineArguments);
    RunStep("custom player texture", LoadCustomTextures);
    RunStep("default move-set bindings", LoadDefaultMovesetSettings);
    RunStep("built-in move sets", [] {
        if (ISettingsLoadScene* scene = Scene()) scene->ReloadBuiltInMoveSets();
    });
}

void LoadLocale() {
    const std::string code = GetLocale();
    if (!IsAvailableLocale(code)) return;
    const engine::Locale* locale = FindEngineLocale(code);
    if (!locale) locale = FindEngineLocale("en");
    // The preference gets the player's own code even when the engine lacks that locale and "en" is
    // selected instead, so the choice is not lost.
    PreferenceStore::SetString("selected-locale", code);
    // The pointer can still be null when the engine has no "en" either; the selected locale then
    // stays as it is.
    if (locale) engine::Localization::SelectLocale(locale->code);
}

void LoadScreenSettings() {
    // Must come before the frame-rate cap, which reads the count back from the screen. With
    // "VSync" 0 and no "FpsLimit" the cap is 200; with "VSync" 1 it is -1, whatever "FpsLimit"
    // says.
    engine::Screen::SetVSyncCount(PreferenceStore::GetInt("VSync", engine::Screen::vSyncCount()));
    engine::Screen::SetTargetFrameRate(
        engine::Screen::vSyncCount() < 1 ? PreferenceStore::GetInt("FpsLimit", 200) : -1);
    engine::RenderPipeline::SetMsaaSampleCount(PreferenceStore::GetInt("MSAA", 1));
    engine::RenderPipeline::SetMainLightShadowmapResolution(GetMainLightShadowResolution());
    if (ISettingsLoadScene* scene = Scene()) scene->LoadCameraGraphicsSettings();
    // Outside the scene check, so post-processing is reloaded even when no scene is registered.
    PostProcessingManager::LoadPostProcessingSettings();
}

void LoadBloodSettings() {
    if (ISettingsLoadScene* scene = Scene()) scene->LoadBloodSettings();
}

void LoadCameraSettings() {
    if (ISettingsLoadScene* scene = Scene()) scene->LoadCameraSettings(GetCameraSettings());
}

void LoadAudioSettings() {
    engine::Log::Info("Load audio settings");
    if (ISettingsLoadScene* scene = Scene()) scene->LoadAudioVolumes();
}

void LoadGeneralSettings() {
    engine::Log::Info("Load general settings");
    if (ISettingsLoadScene* scene = Scene()) scene->LoadGeneralSettings(GetShowFPS());
}

void LoadInputs() {
    if (ISettingsLoadScene* scene = Scene()) scene->LoadInputs();
}

void LoadCommandLineArguments() {
    // The options menu repeats the whole load after a save, so these switches run again. Each one
    // sets a state and toggles nothing, which keeps a second run from undoing the first.
    for (const std::string& argument : engine::CommandLine::GetArgs()) {
        if (argument == "-replay") EnableReplay();
        if (argument == "-netstat") EnableNetworkStatistics();
        if (argument == "-disablemovesetlocalization") DisableMovesetLocalization();
        if (argument == "-freecam") EnableFreeCam();
    }
}

void LoadDefaultMovesetSettings() {
    if (ISettingsLoadScene* scene = Scene()) scene->LoadDefaultMovesetSettings(GetDefaultMovesetSettings());
}

void EnableReplay() {
    if (ISettingsLoadScene* scene = Scene()) scene->EnableReplay();
}

void EnableNetworkStatistics() {
    // The flag goes first because CheckNetworkDebugging passes on whatever it holds at that
    // moment.
    networkDebugging = true;
    CheckNetworkDebugging();
}

void DisableMovesetLocalization() {
    // Only the flag changes here. Move sets already built are not touched until the rebuild that
    // ends LoadAllSettings.
    disableMovesetLocalization = true;
}

void EnableFreeCam() {
    freecam = true;
}

void CheckNetworkDebugging() {
    // The flag is passed on when false too, so the same call switches the overlays off. Without a
    // scene it simply keeps its value for a later call.
    if (ISettingsLoadScene* scene = Scene()) scene->SetNetworkDebugging(networkDebugging);
}

bool GetCustomNameSetting() {
    // Asked of the command line on every call. Unlike the other switches, this one has no flag
    // that LoadCommandLineArguments sets.
    return engine::CommandLine::Has("-customname");
}

void EnableStrengthTool() {
    if (ISettingsLoadScene* scene = Scene()) scene->EnableStrengthTool();
}

}  // namespace bw::SettingsHelper
