#pragma once
/// Reads JSON text from outside the program (scene files, asset templates, stored settings) with limits
/// that keep a hostile file from taking the program down: nesting deeper than `kMaxJsonDepth` levels is
/// refused, and every error of the JSON library (bad syntax, a number too large for a double) becomes a
/// message with the line and column, never an exception. A read may also be given up part way, so that
/// a huge file need not hold up a program asked to stop.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Far above anything a person writes; low enough that reading and freeing a value stays shallow.
inline constexpr size_t kMaxJsonDepth = 256;

/// Asked at every value of a read that may be cut short: true gives the read up there (the data layer
/// passes the check for a stop asked for from outside, platform/core/engine/StopRequest.h).
using JsonGiveUpCheck = bool (*)() noexcept;

struct JsonReadResult {
    /// The document, when it could be read.
    std::optional<nlohmann::json> value;
    /// Otherwise what was wrong: "LINE:COLUMN: malformed JSON: ...", "LINE:COLUMN: ...", or "stopped".
    std::string error;
    /// Whether the read was given up (the error is then "stopped"); nothing was wrong with the text as
    /// far as it was read, and nothing of it is kept.
    bool stopped = false;
};

/// Parses `text` as one JSON document; when `giveUp` is given, the read stops at the first value at
/// which it says so. Without it the text is read to its end (stored settings: a read given up must not
/// look like a damaged file).
JsonReadResult ReadJsonText(std::string_view text, size_t maxDepth = kMaxJsonDepth,
                            JsonGiveUpCheck giveUp = nullptr);

/// A short description of `value` for messages: its type and the first characters of its text, found
/// without writing out the whole value ("array [1,2]", "object {\"a\":[[[[...").
std::string DescribeJsonValue(const nlohmann::json& value, size_t maxChars = 40);

}  // namespace platform
