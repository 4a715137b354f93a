#include "shell/ShellComponents.h"

#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScreenImage.h"
#include "platform/ui/ScreenText.h"
#include "shell/AudioManager.h"
#include "shell/DataManager.h"
#include "shell/FirstSceneLoad.h"
#include "shell/Level.h"
#include "shell/PoolManager.h"
#include "shell/SceneManagement.h"
#include "shell/Settings.h"
#include "shell/StartupServices.h"
#include "shell/TextManager.h"
#include "shell/UIManager.h"
#include "shell/managers/GameLoop.h"
#include "shell/managers/GameManager.h"

namespace jelly {

void RegisterShellComponents() {
    auto& registry = platform::ClassRegistry::Global();
    // The engine's own components that the game's scenes use.
    registry.Register<platform::ScreenText>();
    registry.Register<platform::ScreenImage>();
    registry.Register<platform::Button>();
    registry.Register<platform::AudioSource>();
    // The game shell.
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
    registry.Register<Social_Initialize>();
    registry.Register<Analytics_Initialize>();
    registry.Register<AdsController>();
}

}  // namespace jelly
