#include "platform/graphics/TextLines.h"

#include <algorithm>

namespace platform {

namespace {

constexpr size_t kNone = std::string_view::npos;

/// Where the character that starts at `i` ends: past its UTF-8 continuation bytes.
size_t CharacterEnd(std::string_view text, size_t i) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    return i;
}

/// Breaks one piece of text without line feeds into lines no wider than `maxWidth`.
void BreakPiece(std::string_view piece, float maxWidth, const MeasureText& measure,
                std::vector<std::string_view>& out) {
    if (!(maxWidth > 0) || measure(piece) <= maxWidth) {
        out.push_back(piece);
        return;
    }
    const size_t firstLine = out.size();
    // The line being filled runs from `lineStart` to the end of its last word, `lineEnd` (kNone while it
    // has no word yet). The first line keeps the piece's leading spaces; later ones start at a word.
    size_t lineStart = 0;
    size_t lineEnd = kNone;
    bool startAtNextWord = false;
    size_t at = 0;
    for (;;) {
        const size_t wordStart = piece.find_first_not_of(' ', at);
        if (wordStart == kNone) break;
        const size_t wordEnd = std::min(piece.find(' ', wordStart), piece.size());
        if (startAtNextWord) {
            lineStart = wordStart;
            startAtNextWord = false;
        }
        if (measure(piece.substr(lineStart, wordEnd - lineStart)) <= maxWidth) {
            lineEnd = wordEnd;
            at = wordEnd;
            continue;
        }
        if (lineEnd != kNone) {
            // The word goes on the next line, where it is measured again on its own.
            out.push_back(piece.substr(lineStart, lineEnd - lineStart));
            lineEnd = kNone;
            startAtNextWord = true;
            at = wordStart;
            continue;
        }
        // Too wide on its own: as many of its characters as fit, and at least one.
        size_t end = CharacterEnd(piece, lineStart);
        while (end < wordEnd) {
            const size_t next = CharacterEnd(piece, end);
            if (measure(piece.substr(lineStart, next - lineStart)) > maxWidth) break;
            end = next;
        }
        out.push_back(piece.substr(lineStart, end - lineStart));
        if (end < wordEnd) {
            lineStart = end;  // the rest of the word starts the next line
        } else {
            startAtNextWord = true;
        }
        at = end;
    }
    if (lineEnd != kNone) out.push_back(piece.substr(lineStart, lineEnd - lineStart));
    // Nothing but spaces, too many to fit: an empty line in their place.
    if (out.size() == firstLine) out.push_back(piece.substr(0, 0));
}

}  // namespace

std::vector<std::string_view> BreakLines(std::string_view text, float maxWidth, const MeasureText& measure) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (;;) {
        const size_t feed = text.find('\n', start);
        BreakPiece(text.substr(start, feed == kNone ? kNone : feed - start), maxWidth, measure, lines);
        if (feed == kNone) break;
        start = feed + 1;
    }
    return lines;
}

std::string_view DrawnPart(std::string_view text) {
    if (text.size() <= kMaxDrawnTextBytes) return text;
    size_t end = kMaxDrawnTextBytes;
    // Back to the start of the character the limit falls in.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace platform
