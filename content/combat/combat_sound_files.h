/*
 * Pairs sound types with the wav files that CombatSounds::Configure loads, as compile-time tables
 * holding names and no audio.
 */
#pragma once
#include <array>

#include "src/combat/sound_types.h"
#include "src/movesets/move_set_enums.h"

namespace bw {

/// The sound manager's clips as files under content/sounds/, made by tools/sound_synth.
struct CombatSoundFiles {
    struct Collision {
        CollisionSoundType type;
        const char* file;
    };
    struct Organ {
        OrganType type;
        const char* file;
    };
    struct Environment {
        EnvironmentSoundType type;
        const char* file;
    };

    // Relative to the content path; Clip joins the two and then the file name.
    static constexpr const char* kFolder = "sounds";

    // The array takes its size from the enum's count, so a missing row would still compile and
    // leave a null file name, which Clip can't turn into a string.
    static constexpr std::array<Collision, kCollisionSoundTypeCount> collision{{
        {CollisionSoundType::Default, "collision_default.wav"},
        {CollisionSoundType::MetalOnMetal, "collision_metal_on_metal.wav"},
        {CollisionSoundType::WoodOnWood, "collision_wood_on_wood.wav"},
        {CollisionSoundType::MetalOnWood, "collision_metal_on_wood.wav"},
        {CollisionSoundType::WoodOnPlayer, "collision_wood_on_player.wav"},
        {CollisionSoundType::PlayerOnPlayer, "collision_player_on_player.wav"},
        {CollisionSoundType::MetalOnPlayer, "collision_metal_on_player.wav"},
    }};
    // The size is written out by hand, so a further row needs a larger number here.
    static constexpr std::array<Organ, 4> organ{{
        {OrganType::Organ, "organ_organ.wav"},
        {OrganType::Muscle, "organ_muscle.wav"},
        {OrganType::BloodVessel, "organ_blood_vessel.wav"},
        {OrganType::Bone, "organ_bone.wav"},
    }};
    static constexpr std::array<Environment, 1> environment{{
        {EnvironmentSoundType::Lava, "environment_lava.wav"},
    }};
};

}  // namespace bw
