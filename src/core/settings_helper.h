#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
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

/// Reads a settings file the way the loads do, for the loads here, the key-binding file and the joint
/// strengths: a missing or empty file is quietly nothing to read; an oversized one is refused unread and
/// renamed to its ".bad" name; one that cannot be read (no permission, a folder, a device, a FIFO) is held,
/// so no save writes over it until a load reads it; otherwise read gets the text and reports what it made of
/// it. A refused text or a reset member keeps the file as "<name>.bad". Every problem is one log line naming
/// the file and the reason. Temp files a killed save of it left are removed first. False when the file's
/// defaults stand (nothing applied).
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

// --- Start-up load. Every step reads its files and preferences and applies them to the engine and, through
// CoreServices::settingsLoadScene, to whatever the current scene holds; absent components are skipped.

/// The whole load, in this order: initiated := true; Settings.json, TutorialSettings.json, Persistent.json,
/// BanList.json; locale; screen and graphics; blood; cameras; audio; general; inputs; command-line switches;
/// custom player texture; default move-set bindings; then the built-in move sets are built again. The main
/// menu runs it once per process, the options menu after each save.
void LoadAllSettings();
/// The stored locale code, when it is one of AvailableLocales, is written to "selected-locale" and selects
/// the engine's locale of that culture (else "en"'s). Any other code ("Player" too) changes nothing.
void LoadLocale();
/// Vertical sync from "VSync" (default: the current count); the frame-rate cap from "FpsLimit" (default 200)
/// without vertical sync, else -1; multisampling from "MSAA" (default 1); the main light's shadow map from
/// "ShadowQuality"; then every camera's graphics settings and the post-processing are reloaded.
void LoadScreenSettings();
void LoadBloodSettings();
/// Every follow camera takes the live camera record.
void LoadCameraSettings();
/// Logs "Load audio settings"; the music manager re-applies the four volumes.
void LoadAudioSettings();
/// Logs "Load general settings"; the frame-rate label follows showFPS; every HUD reloads its settings.
void LoadGeneralSettings();
/// Every input reader (local and networked input managers, the core manager, the replay controls and
/// cameras) takes a fresh wrapper with the user's key bindings.
void LoadInputs();
/// Each process argument that equals a switch exactly (case and hyphens included) runs its effect:
/// "-replay", "-netstat", "-disablemovesetlocalization", "-freecam". Effects are idempotent.
void LoadCommandLineArguments();
/// Migrates the old PNG, then loads and validates "PlayerTexture.jpg" (see GetCustomPlayerTexture).
void LoadCustomTextures();
/// Unless a network client is active, every move animator takes the live DefaultMovesetSettings.
void LoadDefaultMovesetSettings();

/// "-replay": activates the scene's replay manager when none is active.
void EnableReplay();
/// "-netstat": networkDebugging := true, then CheckNetworkDebugging.
void EnableNetworkStatistics();
/// "-disablemovesetlocalization": built-in move sets keep their untranslated names.
void DisableMovesetLocalization();
/// "-freecam": a follow camera that starts as the main and only camera gets free-camera controls.
void EnableFreeCam();
/// Switches the network statistics and time-interpolation overlays as networkDebugging says.
void CheckNetworkDebugging();
/// Some process argument equals "-customname" (the options menu then lets the player edit the name).
bool GetCustomNameSetting();
/// Activates the object carrying the joint-strength tool, inactive ones included, when the scene has one.
void EnableStrengthTool();

// --- Custom player texture, in GetTextureSavePath(): "PlayerTexture.jpg", at most 150000 bytes and 1024
// pixels a side. Earlier versions stored "PlayerTexture.png"; the first load converts it and moves it aside.

/// User save folder / "Textures/".
std::filesystem::path GetTextureSavePath();
std::filesystem::path GetCustomPlayerTextureSavePath();
std::filesystem::path GetCustomPlayerTextureSavePathOld();
/// Creates the folder (and its parents); false, logged, when it cannot be made.
bool SetupSaveDestination(const std::filesystem::path& destination);
/// Converts the picked PNG or JPEG at path into "PlayerTexture.jpg": scaled down to at most 1024 pixels a
/// side and JPEG-encoded within the byte limit, written through a temporary file. An empty path (the
/// picker was cleared) deletes the texture file; a file that is not an image leaves it as it was. The
/// result counts from the next load. False when the texture file was not written or removed (logged).
bool SaveCustomPlayerTexture(const std::filesystem::path& path);
/// The texture of the last load; null when there is none or it was refused.
std::shared_ptr<engine::Texture2D> GetCustomPlayerTexture();
/// Its file bytes; empty when there is no texture.
std::span<const uint8_t> GetCustomPlayerTextureBytes();
/// Deletes the file when it exists; errors are logged.
void DeleteFile(const std::filesystem::path& path);

}  // namespace SettingsHelper
}  // namespace bw
