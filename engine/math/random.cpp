#include "engine/math/random.h"

namespace engine {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
// Stream 54 of PCG32, the stream its published sample outputs use, so a test can pin our bits to them.
constexpr uint64_t kIncrement = (54ULL << 1u) | 1u;

}  // namespace

void Random::SetSeed(uint32_t seed) {
    state_ = 0;
    NextUInt();
    state_ += seed;
    NextUInt();
}

uint32_t Random::NextUInt() {
    uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    uint32_t xorShifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorShifted >> rot) | (xorShifted << ((32u - rot) & 31u));
}

float Random::value() {
    // 24 bits fill a float's mantissa exactly; dividing by 2^24 - 1 in double makes both 0 and 1 reachable.
    return static_cast<float>(static_cast<double>(NextUInt() >> 8) / 16777215.0);
}

float Random::Range(float min, float max) {
    float lo = min < max ? min : max;
    float hi = min < max ? max : min;
    return Mathf::Clamp(min + (max - min) * value(), lo, hi);
}

int Random::Range(int min, int maxExclusive) {
    if (min == maxExclusive) return min;
    bool reversed = maxExclusive < min;
    int64_t base = reversed ? int64_t(maxExclusive) + 1 : int64_t(min);
    uint32_t span =
        static_cast<uint32_t>(reversed ? int64_t(min) - maxExclusive : int64_t(maxExclusive) - min);
    // Reject the low values that would make the remainder favour small results.
    uint32_t threshold = (0u - span) % span;
    uint32_t r;
    do {
        r = NextUInt();
    } while (r < threshold);
    return static_cast<int>(base + r % span);
}

Vector3 Random::insideUnitSphere() {
    // Rejection from the cube: no trigonometry, so the same bits on every libm.
    for (;;) {
        Vector3 v{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector2 Random::insideUnitCircle() {
    for (;;) {
        Vector2 v{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        float sq = v.sqrMagnitude();
        if (sq <= 1.0f && sq > 1e-4f) return v / std::sqrt(sq);
    }
}

Quaternion Random::rotation() {
    // Uniform directions in 4D are uniform rotations; keep w >= 0 as the canonical half.
    for (;;) {
        Quaternion q{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f,
                     value() * 2.0f - 1.0f};
        float sq = Quaternion::Dot(q, q);
        if (sq <= 1.0f && sq > 1e-4f) {
            float inv = (q.w < 0.0f ? -1.0f : 1.0f) / std::sqrt(sq);
            return {q.x * inv, q.y * inv, q.z * inv, q.w * inv};
        }
    }
}

Random& Random::Global() {
    static Random global(0);
    return global;
}

}  // namespace engine
