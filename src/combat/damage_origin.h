#pragma once
#include "src/combat/sound_types.h"

namespace bw {

/// Where damage came from: None for blades, Lava for the lava hazard. Passed as an optional value; an absent
/// origin counts as None. Replays store it as Protocol Buffers member 1, the network as one 32-bit integer.
struct DamageOrigin {
    EnvironmentSoundType environmentSoundType = EnvironmentSoundType::None;

    bool operator==(const DamageOrigin&) const = default;
};

}  // namespace bw
