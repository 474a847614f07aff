/*
 * Settings records live here as globals, are loaded from JSON files in the user save folder and
 * are read and changed through small accessors. A load first puts the record back to its defaults
 * and replaces them only if the reader accepts the text. A file that can be neither read nor kept
 * aside is held, and saving over it is refused until a later load or an engine reset lifts the
 * hold. The plain setters change memory only, so a change lasts only once the matching Save
 * function has run. Player name, graphics quality and resolution come from PreferenceStore instead
 * of these files.
 */
#include "src/core/settings_helper.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "src/core/core_services.h"
#include "src/core/generic.h"
#include "src/core/preference_store.h"
#include "src/core/settings_json.h"
#include "src/core/validation_helpers.h"

namespace bw::SettingsHelper {
namespace fs = std::filesystem;

std::string localizationTableName;
std::string localizationTableNameAssets = "LocalizedImages";
bool initiated = false;
PlayerSettings playerSettings;
TutorialSettings tutorialSettings;
PersistentSave persistentSave;
BanList banList;
const std::array<const char*, 11> AvailableLocales{"en", "zh", "fr",    "de", "it", "ja",
                                                   "ko", "pl", "pt-BR", "ru", "es"};
std::shared_ptr<engine::Texture2D> customPlayerTexture;
std::vector<uint8_t> customTextureBytes;
const std::array<const char*, 9> skippableMoveEditorActions{
    "Left_Click", "Right_Click", "Drag_Select", "Copy", "Paste", "Back", "Undo", "Redo", "Save"};
bool networkDebugging = false;
bool freecam = false;
bool disableMovesetLocalization = false;

// ---------------------------------------------------------------- paths

fs::path GetUserSavePath() {
    // Asking for any of the paths below also creates this folder, so a first save needs no
    // separate setup.
    fs::path folder = engine::Paths::PersistentDataPath() / "MoveSets" / "Player";
    // A failure shows up as the failure of the file operation that needed the folder, which logs it.
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

fs::path GetSettingsSavePath() {
    return GetUserSavePath() / "Settings.json";
}
fs::path GetTutorialSettingsSavePath() {
    return GetUserSavePath() / "TutorialSettings.json";
}
fs::path GetPersistentSaveSavePath() {
    return GetUserSavePath() / "Persistent.json";
}
fs::path GetSettingsBanListPath() {
    return GetUserSavePath() / "BanList.json";
}
fs::path GetArcadeRunSettingsSavePath() {
    return GetUserSavePath() / "ArcadeRun.json";
}

fs::path GetMoveSetsSaveFolder() {
    fs::path folder = GetUserSavePath() / "MoveSets";
    std::error_code ec;
    fs::create_directories(folder, ec);
    return folder;
}

// ---------------------------------------------------------------- loading and saving

namespace {

// Files whose unreadable content could not be copied aside: nothing is saved over them until a load finds
// them readable (or gone), so the player's only copy is never replaced by defaults.
std::set<fs::path>& HeldFiles() {
    // Entries are compared as paths, not as files on disk, so loading and saving must use the same
    // spelling of a path.
    static std::set<fs::path> held;
    return held;
}

// The hub starts over with the engine, as in a fresh process.
const engine::ResetRegistration resetHub("SettingsHelper", [] {
    localizationTableName.clear();
    localizationTableNameAssets = "LocalizedImages";
    initiated = false;
    playerSettings = PlayerSettings{};
    tutorialSettings = TutorialSettings{};
    persistentSave = PersistentSave{};
    banList = BanList{};
    customPlayerTexture.reset();
    customTextureBytes.clear();
    networkDebugging = false;
    freecam = false;
    disableMovesetLocalization = false;
    HeldFiles().clear();
});

// Keeps the player's file before the defaults can be saved over it (the copy logs the name it took); the end
// of the load's log line.
std::string KeepBadCopy(const fs::path& path) {
    // With a copy kept, the file is not held: its content survives in the copy, so a later save
    // may replace the original.
    if (engine::Files::KeepBadCopy(path)) return "";
    HeldFiles().insert(path);
    return " No copy of it could be kept, so nothing is saved over it until it reads cleanly.";
}

// A file too big to read is renamed to its ".bad" name instead: its bytes stay beside it and the next start
// finds nothing there.
std::string SetAside(const fs::path& path) {
    if (engine::Files::SetAside(path)) return "";
    HeldFiles().insert(path);
    return " It could not be moved aside, so nothing is saved over it.";
}

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const std::string& p : parts) {
        if (!out.empty()) out += "; ";
        out += p;
    }
    return out;
}

}  // namespace

// True means read accepted the text, perhaps with some members reset. False means the caller's
// defaults stand, whether the file was missing, empty, too big, unreadable or refused. The
// callback stores the value itself; this function sees only its report.
bool LoadSettingsFile(const fs::path& path, const std::function<SettingsReadReport(std::string_view)>& read) {
    // Each load judges the file afresh. The hold of an earlier load is dropped first and set again
    // below if the file is still bad and cannot be kept.
    HeldFiles().erase(path);
    // This comes before the existence check, so leftovers go even when the settings file itself is
    // missing.
    engine::Files::RemoveStaleTempFiles(path);
    // A dangling symlink counts as missing: there is nothing of the player's to keep.
    std::error_code ec;
    if (!fs::exists(fs::status(path, ec))) return false;
    // A file of exactly the limit passes. When no size is available, control falls through to
    // ReadText, which gets the same limit.
    if (std::optional<uintmax_t> size = engine::Files::RegularFileSize(path);
        size && *size > kMaxSettingsFileBytes) {
        engine::Log::Error(path.string() + " is " + std::to_string(*size) +
                           " bytes, too big for a settings file; its defaults are used." + SetAside(path));
        return false;
    }
    std::string why;
    std::optional<std::string> fileText = engine::Files::ReadText(path, &why, kMaxSettingsFileBytes);
    if (!fileText) {
        // No permission, a folder, a device or a FIFO: it cannot be copied either, so it is held.
        HeldFiles().insert(path);
        engine::Log::Error(path.string() + " could not be read (" + why +
                           "); its defaults are used, and nothing is saved over it until it reads.");
        return false;
    }
    const std::string& text = *fileText;
    // An empty file is what a reset writes.
    if (text.empty()) return false;
    SettingsReadReport report = read(text);
    // A refused text gives no usable record. The copy is made here, during the load, because the
    // defaults are live from now on and the next save would write them over the file.
    if (report.refused()) {
        engine::Log::Error(path.string() + " could not be read (" + report.error +
                           "); its defaults are used." + KeepBadCopy(path));
        return false;
    }
    if (!report.resets.empty() || !report.notes.empty()) {
        std::vector<std::string> said = report.resets;
        said.insert(said.end(), report.notes.begin(), report.notes.end());
        std::string line = path.string() + ": " + Join(said) + ".";
        // Notes alone are only logged, while resets also call for a copy, since the next save
        // would overwrite what the file held for those members. If the copy fails, the load still
        // returns true: the accepted values are in use but cannot be saved while the file is held.
        if (!report.resets.empty()) line += KeepBadCopy(path);
        engine::Log::Warning(line);
    }
    return true;
}

bool SaveSettingsFile(const fs::path& path, std::string_view text) {
    if (HeldFiles().count(path)) {
        engine::Log::Error(
            "Not saving " + path.string() +
            ": it could not be read and no copy of it could be kept; move it away to save again.");
        return false;
    }
    return Generic::SaveJsonToFile(path, text);
}

namespace {

template <class T>
bool Save(const fs::path& path, const T& record) {
    return SaveSettingsFile(path, SettingsJson::Write(record));
}

template <class T, class Reader>
void Load(const fs::path& path, T& live, Reader reader) {
    // Resetting first means that a missing or refused file leaves defaults, not values from an
    // earlier load.
    live = T();
    LoadSettingsFile(path, [&](std::string_view text) {
        SettingsRead<T> result = reader(text);
        // The value of a refused read is dropped here, while its report still goes back so that
        // LoadSettingsFile can log it and keep a copy.
        if (!result.report.refused()) live = std::move(result.value);
        return result.report;
    });
}

}  // namespace

void LoadPlayerSettings() {
    Load(GetSettingsSavePath(), playerSettings, SettingsJson::ReadPlayerSettings);
    // This runs even when the load failed, because the record has then changed to its defaults.
    // The slot may be empty, hence the test.
    if (CoreServices::playerTextures) CoreServices::playerTextures->RefreshPlayerTextures();
}

bool SavePlayerSettings() {
    return Save(GetSettingsSavePath(), playerSettings);
}

void LoadTutorialSettings() {
    Load(GetTutorialSettingsSavePath(), tutorialSettings, SettingsJson::ReadTutorialSettings);
}

bool SaveTutorialSettings() {
    return Save(GetTutorialSettingsSavePath(), tutorialSettings);
}

void LoadPersistentSave() {
    Load(GetPersistentSaveSavePath(), persistentSave, SettingsJson::ReadPersistentSave);
}

bool SavePersistentSave() {
    return Save(GetPersistentSaveSavePath(), persistentSave);
}

void LoadBanList() {
    Load(GetSettingsBanListPath(), banList, SettingsJson::ReadBanList);
}

bool SaveBanList() {
    return Save(GetSettingsBanListPath(), banList);
}

// ---------------------------------------------------------------- records

PlayerCameraSettings& GetCameraSettings() {
    // The reference points into the live record. It stays valid across a load, which assigns into
    // the same object, but the values behind it then change.
    return playerSettings.playerCameraSettings;
}
void SetCameraSettings(const PlayerCameraSettings& settings) {
    playerSettings.playerCameraSettings = settings;
}

// Unlike the setter, this writes the file at once, and with it any other unsaved change in
// playerSettings.
bool ResetCameraSettings() {
    playerSettings.playerCameraSettings = PlayerCameraSettings();
    return SavePlayerSettings();
}

DefaultMovesetSettings& GetDefaultMovesetSettings() {
    return playerSettings.defaultMovesetSettings;
}
void SetDefaultMovesetSettings(const DefaultMovesetSettings& settings) {
    playerSettings.defaultMovesetSettings = settings;
}

// ---------------------------------------------------------------- generic settings

namespace {
PlayerGenericSettings& G() {
    return playerSettings.playerGenericSettings;
}
}  // namespace

// Rounds to hundredths with halves going to the even neighbour. For 0.375, scaled is 37.5, low is
// 37 and diff is 0.5; 37 is odd, so the result is 0.38.
float RoundSensitivity(float value) {
    // The float's exact value, so 0.125 is a true half and goes to the even 0.12.
    double scaled = double(value) * 100.0;
    double low = std::floor(scaled);
    double diff = scaled - low;
    double rounded = low;
    // The parity test compares with 0 rather than 1 because fmod keeps the sign: for -0.125, low
    // is -13 and fmod gives -1, so the value goes up to -12 and the result is -0.12.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(low, 2.0) != 0.0)) rounded = low + 1.0;
    return float(rounded / 100.0);
}

bool GetShowFPS() {
    return G().showFPS;
}
void SetShowFPS(bool value) {
    G().showFPS = value;
}
bool GetRecordReplay() {
    return G().recordReplay;
}
void SetRecordReplay(bool value) {
    G().recordReplay = value;
}

std::string GetLocale() {
    // The read fills in an empty locale in the record itself, so the next save of the player
    // settings includes "Player".
    if (G().locale.empty()) G().locale = "Player";
    return G().locale;
}
void SetLocale(const std::string& value) {
    G().locale = value;
}

float GetMouseSensitivity() {
    // Rounding happens on reading only; the record keeps the value exactly as it was set.
    return RoundSensitivity(G().mouseFreeLookSensitivity);
}
void SetMouseSensitivity(float value) {
    G().mouseFreeLookSensitivity = value;
}
bool GetDisableMouseTurning() {
    return G().disableMouseTurning;
}
void SetDisableMouseTurning(bool value) {
    G().disableMouseTurning = value;
}
float GetControllerSensitivity() {
    return RoundSensitivity(G().controllerFreeLookSensitivity);
}
void SetControllerSensitivity(float value) {
    G().controllerFreeLookSensitivity = value;
}
bool GetInvertCameraY() {
    return G().invertCameraY;
}
void SetInvertCameraY(bool value) {
    G().invertCameraY = value;
}
bool GetTimeScaleAffactsCameraTurnSpeed() {
    return G().timeScaleAffectCameraTurnSpeed;
}
void SetTimeScaleAffactsCameraTurnSpeed(bool value) {
    G().timeScaleAffectCameraTurnSpeed = value;
}
bool GetShowAttackDirection() {
    return G().showAttackDirection;
}
void SetShowAttackDirection(bool value) {
    G().showAttackDirection = value;
}
PlayerTurnType GetPlayerTurnType() {
    return G().playerTurnType;
}
void SetPlayerTurnType(PlayerTurnType value) {
    G().playerTurnType = value;
}
ChatOption GetChatOption() {
    return playerSettings.playerMultiplayerSettings.chat;
}
void SetChatOption(ChatOption value) {
    playerSettings.playerMultiplayerSettings.chat = value;
}
AllowCustomTextureOptionsType GetAllowCustomPlayerTextures() {
    return G().allowCustomPlayerTextures;
}
void SetAllowCustomPlayerTextures(AllowCustomTextureOptionsType value) {
    G().allowCustomPlayerTextures = value;
}

// ---------------------------------------------------------------- audio

namespace {
PlayerAudioSettings& Audio() {
    return playerSettings.playerAudioSettings;
}

// Gains come from sliders, but a setter may still be handed anything; NaN counts as silence.
float ClampGain(float gain) {
    // NaN is tested first because std::clamp would pass it through: both of its comparisons are
    // false for NaN.
    return std::isnan(gain) ? 0.f : std::clamp(gain, 0.f, 1.f);
}
}  // namespace

float GainToDecibels(float gain) {
    // The floor of 0.0001 keeps log10 away from zero, where it would give minus infinity. Gain 1
    // gives 0 dB, 0.5 about -6 dB, and 0 ends at -80 dB.
    return 20.f * std::log10(std::max(ClampGain(gain), 0.0001f));
}

// The volume setters take a linear gain, but the getters of the same names return decibels, so a
// value read must not be passed back. Setting 0.5 reads as about -6; setting that -6 would clamp
// to gain 0 and read as -80.
void SetMasterVolume(float gain) {
    Audio().masterVolume = gain;
}
void SetEffectsVolume(float gain) {
    Audio().effectsVolume = gain;
}
void SetMusicVolume(float gain) {
    Audio().musicVolume = gain;
}
void SetVoiceChatVolume(float gain) {
    Audio().voiceChatVolume = gain;
}
float GetMasterVolume() {
    return GainToDecibels(Audio().masterVolume);
}
float GetEffectsVolume() {
    return GainToDecibels(Audio().effectsVolume);
}
float GetMusicVolume() {
    return GainToDecibels(Audio().musicVolume);
}

float GetVoiceChatVolume() {
    float gain = ClampGain(Audio().voiceChatVolume);
    // Reading the volume also drives voice chat: a gain below 0.0002, about -74 dB, deafens the
    // local user, and a higher one lifts that again. A newly set gain therefore affects deafening
    // when this getter is next called.
    if (CoreServices::voiceChatDeafen) CoreServices::voiceChatDeafen->SetLocalUserDeafened(gain < 0.0002f);
    return GainToDecibels(gain);
}

// ---------------------------------------------------------------- preferences

std::string GetPlayerName() {
    // The name is validated on each read because PreferenceStore accepts any text when it is
    // written.
    return ValidationHelpers::ValidatePlayerNameLength(PreferenceStore::GetString("UserName", ""));
}

bool GetBloom() {
    return PreferenceStore::GetInt("Bloom", 0) == 1;
}
bool GetDepthOfField() {
    return PreferenceStore::GetInt("DepthOfField", 0) == 1;
}
int GetShadowQuality() {
    return PreferenceStore::GetInt("ShadowQuality", 4);
}

int GetMainLightShadowResolution() {
    // From level 1 to 4 the size doubles from 512 to 4096. Any other stored number gets 256, while
    // a missing preference counts as level 4 and so gets the largest size.
    switch (GetShadowQuality()) {
        case 1:
            return 512;
        case 2:
            return 1024;
        case 3:
            return 2048;
        case 4:
            return 4096;
        default:
            return 256;
    }
}

int GetBloodQuality() {
    return PreferenceStore::GetInt("BloodQuality", 3);
}

int GetBloodParticleDisplayerMaxCount() {
    static constexpr int kByQuality[] = {3500, 7000, 10000, 15000};
    const int quality = GetBloodQuality();
    // The range check guards the array index, since the stored number can be anything. The default
    // quality 3 reads index 2 and gives 10000; 0 or 5 gives 500.
    return quality >= 1 && quality <= 4 ? kByQuality[quality - 1] : 500;
}

engine::Resolution GetUserResolution() {
    engine::Resolution current = engine::Screen::currentResolution();
    engine::Resolution r;
    // Each field falls back on its own, so a stored width without a stored height is combined with
    // the current height of the screen.
    r.width = PreferenceStore::GetInt("ResolutionWidth", current.width);
    r.height = PreferenceStore::GetInt("ResolutionHeight", current.height);
    r.refreshRate = PreferenceStore::GetInt("RefreshRate", current.refreshRate);
    return r;
}

// ---------------------------------------------------------------- progress and tutorial flags

bool GetFirstMoveEditorLoad() {
    // Asking uses the flag up: the first call clears it, saves and returns true, and later calls
    // return false. The result of the save is ignored, so after a failed save a later load can
    // bring the flag back.
    if (!tutorialSettings.firstMoveEditorLoad) return false;
    tutorialSettings.firstMoveEditorLoad = false;
    SaveTutorialSettings();
    return true;
}

bool GetFirstLoad() {
    if (!tutorialSettings.firstLoad) return false;
    tutorialSettings.firstLoad = false;
    SaveTutorialSettings();
    // The flag in the file is already cleared by now. If the preference key exists, whatever its
    // value, the answer is still false, so both stores must agree that this is the first load.
    return !PreferenceStore::HasKey("FirstLoad");
}

bool PersistentSaveGameWon(SinglePlayerDifficultyType difficulty) {
    // The count stops at INT_MAX because overflowing a signed int is undefined behaviour.
    if (persistentSave.wins < INT_MAX) ++persistentSave.wins;
    // Difficulties are compared by their enum numbers, so the enumerators must stay in rising
    // order of difficulty. An easier or equal win leaves hardestWin alone.
    if (int(difficulty) > int(persistentSave.hardestWin)) persistentSave.hardestWin = difficulty;
    return SavePersistentSave();
}

// ---------------------------------------------------------------- ban list

void AddItemToBanList(std::shared_ptr<BanItem> item) {
    // A null item is ignored, which keeps null entries from being added here. Duplicates are not
    // checked, so adding the same item twice lists it twice.
    if (item) banList.banItems.push_back(std::move(item));
}

bool AddItemToBanListAndSave(std::shared_ptr<BanItem> item) {
    AddItemToBanList(std::move(item));
    // The save runs even if the item was null and the list did not change, so the result tells
    // only whether the file was written.
    return SaveBanList();
}

void RemoveItemFromBanList(const std::shared_ptr<BanItem>& item) {
    auto& items = banList.banItems;
    // The search compares pointers, not contents: a separate BanItem with equal fields is not
    // found. Only the first match is erased, and the change stays in memory until SaveBanList
    // runs.
    auto it = std::find(items.begin(), items.end(), item);
    if (it != items.end()) items.erase(it);
}

}  // namespace bw::SettingsHelper
