/*
 * Turns the public reads and writes of settings into calls on the storage hooks that a derived
 * class supplies. Writes first pass a UTF-8 check, and a refused one is logged and never reaches
 * the store. Reads look the value up and compare its kind; a missing key or the other kind gives
 * the caller's default, and the latter also calls a hook.
 */
#include "platform/settings/StoredSettings.h"

#include <string>

#include "platform/log/Log.h"

namespace platform {
namespace {

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsValidUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        char32_t codePoint = 0;
        // The least code point that needs this many bytes; a smaller result means an overlong
        // form.
        char32_t smallest = 0;
        if (byte < 0x80) {
            ++i;
            continue;
        } else if ((byte & 0xE0) == 0xC0) {
            length = 2, codePoint = byte & 0x1F, smallest = 0x80;
        } else if ((byte & 0xF0) == 0xE0) {
            length = 3, codePoint = byte & 0x0F, smallest = 0x800;
        } else if ((byte & 0xF8) == 0xF0) {
            length = 4, codePoint = byte & 0x07, smallest = 0x10000;
        } else {
            // A continuation byte (0x80 to 0xBF) cannot start a character, nor can 0xF8 and above.
            return false;
        }
        // Must come before the loop below, which reads up to `length - 1` bytes ahead.
        if (i + length > text.size()) {
            return false;
        }
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29
            // = 0xE9.
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        // C0 80, for instance, decodes to 0, which is below 0x80 and so refused.
        if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

bool CheckUtf8(std::string_view key, std::string_view value) {
    // The key goes first because the message about a bad value quotes it.
    if (!IsValidUtf8(key)) {
        Log::Error("stored settings: refused a key that is not valid UTF-8");
        return false;
    }
    if (!IsValidUtf8(value)) {
        Log::Error("stored settings: refused the value for \"" + std::string(key) +
                   "\": it is not valid UTF-8");
        return false;
    }
    return true;
}

}  // namespace

int StoredSettings::GetInt(std::string_view key, int defaultValue) const {
    const Value* value = Find(key);
    if (value == nullptr) {
        return defaultValue;
    }
    if (const int* number = std::get_if<int>(value)) {
        return *number;
    }
    ReadAsOtherKind(key);
    return defaultValue;
}

void StoredSettings::SetInt(std::string_view key, int value) {
    if (CheckUtf8(key, {})) {
        Put(key, value);
    }
}

std::string StoredSettings::GetString(std::string_view key, std::string_view defaultValue) const {
    const Value* value = Find(key);
    if (value == nullptr) {
        return std::string(defaultValue);
    }
    if (const std::string* text = std::get_if<std::string>(value)) {
        return *text;
    }
    ReadAsOtherKind(key);
    return std::string(defaultValue);
}

void StoredSettings::SetString(std::string_view key, std::string_view value) {
    if (CheckUtf8(key, value)) {
        Put(key, std::string(value));
    }
}

bool StoredSettings::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void StoredSettings::DeleteKey(std::string_view key) {
    Remove(key);
}

void StoredSettings::DeleteAll() {
    RemoveAll();
}

// Does nothing, so a store overrides it only if it wants to hear of such reads.
void StoredSettings::ReadAsOtherKind(std::string_view) const {}

}  // namespace platform
