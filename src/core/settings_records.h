#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "src/core/enum_descriptor.h"

namespace bw {

// The records the settings hub keeps and writes: Settings.json (PlayerSettings and its five groups),
// TutorialSettings.json, Persistent.json and BanList.json. Each record's constructor gives its defaults; the
// JSON key of every member is its name, and the members are declared in file order. Enums are stored as
// their numbers.

/// What turning input turns.
enum class PlayerTurnType { TurnPlayer = 0, TurnCamera = 1 };

/// Which fighters may show custom player textures.
enum class AllowCustomTextureOptionsType { Allow = 0, AllowForSelf = 1, Disable = 2 };

/// When the multiplayer chat shows.
enum class ChatOption { Disabled = 0, AlwaysVisible = 1, HideAutomatically = 2 };

/// Difficulty of a single-player run.
enum class SinglePlayerDifficultyType { Easy = 0, Normal = 1, Hard = 2 };

/// How a peer was reached, which tells a banned peer's address apart.
enum class TolvaneServerType { None = 0, DirectIp = 1, Steam = 2 };

template <>
struct EnumDescriptor<PlayerTurnType> {
    static constexpr DescriptionKind K = DescriptionKind::LocalizedKey;
    static constexpr std::array<EnumValueInfo, 2> values{{
        {0, "TurnPlayer", K, "option_player_turn_type_turn_player"},
        {1, "TurnCamera", K, "option_player_turn_type_turn_camera"},
    }};
};
template <>
struct EnumDescriptor<AllowCustomTextureOptionsType> {
    static constexpr DescriptionKind K = DescriptionKind::LocalizedKey;
    static constexpr std::array<EnumValueInfo, 3> values{{
        {0, "Allow", K, "option_select_value_allow"},
        {1, "AllowForSelf", K, "option_select_value_allow_local"},
        {2, "Disable", K, "option_select_value_disable"},
    }};
};
template <>
struct EnumDescriptor<ChatOption> {
    static constexpr DescriptionKind K = DescriptionKind::LocalizedKey;
    static constexpr std::array<EnumValueInfo, 3> values{{
        {0, "Disabled", K, "txt_disabled"},
        {1, "AlwaysVisible", K, "txt_always_visible"},
        {2, "HideAutomatically", K, "txt_hide_automatically"},
    }};
};
template <>
struct EnumDescriptor<SinglePlayerDifficultyType> {
    static constexpr std::array<EnumValueInfo, 3> values{{{0, "Easy"}, {1, "Normal"}, {2, "Hard"}}};
};
template <>
struct EnumDescriptor<TolvaneServerType> {
    static constexpr DescriptionKind K = DescriptionKind::LocalizedKey;
    static constexpr std::array<EnumValueInfo, 3> values{{
        {0, "None"},
        {1, "DirectIp", K, "txt_ip_address"},
        {2, "Steam", K, "txt_steam_id"},
    }};
};

/// The options menu's slider ranges; a file value outside one reads as its nearest end.
inline constexpr float kMinMouseSensitivity = 0.01f;
inline constexpr float kMaxMouseSensitivity = 2.f;
inline constexpr float kMinControllerSensitivity = 0.01f;
inline constexpr float kMaxControllerSensitivity = 600.f;

struct PlayerGenericSettings {
    /// Culture name of the chosen language (one of SettingsHelper::AvailableLocales); "" until chosen.
    std::string locale;
    bool showFPS = false;
    float mouseFreeLookSensitivity = 0.5f;
    bool disableMouseTurning = false;
    bool recordReplay = true;
    float controllerFreeLookSensitivity = 150.f;
    PlayerTurnType playerTurnType = PlayerTurnType::TurnPlayer;
    bool invertCameraY = false;
    bool timeScaleAffectCameraTurnSpeed = true;
    bool showAttackDirection = true;
    AllowCustomTextureOptionsType allowCustomPlayerTextures = AllowCustomTextureOptionsType::Allow;
};

/// The follow cameras' field of view and offsets (metres, in the followed fighter's frame).
class PlayerCameraSettings {
public:
    /// Degrees; a file value outside kMinFov..kMaxFov reads as the default.
    int cameraFov = 60;
    static constexpr int kMinFov = 1;
    static constexpr int kMaxFov = 179;
    /// Every offset component's range in the options menu (metres); a file value outside it reads as its
    /// nearest end.
    static constexpr float kMaxOffset = 5.f;

    engine::Vector3 cameraPositionOffset() const {
        return {cameraPositionOffsetX, cameraPositionOffsetY, cameraPositionOffsetZ};
    }
    void SetCameraPositionOffset(const engine::Vector3& v) {
        cameraPositionOffsetX = v.x;
        cameraPositionOffsetY = v.y;
        cameraPositionOffsetZ = v.z;
    }
    engine::Vector3 cameraTargetOffset() const {
        return {cameraTargetOffsetX, cameraTargetOffsetY, cameraTargetOffsetZ};
    }
    void SetCameraTargetOffset(const engine::Vector3& v) {
        cameraTargetOffsetX = v.x;
        cameraTargetOffsetY = v.y;
        cameraTargetOffsetZ = v.z;
    }

    bool operator==(const PlayerCameraSettings&) const = default;

private:
    friend struct SettingsJsonAccess;
    float cameraPositionOffsetX = 0.f;
    float cameraPositionOffsetY = 1.8f;
    float cameraPositionOffsetZ = -1.8f;
    float cameraTargetOffsetX = 0.f;
    float cameraTargetOffsetY = 0.6f;
    float cameraTargetOffsetZ = 0.f;
};

/// Linear gains 0..1 as the options sliders set them; the hub converts them to decibels for the mixer.
struct PlayerAudioSettings {
    float masterVolume = 0.5f;
    float effectsVolume = 1.f;
    float musicVolume = 1.f;
    float voiceChatVolume = 1.f;
};

struct PlayerMultiplayerSettings {
    ChatOption chat = ChatOption::AlwaysVisible;
};

/// The player's choice of mirrored bindings for the basic moves of the built-in move sets; the animator
/// applies it when it binds a human fighter's actions.
struct DefaultMovesetSettings {
    bool invertVerticalAttacks = false;
    bool invertHorizontalAttacks = false;
    bool invertVerticalBlocks = false;
    bool invertHorizontalBlocks = false;

    bool Equals(const DefaultMovesetSettings& other) const {
        return invertVerticalAttacks == other.invertVerticalAttacks &&
               invertHorizontalAttacks == other.invertHorizontalAttacks &&
               invertVerticalBlocks == other.invertVerticalBlocks &&
               invertHorizontalBlocks == other.invertHorizontalBlocks;
    }
};

/// The root of Settings.json.
struct PlayerSettings {
    PlayerGenericSettings playerGenericSettings;
    PlayerCameraSettings playerCameraSettings;
    PlayerAudioSettings playerAudioSettings;
    PlayerMultiplayerSettings playerMultiplayerSettings;
    DefaultMovesetSettings defaultMovesetSettings;
};

/// TutorialSettings.json: the help shown once per save folder.
struct TutorialSettings {
    bool firstLoad = true;
    bool firstMoveEditorLoad = true;
};

/// Persistent.json: the single-player progress.
struct PersistentSave {
    /// Single-player runs won.
    int wins = 0;
    /// The hardest difficulty at which a run was won.
    SinglePlayerDifficultyType hardestWin = SinglePlayerDifficultyType::Easy;
};

/// One banned peer, told apart by its address and server type. Items have no equality of their own: two
/// items are the same only when they are the same record, so they live behind shared pointers.
struct BanItem {
    std::string address;
    /// The peer's display name when it was banned.
    std::string name;
    TolvaneServerType type = TolvaneServerType::Steam;
};

/// BanList.json.
struct BanList {
    std::vector<std::shared_ptr<BanItem>> banItems;
};

}  // namespace bw
