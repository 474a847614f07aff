#pragma once

#include <cstdint>

#include "engine/math/quaternion.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"

namespace engine {

// A seeded generator (PCG32) whose sequence is the same on every platform and compiler: it uses its own
// integer arithmetic and no standard distributions, so a seed reproduces a fight, a replay or a test.
class Random {
public:
    explicit Random(uint32_t seed = 0) { SetSeed(seed); }

    // Restarts the sequence for seed.
    void SetSeed(uint32_t seed);

    // Next raw 32-bit value.
    uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float value();
    // Uniform in [min, max], both ends included (the order of min and max does not matter).
    float Range(float min, float max);
    // Uniform integer in [min, maxExclusive); min when the range is empty, (maxExclusive, min] when reversed.
    int Range(int min, int maxExclusive);
    Vector3 insideUnitSphere();
    Vector2 insideUnitCircle();
    // A uniformly distributed unit vector.
    Vector3 onUnitSphere();
    // A uniformly distributed rotation.
    Quaternion rotation();

    // The process-wide generator for game code that has no generator of its own. Seed 0 until InitState
    // reseeds it; use it from the main thread only.
    static Random& Global();
    static void InitState(uint32_t seed) { Global().SetSeed(seed); }

private:
    uint64_t state_ = 0;
};

}  // namespace engine
