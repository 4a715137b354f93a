#pragma once
/// A sprite: a picture for the screen interface or the world, read from a PNG file of the assets.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/data/AssetKind.h"

namespace platform {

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
