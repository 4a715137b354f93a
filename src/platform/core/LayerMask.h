/*
 * Keeps one bit per layer and converts between that word and a JSON array of layer numbers. A
 * layer out of range gives an empty mask or false in code, but is reported as a failure on load.
 */
#pragma once
/// A set of the 32 object layers, for ray casts and other queries. Scene data writes it as the list of
/// its layer numbers: `"GroundLayer": [9]`.

#include <cstdint>
#include <string>

#include "platform/data/FieldCodec.h"

namespace platform {

struct LayerMask {
    uint32_t bits = 0;

    // The range test comes first because shifting by a negative count, or by 32 or more, is
    // undefined. Of(9) gives 0x200.
    static constexpr LayerMask Of(int layer) { return {layer >= 0 && layer < 32 ? 1u << layer : 0u}; }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
    friend bool operator==(const LayerMask&, const LayerMask&) = default;
};

template <>
struct FieldCodec<LayerMask> : detail::PlainCopy<LayerMask> {
    static void Load(const nlohmann::json& j, LayerMask& v, LoadContext& c) {
        if (!j.is_array()) detail::FailType(c, "a list of layer numbers from 0 to 31", j);
        LayerMask mask;
        for (size_t i = 0; i < j.size(); ++i) {
            auto scope = c.Enter(i);
            int layer = 0;
            FieldCodec<int>::Load(j[i], layer, c);
            if (layer < 0 || layer > 31)
                c.Fail("expected a layer from 0 to 31, got " + std::to_string(layer));
            mask.bits |= 1u << layer;
        }
        // Assigned only once the whole list has been read.
        v = mask;
    }
    static nlohmann::json Save(const LayerMask& v, SaveContext&) {
        nlohmann::json layers = nlohmann::json::array();
        // Ascending order without repeats: a loaded [9, 3, 9] is saved as [3, 9].
        for (int layer = 0; layer < 32; ++layer) {
            if (v.Contains(layer)) layers.push_back(layer);
        }
        return layers;
    }
};

}  // namespace platform
