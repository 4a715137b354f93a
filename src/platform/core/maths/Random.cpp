#include "platform/core/maths/Random.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

// The standard fixes the output of std::mt19937_64 exactly, but not that of the
// std::uniform_*_distribution classes, so the bits are mapped to ranges here.

Random::Random(uint64_t seed) : bits_(seed) {}

void Random::Seed(uint64_t seed) {
    bits_.seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Draws below `threshold` would make the low values a little more likely; drawing again keeps
    // every value equally likely. At most one draw in 2^32 is thrown away.
    const uint64_t threshold = (0 - span) % span;
    uint64_t draw = bits_();
    while (draw < threshold) {
        draw = bits_();
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(draw % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive < minInclusive) {
        std::swap(minInclusive, maxInclusive);
    }
    if (maxInclusive == minInclusive) {
        return minInclusive;
    }
    // 53 random bits give a fraction in [0, 1] with both ends reachable.
    constexpr double kLargest = static_cast<double>((uint64_t{1} << 53) - 1);
    const double fraction = static_cast<double>(bits_() >> 11) / kLargest;
    // std::fma rounds once on every platform, where `a * b + c` may or may not be fused by the compiler.
    const double span = static_cast<double>(maxInclusive) - static_cast<double>(minInclusive);
    const auto value = static_cast<float>(std::fma(span, fraction, static_cast<double>(minInclusive)));
    return std::clamp(value, minInclusive, maxInclusive);
}

}  // namespace platform
