#pragma once
/// The screens: the menu, game, win, lose and pause panels, and the coin and gem texts with their short form.

#include <string>

#include "platform/core/objects/SceneObject.h"
#include "platform/core/reflection/ClassRegistry.h"
#include "platform/ui/ScreenText.h"
#include "shell/managers/Manager.h"

namespace jelly {

class UIManager : public Manager<UIManager> {
public:
    static void Describe(platform::ClassBuilder<UIManager>& c);

    /// Switch one panel on or off; an unset panel is skipped.
    void MenuActivate(bool activate);
    void GameActivate(bool activate);
    void WinActivate(bool activate);
    void LoseActivate(bool activate);
    void PauseActivate(bool activate);
    /// The currency's sign (`CoinSign`, `GemSign`: "$" unless the scene gives another) and the short
    /// form of the balance.
    void UpdateCoinText(float value);
    void UpdateGemText(float value);
    /// Starts play (bound to the menu's control).
    void Play();
    /// A hook for a coin animation; does nothing.
    void SpawnCoinUI(platform::Vec3) {}

    /// The short form of an amount: 1234 is "1.23K", 1.5e10 is "15B".
    static std::string FormatCash(double Value);

private:
    // Settings
    platform::Ref<platform::SceneObject> GamePanel;
    platform::Ref<platform::SceneObject> MenuPanel;
    platform::Ref<platform::SceneObject> WinPanel;
    platform::Ref<platform::SceneObject> LosePanel;
    /// Shown while play is paused; optional.
    platform::Ref<platform::SceneObject> PausePanel;
    platform::Ref<platform::ScreenText> CoinText;
    platform::Ref<platform::ScreenText> GemText;
    platform::Ref<platform::Transform> Tap;
    platform::Ref<platform::Transform> CoinImage;
    /// What stands before each balance; a scene that shows each currency's picture beside its text may
    /// leave the sign out ("").
    std::string CoinSign = "$";
    std::string GemSign = "$";
};

}  // namespace jelly
