#pragma once
/// Reads JSON text from outside the program (scene files, asset templates, stored settings) with limits
/// that keep a hostile file from taking the program down: nesting deeper than `kMaxJsonDepth` levels is
/// refused, and every error of the JSON library (bad syntax, a number too large for a double) becomes a
/// message with the line and column, never an exception. A read may also give way to a stop asked for
/// from outside (platform/core/StopRequest.h), so that a huge file does not hold the program up.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Far above anything a person writes; low enough that reading and freeing a value stays shallow.
inline constexpr size_t kMaxJsonDepth = 256;

/// What a read does when a stop is asked for while it goes on.
enum class OnStopRequest {
    /// Reads to the end all the same (stored settings: a read given up must not look like a damaged file).
    Finish,
    /// Gives up at the next value: the part read so far is thrown away and the result says "stopped".
    GiveUp,
};

struct JsonReadResult {
    /// The document, when it could be read.
    std::optional<nlohmann::json> value;
    /// Otherwise what was wrong: "LINE:COLUMN: malformed JSON: ...", "LINE:COLUMN: ...", or "stopped".
    std::string error;
    /// Whether the read gave way to a stop request (the error is then "stopped"); nothing was wrong with
    /// the text as far as it was read.
    bool stopped = false;
};

/// Parses `text` as one JSON document.
JsonReadResult ReadJsonText(std::string_view text, size_t maxDepth = kMaxJsonDepth,
                            OnStopRequest onStop = OnStopRequest::Finish);

/// A short description of `value` for messages: its type and the first characters of its text, found
/// without writing out the whole value ("array [1,2]", "object {\"a\":[[[[...").
std::string DescribeJsonValue(const nlohmann::json& value, size_t maxChars = 40);

}  // namespace platform
