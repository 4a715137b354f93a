// Pictures read back from the screen come bottom row first; the PNG file must have them top row first.

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/Screenshot.h"

namespace platform {
namespace {

// The same name gives the same path within a test, so each file that must be separate needs a name
// of its own.
std::filesystem::path TempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           (name + "-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".png");
}

TEST(ScreenshotTest, RowsReadFromTheBottomAreWrittenFromTheTop) {
    // Width and height differ, so swapping them or mixing up the row stride would show in the
    // pixels.
    constexpr int kWidth = 3, kHeight = 4;
    // Row y (from the bottom) has red = 10 * y + x, green = 200 - y, and an alpha that varies.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            rgba.insert(rgba.end(), {uint8_t(10 * y + x), uint8_t(200 - y), 7, uint8_t(255 - x)});
    }
    const auto file = TempFile("screenshot-rows");
    auto written = WriteScreenshotPng(file, kWidth, kHeight, rgba);
    ASSERT_TRUE(written) << written.error();

    int w = 0, h = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, which makes the stride below four bytes a
    // pixel.
    stbi_uc* read = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(w, kWidth);
    EXPECT_EQ(h, kHeight);
    for (int row = 0; row < kHeight; ++row) {
        // The file's row 0 is the last row handed in: fromBottom is 3, so its reds are 30, 31, 32
        // and its green is 197.
        const int fromBottom = kHeight - 1 - row;
        for (int x = 0; x < kWidth; ++x) {
            const stbi_uc* p = read + (row * kWidth + x) * 4;
            EXPECT_EQ(p[0], 10 * fromBottom + x) << "row " << row << " x " << x;
            EXPECT_EQ(p[1], 200 - fromBottom);
            EXPECT_EQ(p[2], 7);
            // Alpha runs 255, 254, 253 along a row, so a writer that made the picture opaque would
            // fail here.
            EXPECT_EQ(p[3], 255 - x);
        }
    }
    stbi_image_free(read);
    std::filesystem::remove(file);
}

TEST(ScreenshotTest, FailuresNameTheFile) {
    // Eight bytes are two RGBA pixels. The 2 × 2 case needs 16, while the 2 × 1 case fits exactly,
    // so there only the folder can be at fault.
    const std::vector<uint8_t> twoPixels(8, 255);
    const struct {
        const char* why;
        std::filesystem::path file;
        int width, height;
    } cases[] = {
        {"too few pixels", TempFile("screenshot-short"), 2, 2},
        {"no pixels at all", TempFile("screenshot-empty"), 0, 1},
        {"a folder that does not exist",
         std::filesystem::temp_directory_path() / "no-such-folder-here" / "shot.png", 2, 1},
    };
    for (const auto& c : cases) {
        auto written = WriteScreenshotPng(c.file, c.width, c.height, twoPixels);
        EXPECT_FALSE(written) << c.why;
        EXPECT_NE(written.error().find(c.file.string()), std::string::npos)
            << c.why << ": " << written.error();
        // A refused picture must not leave an empty or partial file behind.
        EXPECT_FALSE(std::filesystem::exists(c.file)) << c.why;
    }
}

}  // namespace
}  // namespace platform
