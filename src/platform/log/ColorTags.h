#pragma once

#include <string>
#include <string_view>

// Colour tags in log texts.
//
// A text may colour parts of itself with `<color=#RRGGBB>...</color>` (or `#RRGGBBAA`; the alpha
// is accepted and ignored). Tags nest. Hex digits may be upper or lower case. Anything that is not a
// complete, matched tag (an opening tag without its closing tag, a closing tag without an opening
// one, a colour that is not 6 or 8 hex digits) is ordinary text and kept as written.
namespace platform {

/// Returns the text with every matched colour tag removed.
std::string StripColorTags(std::string_view text);

/// Returns the text with every matched colour tag replaced by a 24-bit ANSI terminal colour: an opening
/// tag becomes `ESC[38;2;R;G;Bm`, a closing tag restores the enclosing tag's colour, or `ESC[0m`
/// when it closes the outermost one.
std::string ColorTagsToAnsi(std::string_view text);

}  // namespace platform
