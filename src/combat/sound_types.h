#pragma once
#include <array>

#include "src/core/enum_descriptor.h"

namespace bw {

/// Which clip a collision plays; sent as a 32-bit integer to clients and stored so in replays.
enum class CollisionSoundType {
    Default = 0,
    MetalOnMetal = 1,
    WoodOnWood = 2,
    MetalOnWood = 3,
    WoodOnPlayer = 4,
    PlayerOnPlayer = 5,
    MetalOnPlayer = 6,
};
inline constexpr int kCollisionSoundTypeCount = 7;

/// What a collider sounds like when struck (a SoundMaterial on it or its parent).
enum class SoundMaterialType { Metal = 0, Wood = 1, Player = 2 };

/// A cause of damage and sound other than a blade; the one field of DamageOrigin.
enum class EnvironmentSoundType { None = 0, Lava = 1 };

template <>
struct EnumDescriptor<CollisionSoundType> {
    static constexpr std::array<EnumValueInfo, 7> values{{
        {0, "Default"},
        {1, "MetalOnMetal"},
        {2, "WoodOnWood"},
        {3, "MetalOnWood"},
        {4, "WoodOnPlayer"},
        {5, "PlayerOnPlayer"},
        {6, "MetalOnPlayer"},
    }};
};

template <>
struct EnumDescriptor<SoundMaterialType> {
    static constexpr std::array<EnumValueInfo, 3> values{{{0, "Metal"}, {1, "Wood"}, {2, "Player"}}};
};

template <>
struct EnumDescriptor<EnvironmentSoundType> {
    static constexpr std::array<EnumValueInfo, 2> values{{{0, "None"}, {1, "Lava"}}};
};

}  // namespace bw
