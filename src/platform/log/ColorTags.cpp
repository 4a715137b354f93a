/*
 * Both public functions share one parser, which cuts the text into plain runs and tags and marks
 * the tags that pair up. They then walk the pieces in order, copying plain text and unpaired tags
 * as written, and either drop the paired tags or turn them into terminal colour codes. Pairing is
 * settled before any output, since an opening tag's fate depends on what follows it.
 */
#include "platform/log/ColorTags.h"

#include <cstdint>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kOpenPrefix = "<color=#";
constexpr std::string_view kClose = "</color>";
constexpr std::string_view kAnsiReset = "\x1b[0m";

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

// One piece of a tagged text: plain text, or a tag that may or may not turn out to be matched.
struct Piece {
    enum class Kind { Text, Open, Close } kind = Kind::Text;
    // A view into the parsed text, which must outlive the piece.
    std::string_view source;
    Rgb color;
    bool matched = false;
};

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

uint8_t HexByte(std::string_view twoDigits) {
    // Both characters must already be known hex digits, as HexValue gives -1 for others. "f8"
    // becomes 15 * 16 + 8 = 248.
    return static_cast<uint8_t>(HexValue(twoDigits[0]) * 16 + HexValue(twoDigits[1]));
}

// Length of a well-formed opening tag at the start of `text`, or 0.
size_t OpenTagLength(std::string_view text, Rgb& color) {
    if (!text.starts_with(kOpenPrefix)) {
        return 0;
    }
    size_t digits = 0;
    // Counts the whole run of digits, so a colour of 7 or 9 is refused below instead of being cut
    // to a shorter one.
    while (kOpenPrefix.size() + digits < text.size() && HexValue(text[kOpenPrefix.size() + digits]) >= 0) {
        ++digits;
    }
    const size_t end = kOpenPrefix.size() + digits;
    if ((digits != 6 && digits != 8) || end >= text.size() || text[end] != '>') {
        return 0;
    }
    const std::string_view hex = text.substr(kOpenPrefix.size(), 6);
    color = {HexByte(hex.substr(0, 2)), HexByte(hex.substr(2, 2)), HexByte(hex.substr(4, 2))};
    return end + 1;
}

// Splits the text into pieces and marks which tags pair up.
std::vector<Piece> Parse(std::string_view text) {
    std::vector<Piece> pieces;
    std::vector<size_t> openTags;  // indices of opening tags not yet closed
    size_t textStart = 0;
    size_t i = 0;
    auto flushText = [&](size_t end) {
        if (end > textStart) {
            pieces.push_back({Piece::Kind::Text, text.substr(textStart, end - textStart)});
        }
    };
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::string_view rest = text.substr(i);
        Rgb color;
        if (const size_t length = OpenTagLength(rest, color); length > 0) {
            flushText(i);
            // The index is taken after the waiting text is flushed and before the tag is added, so
            // it is the tag's own. An index survives the vector's growth, where a pointer might
            // not.
            openTags.push_back(pieces.size());
            pieces.push_back({Piece::Kind::Open, rest.substr(0, length), color});
            i += length;
            textStart = i;
        } else if (rest.starts_with(kClose)) {
            flushText(i);
            Piece close{Piece::Kind::Close, rest.substr(0, kClose.size())};
            if (!openTags.empty()) {
                // A closing tag pairs with the latest opening tag still waiting. In
                // "<color=#ff0000><color=#00ff00>x</color>" the green tag is matched and the red
                // one stays ordinary text.
                pieces[openTags.back()].matched = true;
                openTags.pop_back();
                close.matched = true;
            }
            pieces.push_back(close);
            i += kClose.size();
            textStart = i;
        } else {
            // textStart is left alone, so a stray '<' stays within the current run of text.
            ++i;
        }
    }
    flushText(text.size());
    return pieces;
}

void AppendAnsi(std::string& out, Rgb c) {
    out += "\x1b[38;2;";
    out += std::to_string(c.r);
    out += ';';
    out += std::to_string(c.g);
    out += ';';
    out += std::to_string(c.b);
    out += 'm';
}

}  // namespace

std::string StripColorTags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const Piece& piece : Parse(text)) {
        if (piece.kind == Piece::Kind::Text || !piece.matched) {
            out += piece.source;
        }
    }
    return out;
}

std::string ColorTagsToAnsi(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    // Colours of the matched tags now open, innermost last.
    std::vector<Rgb> active;
    for (const Piece& piece : Parse(text)) {
        if (piece.kind == Piece::Kind::Text || !piece.matched) {
            out += piece.source;
        } else if (piece.kind == Piece::Kind::Open) {
            active.push_back(piece.color);
            AppendAnsi(out, piece.color);
        } else {
            // Never empty here: Parse marks a closing tag as matched only together with an earlier
            // opening tag, which was pushed when it was met.
            active.pop_back();
            if (active.empty()) {
                out += kAnsiReset;
            } else {
                // The terminal remembers one text colour, not a stack, so the enclosing colour is
                // sent again. With green inside red, the inner close sends red and the outer close
                // sends the reset.
                AppendAnsi(out, active.back());
            }
        }
    }
    return out;
}

}  // namespace platform
