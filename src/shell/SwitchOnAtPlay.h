#pragma once
/// Keeps an object switched off until the level is being played: it switches `Target` on when the game
/// manager starts play (at once when play has already started), so what the object shows (a hint's
/// hand, say) never runs over the title screen. `Target` should start switched off in the scene data.

#include "platform/core/objects/Component.h"
#include "platform/core/objects/Ref.h"
#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"

namespace jelly {

class SwitchOnAtPlay : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<SwitchOnAtPlay>& c);

    /// Switches the target on when the game is already playing, else waits for the start of play.
    void OnFirstFrame() override;
    /// Switches the target on.
    void OnPlay();

private:
    // Settings
    platform::Ref<platform::SceneObject> Target;
};

}  // namespace jelly
