/*
 * Defines the numbers that stand for equipment kinds, mount positions, start grips and body sides,
 * and pairs each with its name through an EnumDescriptor specialisation. Records keep these values
 * as plain integers, so a changed number would make existing data mean another item or place. An
 * enum and its descriptor table repeat the same pairs by hand and have to change together.
 */
#pragma once
#include <array>

#include "src/core/enum_descriptor.h"

namespace bw {

/// Kinds of weapons, shields and armour; stored and sent as their number.
enum class EquipmentType {
    Spear = 0,
    Shield = 1,
    ShortSword = 2,
    Rapier = 3,
    BeardedAxe = 4,
    SteelSlab = 5,
    GreatHelmet = 6,
    Cuisses = 7,
    Greaves = 8,
    Cuirass = 9,
    Vambrace = 10,
    Rerebrace = 11,
    Plackart = 12,
    Faulds = 13,
    Bardiche = 14,
    Dagger = 15,
    Katana = 16,
    Halberd = 17,
    Katar = 18,
    Zweihander = 19,
    DaneAxe = 20,
    Longsword = 21,
    Gladius = 22,
    Scutum = 23,
    Claymore = 24,
    NasalSpangenhelm = 25,
    KettleHelmet = 26,
    Twinblade = 27,
    Kilij = 28,
    Naginata = 29,
};
// One more than the highest EquipmentType number, as the numbers run from 0 to 29 without gaps. A
// new kind has to raise it.
inline constexpr int kEquipmentTypeCount = 30;

/// Where an item sits on a fighter.
enum class EquipmentPosition {
    HandLeft = 0,
    HandRight = 1,
    Helmet = 2,
    ThighLeft = 3,
    ThighRight = 4,
    LegLeft = 5,
    LegRight = 6,
    Chest = 7,
    // From here the right side comes before the left for biceps and arms, while hands, thighs and
    // legs have left first. The side therefore can't be worked out from odd or even: 0 is HandLeft
    // but 8 is BicepRight.
    BicepRight = 8,
    BicepLeft = 9,
    ArmRight = 10,
    ArmLeft = 11,
    Stomach = 12,
    Hip = 13,
};

/// How a held item starts in the hand.
enum class EquipmentStartHandleRotation { Default = 0, Reverse = 1 };

/// The side of a hand or a mount point.
enum class BodySide { Left = 0, Right = 1, Center = 2 };

template <>
struct EnumDescriptor<EquipmentType> {
    // The array size is written out, so a new kind needs both a larger size and a new row.
    static constexpr std::array<EnumValueInfo, 30> values{{
        {0, "Spear"},         {1, "Shield"},
        {2, "ShortSword"},    {3, "Rapier"},
        {4, "BeardedAxe"},    {5, "SteelSlab"},
        {6, "GreatHelmet"},   {7, "Cuisses"},
        {8, "Greaves"},       {9, "Cuirass"},
        {10, "Vambrace"},     {11, "Rerebrace"},
        {12, "Plackart"},     {13, "Faulds"},
        {14, "Bardiche"},     {15, "Dagger"},
        {16, "Katana"},       {17, "Halberd"},
        {18, "Katar"},        {19, "Zweihander"},
        {20, "DaneAxe"},      {21, "Longsword"},
        {22, "Gladius"},      {23, "Scutum"},
        {24, "Claymore"},     {25, "NasalSpangenhelm"},
        {26, "KettleHelmet"}, {27, "Twinblade"},
        {28, "Kilij"},        {29, "Naginata"},
    }};
};

template <>
struct EnumDescriptor<EquipmentPosition> {
    static constexpr std::array<EnumValueInfo, 14> values{{
        {0, "HandLeft"},
        {1, "HandRight"},
        {2, "Helmet"},
        {3, "ThighLeft"},
        {4, "ThighRight"},
        {5, "LegLeft"},
        {6, "LegRight"},
        {7, "Chest"},
        {8, "BicepRight"},
        {9, "BicepLeft"},
        {10, "ArmRight"},
        {11, "ArmLeft"},
        {12, "Stomach"},
        {13, "Hip"},
    }};
};

template <>
struct EnumDescriptor<EquipmentStartHandleRotation> {
    static constexpr std::array<EnumValueInfo, 2> values{{{0, "Default"}, {1, "Reverse"}}};
};

template <>
struct EnumDescriptor<BodySide> {
    static constexpr std::array<EnumValueInfo, 3> values{{{0, "Left"}, {1, "Right"}, {2, "Center"}}};
};

}  // namespace bw
