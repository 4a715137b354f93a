#include "platform/graphics/Sprite.h"

#include <stb/stb_image.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace platform {

namespace {
void FreePixels(void* pixels) {
    stbi_image_free(pixels);
}

/// Why a picture of `width` x `height` pixels cannot be a sprite, or empty when it can.
std::string OversizedPicture(uint32_t width, uint32_t height) {
    if (width <= uint32_t(kSpriteMaxSide) && height <= uint32_t(kSpriteMaxSide) &&
        uint64_t(width) * height <= uint64_t(kSpriteMaxPixels)) {
        return {};
    }
    return "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels is larger than a sprite may be (at most " + std::to_string(kSpriteMaxSide) +
           " pixels a side and " + std::to_string(kSpriteMaxPixels) + " pixels in all)";
}
}  // namespace

Result<std::shared_ptr<Sprite>> AssetKind<Sprite>::Read(const std::filesystem::path& file,
                                                        const std::string& display) {
    // The size the file declares is checked before anything is decoded: a small file can declare a
    // picture of gigabytes. A PNG declares it in its first chunk, whatever its depth.
    {
        std::ifstream in(file, std::ios::binary);
        unsigned char header[24] = {};
        static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        if (in.read(reinterpret_cast<char*>(header), sizeof header) &&
            std::memcmp(header, kSignature, sizeof kSignature) == 0 &&
            std::memcmp(header + 12, "IHDR", 4) == 0) {
            const auto big = [&](int at) {
                return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 |
                       uint32_t(header[at + 2]) << 8 | header[at + 3];
            };
            if (std::string why = OversizedPicture(big(16), big(20)); !why.empty())
                return Failure{display + ": " + why};
        }
    }
    int width = 0, height = 0, channels = 0;
    if (!stbi_info(file.c_str(), &width, &height, &channels)) {
        return Failure{display + ": not a readable PNG picture (" + std::string(stbi_failure_reason()) + ")"};
    }
    if (std::string why = OversizedPicture(uint32_t(width), uint32_t(height)); !why.empty())
        return Failure{display + ": " + why};
    auto sprite = std::make_shared<Sprite>();
    sprite->path = file.string();
    // A picture of 16 bits a channel is decoded at its depth and narrowed straight into the sprite, so
    // that only it and the sprite's copy are held, never a third, 8-bit copy of the decoder's.
    const bool wide = stbi_is_16_bit(file.c_str()) != 0;
    std::unique_ptr<void, decltype(&FreePixels)> pixels(
        wide ? static_cast<void*>(stbi_load_16(file.c_str(), &width, &height, &channels, 4))
             : static_cast<void*>(stbi_load(file.c_str(), &width, &height, &channels, 4)),
        &FreePixels);
    if (pixels == nullptr) {
        return Failure{display + ": not a readable PNG picture (" + std::string(stbi_failure_reason()) + ")"};
    }
    // The file is read again; one changed in between is held to the limit all the same.
    if (!OversizedPicture(uint32_t(width), uint32_t(height)).empty())
        return Failure{display + ": the picture changed while it was read"};
    sprite->width = width;
    sprite->height = height;
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (wide) {
        const auto* wideChannels = static_cast<const uint16_t*>(pixels.get());
        sprite->rgba.resize(bytes);
        for (size_t i = 0; i < bytes; ++i) sprite->rgba[i] = uint8_t(wideChannels[i] >> 8);
    } else {
        const auto* narrow = static_cast<const uint8_t*>(pixels.get());
        sprite->rgba.assign(narrow, narrow + bytes);
    }
    return sprite;
}

}  // namespace platform
