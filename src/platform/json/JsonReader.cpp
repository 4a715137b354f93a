#include "platform/json/JsonReader.h"

#include <utility>
#include <vector>

namespace platform {

namespace {

using json = nlohmann::json;

/// Builds the document from the parser's events, keeping count of the nesting; gives up at the first
/// value at which `giveUp` says so, which ends the parse (the parser stops at a handler that returns
/// false, and throws nothing).
class LimitedBuilder final : public nlohmann::json_sax<json> {
public:
    LimitedBuilder(size_t maxDepth, JsonGiveUpCheck giveUp) : maxDepth_(maxDepth), giveUp_(giveUp) {}

    bool null() override { return Add(nullptr); }
    bool boolean(bool v) override { return Add(v); }
    bool number_integer(number_integer_t v) override { return Add(v); }
    bool number_unsigned(number_unsigned_t v) override { return Add(v); }
    bool number_float(number_float_t v, const string_t&) override { return Add(v); }
    bool string(string_t& v) override { return Add(std::move(v)); }
    bool binary(binary_t& v) override { return Add(json::binary(std::move(v))); }
    bool start_object(std::size_t) override { return Open(json::object()); }
    bool key(string_t& k) override {
        // Held until the value's event arrives. A nested object may overwrite it freely, because
        // its container was stored under the outer key when it opened.
        key_ = std::move(k);
        return true;
    }
    bool end_object() override { return Close(); }
    bool start_array(std::size_t) override { return Open(json::array()); }
    bool end_array() override { return Close(); }
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) override {
        errorAt_ = position;
        // PlaceOf takes one off the offset, hence the + 1. In "[1e999]" the position is 6 and the
        // token has 5 characters, which gives 2 and so column 2. The comparison keeps the unsigned
        // subtraction from wrapping.
        if (dynamic_cast<const json::out_of_range*>(&e) != nullptr) {
            // The reader stands one past the number: point at its first digit.
            errorAt_ = position + 1 > token.size() + 1 ? position - token.size() + 1 : 1;
            error_ = "the number " + token + " is too large";
        } else {
            // The library's own prefix ("[json.exception.parse_error.101] parse error at line 1, column
            // 2: ") says again what the message says better; keep what follows it.
            std::string what = e.what();
            size_t cut = what.find("syntax error");
            error_ = "malformed JSON: " + (cut != std::string::npos ? what.substr(cut) : what);
        }
        return false;
    }

    json TakeRoot() { return std::move(root_); }
    bool DepthExceeded() const { return depthExceeded_; }
    bool Stopped() const { return stopped_; }
    size_t ErrorAt() const { return errorAt_; }
    const std::string& Error() const { return error_; }

private:
    /// Whether to give up here (the check is meant to be cheap enough to make at every value).
    bool GiveUp() {
        if (giveUp_ != nullptr && giveUp_()) stopped_ = true;
        return stopped_;
    }
    bool Add(json value) {
        if (GiveUp()) return false;
        Place(std::move(value));
        return true;
    }
    json* Place(json value) {
        if (open_.empty()) {
            root_ = std::move(value);
            return &root_;
        }
        json& top = *open_.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        json& slot = top[key_];
        slot = std::move(value);
        return &slot;
    }
    bool Open(json container) {
        if (GiveUp()) return false;
        if (open_.size() >= maxDepth_) {
            depthExceeded_ = true;
            return false;
        }
        open_.push_back(Place(std::move(container)));
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }

    size_t maxDepth_;
    JsonGiveUpCheck giveUp_;
    bool stopped_ = false;
    json root_;
    // The path from the root to the innermost open container. The pointers lead into root_, so it
    // must stay in place while parsing runs.
    std::vector<json*> open_;
    std::string key_;
    bool depthExceeded_ = false;
    size_t errorAt_ = 0;
    std::string error_;
};

/// "LINE:COLUMN" of the character before byte `offset` (the parser counts the character it stopped at).
std::string PlaceOf(std::string_view text, size_t offset) {
    // Offsets 0 and 1 both mean the first character, and the upper bound keeps the loop inside the
    // text. For "[1,\nx" and offset 5, four bytes are walked, giving 2:1. Columns count bytes, so
    // a character of several UTF-8 bytes advances by more than one.
    offset = std::min(offset > 0 ? offset - 1 : 0, text.size());
    size_t line = 1, column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return std::to_string(line) + ":" + std::to_string(column);
}

/// The byte offset just past the opening bracket that is `depth` levels deep, for the message.
size_t OffsetOfDepth(std::string_view text, size_t depth) {
    // The builder's start events carry no position, so the text is scanned again. For "[[[" and
    // depth 2 this returns 3, which PlaceOf reports as column 3.
    size_t level = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets inside
            // strings are not counted.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++level > depth) return i + 1;
        } else if (c == ']' || c == '}') {
            if (level > 0) --level;
        }
    }
    return text.size();
}

void DescribeInto(const json& value, std::string& out, size_t maxChars) {
    // The limit is checked between pieces, while a single key or plain value is written whole. The
    // text can therefore run past maxChars, and the caller cuts it. Stopping early leaves brackets
    // unclosed.
    if (out.size() >= maxChars) return;
    if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const json& item : value) {
            if (out.size() >= maxChars) return;
            if (!first) out += ',';
            first = false;
            DescribeInto(item, out, maxChars);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (out.size() >= maxChars) return;
            if (!first) out += ',';
            first = false;
            // Going through a JSON string gives the key its quotes and escapes.
            out += json(it.key()).dump() + ':';
            DescribeInto(it.value(), out, maxChars);
        }
        out += '}';
    } else {
        out += value.dump();
    }
}

}  // namespace

JsonReadResult ReadJsonText(std::string_view text, size_t maxDepth, JsonGiveUpCheck giveUp) {
    LimitedBuilder builder(maxDepth, giveUp);
    bool read = false;
    try {
        read = json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const json::exception& e) {
        // The reader reports its errors through the builder; this is for anything it throws besides.
        return {std::nullopt, std::string("malformed JSON: ") + e.what()};
    }
    if (read) return {builder.TakeRoot(), {}};
    if (builder.Stopped()) return {std::nullopt, "stopped", true};
    if (builder.DepthExceeded()) {
        return {std::nullopt, PlaceOf(text, OffsetOfDepth(text, maxDepth)) +
                                  ": malformed JSON: nested deeper than " + std::to_string(maxDepth) +
                                  " levels"};
    }
    return {std::nullopt, PlaceOf(text, builder.ErrorAt()) + ": " + builder.Error()};
}

std::string DescribeJsonValue(const json& value, size_t maxChars) {
    // The one extra character tells a text that just fits from one that was cut. With 40, a text
    // of 40 stays whole, and a longer one becomes 37 characters and three dots.
    std::string text;
    // Depth first, stopping as soon as enough is written: nothing deep or long is ever visited in full.
    DescribeInto(value, text, maxChars + 1);
    if (text.size() > maxChars) text = text.substr(0, maxChars - 3) + "...";
    return std::string(value.type_name()) + " " + text;
}

}  // namespace platform
