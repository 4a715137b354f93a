// Where text breaks into lines: at line feeds always, and at spaces or inside over-long words when a
// width is given. Measured here with every character one unit wide, so each case reads off directly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/TextLines.h"

namespace platform {
namespace {

/// One unit a character, counting UTF-8 characters rather than bytes.
float CharacterCount(std::string_view text) {
    // A UTF-8 continuation byte has 10 as its top two bits, so masking with 0xC0 leaves 0x80 and
    // it is skipped. The two bytes C3 A9 are one character: C3 masks to 0xC0 and is counted, A9
    // masks to 0x80 and is not.
    float count = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Widths count characters, so a case can be checked by hand. In "the quick brown fox" at 10, "the
// quick" takes 9 and adding " brown" would make 15, so the line ends after "quick". In "abcdefg
// hi" at 5, the broken word leaves "fg", and "fg hi" is exactly 5, which still fits.
TEST(TextLinesTest, BreaksAtLineFeedsAndToFitTheWidth) {
    const struct Case {
        const char* name;
        std::string text;
        // Zero or less means no width at all: then spaces and long words never end a line, only
        // line feeds do.
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"a text that fits is kept whole, spaces and all", "  two words  ", 20, {"  two words  "}},
        {"exactly as wide as the width fits", "abcde", 5, {"abcde"}},
        {"words go on as long as they fit", "the quick brown fox", 10, {"the quick", "brown fox"}},
        {"a word that would pass the width starts the next line", "abcde fghij", 5, {"abcde", "fghij"}},
        {"the spaces at a break belong to neither line", "one   two", 4, {"one", "two"}},
        {"spaces within a line are kept", "a  b cc", 4, {"a  b", "cc"}},
        {"the first line keeps its indent", "  abc def", 6, {"  abc", "def"}},
        {"a word wider than the width is broken", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"a long word after a short one starts a line of its own", "hi abcdefgh", 4, {"hi", "abcd", "efgh"}},
        {"the rest of a broken word takes the words after it", "abcdefg hi", 5, {"abcde", "fg hi"}},
        {"narrower than one character: one a line", "abc", 0.5f, {"a", "b", "c"}},
        {"a one-character word too wide for the line", "a b", 0.5f, {"a", "b"}},
        {"words are broken between characters, not bytes",
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
         2,
         {"\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"only spaces, too many to fit: one empty line", "      ", 3, {""}},
        {"line feeds are kept", "one\ntwo", 100, {"one", "two"}},
        {"an empty line between two feeds is kept", "a\n\nb", 100, {"a", "", "b"}},
        {"a closing line feed ends in an empty line", "a\n", 100, {"a", ""}},
        {"an empty text is one empty line", "", 100, {""}},
        {"each piece between feeds is broken on its own", "aa bb\ncc dd", 2, {"aa", "bb", "cc", "dd"}},
        {"without a width only feeds break", "a b c d\ne", 0, {"a b c d", "e"}},
        {"a negative width is no width", "a b c d", -5, {"a b c d"}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure message, since all cases share the one assertion below.
        SCOPED_TRACE(c.name);
        const std::vector<std::string_view> lines = BreakLines(c.text, c.width, CharacterCount);
        // The views are copied into strings so that both sides of the comparison have the same
        // type. The number of lines is compared too, so a missing or extra empty line fails.
        EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), c.lines);
    }
}

}  // namespace
}  // namespace platform
