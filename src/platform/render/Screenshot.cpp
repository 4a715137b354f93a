/*
 * Checks that the pixel buffer matches the stated size, reverses its row order in a copy and has
 * stb encode that copy as a PNG.
 */
#include "platform/render/Screenshot.h"

#include <stb/stb_image_write.h>

#include <cstring>
#include <string>

namespace platform {

Result<bool> WriteScreenshotPng(const std::filesystem::path& file, int width, int height,
                                const std::vector<uint8_t>& rgba) {
    const std::string name = file.string();
    if (width < 1 || height < 1) {
        return Failure{name + ": cannot write a picture of " + std::to_string(width) + " x " +
                       std::to_string(height) + " pixels"};
    }
    const size_t rowBytes = size_t(width) * 4;
    // The match must be exact, since the row copies below rely on it to stay inside the buffer: 2
    // x 3 pixels need 24 bytes.
    if (rgba.size() != rowBytes * size_t(height)) {
        return Failure{name + ": " + std::to_string(rgba.size()) + " bytes of pixels for a picture of " +
                       std::to_string(width) + " x " + std::to_string(height) + " pixels"};
    }
    std::vector<uint8_t> topDown(rgba.size());
    for (int y = 0; y < height; ++y) {
        // With a height of 3, output row 0 takes input row 2 and row 2 takes row 0.
        std::memcpy(topDown.data() + size_t(y) * rowBytes, rgba.data() + size_t(height - 1 - y) * rowBytes,
                    rowBytes);
    }
    if (stbi_write_png(name.c_str(), width, height, 4, topDown.data(), int(rowBytes)) == 0) {
        return Failure{name + ": could not write the PNG file"};
    }
    return true;
}

}  // namespace platform
