#pragma once

#include <cstdint>
#include <random>

namespace platform {

/// A seeded source of random numbers that gives the same sequence for the same seed on every
/// platform and standard library, so a level built from a seed or a recorded run plays out the same
/// everywhere.
class Random {
public:
    /// Starts the sequence of `seed`.
    explicit Random(uint64_t seed = 0x5EED);

    /// Restarts the sequence of `seed`, as if newly made with it.
    void Seed(uint64_t seed);

    /// A whole number in [minInclusive, maxExclusive), every value equally likely.
    /// Returns `minInclusive` without drawing when the range is empty (`maxExclusive <= minInclusive`).
    int Range(int minInclusive, int maxExclusive);

    /// A number in [minInclusive, maxInclusive], both ends included. Bounds given the wrong way round
    /// are swapped; equal bounds return `minInclusive` without drawing. Bounds must be finite.
    float Range(float minInclusive, float maxInclusive);

private:
    std::mt19937_64 bits_;
};

}  // namespace platform
