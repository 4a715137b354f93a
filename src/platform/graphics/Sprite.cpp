/*
 * Decodes a picture file into a Sprite holding its size and four bytes per pixel.
 */
#include "platform/graphics/Sprite.h"

#include <stb/stb_image.h>

namespace platform {

Result<std::shared_ptr<Sprite>> AssetKind<Sprite>::Read(const std::filesystem::path& file,
                                                        const std::string& display) {
    int width = 0, height = 0, channels = 0;
    // Asking for 4 channels makes the decoder convert whatever the file has to RGBA; `channels`
    // receives the file's own count.
    unsigned char* pixels = stbi_load(file.c_str(), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return Failure{display + ": not a readable PNG picture (" + std::string(stbi_failure_reason()) + ")"};
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->path = file.string();
    sprite->width = width;
    sprite->height = height;
    sprite->rgba.assign(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return sprite;
}

}  // namespace platform
