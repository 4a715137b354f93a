#pragma once
/// In the boot scene: moves on to the game scene at the first frame.

#include "platform/core/engine/Engine.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "shell/managers/SceneManagement.h"

namespace jelly {

class FirstSceneLoad : public platform::Component {
public:
    void OnFirstFrame() override { GetEngine().LoadScene(SceneManagement::kGameScene); }
};

}  // namespace jelly
