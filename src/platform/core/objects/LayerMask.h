#pragma once
/// A set of the 32 object layers, for ray casts and other queries. Scene data writes it as the list of
/// its layer numbers: `"GroundLayer": [9]`.

#include <cstdint>

namespace platform {

struct LayerMask {
    uint32_t bits = 0;

    static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

}  // namespace platform
