#pragma once
/// Hands out the scene's level.

#include "shell/Level.h"
#include "shell/managers/Manager.h"

namespace jelly {

class GameLoop : public Manager<GameLoop> {
public:
    /// The scene's `Level`, found on first use; null when there is none.
    Level* CurrentLevel() {
        if (!_curLevel) _curLevel = GetEngine().FindFirstActive<Level>();
        return _curLevel.Get();
    }

private:
    platform::Ref<Level> _curLevel;
};

}  // namespace jelly
