#pragma once
/// In the boot scene: moves on to the game scene at the first frame.

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"

namespace jelly {

class FirstSceneLoad : public platform::Component {
public:
    void OnFirstFrame() override { GetEngine().LoadScene("Game"); }
};

}  // namespace jelly
