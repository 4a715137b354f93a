#pragma once
/// Levels made at run time, for level counters past the last level template (when the game scene's
/// `SceneManagement` asks for them). The shell asks for them through this service and knows nothing of
/// how they are made: the puzzle provides it (`LevelWorkshop`), and the program adds it to the engine
/// beside its other services. Every call comes from the main thread.

#include <memory>

#include "platform/core/engine/EngineSystem.h"
#include "platform/core/reflection/Result.h"

namespace platform {
class Engine;
class Scene;
}  // namespace platform

namespace jelly {

class GeneratedLevels : public platform::EngineSystem {
public:
    /// The level for `counter`, made as a dormant scene whose one root is the level object to copy into
    /// the live scene, as a level template is; or a failure saying why there is none. The same counter
    /// always gives the same level. Waits for a level being made ahead for `counter`, and makes it on the
    /// spot when nobody has.
    virtual platform::Result<std::unique_ptr<platform::Scene>> MakeLevel(platform::Engine& engine,
                                                                         int counter) = 0;
    /// Starts making the level for `counter` off the main thread, so that a later `MakeLevel` finds it
    /// ready. Does nothing when it is ready or under way already.
    virtual void MakeAhead(platform::Engine& engine, int counter) = 0;
};

}  // namespace jelly
