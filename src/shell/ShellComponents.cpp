/*
 * Registers the component classes one by one with the global class registry, after the engine's
 * own components. The classes' `Describe` functions supply the fields and operations that go with
 * them.
 */
#include "shell/ShellComponents.h"

#include "platform/EngineComponents.h"
#include "shell/CameraFraming.h"
#include "shell/CardEntrance.h"
#include "shell/CoinCounter.h"
#include "shell/FirstSceneLoad.h"
#include "shell/Level.h"
#include "shell/LevelReward.h"
#include "shell/OutcomeFeedback.h"
#include "shell/Pulse.h"
#include "shell/Settings.h"
#include "shell/StartupServices.h"
#include "shell/SwitchOnAtPlay.h"
#include "shell/managers/AudioManager.h"
#include "shell/managers/DataManager.h"
#include "shell/managers/GameLoop.h"
#include "shell/managers/GameManager.h"
#include "shell/managers/PoolManager.h"
#include "shell/managers/SceneManagement.h"
#include "shell/managers/TextManager.h"
#include "shell/managers/UIManager.h"

namespace jelly {

// Has to run before scene data that names these classes is loaded. A new shell component needs its
// own line here, with its header included above; defining the class alone does not make it known.
void RegisterShellComponents() {
    platform::RegisterEngineComponents();
    auto& registry = platform::ClassRegistry::Global();
    registry.Register<GameManager>();
    registry.Register<GameLoop>();
    registry.Register<SceneManagement>();
    registry.Register<Level>();
    registry.Register<FirstSceneLoad>();
    registry.Register<TextManager>();
    registry.Register<DataManager>();
    registry.Register<UIManager>();
    registry.Register<AudioManager>();
    registry.Register<Settings>();
    registry.Register<PoolManager>();
    // These three classes share one header, `StartupServices.h`. `AdsController` has no behaviour,
    // but its name is made known like the others.
    registry.Register<Social_Initialize>();
    registry.Register<Analytics_Initialize>();
    registry.Register<AdsController>();
    registry.Register<Pulse>();
    registry.Register<CardEntrance>();
    registry.Register<CameraFraming>();
    registry.Register<OutcomeFeedback>();
    registry.Register<LevelReward>();
    registry.Register<CoinCounter>();
    registry.Register<SwitchOnAtPlay>();
}

}  // namespace jelly
