#pragma once
/// Which sides of a character controller touched something during a move.

#include <cstdint>

namespace platform {

enum class CollisionFlags : uint8_t {
    None = 0,
    /// Something blocked the move sideways (a wall).
    Sides = 1,
    /// Something above (a ceiling).
    Above = 2,
    /// Something below (the ground).
    Below = 4,
};

inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return CollisionFlags(uint8_t(a) | uint8_t(b));
}
inline CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
/// Whether any flag of `b` is set in `a`.
inline bool HasFlag(CollisionFlags a, CollisionFlags b) {
    return (uint8_t(a) & uint8_t(b)) != 0;
}

}  // namespace platform
