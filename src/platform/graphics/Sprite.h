#pragma once
/// A sprite: a picture for the screen interface or the world, read from a PNG file of the assets.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/reflection/Result.h"
#include "platform/data/AssetKind.h"

namespace platform {

/// The largest picture a sprite may be read from: its sides, and its pixels in all (64 MB as a sprite).
/// A file that declares more is refused before it is decoded, whatever its depth.
inline constexpr int kSpriteMaxSide = 8192;
inline constexpr int64_t kSpriteMaxPixels = int64_t(4096) * 4096;

struct Sprite {
    /// The asset path it was read from.
    std::string path;
    int width = 0;
    int height = 0;
    /// Pixels, four bytes each (red, green, blue, alpha), rows from the top.
    std::vector<uint8_t> rgba;
};

template <>
struct AssetKind<Sprite> {
    static constexpr const char* kName = "sprite";
    static constexpr std::array<const char*, 1> kExtensions = {".png"};
    static Result<std::shared_ptr<Sprite>> Read(const std::filesystem::path& file,
                                                const std::string& display);
};

}  // namespace platform
