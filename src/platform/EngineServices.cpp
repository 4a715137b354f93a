/*
 * Builds the engine's standard services and adds them in a fixed order, taking the input source
 * and the sound output from the caller's choices. The engine receives ownership of each; the
 * returned pointers only borrow them and must not be deleted.
 */
#include "platform/EngineServices.h"

#include "platform/audio/AudioOutput.h"
#include "platform/core/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSource.h"
#include "platform/physics/PhysicsWorld3D.h"
#include "platform/physics2d/PhysicsWorld2D.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/UiInput.h"

namespace platform {

EngineServices AddEngineServices(Engine& engine, ServiceChoices choices) {
    EngineServices added;
    added.ui = &engine.AddSystem(std::make_unique<UiInput>());
    added.input = &engine.AddSystem(std::make_unique<Input>(std::move(choices.input)));
    added.world3d = &engine.AddSystem(std::make_unique<PhysicsWorld3D>());
    added.world2d = &engine.AddSystem(std::make_unique<PhysicsWorld2D>());
    added.tweens = &engine.AddSystem(std::make_unique<Tweens>());
    // Both branches store the address of a returned reference, so `added.audio` is set with or
    // without a chosen output.
    if (choices.audio)
        added.audio = &engine.AddSystem(std::move(choices.audio));
    else
        added.audio = &engine.AddSystem(std::make_unique<SilentAudioOutput>());
    added.haptics = &engine.AddSystem(std::make_unique<Haptics>());
    return added;
}

}  // namespace platform
