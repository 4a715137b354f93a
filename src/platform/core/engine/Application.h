#pragma once
/// The running program as scene data can address it: a scene event can end the program, for example
/// when a demonstration has played through, or open another scene, as a menu's buttons do.

#include <string>

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace platform {

class Application : public Component {
public:
    static void Describe(ClassBuilder<Application>& c);

    /// Asks the engine to stop at the end of this frame. The stored settings are written as they change,
    /// so nothing is lost.
    void Quit();
    /// Quits once `seconds` of game time have passed (at the next frame for 0 or less), so that what
    /// the screen shows last can still be read. A later call does not cancel an earlier one.
    void QuitAfter(float seconds);
    /// Replaces the scene by the scene `name` at the end of this frame; a scene that cannot be read is
    /// reported and the current one stays.
    void LoadScene(std::string name);
};

}  // namespace platform
