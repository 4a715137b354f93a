// The interface font (DejaVu Sans): layout width grows with the text, unknown characters draw as '?',
// and every measure scales with the size.

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Font.h"

namespace platform {
namespace {

TEST(FontTest, TheDefaultFontBakesAnAtlasAndLaysOutGlyphsFromThePen) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Font::Default(), font);  // loaded once
    ASSERT_GT(font->AtlasWidth(), 0);
    EXPECT_EQ(font->AtlasPixels().size(), size_t(font->AtlasWidth()) * size_t(font->AtlasHeight()));

    const auto glyphs = font->Layout("Hi", 32);
    ASSERT_EQ(glyphs.size(), 2u);
    EXPECT_LT(glyphs[0].max.x, glyphs[1].max.x);
    EXPECT_NEAR(glyphs[0].min.y, 0, 1.5f);  // 'H' sits on the baseline, y up
    EXPECT_GT(glyphs[0].max.y, 15);
    EXPECT_LT(glyphs[0].uvMin.y, glyphs[0].uvMax.y);  // atlas rows run downwards
    EXPECT_GT(font->Ascent(32), 0);
    EXPECT_LT(font->Descent(32), 0);
    EXPECT_NEAR(font->Ascent(32) - font->Descent(32), 32, 0.5f);
    EXPECT_TRUE(font->Layout("", 32).empty());
    EXPECT_EQ(font->Measure("", 32), 0);
}

TEST(FontTest, WidthGrowsWithTheTextAndEveryMeasureScalesWithSize) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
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
        EXPECT_LE(small.back().max.x, width + 4);
    }
    EXPECT_NEAR(font->Ascent(80), 2 * font->Ascent(40), 1e-4f);
    EXPECT_NEAR(font->Descent(80), 2 * font->Descent(40), 1e-4f);
}

TEST(FontTest, CharactersOutsideTheAtlasAndBrokenSequencesDrawAsQuestionMarks) {
    const Font* font = Font::Default();
    ASSERT_NE(font, nullptr);
    const auto question = font->Layout("?", 30);
    ASSERT_EQ(question.size(), 1u);
    const struct {
        const char* text;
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
    EXPECT_FALSE(Font::Load(JELLY_TEST_DATA_DIR "/../CMakeLists.txt").HasValue());
}

}  // namespace
}  // namespace platform
