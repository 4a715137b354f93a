/*
 * Runs a table of strings through the two colour tag conversions, one that drops the tags and one
 * that turns them into terminal escape codes. Each row holds one input and both expected outputs,
 * so a new case needs only a new row. Taken together, the rows say that a tag counts only with six
 * or eight hex digits and a matching close, and that anything else stays in the text as written.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "AnsiReset.h"
#include "platform/log/ColorTags.h"

namespace platform {
namespace {

struct ColorTagCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters and
    // digits.
    const char* name;
    std::string input;
    std::string stripped;
    std::string ansi;
};

// GoogleTest finds this by argument lookup and prints the row's name in place of the object's raw
// bytes.
void PrintTo(const ColorTagCase& c, std::ostream* out) {
    *out << c.name;
}

class ColorTagsTest : public testing::TestWithParam<ColorTagCase> {};

TEST_P(ColorTagsTest, StripsAndConvertsTags) {
    const ColorTagCase& c = GetParam();
    EXPECT_EQ(StripColorTags(c.input), c.stripped);
    EXPECT_EQ(ColorTagsToAnsi(c.input), c.ansi);
}

// The hex pairs of a tag appear here as decimal numbers: FF0000 becomes 255;0;0.
const std::string kRed = "\x1b[38;2;255;0;0m";
const std::string kGreen = "\x1b[38;2;0;255;0m";
const std::string kBlue = "\x1b[38;2;0;0;255m";
using testing_ansi::kReset;

// Closing a nested tag returns to the colour around it: in Nested the inner close writes red
// again, and only the outer close writes the reset. A close pairs with the nearest open tag, so in
// UnclosedOuterAroundClosedInner the green tag converts and the red one stays as text. In
// WithAlpha the last pair, 80, is dropped and 9F7FFF gives 159;127;255.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorTagsTest,
    testing::Values(
        ColorTagCase{"Empty", "", "", ""}, ColorTagCase{"Plain", "hello world", "hello world", "hello world"},
        ColorTagCase{"OneTag", "<color=#FF0000>red</color>", "red", kRed + "red" + kReset},
        ColorTagCase{"LowerCaseHexAndTextAround", "a <color=#00ff00>b</color> c", "a b c",
                     "a " + kGreen + "b" + kReset + " c"},
        ColorTagCase{"Nested", "<color=#FF0000>r<color=#0000FF>b</color>r</color>!", "rbr!",
                     kRed + "r" + kBlue + "b" + kRed + "r" + kReset + "!"},
        ColorTagCase{"Sequential", "<color=#FF0000>a</color><color=#00FF00>b</color>", "ab",
                     kRed + "a" + kReset + kGreen + "b" + kReset},
        ColorTagCase{"WithAlpha", "<color=#9F7FFF80>x</color>", "x", "\x1b[38;2;159;127;255mx" + kReset},
        ColorTagCase{"TitleThenNextLine", "<color=#9F7FFF>QUORVANT TUTORIAL SYSTEM:</color>\nhello",
                     "QUORVANT TUTORIAL SYSTEM:\nhello",
                     "\x1b[38;2;159;127;255mQUORVANT TUTORIAL SYSTEM:" + kReset + "\nhello"},
        ColorTagCase{"TagAcrossLines", "<color=#010203>a\nb</color>", "a\nb",
                     "\x1b[38;2;1;2;3ma\nb" + kReset},
        ColorTagCase{"UnclosedTag", "<color=#FF0000>open", "<color=#FF0000>open", "<color=#FF0000>open"},
        ColorTagCase{"CloseWithoutOpen", "x</color>", "x</color>", "x</color>"},
        ColorTagCase{"ExtraClose", "<color=#FF0000>a</color></color>", "a</color>",
                     kRed + "a" + kReset + "</color>"},
        ColorTagCase{"UnclosedOuterAroundClosedInner", "<color=#FF0000>a<color=#00FF00>b</color>",
                     "<color=#FF0000>ab", "<color=#FF0000>a" + kGreen + "b" + kReset},
        ColorTagCase{"BadHexDigit", "<color=#GG0000>x</color>", "<color=#GG0000>x</color>",
                     "<color=#GG0000>x</color>"},
        ColorTagCase{"ThreeDigits", "<color=#F00>x</color>", "<color=#F00>x</color>",
                     "<color=#F00>x</color>"},
        ColorTagCase{"SevenDigits", "<color=#FF00001>x</color>", "<color=#FF00001>x</color>",
                     "<color=#FF00001>x</color>"},
        ColorTagCase{"NamedColor", "<color=red>x</color>", "<color=red>x</color>", "<color=red>x</color>"},
        ColorTagCase{"MissingBracket", "<color=#FF0000 x</color>", "<color=#FF0000 x</color>",
                     "<color=#FF0000 x</color>"},
        ColorTagCase{"EndsInsideTag", "x <color=#FF00", "x <color=#FF00", "x <color=#FF00"},
        ColorTagCase{"OtherAngleBrackets", "1 < 2 <b>bold</b>", "1 < 2 <b>bold</b>", "1 < 2 <b>bold</b>"}),
    [](const testing::TestParamInfo<ColorTagCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
