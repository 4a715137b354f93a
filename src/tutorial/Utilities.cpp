/*
 * Draws short random keys from a fixed alphabet; nothing here compares them with earlier keys, so
 * a caller must allow for repeats.
 */
#include "tutorial/Utilities.h"

#include "platform/core/engine/Engine.h"
#include "platform/core/maths/Random.h"

namespace QUORVANT::TUTORIAL_SYSTEM {

std::string Utilities::GetRandomKey() {
    return GetRandomKey(platform::Engine::Current().GetRandom());
}

std::string Utilities::GetRandomKey(platform::Random& random) {
    std::string key;
    for (int i = 0; i < 8; ++i) key += keys[size_t(random.Range(0, int(keys.size())))];
    return key;
}

}  // namespace QUORVANT::TUTORIAL_SYSTEM
