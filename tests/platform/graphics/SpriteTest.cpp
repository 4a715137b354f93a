// Sprites from PNG files: pictures of 8 and 16 bits a channel read into four bytes a pixel, and files
// that declare a picture larger than a sprite may be refused by the size they declare, before decoding.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../settings/TempDirectory.h"
#include "platform/graphics/Sprite.h"

namespace platform {
namespace {

uint32_t Crc(const std::vector<uint8_t>& bytes, size_t from) {
    uint32_t crc = 0xffffffffu;
    for (size_t i = from; i < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (24 - 8 * i)));
}
void Chunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& body) {
    Put32(png, uint32_t(body.size()));
    const size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), body.begin(), body.end());
    Put32(png, Crc(png, start));
}

/// A PNG of `width` x `height` RGBA pixels at `depth` bits a channel whose rows (without their filter
/// byte) are `rows`, stored without compression; rows shorter than the picture leave it cut short.
std::vector<uint8_t> Png(uint32_t width, uint32_t height, int depth, const std::vector<uint8_t>& rows) {
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<uint8_t> header;
    Put32(header, width);
    Put32(header, height);
    header.insert(header.end(), {uint8_t(depth), 6, 0, 0, 0});
    Chunk(png, "IHDR", header);
    // Each row starts with its filter (0, none).
    const size_t rowBytes = size_t(width) * 4 * size_t(depth / 8);
    std::vector<uint8_t> raw;
    for (size_t at = 0; at < rows.size(); at += rowBytes) {
        raw.push_back(0);
        raw.insert(raw.end(), rows.begin() + long(at),
                   rows.begin() + long(std::min(at + rowBytes, rows.size())));
    }
    // A zlib stream of stored blocks.
    std::vector<uint8_t> z = {0x78, 0x01};
    for (size_t at = 0; at == 0 || at < raw.size(); at += 65535) {
        const size_t length = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + length >= raw.size() ? 1 : 0);
        z.insert(z.end(), {uint8_t(length), uint8_t(length >> 8), uint8_t(~length), uint8_t(~length >> 8)});
        z.insert(z.end(), raw.begin() + long(at), raw.begin() + long(at + length));
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, b << 16 | a);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    return png;
}

class SpriteTest : public ::testing::Test {
protected:
    std::filesystem::path Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        const auto file = folder.Path() / name;
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return file;
    }
    testing_support::TempDirectory folder;
};

TEST_F(SpriteTest, PicturesOfEitherDepthAreReadIntoFourBytesAPixel) {
    // Two pixels: at 16 bits each channel's high byte is what the sprite keeps.
    const std::vector<uint8_t> narrow = {10, 20, 30, 40, 250, 128, 0, 255};
    const std::vector<uint8_t> wide = {10,  0x99, 20,  0x01, 30, 0xff, 40,  0x00,
                                       250, 0x80, 128, 0x7f, 0,  0xff, 255, 0xff};
    struct Row {
        const char* name;
        int depth;
        const std::vector<uint8_t>& rows;
    };
    for (const Row& row : {Row{"narrow.png", 8, narrow}, Row{"wide.png", 16, wide}}) {
        auto read = AssetKind<Sprite>::Read(Write(row.name, Png(2, 1, row.depth, row.rows)), row.name);
        ASSERT_TRUE(read) << row.name << ": " << read.error();
        EXPECT_EQ((*read)->width, 2) << row.name;
        EXPECT_EQ((*read)->height, 1) << row.name;
        EXPECT_EQ((*read)->rgba, narrow) << row.name;
    }
}

TEST_F(SpriteTest, APictureAtTheSideLimitLoads) {
    const std::vector<uint8_t> rows(size_t(kSpriteMaxSide) * 2 * 4, 7);
    auto read =
        AssetKind<Sprite>::Read(Write("long.png", Png(uint32_t(kSpriteMaxSide), 2, 8, rows)), "long.png");
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ((*read)->rgba.size(), rows.size());
}

TEST_F(SpriteTest, PicturesLargerThanASpriteAreRefusedByTheSizeTheyDeclare) {
    // The files hold a few rows only: what is refused is the size the header declares, before any
    // decoding (a 2 MB file of 16000 x 16000 pixels at 16 bits would decode to gigabytes).
    struct Row {
        const char* name;
        uint32_t width, height;
        int depth;
        const char* says;
    };
    const Row rows[] = {
        {"Huge16.png", 16000, 16000, 16, "16000 x 16000 pixels"},
        {"Huge8.png", 20000, 20000, 8, "20000 x 20000 pixels"},
        {"Many.png", 5000, 5000, 8, "5000 x 5000 pixels"},
        {"Wide.png", uint32_t(kSpriteMaxSide) + 1, 1, 16, "8193 x 1 pixels"},
        {"Tall.png", 1, uint32_t(kSpriteMaxSide) + 1, 8, "1 x 8193 pixels"},
    };
    for (const Row& row : rows) {
        const std::vector<uint8_t> someRows(std::min<size_t>(row.width, 4096) * 4 * size_t(row.depth / 8),
                                            200);
        auto read = AssetKind<Sprite>::Read(Write(row.name, Png(row.width, row.height, row.depth, someRows)),
                                            std::string("Sprites/") + row.name);
        ASSERT_FALSE(read) << row.name;
        EXPECT_NE(read.error().find(std::string("Sprites/") + row.name), std::string::npos) << read.error();
        EXPECT_NE(read.error().find(row.says), std::string::npos) << read.error();
        EXPECT_NE(read.error().find("larger than a sprite may be"), std::string::npos) << read.error();
    }
}

}  // namespace
}  // namespace platform
