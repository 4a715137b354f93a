#pragma once
/// In the boot scene: moves on to the game scene at the first frame.

#include "platform/core/ClassRegistry.h"
#include "platform/core/Engine.h"
#include "shell/SceneManagement.h"

namespace jelly {

class FirstSceneLoad : public platform::Component {
public:
    void OnFirstFrame() override { GetEngine().LoadScene(SceneManagement::kGameScene); }
};

}  // namespace jelly
