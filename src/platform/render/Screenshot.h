#pragma once
/// Writing what the renderer read back from the screen as a PNG picture.

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/core/reflection/Result.h"

namespace platform {

/// Writes `rgba` (`width` x `height` pixels of four bytes, rows from the bottom as the graphics library
/// reads them) to `file` as a PNG with its rows from the top. Fails, naming the file, when the size does
/// not match the pixels or the file cannot be written.
Result<bool> WriteScreenshotPng(const std::filesystem::path& file, int width, int height,
                                const std::vector<uint8_t>& rgba);

}  // namespace platform
