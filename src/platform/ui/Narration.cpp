/*
 * Holds one narrator function for the whole program and passes non-empty texts to it.
 */
#include "platform/ui/Narration.h"

namespace platform {

namespace {
// The static is built on first use, so it exists before any caller touches it.
std::function<void(const std::string&)>& Narrator() {
    static std::function<void(const std::string&)> narrator;
    return narrator;
}
}  // namespace

void SetNarrator(std::function<void(const std::string&)> narrator) {
    Narrator() = std::move(narrator);
}

bool HasNarrator() {
    return bool(Narrator());
}

void Narrate(std::string_view text) {
    if (!text.empty() && Narrator()) Narrator()(std::string(text));
}

}  // namespace platform
