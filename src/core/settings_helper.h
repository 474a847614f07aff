#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "src/core/settings_reader.h"
#include "src/core/settings_records.h"

namespace engine {
class Texture2D;
}

namespace bw {

/// The settings and persistence hub: the user save folder and its files, the live settings records, and the
/// values read from the engine's preference store. Main thread only. Setters change the live records;
/// nothing is written until a save runs. Saves return whether the file was written.
///
/// Loads never lose what the player wrote: a file that cannot be read, or whose members had to be reset, is
/// kept beside itself as "<name>.bad" (".bad.1", ... beside older copies) before any save can replace it. The
/// load says what was wrong in one log line; the copy's own line names both files. When no copy can be made,
/// nothing is saved over the file until a load reads it cleanly.
namespace SettingsHelper {

// --- State (declaration order of the hub).

/// The engine's localized text table used by description attributes and the move-set editor.
extern std::string localizationTableName;
/// The localized asset table of localized textures.
extern std::string localizationTableNameAssets;
/// Set by the start-up load; the main menu runs that load only while it is false.
extern bool initiated;
extern PlayerSettings playerSettings;
extern TutorialSettings tutorialSettings;
extern PersistentSave persistentSave;
extern BanList banList;
extern const std::array<const char*, 11> AvailableLocales;
/// Size limit of the custom player texture file, in bytes.
inline constexpr int customPlayerTextureMaxBytes = 150000;
/// Side limit of the custom player texture, in pixels.
inline constexpr int customPlayerTextureMaxWidthHeight = 1024;
extern std::shared_ptr<engine::Texture2D> customPlayerTexture;
extern std::vector<uint8_t> customTextureBytes;
/// Move-editor actions whose bindings the key-binding file never changes.
extern const std::array<const char*, 9> skippableMoveEditorActions;
/// Set by "-netstat".
extern bool networkDebugging;
/// Set by "-freecam".
extern bool freecam;
/// Set by "-disablemovesetlocalization".
extern bool disableMovesetLocalization;

/// Settings files are a few kilobytes; a bigger one is not ours and is refused unread.
inline constexpr uintmax_t kMaxSettingsFileBytes = 1 << 20;

// --- Paths. The folder is created (with its parents) on every request.

/// Persistent data folder / "MoveSets" / "Player".
std::filesystem::path GetUserSavePath();
std::filesystem::path GetSettingsSavePath();
std::filesystem::path GetTutorialSettingsSavePath();
std::filesystem::path GetPersistentSaveSavePath();
std::filesystem::path GetSettingsBanListPath();
/// Offered for the arcade run; nothing reads or writes it.
std::filesystem::path GetArcadeRunSettingsSavePath();
/// The folder of move-set error backups (user save folder / "MoveSets"), created when missing.
std::filesystem::path GetMoveSetsSaveFolder();

// --- Loading and saving. A load first resets its live record to the defaults.

/// Then every fighter in the scene refreshes its player texture (CoreServices::playerTextures).
void LoadPlayerSettings();
bool SavePlayerSettings();
void LoadTutorialSettings();
bool SaveTutorialSettings();
void LoadPersistentSave();
bool SavePersistentSave();
/// Also discards unsaved ban-list edits when the options menu is left without saving.
void LoadBanList();
bool SaveBanList();

/// Reads a settings file the way the loads do, for the loads here and the key-binding file: a missing or
/// empty file is quietly nothing to read; a folder or an oversized file is refused unread; otherwise read gets
/// the text and reports what it made of it. A refused text or a reset member keeps the file as "<name>.bad";
/// every problem is one log line naming the file. False when the file's defaults stand (nothing applied).
bool LoadSettingsFile(const std::filesystem::path& path,
                      const std::function<SettingsReadReport(std::string_view text)>& read);
/// Writes a settings file (atomically); refused, logged, while a load found the file unreadable and could not
/// keep a copy of it.
bool SaveSettingsFile(const std::filesystem::path& path, std::string_view text);

// --- Records.

/// The live record; callers may change it in place.
PlayerCameraSettings& GetCameraSettings();
void SetCameraSettings(const PlayerCameraSettings& settings);
/// Replaces the camera record by its defaults and saves Settings.json.
bool ResetCameraSettings();
DefaultMovesetSettings& GetDefaultMovesetSettings();
void SetDefaultMovesetSettings(const DefaultMovesetSettings& settings);

// --- Generic settings.

bool GetShowFPS();
void SetShowFPS(bool value);
bool GetRecordReplay();
void SetRecordReplay(bool value);
/// An empty locale becomes "Player" in the live record, and that is returned.
std::string GetLocale();
void SetLocale(const std::string& value);
/// Rounded to 2 decimals, halves to even (0.125 -> 0.12, 0.375 -> 0.38).
float GetMouseSensitivity();
void SetMouseSensitivity(float value);
bool GetDisableMouseTurning();
void SetDisableMouseTurning(bool value);
/// Rounded to 2 decimals, halves to even.
float GetControllerSensitivity();
void SetControllerSensitivity(float value);
bool GetInvertCameraY();
void SetInvertCameraY(bool value);
bool GetTimeScaleAffactsCameraTurnSpeed();
void SetTimeScaleAffactsCameraTurnSpeed(bool value);
bool GetShowAttackDirection();
void SetShowAttackDirection(bool value);
PlayerTurnType GetPlayerTurnType();
void SetPlayerTurnType(PlayerTurnType value);
ChatOption GetChatOption();
void SetChatOption(ChatOption value);
AllowCustomTextureOptionsType GetAllowCustomPlayerTextures();
void SetAllowCustomPlayerTextures(AllowCustomTextureOptionsType value);

/// value rounded to 2 decimals, halves to even, as the sensitivity getters give it.
float RoundSensitivity(float value);

// --- Audio. Setters store linear gains 0..1; getters give the mixer's decibels,
// 20 * log10(max(gain, 0.0001)) of the gain clamped to 0..1: 1 gives 0 dB, 0 gives -80 dB.

void SetMasterVolume(float gain);
void SetEffectsVolume(float gain);
void SetMusicVolume(float gain);
void SetVoiceChatVolume(float gain);
float GetMasterVolume();
float GetEffectsVolume();
float GetMusicVolume();
/// Also deafens the local voice-chat user exactly when the clamped gain is below 0.0002.
float GetVoiceChatVolume();
/// The decibels of a linear gain, as the volume getters give them.
float GainToDecibels(float gain);

// --- Preferences and derived values.

/// Preference "UserName", cut to the player-name length limit.
std::string GetPlayerName();
/// Preference "Bloom" equals 1.
bool GetBloom();
/// Preference "DepthOfField" equals 1.
bool GetDepthOfField();
/// Preference "ShadowQuality", default 4.
int GetShadowQuality();
/// Shadow quality 1..4 gives 512, 1024, 2048, 4096 pixels; any other value 256.
int GetMainLightShadowResolution();
/// Preference "BloodQuality", default 3.
int GetBloodQuality();
/// Blood quality 1..4 gives 3500, 7000, 10000, 15000 particles; any other value 500.
int GetBloodParticleDisplayerMaxCount();
/// "ResolutionWidth", "ResolutionHeight", "RefreshRate"; defaults from the screen's current mode.
engine::Resolution GetUserResolution();

// --- Progress and tutorial flags.

/// True once per save folder: clears firstMoveEditorLoad and saves TutorialSettings.json.
bool GetFirstMoveEditorLoad();
/// False when firstLoad is cleared; otherwise clears it, saves TutorialSettings.json and returns whether the
/// preference store lacks the key "FirstLoad".
bool GetFirstLoad();
/// One more win; hardestWin rises to difficulty when that is harder; saves Persistent.json.
bool PersistentSaveGameWon(SinglePlayerDifficultyType difficulty);

// --- Ban list.

/// Appends to the live list; not saved.
void AddItemToBanList(std::shared_ptr<BanItem> item);
/// Appends and saves BanList.json.
bool AddItemToBanListAndSave(std::shared_ptr<BanItem> item);
/// Removes that very record; an equal record that is another item removes nothing. Not saved.
void RemoveItemFromBanList(const std::shared_ptr<BanItem>& item);

}  // namespace SettingsHelper
}  // namespace bw
