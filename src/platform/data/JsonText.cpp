/*
 * Writes a JSON document as indented text with a fixed key order, so that identifying fields come
 * first and nested lists last. ToReadableText starts the recursive Write at depth 0, and Write
 * appends to a single string.
 */
#include "platform/data/JsonText.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace platform {

namespace {

constexpr std::array<std::string_view, 15> kFirst = {
    "format",   "id",        "name",           "type",     "tag",      "layer", "active", "enabled",
    "template", "transform", "worldTransform", "position", "rotation", "scale", "target"};
constexpr std::array<std::string_view, 3> kLast = {"objects", "components", "children"};

// Smaller ranks come first: 0 to 14 for kFirst, 500 for unlisted keys, 1000 to 1002 for kLast.
// Keys in iteration order children, id, name, speed come out as id, name, speed, children.
int Rank(std::string_view key) {
    if (auto it = std::find(kFirst.begin(), kFirst.end(), key); it != kFirst.end())
        return int(it - kFirst.begin());
    if (auto it = std::find(kLast.begin(), kLast.end(), key); it != kLast.end())
        return 1000 + int(it - kLast.begin());
    return 500;
}

bool IsFlat(const nlohmann::json& array) {
    if (array.size() > 8) return false;
    return std::all_of(array.begin(), array.end(), [](const nlohmann::json& v) { return v.is_primitive(); });
}

// The caller has already placed the cursor, so the opening bracket gets no indent; only inner
// lines and the closing bracket do.
void Write(const nlohmann::json& value, int depth, std::string& out) {
    const std::string inner(size_t(depth + 1) * 2, ' ');
    const std::string closing(size_t(depth) * 2, ' ');
    if (value.is_object()) {
        if (value.empty()) {
            out += "{}";
            return;
        }
        std::vector<const std::string*> keys;
        for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(&it.key());
        // Stability matters because unlisted keys all share rank 500 and must keep their iteration
        // order.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const std::string* a, const std::string* b) { return Rank(*a) < Rank(*b); });
        out += "{\n";
        for (size_t i = 0; i < keys.size(); ++i) {
            // Dumping the key as a JSON string adds the quotes and escapes.
            out += inner + nlohmann::json(*keys[i]).dump() + ": ";
            Write(value.at(*keys[i]), depth + 1, out);
            out += i + 1 < keys.size() ? ",\n" : "\n";
        }
        out += closing + "}";
    } else if (value.is_array()) {
        if (value.empty()) {
            out += "[]";
        } else if (IsFlat(value)) {
            out += "[";
            for (size_t i = 0; i < value.size(); ++i) out += (i ? ", " : "") + value[i].dump();
            out += "]";
        } else {
            out += "[\n";
            for (size_t i = 0; i < value.size(); ++i) {
                out += inner;
                Write(value[i], depth + 1, out);
                out += i + 1 < value.size() ? ",\n" : "\n";
            }
            out += closing + "]";
        }
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string ToReadableText(const nlohmann::json& document) {
    std::string out;
    Write(document, 0, out);
    out += '\n';
    return out;
}

}  // namespace platform
