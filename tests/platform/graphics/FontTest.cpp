// The interface font (DejaVu Sans): layout width grows with the text, unknown characters draw as '?',
// and every measure scales with the size. Cut and damaged font files are refused before their glyphs
// are read, and the interface falls back to the next font.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../settings/TempDirectory.h"
#include "platform/graphics/Font.h"
#include "platform/log/CaptureSink.h"

namespace platform {
namespace {

// An ASSERT ends the test at once, so it guards values that later lines dereference or index,
// while an EXPECT records the failure and goes on.
TEST(FontTest, TheDefaultFontBakesAnAtlasAndLaysOutGlyphsFromThePen) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Font::Default(), font);  // loaded once
    ASSERT_GT(font->AtlasWidth(), 0);
    // The pixel buffer holds one element per atlas pixel, with no row padding.
    EXPECT_EQ(font->AtlasPixels().size(), size_t(font->AtlasWidth()) * size_t(font->AtlasHeight()));

    const auto glyphs = font->Layout("Hi", 32);
    ASSERT_EQ(glyphs.size(), 2u);
    // Right edges are compared: the pen moves on after 'H', so 'i' must end further right even
    // though it is the narrower letter.
    EXPECT_LT(glyphs[0].max.x, glyphs[1].max.x);
    EXPECT_NEAR(glyphs[0].min.y, 0, 1.5f);  // 'H' sits on the baseline, y up
    EXPECT_GT(glyphs[0].max.y, 15);
    EXPECT_LT(glyphs[0].uvMin.y, glyphs[0].uvMax.y);  // atlas rows run downwards
    EXPECT_GT(font->Ascent(32), 0);
    EXPECT_LT(font->Descent(32), 0);
    // Descent is negative below the baseline, so subtracting it adds the two parts; together they
    // fill the requested size of 32.
    EXPECT_NEAR(font->Ascent(32) - font->Descent(32), 32, 0.5f);
    EXPECT_TRUE(font->Layout("", 32).empty());
    EXPECT_EQ(font->Measure("", 32), 0);
}

TEST(FontTest, WidthGrowsWithTheTextAndEveryMeasureScalesWithSize) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    // Each text begins with the one before it, so its width must be strictly greater; the first is
    // compared with 0.
    const std::string texts[] = {"i", "il", "il W", "il W 1234567890"};
    float previous = 0;
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const float width = font->Measure(text, 40);
        EXPECT_GT(width, previous);
        previous = width;
        EXPECT_NEAR(font->Measure(text, 80), 2 * width, 1e-3f);
        const auto small = font->Layout(text, 40), big = font->Layout(text, 80);
        ASSERT_EQ(small.size(), big.size());
        EXPECT_NEAR(big.back().max.x, 2 * small.back().max.x, 1e-3f);
        // The ink of the last glyph may reach a little past the measured width, here by at most 4
        // at size 40.
        EXPECT_LE(small.back().max.x, width + 4);
    }
    EXPECT_NEAR(font->Ascent(80), 2 * font->Ascent(40), 1e-4f);
    EXPECT_NEAR(font->Descent(80), 2 * font->Descent(40), 1e-4f);
}

TEST(FontTest, CharactersOutsideTheAtlasAndBrokenSequencesDrawAsQuestionMarks) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    // The atlas corner of '?' serves as its fingerprint: uvMin depends on the glyph and not on the
    // pen, so it can be compared at any position in a text.
    const auto question = font->Layout("?", 30);
    ASSERT_EQ(question.size(), 1u);
    const struct {
        const char* text;
        // Marks count decoded characters, not bytes: the three bytes of the euro sign form one
        // character and give one mark, while the overlong pair gives one for each byte.
        size_t marks;
    } cases[] = {
        {"\xE2\x82\xAC", 1},      // the euro sign is outside Latin-1
        {"\xF0\x9F\x98\x80", 1},  // an emoji
        {"\xFF", 1},              // not UTF-8
        {"\xC3", 1},              // cut short
        {"\xC0\xAF", 2},          // an overlong '/': two bad bytes
        {"\t", 1},                // control characters are not in the atlas
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto glyphs = font->Layout(c.text, 30);
        ASSERT_EQ(glyphs.size(), c.marks);
        for (const auto& g : glyphs) EXPECT_EQ(g.uvMin, question[0].uvMin);
        EXPECT_NEAR(font->Measure(c.text, 30), c.marks * font->Measure("?", 30), 1e-3f);
    }
    // Latin-1 letters written in UTF-8 are in the atlas: "é" is not a question mark.
    const auto accented = font->Layout("\xC3\xA9", 30);
    ASSERT_EQ(accented.size(), 1u);
    EXPECT_NE(accented[0].uvMin, question[0].uvMin);
}

TEST(FontTest, LoadingAMissingOrBrokenFileFails) {
    EXPECT_FALSE(Font::Load("/nonexistent/font.ttf").HasValue());
    // The macro must expand to a string literal, because the compiler joins it to the literal that
    // follows.
    EXPECT_FALSE(Font::Load(JELLY_TEST_DATA_DIR "/../CMakeLists.txt").HasValue());
}

const std::filesystem::path kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::vector<unsigned char> DejaVuBytes() {
    std::ifstream in(kDejaVu, std::ios::binary);
    // Stream buffer iterators hand over raw bytes without skipping whitespace. A file that can't
    // be opened yields an empty vector, so the tests check that the font exists first.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Font files store numbers with the high byte first: bytes 00 01 00 00 give 65536. Nothing checks
// the range, so at + 3 must lie inside the data.
uint32_t Get32(const std::vector<unsigned char>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}
void Put32(std::vector<unsigned char>& d, size_t at, uint32_t v) {
    // The shift runs 24, 16, 8, 0, the reverse of Get32, so a value written here reads back
    // unchanged.
    for (int i = 0; i < 4; ++i) d[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
}
void Put16(std::vector<unsigned char>& d, size_t at, uint16_t v) {
    d[at] = uint8_t(v >> 8);
    d[at + 1] = uint8_t(v);
}
/// Where the directory entry of table `tag` is.
size_t Entry(const std::vector<unsigned char>& d, const char* tag) {
    const size_t tables = size_t(d[4]) << 8 | d[5];
    for (size_t i = 0; i < tables; ++i) {
        // The directory follows a 12-byte header and has 16 bytes per table, starting with the
        // four-letter tag; entry 2 starts at 12 + 32 = 44.
        if (std::string(reinterpret_cast<const char*>(d.data()) + 12 + 16 * i, 4) == tag) return 12 + 16 * i;
    }
    // ADD_FAILURE is used because the fatal ASSERT macros can't be used in a function that returns
    // a value.
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
// Within an entry the table's offset is at byte 8 and its length at byte 12, both 32 bits wide.
size_t TableAt(const std::vector<unsigned char>& d, const char* tag) {
    return Get32(d, Entry(d, tag) + 8);
}

TEST(FontTest, DamagedFontsAreRefusedBeforeTheirGlyphsAreRead) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "skipped: the interface's font is not installed";
    struct Row {
        const char* name;
        std::function<void(std::vector<unsigned char>&)> damage;
        // A part of the expected error text, which ties each kind of damage to its own check
        // rather than to just any refusal.
        const char* says;
    };
    // The cuts aim at different stages: 6 bytes don't hold the 12-byte header, 40 bytes end inside
    // the second directory entry (28 to 44), and 20000 bytes keep the directory but lose table
    // data.
    const std::vector<Row> rows = {
        {"cut to its first 20000 bytes", [](auto& d) { d.resize(20000); }, "past the end of the file"},
        {"cut inside its table directory", [](auto& d) { d.resize(40); }, "table directory"},
        {"cut to a few bytes", [](auto& d) { d.resize(6); }, "too short"},
        {"glyph table offset past the end",
         [](auto& d) { Put32(d, Entry(d, "glyf") + 8, uint32_t(d.size() + 100)); }, "'glyf' runs past"},
        {"character map longer than the file", [](auto& d) { Put32(d, Entry(d, "cmap") + 12, 0x7fffffff); },
         "'cmap' runs past"},
        {"glyph index table out of order",
         [](auto& d) {
             // Glyph 40's place after the end of the outlines.
             const size_t loca = TableAt(d, "loca");
             // This field of 'head' gives the width of the 'loca' entries: zero means 2 bytes,
             // otherwise 4. The edit must use the same width to land on entry 40.
             const bool longForm = (d[TableAt(d, "head") + 50] | d[TableAt(d, "head") + 51]) != 0;
             if (longForm) {
                 Put32(d, loca + 4 * 40, 0x7ffffff0);
             } else {
                 // Short entries store half the real offset, so 0xfff0 stands for byte 131040 of
                 // the outlines.
                 Put16(d, loca + 2 * 40, 0xfff0);
             }
         },
         "'loca' table puts glyph"},
        {"more glyphs than the index table holds", [](auto& d) { Put16(d, TableAt(d, "maxp") + 4, 0xffff); },
         "'loca' table is shorter"},
        {"no width metrics", [](auto& d) { Put16(d, TableAt(d, "hhea") + 34, 0); }, "'hmtx'"},
        {"a line without height",
         [](auto& d) {
             // These two fields are the ascender and the descender; both must be zero for the line
             // height to vanish.
             Put16(d, TableAt(d, "hhea") + 4, 0);
             Put16(d, TableAt(d, "hhea") + 6, 0);
         },
         "no height"},
        {"no character map it reads",
         [](auto& d) {
             const size_t cmap = TableAt(d, "cmap");
             const size_t maps = size_t(d[cmap + 2]) << 8 | d[cmap + 3];
             // Every record is changed, since a single one left intact could still supply a usable
             // map. Records are 8 bytes long, start at byte 4 and begin with their platform
             // number.
             for (size_t i = 0; i < maps; ++i) Put16(d, cmap + 4 + 8 * i, 7);
         },
         "no Unicode character map"},
    };
    testing_support::TempDirectory folder;
    const std::filesystem::path file = folder.Path() / "Cut.ttf";
    for (const Row& row : rows) {
        // A fresh copy for each row keeps one kind of damage from hiding the next.
        std::vector<unsigned char> bytes = DejaVuBytes();
        row.damage(bytes);
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Load opens it.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        auto loaded = Font::Load(file);
        ASSERT_FALSE(loaded) << row.name;
        EXPECT_NE(loaded.error().find(file.string()), std::string::npos)
            << row.name << ": " << loaded.error();
        EXPECT_NE(loaded.error().find(row.says), std::string::npos) << row.name << ": " << loaded.error();
    }
}

TEST(FontTest, RandomlyChangedFontsAreRefusedOrBakeSafely) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "skipped: the interface's font is not installed";
    const std::vector<unsigned char> original = DejaVuBytes();
    // Two hundred bytes changed anywhere in the file or only in the tables the baker reads, or twenty in
    // its outlines ('glyf'); the sanitizers see any read or write outside the file's bytes.
    std::vector<std::pair<size_t, size_t>> read;
    // The order matters: the outline-only seeds below pick 'glyf' as read[5]. Offsets and lengths
    // come from the undamaged font, so changed directory bytes can't mislead the test itself.
    for (const char* tag : {"cmap", "head", "hhea", "hmtx", "loca", "glyf", "maxp"})
        read.emplace_back(TableAt(original, tag), Get32(original, Entry(original, tag) + 12));
    int refused = 0, baked = 0;
    // The 48 seeds give 16 of each kind; seed 3 changes bytes anywhere, seed 4 in the tables, seed
    // 5 in the outlines.
    for (uint32_t seed = 1; seed <= 48; ++seed) {
        // The generator's sequence is fixed by the standard, so a failing seed can be run again
        // with the same changes.
        std::mt19937 random(seed);
        std::vector<unsigned char> bytes = original;
        // Kinds of seed by their remainder of 3: anywhere, in the tables read, a few in the outlines.
        const int changes = seed % 3 == 2 ? 20 : 200;
        for (int change = 0; change < changes; ++change) {
            if (seed % 3 == 0) {
                bytes[random() % bytes.size()] = uint8_t(random());
            } else {
                // Tables are drawn evenly whatever their size, so a small one such as 'head' is
                // hit as often as the large 'glyf'.
                const auto& [at, length] = seed % 3 == 1 ? read[random() % read.size()] : read[5];
                bytes[at + random() % length] = uint8_t(random());
            }
        }
        auto loaded = Font::FromBytes(bytes, "Fonts/Changed.ttf");
        if (!loaded) {
            ++refused;
            EXPECT_NE(loaded.error().find("Fonts/Changed.ttf"), std::string::npos) << loaded.error();
            // A refused font has no glyphs to look at; it only has to name itself in the error.
            continue;
        }
        ++baked;
        // Baked after all: its glyphs lie inside its atlas.
        for (const Font::Glyph& glyph : (*loaded)->Layout("The quick brown fox", 40)) {
            // Atlas coordinates are fractions of its width and height, so 0 to 1 spans the whole
            // image.
            EXPECT_GE(glyph.uvMin.x, 0.0f) << "seed " << seed;
            EXPECT_LE(glyph.uvMax.x, 1.0f) << "seed " << seed;
            EXPECT_GE(glyph.uvMin.y, 0.0f) << "seed " << seed;
            EXPECT_LE(glyph.uvMax.y, 1.0f) << "seed " << seed;
        }
    }
    // Both ways were taken: changes in the tables read damage some fonts, others bake all the same.
    EXPECT_GT(refused, 0);
    // Without both counts the loop could pass while taking only one of its branches.
    EXPECT_GT(baked, 0);
}

TEST(FontTest, TheInterfaceTakesTheNextFontWhenOneIsDamaged) {
    if (!std::filesystem::exists(kDejaVu)) GTEST_SKIP() << "skipped: the interface's font is not installed";
    testing_support::TempDirectory folder;
    std::vector<unsigned char> cut = DejaVuBytes();
    cut.resize(20000);
    const std::filesystem::path damaged = folder.Path() / "Cut.ttf";
    // The length written must equal the size of the cut vector, which was resized to 20000 above.
    std::ofstream(damaged, std::ios::binary).write(reinterpret_cast<const char*>(cut.data()), 20000);

    // The capture has to exist before LoadFirst runs, or the warning would be missed.
    ScopedLogCapture log;
    auto loaded = Font::LoadFirst({damaged, kDejaVu});
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_FALSE((*loaded)->Layout("Level 3", 48).empty());
    // One warning for the damaged font and none for the one that loads.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(damaged.string())) << "the warning names the damaged file";
    EXPECT_TRUE(log.Contains("the next font, " + kDejaVu.string()));

    // With no usable font in the list, the error must name each file tried, not just the last.
    auto none = Font::LoadFirst({damaged, folder.Path() / "Missing.ttf"});
    ASSERT_FALSE(none);
    EXPECT_NE(none.error().find("Cut.ttf"), std::string::npos) << none.error();
    EXPECT_NE(none.error().find("Missing.ttf"), std::string::npos) << none.error();
}

}  // namespace
}  // namespace platform
