#pragma once
/// In the boot scene: moves on to the game scene at the first frame.

#include "platform/core/Engine.h"
#include "platform/data/ClassRegistry.h"

namespace jelly {

class FirstSceneLoad : public platform::Component {
public:
    void OnFirstFrame() override { GetEngine().LoadScene("Game"); }
};

}  // namespace jelly
