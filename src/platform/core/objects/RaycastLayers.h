#pragma once
/// The layers ray casts look at unless told otherwise, the same in the 3D and the 2D world.

#include <cstdint>

namespace platform {

/// The layer that ray casts with `kDefaultRaycastLayers` pass through.
inline constexpr int kIgnoreRaycastLayer = 2;
/// Every layer but `kIgnoreRaycastLayer`.
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

}  // namespace platform
