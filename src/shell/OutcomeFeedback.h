#pragma once
/// Makes the outcome of a level felt: on a win the win sound and a burst from each of the win's particle
/// effects; on a loss the lose sound. It listens to the game manager's outcome callbacks.

#include <vector>

#include "platform/core/objects/Component.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/render/ParticleEffect.h"

namespace jelly {

class OutcomeFeedback : public platform::Component {
public:
    static void Describe(platform::ClassBuilder<OutcomeFeedback>& c);

    /// Subscribes to the outcome callbacks of `GameManager`.
    void OnFirstFrame() override;
    void OnWin();
    void OnFail();

private:
    // Settings
    /// Particle effects that each throw out `BurstCount` particles at a win.
    std::vector<platform::Ref<platform::ParticleEffect>> WinBursts;
    int BurstCount = 60;
};

}  // namespace jelly
