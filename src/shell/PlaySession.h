#pragma once
/// What one run of the program remembers across loads of the game scene, and forgets when it ends:
/// whether the player has been past the title menu. The program adds it to the engine; without it every
/// load of the game scene shows the title again.

#include "platform/core/engine/EngineSystem.h"

namespace jelly {

class PlaySession final : public platform::EngineSystem {
public:
    /// Set by the first start of play; from then on each level starts as soon as its scene is there.
    bool TitlePassed = false;
};

}  // namespace jelly
