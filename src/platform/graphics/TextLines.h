#pragma once
/// Breaking a text into the lines it is drawn in: at its line feeds, and, given a width, wherever a line
/// would grow wider than that.
///
///     BreakLines("Drag the jelly\ninto its pipe", 200, measure)   // "Drag the jelly", "into its pipe"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace platform {

/// The most of a screen or world text that is drawn, in bytes: a longer text is drawn cut at the last
/// whole character before it (its owner says so once), so that a runaway text costs a bounded time and
/// memory a frame.
inline constexpr size_t kMaxDrawnTextBytes = 10000;

/// `text` cut to at most `kMaxDrawnTextBytes`, at a character's start (UTF-8).
std::string_view DrawnPart(std::string_view text);

/// The width of a piece of text, in the units the lines are broken in.
using MeasureText = std::function<float(std::string_view)>;

/// The lines of `text` (UTF-8), as views into it, first line first.
///
/// Each line feed ends a line and is not part of any; an empty text, or one ending in a line feed, ends
/// in an empty line. With a `maxWidth` above 0, a piece between line feeds that `measure` finds wider is
/// broken at spaces: each line takes as many words as fit, and the spaces at a break belong to neither
/// line. A word wider than `maxWidth` on its own is broken between characters, with as many on a line as
/// fit and at least one. A piece that fits is kept whole, spaces and all. A `maxWidth` of 0 or below
/// breaks only at line feeds.
std::vector<std::string_view> BreakLines(std::string_view text, float maxWidth, const MeasureText& measure);

}  // namespace platform
